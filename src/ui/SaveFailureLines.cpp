// What the notice of a failed save says.
#include "ui/SaveFailureLines.h"

#include "platform/SafeReplace.h"

namespace halvenne {

std::array<std::u16string, 3> SaveFailureLines(int errorNumber) {
    if (platform::IsNoRoomLeft(errorNumber)) {
        return {u"セーブに失敗しました。", u"ディスクの空き容量が足りません。",
                u"空き容量を増やしてから、もう一度お試しください。"};
    }
    return {u"セーブに失敗しました。", u"userフォルダにアクセス権限がないか、",
            u"他のアプリケーションが使用中または不明のエラーです。"};
}

}  // namespace halvenne

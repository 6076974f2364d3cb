// Command codes and record cursors by keyword and code, read from the keyword table.
#include "script/ADVCommandCode.h"

#include "script/ADVCommandLayout.h"

namespace halvenne {

int32_t CommandCodeFromKeyword(const std::u16string& keyword) {
    const ADVCommandLayout* row = FindCommandLayout(keyword);
    return row ? row->code : kAdvNone;
}

ADVCursorKind CursorKindOfCode(int32_t code) {
    const ADVCommandLayout* row = CommandLayoutOfCode(code);
    return row ? row->queue : kCursorNone;
}

}  // namespace halvenne

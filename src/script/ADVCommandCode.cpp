// Maps script keywords to command codes and codes to their record queues.
#include "script/ADVCommandCode.h"

#include <unordered_map>

namespace halvenne {

int32_t CommandCodeFromKeyword(const std::u16string& keyword) {
    static const std::unordered_map<std::u16string, int32_t> table = {
        {u"Text", kAdvText},
        {u"TextDel", kAdvTextDel},
        {u"TextBoxShow", kAdvTextBoxShow},
        {u"TextBoxDel", kAdvTextBoxDel},
        {u"Click", kAdvClick},
        {u"Tempo", kAdvTempo},
        {u"Wait", kAdvWait},
        {u"Name", kAdvName},
        {u"CharaShow", kAdvCharaShow},
        {u"CharaFace", kAdvCharaFace},
        {u"CharaDel", kAdvCharaDel},
        {u"BG", kAdvBG},
        {u"SelectionAdd", kAdvSelectionAdd},
        {u"SelectionStandby", kAdvSelectionStandby},
        {u"MusicPlay", kAdvMusicPlay},
        {u"MusicPlayMiddle", kAdvMusicPlayMiddle},
        {u"MusicStop", kAdvMusicStop},
        {u"SEPlay", kAdvSEPlay},
        {u"Jump", kAdvJump},
        {u"Label", kAdvLabel},
        {u"BatchStart", kAdvBatchStart},
        {u"BatchEnd", kAdvBatchEnd},
        {u"GirlfriendShow", kAdvGirlfriendShow},
        {u"GirlfriendFace", kAdvGirlfriendFace},
        {u"GirlfriendDel", kAdvGirlfriendDel},
        {u"GirlfriendName", kAdvGirlfriendName},
        {u"Dream", kAdvDream},
        {u"SNSModeStart", kAdvSNSModeStart},
        {u"SNSModeEnd", kAdvSNSModeEnd},
        {u"SNSPostDelFlag", kAdvSNSPostDelFlag},
        {u"SNSPostDel", kAdvSNSPostDel},
        {u"SNSAccountDelFlag", kAdvSNSAccountDelFlag},
        {u"SNSAccountDel", kAdvSNSAccountDel},
        {u"SelectionExp", kAdvSelectionExp},
        {u"MonoFilterOn", kAdvMonoFilterOn},
        {u"MonoFilterOff", kAdvMonoFilterOff},
        {u"PS", kAdvPS},
        {u"Opening", kAdvOpening},
        {u"Ending", kAdvEnding},
        {u"EndMenu", kAdvEndMenu},
        {u"Copyright", kAdvCopyright},
        {u"End", kAdvEnd},
        {u"EndingPlus", kAdvEndingPlus},
    };
    const auto it = table.find(keyword);
    return it == table.end() ? kAdvNone : it->second;
}

ADVCursorKind CursorKindOfCode(int32_t code) {
    switch (code) {
        case kAdvText:
            return kCursorText;
        case kAdvTempo:
        case kAdvWait:
            return kCursorWait;
        case kAdvSelectionAdd:
            return kCursorSelectionAdd;
        case kAdvBG:
            return kCursorBG;
        case kAdvCharaShow:
            return kCursorCharaShow;
        case kAdvCharaFace:
            return kCursorCharaFace;
        case kAdvCharaDel:
            return kCursorCharaDel;
        case kAdvMusicPlay:
        case kAdvMusicPlayMiddle:
            return kCursorMusicPlay;
        case kAdvMusicStop:
            return kCursorMusicStop;
        case kAdvSEPlay:
            return kCursorSEPlay;
        case kAdvGirlfriendShow:
            return kCursorGirlfriendShow;
        case kAdvGirlfriendFace:
            return kCursorGirlfriendFace;
        case kAdvGirlfriendDel:
            return kCursorGirlfriendDel;
        case kAdvSelectionExp:
            return kCursorSelectionExp;
        case kAdvJump:
            return kCursorJump;
        default:
            return kCursorNone;
    }
}

}  // namespace halvenne

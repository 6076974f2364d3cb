// The event codes that controls post to the screen layer that owns them.
//
// A code is a plain int: a control hands it to its button controller, which pushes it into
// its owner's event queue when the control is decided; AbsMenu::GetResult returns one too.
#pragma once

namespace halvenne {

using MenuEvent = int;

enum MenuEventCode : int {
    kEventDecided = 0,  // a control whose owner ignores the code (name field, radio, check box)
    kEventNewGame = 1,
    kEventResume = 2,
    kEventLoadCoupleData = 3,
    kEventQuitGame = 4,
    kEventSystemMenu = 5,
    kEventLicense = 6,
    kEventQuestionnaire = 7,
    kEventCoupleSlot = 8,
    kEventAuto = 9,
    kEventSkip = 10,
    kEventBacklog = 11,
    kEventHideBox = 12,
    kEventOk = 13,
    kEventBack = 15,  // back, close, page back
    kEventNext = 16,
    kEventYes = 17,
    kEventNo = 18,
    kEventTabVolume = 19,
    kEventTabTextSpeed = 20,
    kEventTabScreen = 21,
    kEventTabKeys = 22,
    kEventTabPad = 23,
    kEventTabSuspend = 24,
    kEventSlider = 25,
    kEventApply = 26,
    kEventPadDevice = 27,
    kEventRefresh = 28,
    kEventPadRowFirst = 29,
    kEventPadRowLast = 35,
    kEventKeyRowFirst = 36,
    kEventKeyRowLast = 43,
    kEventBackToTitle = 44,
    kEventLooksRetry = 46,
    kEventLooksPartFirst = 47,
    kEventLooksPartLast = 52,
    kEventLooksPhoto = 53,
    kEventSaveCoupleData = 54,
    kEventSavePhoto = 55,
    kEventShare = 56,
};

}  // namespace halvenne

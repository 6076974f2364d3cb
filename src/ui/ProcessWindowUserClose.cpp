// The close question's opening, answers and drawing.
#include "ui/ProcessWindowUserClose.h"

#include "frame/AbsObjButton.h"
#include "frame/Globals.h"
#include "frame/SystemData.h"
#include "gamelib/System.h"
#include "ui/MenuEvent.h"

namespace halvenne {

ProcessWindowUserClose::ProcessWindowUserClose()
    : dialog(u"ゲームを終了しますか？", u"（セーブしていない内容は失われます）", u"", true) {}

void ProcessWindowUserClose::Poll() {
    // A second press of the close button while the question is open asks nothing more.
    const bool requested = gamelib::CloseRequested();
    gamelib::ClearCloseRequest();
    if (requested && !questionOpen_) {
        questionOpen_ = true;
        keptLock_ = LockedButtonId;
        LockedButtonId = -1;
    }
    if (GraphicsResetPending) dialog.RestoreGraphics();
}

void ProcessWindowUserClose::Update() {
    if (!questionOpen_) return;
    // A failed save keeps the settings marked as changed; the next update tries again.
    if (g_systemData) g_systemData->Save();
    dialog.Update();
    switch (dialog.GetResult()) {
        case kEventYes:
            // The question stays open; the loop ends the game at its next iteration.
            quitConfirmed_ = true;
            break;
        case kEventNo:
            questionOpen_ = false;
            dialog.Initialize();
            if (LockedButtonId == -1) LockedButtonId = keptLock_;
            keptLock_ = -1;
            break;
        default:
            break;
    }
}

void ProcessWindowUserClose::Draw() {
    if (questionOpen_) dialog.Draw();
}

}  // namespace halvenne

// The window-close question: "ゲームを終了しますか？" with はい and いいえ, asked whenever the
// window's close button is pressed.
#pragma once

#include "frame/AbsProcessWindowUserClose.h"
#include "ui/MenuDialogYesNo.h"

namespace halvenne {

// はい ends the game through the normal shutdown (settings and key assignments written);
// いいえ closes the question and the game goes on where it stood. Quit signals never come
// here: they end the game through the loop's shutdown directly.
class ProcessWindowUserClose : public AbsProcessWindowUserClose {
  public:
    ProcessWindowUserClose();

    // Opens the question for a pending close request. A button lock that a scene's control
    // holds at that moment is kept aside (the scene does not update while the question is
    // open, so it could never give it back) and returned after いいえ.
    void Poll() override;
    // While open: saves the settings when they changed, runs the dialog and acts on its answer.
    void Update() override;
    void Draw() override;
    bool QuestionOpen() const override { return questionOpen_; }
    bool QuitConfirmed() const override { return quitConfirmed_; }

    MenuDialogYesNo dialog;

  private:
    bool questionOpen_ = false;
    bool quitConfirmed_ = false;
    int keptLock_ = -1;
};

}  // namespace halvenne

// The window-close handler as the main loop sees it: it turns the window's close button into a
// question and tells the loop when the game is paused by it and when the player chose to quit.
#pragma once

namespace halvenne {

// One instance, installed by the program's start-up and owned by the main loop. Without one
// the close button ends the game at once through the normal shutdown.
class AbsProcessWindowUserClose {
  public:
    virtual ~AbsProcessWindowUserClose() = default;

    // Once per loop iteration while the window is active and not minimised, before the loop
    // asks QuestionOpen.
    virtual void Poll() = 0;
    // At every update, active or inactive; the loop reads QuitConfirmed right after it.
    virtual void Update() = 0;
    // After the scene, so the question is drawn over everything.
    virtual void Draw() = 0;

    // While true the game is paused: the loop runs its inactive steps.
    virtual bool QuestionOpen() const = 0;
    // Once true the loop ends the game through the normal shutdown.
    virtual bool QuitConfirmed() const = 0;
};

}  // namespace halvenne

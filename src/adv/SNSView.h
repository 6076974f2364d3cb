// The social-network screen of SNS mode: a timeline of post balloons that the script fills in
// place of the text box.
#pragma once

#include <deque>
#include <memory>

#include "adv/ClickWaitMarker.h"
#include "adv/SNSPost.h"
#include "gamelib/UniqueHandle.h"

namespace halvenne {

class ADVEngine;

// Runs Text, TextDel, TextBoxShow, TextBoxDel, Name and the four deletion commands while SNS
// mode is on. The first Text or Name after a TextDel starts a new post with the post sound;
// further Text lines join it. Posts stay for the whole scene, so leaving SNS mode and coming
// back shows the same timeline.
class SNSView {
  public:
    SNSView();

    // Runs the current command and every following one of the kinds above in one go, then
    // places the newest post and moves the click-wait marker.
    void Update(ADVEngine& engine);
    // The marker at a Click, then the timeline: all posts from the top while they fit, else
    // scrolled so that the newest balloon ends at y 487 with older ones above it.
    void Draw(const ADVEngine& engine) const;

    // A new empty post in front of the others, with the post sound.
    void NewPost();

    ClickWaitMarker marker{767, 567};
    std::deque<std::unique_ptr<SNSPost>> posts;  // newest first
    bool newPostPending = true;
    gamelib::SharedSound postSound;

  private:
    void Layout();
};

}  // namespace halvenne

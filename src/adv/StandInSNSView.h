// A stand-in for the social-network screen until it is built: it runs the SNS-mode commands and
// lists the posts as plain lines of text, with no balloons, pictures or deletion looks.
#pragma once

#include <string>
#include <vector>

#include "adv/ClickWaitMarker.h"

namespace halvenne {

class ADVEngine;

class StandInSNSView {
  public:
    // Runs the current command and every following one of the SNS kinds in one go.
    void Update(ADVEngine& engine);
    void Draw(const ADVEngine& engine) const;

    struct Post {
        std::u16string author;
        std::u16string body;
        bool deleted = false;
        bool flagged = false;
    };
    std::vector<Post> posts;  // oldest first
    bool newPostPending = true;
    ClickWaitMarker marker{767, 567};
};

}  // namespace halvenne

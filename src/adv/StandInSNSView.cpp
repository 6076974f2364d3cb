// SNS-mode commands of the stand-in view.
#include "adv/StandInSNSView.h"

#include <algorithm>

#include "adv/ADVDrawRecorder.h"
#include "adv/ADVEngine.h"
#include "adv/ObjADVTextBox.h"
#include "frame/FontTable.h"
#include "gamelib/Font.h"
#include "gamelib/Graphics.h"

namespace halvenne {

void StandInSNSView::Update(ADVEngine& engine) {
    // Bounded: every step below advances the position, and a script cannot hold more commands
    // than this in one update's worth of SNS lines.
    for (int guard = 0; guard < 4096; ++guard) {
        const int32_t code = engine.CurrentCode();
        // A post opens when there is none yet or a TextDel came since the last text or name, so a
        // name and the text after it share one post.
        auto newPost = [&]() {
            if (posts.empty() || newPostPending) posts.emplace_back();
        };
        if (code == kAdvText) {
            newPost();
            Post& p = posts.back();
            // Further text before the next TextDel joins the same body on a new line.
            if (!p.body.empty()) p.body += u'\n';
            p.body += ObjADVTextBox::PrepareText(engine.GetCurrentText());
            engine.ConsumeRecord(kCursorText);
            newPostPending = false;
        } else if (code == kAdvTextDel) {
            // TextDel removes nothing; it only marks that the next text or name opens a new post.
            newPostPending = true;
        } else if (code == kAdvTextBoxShow || code == kAdvTextBoxDel) {
            engine.textBoxVisible = code == kAdvTextBoxShow;
        } else if (code == kAdvName) {
            newPost();
            const ADVChunk* chunk = engine.CurrentChunk();
            posts.back().author =
                ObjADVTextBox::PrepareText(chunk ? chunk->speakerName : std::u16string());
            newPostPending = false;
        } else if (code == kAdvSNSPostDelFlag || code == kAdvSNSAccountDelFlag) {
            // Only the newest post is flagged.
            if (!posts.empty()) posts.back().flagged = true;
        } else if (code == kAdvSNSPostDel || code == kAdvSNSAccountDel) {
            // Every flagged post so far is deleted, earlier deletions are kept, and the flags stay
            // set.
            for (Post& p : posts) p.deleted = p.deleted || p.flagged;
        } else {
            // Any other code ends the run without advancing, leaving that command for the caller.
            break;
        }
        engine.Advance();
    }
    // The marker runs only while the script waits for a click; otherwise it is reset so it starts
    // over at the next wait.
    if (engine.CurrentCode() == kAdvClick) {
        marker.Update();
    } else {
        marker.Reset();
    }
}

void StandInSNSView::Draw(const ADVEngine& engine) const {
    ADVDrawRecorder::Note("sns");
    if (engine.CurrentCode() == kAdvClick) marker.Draw(false);
    const int font = GetFontHandle(20);
    int y = 560;
    // Posts are drawn newest first, from y = 536 upward, 30 pixels apart, until y reaches 0: after
    // 18 posts y is 20, so at most 19 are drawn, the last partly above the top edge.
    for (auto it = posts.rbegin(); it != posts.rend() && y > 0; ++it) {
        const std::u16string text = it->deleted ? std::u16string(u"この投稿は削除されました。")
                                                : it->author + u" " + it->body;
        gamelib::DrawString(60, y - 24, text, gamelib::MakeColor(255, 255, 255), font);
        y -= 30;
    }
}

}  // namespace halvenne

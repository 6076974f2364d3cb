// SNS-mode commands, the timeline layout and its drawing.
#include "adv/SNSView.h"

#include <algorithm>

#include "adv/ObjADVTextBox.h"
#include "frame/Globals.h"
#include "frame/SoundEffectCache.h"
#include "frame/SystemData.h"
#include "gamelib/Sound.h"
#include "script/ADVEngine.h"

namespace halvenne {

namespace {

// Gap between two balloons plus the tail of the lower one.
constexpr int kPostSpacing = 56;
// The first post's bottom edge is never above this.
constexpr int kFirstPostBottom = 181;
// Past this the timeline scrolls: the newest balloon then ends at kScrolledBottom.
constexpr int kScrollStart = 511;
// In the scrolled view, the newest balloon's bottom sits at this y.
constexpr int kScrolledBottom = 487;
constexpr int kPostX = 53;

}  // namespace

SNSView::SNSView() : postSound(GetCachedSound("data/se/post.wav")) {}

// push_front keeps index 0 the newest post, which Layout and Draw both rely on.
void SNSView::NewPost() {
    posts.push_front(std::make_unique<SNSPost>());
    // The sound plays only for a positive handle. Its volume comes from system data, or is 255
    // when there is none.
    if (postSound > 0) {
        gamelib::SetSoundVolume(postSound, g_systemData ? g_systemData->SeVolumeForSound() : 255);
        gamelib::PlaySound(postSound, gamelib::kPlayOnce, true);
    }
}

void SNSView::Update(ADVEngine& engine) {
    // A post is created only when there is none or after a TextDel; otherwise Text and Name go to
    // the newest post.
    auto startPost = [&] {
        if (posts.empty() || newPostPending) NewPost();
    };
    // Every post whose flag member is set gets its deleted member set and is shrunk to the notice,
    // including posts that were already deleted.
    auto deleteFlagged = [&](bool SNSPost::*flagged, bool SNSPost::*deleted,
                             const char16_t* notice) {
        for (auto& p : posts) {
            if (!((*p).*flagged)) continue;
            (*p).*deleted = true;
            p->MarkDeleted(notice);
        }
    };
    // A script made only of these commands would wrap round for ever: one lap is the most.
    size_t budget = 1;
    // For example, chunks of 10 and 5 commands allow 16 passes.
    for (const ADVChunk& chunk : engine.chunks) budget += chunk.commands.size();
    for (; budget > 0; --budget) {
        const int32_t code = engine.CurrentCode();
        if (code == kAdvText) {
            startPost();
            posts.front()->AddText(ObjADVTextBox::PrepareText(engine.GetCurrentText()));
            engine.ConsumeRecord(kCursorText);
            newPostPending = false;
        } else if (code == kAdvTextDel) {
            // TextDel only marks that a new post is due; the post itself is created by the next
            // Text or Name.
            newPostPending = true;
        } else if (code == kAdvTextBoxShow || code == kAdvTextBoxDel) {
            engine.textBoxVisible = code == kAdvTextBoxShow;
        } else if (code == kAdvName) {
            startPost();
            const ADVChunk* chunk = engine.CurrentChunk();
            posts.front()->SetAuthor(
                ObjADVTextBox::PrepareText(chunk ? chunk->speakerName : std::u16string()));
            newPostPending = false;
        } else if (code == kAdvSNSPostDelFlag) {
            // Flag commands mark only the newest post, while the deletion commands below act on
            // every flagged post.
            if (!posts.empty()) posts.front()->postFlagged = true;
        } else if (code == kAdvSNSPostDel) {
            deleteFlagged(&SNSPost::postFlagged, &SNSPost::postDeleted, SNSPost::kPostDeletedText);
        } else if (code == kAdvSNSAccountDelFlag) {
            if (!posts.empty()) posts.front()->accountFlagged = true;
        } else if (code == kAdvSNSAccountDel) {
            deleteFlagged(&SNSPost::accountFlagged, &SNSPost::accountDeleted,
                          SNSPost::kAccountDeletedText);
        } else {
            // Any other command stops the run without advancing, leaving it for the engine.
            break;
        }
        engine.Advance();
    }
    Layout();
    // The marker animates only while waiting at a Click; at any other command it is reset.
    if (engine.CurrentCode() == kAdvClick) {
        marker.Update();
    } else {
        marker.Reset();
    }
}

// Only the newest post is placed; older posts keep their y, which is the y of the post's bottom,
// tail included.
void SNSView::Layout() {
    if (posts.empty()) return;
    SNSPost& newest = *posts[0];
    if (posts.size() >= 2) {
        // For example, an older post at 181 and a new balloon of 130 give 181 + 56 + 130 = 367.
        newest.y = posts[1]->y + kPostSpacing + newest.BalloonHeight();
    } else {
        // The first post's bottom is its full height, tail included, but never above 181.
        newest.y = std::max(newest.height, kFirstPostBottom);
    }
}

void SNSView::Draw(const ADVEngine& engine) const {
    if (engine.CurrentCode() == kAdvClick) marker.Draw(engine.heroineStyle);
    if (posts.empty()) return;
    auto draw = [](const SNSPost& p, int top) {
        if (p.IsOwn()) {
            p.DrawOwn(kPostX, top);
        } else {
            p.DrawOther(kPostX, top);
        }
    };
    const int newestY = posts.front()->y;
    if (newestY <= kScrollStart) {
        // The loop runs oldest first, so newer balloons overlap older ones. Each balloon's top is
        // 25 pixels above y minus its height.
        for (auto it = posts.rbegin(); it != posts.rend(); ++it) {
            draw(**it, (*it)->y - (*it)->BalloonHeight() - 25);
        }
        return;
    }
    // Scrolled: only the posts whose tails still reach into the screen.
    const int shift = kScrolledBottom - newestY;
    for (const auto& p : posts) {
        // Older posts have smaller y, so once one post's tail ends at or above the top edge, every
        // older post does too.
        if (p->y + shift + SNSPost::kTailHeight <= 0) break;
        draw(*p, p->y - p->BalloonHeight() + shift);
    }
}

}  // namespace halvenne

// The backlog's recording, scrolling, closing and drawing.
#include "adv/MenuADVバックログ.h"

#include <algorithm>

#include "frame/AbsObjButton.h"
#include "frame/Globals.h"
#include "frame/ImageCache.h"
#include "frame/MouseCursorState.h"
#include "frame/MouseState.h"
#include "frame/NamedScreenRegistry.h"
#include "frame/SoundEffectCache.h"
#include "gamelib/DrawGuards.h"
#include "gamelib/Graphics.h"
#include "gamelib/Input.h"
#include "gamelib/WorkScreen.h"
#include "script/ADVEngine.h"
#include "ui/CancelInput.h"
#include "ui/HeroinePictures.h"
#include "ui/MenuEvent.h"
#include "ui/OffscreenPainter.h"

namespace halvenne {

namespace {

const char kPlateFile[] = "data/img/lognamebox.png";
const char16_t kHeroineCardKey[] = u"OBJADVBACKLOGCARD_HER";
constexpr int kCardWidth = 193, kCardHeight = 26;

// Chunks that switch into SNS mode are left out of the record.
bool HoldsSnsStart(const ADVChunk& chunk) {
    return std::find(chunk.commands.begin(), chunk.commands.end(), kAdvSNSModeStart) !=
           chunk.commands.end();
}

bool Inside(ScreenPoint p, ScreenRect r) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

}  // namespace

MenuADVバックログ::MenuADVバックログ() : AbsMenu(false), closeButton(2, 302, 528, this) {
    cancelSound = GetCachedSound("data/se/cansel.wav");
    scrollBar.Configure(0, kViewHeight, kTrack);
}

void MenuADVバックログ::LendModes(ADVModes* modes) {
    modes_ = modes;
    closeButton.modes = modes;
}

void MenuADVバックログ::Update() {
    ADVEngine* engine = g_advEngine.get();
    if (!engine) return;
    const bool open = IsOpen();
    // Open runs on the first update that finds the window open, and UpdateOpen runs on later ones.
    // Recording happens only while the window is closed. opened is refreshed afterwards, so a
    // Close inside UpdateOpen leads to a fresh Open the next time the window opens.
    if (!opened && open) {
        Open();
    } else if (opened && open) {
        UpdateOpen();
    } else if (!open) {
        Record(*engine);
    }
    opened = IsOpen();
}

void MenuADVバックログ::Open() {
    // The content ends at the newest entry's top, because that entry is never shown. For example,
    // with tops 0, 70 and 160 and baseY 0, the content is 156.
    const int content = entries.empty() ? 0 : entries.back()->y - baseY - 4;
    scrollBar.Configure(content, kViewHeight, kTrack);
    scrollBar.dragging = false;
    // Setting the offset to the bar's range starts the view at the bottom. A negative range is
    // lifted to 0.
    scrollBar.offset = std::max(scrollBar.range, 0);
    scrollOffset = scrollBar.ContentOffset();
    ComputeVisibleRange();
    closeButton.RefreshLabel();
}

void MenuADVバックログ::UpdateOpen() {
    HoveredButtonId = -1;
    UpdateMouseIdle();
    cursor.Update();
    scrollBar.Update();
    const int offset = scrollBar.ContentOffset();
    // The visible range is searched again only when the scroll position has moved.
    if (offset != scrollOffset) {
        scrollOffset = offset;
        ComputeVisibleRange();
    }
    closeButton.Update();

    int event = 0;
    TakeEvent(&event);
    bool close = event == kEventBacklog || IsCancelInputPressed();
    if (!close && g_mouseState) {
        // Any left click outside the panel closes the window. Points on the panel's right or
        // bottom edge count as outside.
        for (const ScreenPoint& p : g_mouseState->GetClicks(gamelib::kMouseLeft))
            if (!Inside(p, kPanel)) close = true;
        if (g_mouseState->Held(gamelib::kMouseRight) != 0) close = true;
    }
    if (close) Close();
}

void MenuADVバックログ::Close() {
    PlayEffect(cancelSound);
    // modes_ is non-null here, because UpdateOpen only runs while IsOpen holds.
    modes_->backlogOpen = false;
    ClearEvents();
}

void MenuADVバックログ::Record(ADVEngine& engine) {
    const int chunk = static_cast<int>(engine.currentChunk);
    // Recording happens once for each new chunk index. Staying on the same chunk adds nothing.
    if (lastLoggedChunk == chunk) return;
    if (!entries.empty()) {
        // The style in force while that chunk was shown.
        BacklogEntry& newest = *entries.back();
        // At this point the newest entry is the chunk being left. It takes the heroine style if
        // that style was on at any time while the chunk was shown, and then swaps its name plate
        // for the pink card.
        newest.heroine |= engine.heroineStyle;
        if (newest.heroine) {
            newest.heroinePlate =
                MakeHeroinePicture(kHeroineCardKey, kPlateFile, kCardWidth, kCardHeight);
            newest.namePlate.reset();
        }
    }
    // SNS mode, a chunk that starts SNS mode and a chunk index beyond the script add no entry.
    // lastLoggedChunk is still updated, so the chunk is not tried again.
    if (!engine.snsMode && engine.currentChunk < engine.chunks.size() &&
        !HoldsSnsStart(engine.chunks[engine.currentChunk])) {
        auto entry = std::make_unique<BacklogEntry>();
        entry->namePlate = GetCachedImage(kPlateFile);
        entry->Build(engine.chunks[engine.currentChunk]);
        entry->y = nextY;
        // Entries stack down the column. With heights 60 and 80, the entries land at y 0 and 70,
        // and nextY becomes 160.
        nextY += entry->height + kGap;
        entries.push_back(std::move(entry));
        // Past 500 entries the oldest is dropped, and baseY moves to the new oldest's top.
        // Positions are kept relative to baseY, so no entry needs renumbering.
        if (entries.size() > kMaxEntries) {
            entries.pop_front();
            baseY = entries.front()->y;
        }
    }
    lastLoggedChunk = chunk;
}

bool MenuADVバックログ::Scrolls() const {
    return !entries.empty() && entries.back()->y - baseY + 4 > kVisibleHeight;
}

void MenuADVバックログ::ComputeVisibleRange() {
    // Every entry but the newest may show; their tops rise with the index.
    const int shown = static_cast<int>(entries.size()) - 1;
    if (shown <= 0) {
        firstVisible = 0;
        lastVisible = -1;
        return;
    }
    auto topOf = [this](int i) { return entries[i]->y - baseY; };
    auto firstAfter = [&](int limit) {
        // The first index whose top lies below limit.
        int lo = 0, hi = shown;
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            if (topOf(mid) <= limit)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    };
    // With tops 0, 70, 160 and 300 and a scroll offset of 100, firstAfter(100) is 2, so
    // firstVisible is 1 (the entry reaching into the view's top). firstAfter(604) is 4, so
    // lastVisible is 3.
    lastVisible = std::max(0, firstAfter(scrollOffset + kVisibleHeight) - 1);
    firstVisible = std::clamp(firstAfter(scrollOffset) - 1, 0, lastVisible);
}

void MenuADVバックログ::Draw() {
    DrawBackdrop();
    DrawContent();
}

void MenuADVバックログ::DrawBackdrop() {
    if (!g_advEngine || !IsOpen()) return;
    // The whole screen is dimmed at alpha 76, then the panel is darkened again at 153.
    gamelib::BlendGuard dim(gamelib::kBlendAlpha, 76);
    gamelib::DrawBox(0, 0, gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight,
                     gamelib::MakeColor(0, 0, 0), true);
    gamelib::SetBlend(gamelib::kBlendAlpha, 153);
    gamelib::DrawBox(51, 15, 747, 525, gamelib::MakeColor(0, 0, 0), true);
}

void MenuADVバックログ::DrawContent() {
    if (!g_advEngine || !IsOpen()) return;
    scrollBar.Draw();
    const int count = static_cast<int>(entries.size());
    if (Scrolls()) {
        // Drawing happens only for a valid range that stops before the newest entry. It is clipped
        // to the panel, and entries are drawn from the last visible one up to the first.
        if (lastVisible >= firstVisible && lastVisible < count - 1) {
            gamelib::SetDrawArea(55, 20, 745, 520);
            for (int i = lastVisible; i >= firstVisible; --i)
                entries[i]->Draw(kEntryX, entries[i]->y - scrollOffset - baseY + kEntryTop);
            gamelib::ResetDrawArea();
        }
    } else {
        // Without scrolling, entries stack from the top with the same gap, again stopping before
        // the newest.
        int top = kEntryTop;
        for (int i = 0; i + 1 < count; ++i) {
            entries[i]->Draw(kEntryX, top);
            top += entries[i]->height + kGap;
        }
    }

    const uint32_t white = gamelib::MakeColor(255, 255, 255);
    // Two nested one-pixel outlines make a two-pixel white frame.
    gamelib::DrawBox(53, 17, 725, 523, white, false);
    gamelib::DrawBox(54, 18, 724, 522, white, false);
    closeButton.Draw();
}

void MenuADVバックログ::RestoreGraphics() {
    // The pink card is rendered again only if it already exists and there are entries to use it.
    if (!entries.empty() && FindNamedScreen(kHeroineCardKey))
        MakeHeroinePicture(kHeroineCardKey, kPlateFile, kCardWidth, kCardHeight);
    closeButton.RestoreGraphics();
}

}  // namespace halvenne

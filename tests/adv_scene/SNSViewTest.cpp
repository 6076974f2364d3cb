// The social-network screen in the running date: posts, their sides and pictures, the timeline
// layout and scrolling, deletion looks, the click-wait, and the way back to the text box.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AdvSceneHarness.h"
#include "adv/SNSPost.h"
#include "frame/FontTable.h"
#include "frame/Globals.h"
#include "frame/SystemData.h"
#include "gamelib/Font.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/Input.h"
#include "gamelib/Sound.h"
#include "gamelib/WorkScreen.h"

namespace halvenne::advtest {
namespace {

using gamelib::Pixel;
using gamelib::headless::InjectMouseClick;

const Pixel kRed{200, 0, 0, 255};    // data/img/prof.png
const Pixel kBlue{0, 0, 200, 255};   // data/img/prof2.png
const Pixel kGreen{0, 200, 0, 255};  // data/img/lock.png
const Pixel kWhite{255, 255, 255, 255};
const Pixel kBlack{0, 0, 0, 255};

// Posts start 53 from the screen's side; the picture is 100 square, 15 in from the balloon.
constexpr int kOtherPictureX = 53 + 65;  // centre column of a left post's picture
constexpr int kOwnPictureX = gamelib::kWorkScreenWidth - 53 - 65;  // and of a right post's
constexpr int kOwnPictureRight = 785 - 53;

// A mono 16-bit WAV of one second, so the post sound is still playing when it is looked at.
std::string OneSecondWav() {
    const int rate = 22050, frames = rate;
    std::string out;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 255);
    };
    auto u16 = [&](uint16_t v) {
        out += static_cast<char>(v & 255);
        out += static_cast<char>(v >> 8);
    };
    out += "RIFF";
    u32(36 + frames * 2);
    out += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(frames * 2);
    for (int i = 0; i < frames; ++i) u16(static_cast<uint16_t>((i % 50) * 200));
    return out;
}

// Pictures of one colour each, so a pixel tells which was drawn where.
void WriteSnsPictures(AdvRun& run) {
    WriteSolidPng(run.Path("data/img/prof.png"), 100, 100, kRed);
    WriteSolidPng(run.Path("data/img/prof2.png"), 100, 100, kBlue);
    WriteSolidPng(run.Path("data/img/lock.png"), 12, 14, kGreen);
}

struct Screen {
    std::vector<Pixel> px;
    int w = 0, h = 0;

    static Screen Grab() {
        Screen s;
        gamelib::ReadPixels(gamelib::kBackBuffer, &s.px, &s.w, &s.h);
        return s;
    }
    Pixel At(int x, int y) const {
        if (x < 0 || y < 0 || x >= w || y >= h) return {};
        return px[static_cast<size_t>(y) * w + x];
    }
    // Rows of column x at which a run of this colour starts, top to bottom.
    std::vector<int> RunStarts(int x, Pixel colour) const {
        std::vector<int> starts;
        for (int y = 0; y < h; ++y)
            if (At(x, y) == colour && (y == 0 || At(x, y - 1) != colour)) starts.push_back(y);
        return starts;
    }
    // What shows where nothing is drawn.
    Pixel Background() const { return At(0, h - 1); }
    // Pixels other than the background in the square of side 2r + 1 around (x, y).
    int Drawn(int x, int y, int r) const {
        int n = 0;
        for (int yy = y - r; yy <= y + r; ++yy)
            for (int xx = x - r; xx <= x + r; ++xx) n += At(xx, yy) != Background();
        return n;
    }
    int Count(int x1, int y1, int x2, int y2, Pixel colour) const {
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) n += At(x, y) == colour;
        return n;
    }
};

// One post of the timeline: a chunk with its author and lines, ending at a Click.
std::string Post(const std::string& author, const std::vector<std::string>& lines,
                 const std::string& extra = "") {
    std::string s = "#\n[TextDel]\n[Name]" + author + "\n";
    for (const std::string& line : lines) s += "[Text]" + line + "\n";
    return s + extra + "[Click]\n";
}

// Runs a script, clicking every 4 updates from update 4 on, and hands the screen to check(u)
// after every update in which the script waits at a Click in SNS mode.
void ClickThrough(const std::string& script, int updates,
                  const std::function<void(AdvRun&, int clickIndex)>& check) {
    AdvRun run(script);
    run.Start(false, [&] { WriteSnsPictures(run); });
    int clicks = 0;
    run.Run(
        updates,
        [&](int u) {
            if (u % 4 == 0) {
                InjectMouseClick(gamelib::kMouseLeft, 400, 300);
                ++clicks;
            }
        },
        [&](int u) {
            // The update just before the next click sees the waiting screen.
            if ((u + 1) % 4 == 0 && AdvRun::engine().snsMode &&
                AdvRun::engine().CurrentCode() == kAdvClick)
                check(run, clicks);
        });
}

TEST(SNSView, EachPostStandsOnItsAuthorsSideWithItsPicture) {
    const std::string script = "#\n[SNSModeStart]\n" + Post("ともだち", {"hello"}) +
                               Post("純情花子さん@二股なう", {"mine"});
    bool checked = false;
    ClickThrough(script, 9, [&](AdvRun& run, int clicks) {
        if (clicks != 1) return;
        checked = true;
        const auto& posts = run.scene()->snsView.posts;
        ASSERT_EQ(posts.size(), 2u);
        EXPECT_EQ(posts[0]->author, u"純情花子さん@二股なう");  // newest first
        EXPECT_EQ(posts[1]->author, u"ともだち");
        const Screen s = Screen::Grab();
        // Her post is the second, one balloon and gap below the first.
        const int otherTop = 26, ownTop = 212;
        EXPECT_EQ(s.At(kOtherPictureX, otherTop + 65), kRed);
        EXPECT_EQ(s.At(kOwnPictureX, ownTop + 65), kBlue);
        // Nothing of either on the other side.
        EXPECT_EQ(s.At(kOwnPictureX, otherTop + 65), s.Background());
        EXPECT_EQ(s.At(kOtherPictureX, ownTop + 65), s.Background());
        // The balloons reach from the picture out to the side they stand on.
        EXPECT_EQ(s.At(53 + 2, otherTop + 65), kWhite);
        EXPECT_EQ(s.At(gamelib::kWorkScreenWidth - 53 - 2, ownTop + 65), kWhite);
        EXPECT_EQ(s.At(kOwnPictureRight + 5, ownTop + 65), kWhite);
        // The lock icon follows the name on the left and ends before the picture on the right.
        const SNSPost& own = *posts[0];
        const SNSPost& other = *posts[1];
        EXPECT_EQ(s.At(53 + other.nameWidth + 133 + 6, otherTop + 30), kGreen);
        EXPECT_EQ(s.At(670 - 53 - 6, ownTop + 30), kGreen);
        EXPECT_GT(s.Count(670 - 53 - own.lockWidth - own.nameWidth - 3, ownTop + 23,
                          670 - 53 - own.lockWidth, ownTop + 23 + own.nameHeight, kBlack),
                  0);
    });
    EXPECT_TRUE(checked);
}

TEST(SNSView, TextLinesJoinOnePostUntilTheNextTextDel) {
    struct Case {
        const char* name;
        std::string script;  // after SNSModeStart; ends at a Click
        std::vector<std::pair<std::u16string, std::u16string>> posts;  // newest first
    };
    const std::vector<Case> cases = {
        {"several lines", Post("A", {"one", "two", "three"}), {{u"A", u"one\ntwo\nthree"}}},
        {"an escaped line break", Post("A", {"one\\ntwo"}), {{u"A", u"one\ntwo"}}},
        {"text after TextDel without a name",
         "#\n[TextDel]\n[Name]A\n[Text]one\n[TextDel]\n[Text]two\n[Click]\n",
         {{u"", u"two"}, {u"A", u"one"}}},
        {"a name after TextDel before any text",
         "#\n[TextDel]\n[Name]A\n[Text]one\n#\n[TextDel]\n[Name]B\n[Click]\n",
         {{u"B", u""}, {u"A", u"one"}}},
        {"box commands between lines",
         "#\n[TextDel]\n[Name]A\n[Text]one\n[TextBoxDel]\n[TextBoxShow]\n[Text]two\n[Click]\n",
         {{u"A", u"one\ntwo"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool checked = false;
        ClickThrough("#\n[SNSModeStart]\n" + c.script, 3, [&](AdvRun& run, int) {
            checked = true;
            std::vector<std::pair<std::u16string, std::u16string>> got;
            for (const auto& p : run.scene()->snsView.posts) got.emplace_back(p->author, p->body);
            EXPECT_EQ(got, c.posts);
            EXPECT_TRUE(AdvRun::engine().textBoxVisible);
        });
        EXPECT_TRUE(checked);
    }
}

TEST(SNSView, LongLinesWrapWithinTheBalloonWithoutSplittingACharacter) {
    // A line of surrogate pairs, so every break falls before one, then a line break of the
    // script's own and a line of plain characters.
    std::string pairs, singles;
    for (int i = 0; i < 30; ++i) {
        pairs += "𠮷";
        singles += "あ";
    }
    bool checked = false;
    ClickThrough("#\n[SNSModeStart]\n" + Post("A", {pairs + "\\n" + singles, "short"}), 3,
                 [&](AdvRun& run, int) {
                     checked = true;
                     const SNSPost& p = *run.scene()->snsView.posts.front();
                     const gamelib::SharedFont font = GetFontHandle(20);
                     std::u16string joined;
                     int widest = 0, count = 0;
                     size_t start = 0;
                     while (start <= p.body.size()) {
                         const size_t end = std::min(p.body.find(u'\n', start), p.body.size());
                         const std::u16string piece = p.body.substr(start, end - start);
                         ASSERT_FALSE(!piece.empty() && piece[0] >= 0xDC00 && piece[0] <= 0xDFFF);
                         EXPECT_LE(gamelib::GetStringWidth(piece, font), 360) << count;
                         widest = std::max(widest, gamelib::GetStringWidth(piece, font));
                         joined += piece;
                         ++count;
                         start = end + 1;
                     }
                     EXPECT_GE(count, 5);  // each of the two long lines took more than one
                     EXPECT_GT(gamelib::GetStringWidth(u"𠮷", font), 12);
                     EXPECT_EQ(p.textWidth, widest);
                     EXPECT_EQ(p.width, widest + 145);
                     EXPECT_EQ(p.body.substr(p.body.size() - 6), u"\nshort");
                     EXPECT_EQ(joined.size(), 60u + 30u + 5u);
                 });
    EXPECT_TRUE(checked);
}

TEST(SNSView, TheTimelineFillsFromTheTopThenScrollsToTheNewestPost) {
    // A tall first post (five lines) pushes the second down; the third no longer fits and the
    // timeline scrolls so that the newest balloon ends at y 487.
    const std::string script = "#\n[SNSModeStart]\n" + Post("A", {"1", "2", "3", "4", "5"}) +
                               Post("B", {"x"}) + Post("C", {"y"}) + Post("D", {"z"});
    // Rows where the red pictures start in their column, top to bottom, at each Click: the
    // first balloon at 26, the second 56 below its 158-high neighbour, then scrolled with the
    // newest picture at 487 - 130 + 15 and the oldest cut off at the top.
    const std::vector<std::vector<int>> expected = {{41}, {41, 255}, {0, 186, 372}, {0, 186, 372}};
    std::vector<std::vector<int>> got;
    ClickThrough(script, 16, [&](AdvRun&, int) {
        got.push_back(Screen::Grab().RunStarts(kOtherPictureX, kRed));
    });
    EXPECT_EQ(got, expected);
}

TEST(SNSView, MarkedPostsAndAccountsAreShownDeletedAfterTheirCommands) {
    const std::string script =
        "#\n[SNSModeStart]\n" +
        Post("ともだち", {"a post that is quite a bit wider than the notice"},
             "[SNSPostDelFlag]\n") +
        Post("あやしい", {"見てるよ"}, "[SNSAccountDelFlag]\n") +
        Post("純情花子さん@二股なう", {"mine"}, "[SNSPostDelFlag]\n") +
        "[SNSPostDel]\n[SNSAccountDel]\n[Click]\n";
    struct Look {
        int darkestText = 255;  // black text reaches 0, the grey notices no lower than 160
        Pixel picture;
        int rightEdge = 0;  // the balloon's last white column under the text
    };
    // Each post's text line and picture centre, oldest first; the timeline has scrolled.
    auto looks = [](const SceneADV& scene) {
        const Screen s = Screen::Grab();
        const std::vector<int> tops = {-15, 171, 357};
        std::vector<Look> out;
        for (int k = 0; k < 3; ++k) {
            const SNSPost& p = *scene.snsView.posts[2 - k];
            const int textY = tops[k] + p.nameHeight + 33;
            Look l;
            const bool own = p.IsOwn();
            const int x1 = own ? gamelib::kWorkScreenWidth - 53 - p.width : 53 + 130;
            const int x2 = own ? 670 - 53 : 53 + p.width;
            for (int y = textY; y < textY + 20; ++y)
                for (int x = x1; x < x2; ++x)
                    l.darkestText = std::min<int>(l.darkestText, s.At(x, y).r);
            l.picture = s.At(own ? kOwnPictureX : kOtherPictureX, tops[k] + 65);
            for (int x = 53 + 120; s.At(x, tops[k] + 95) == kWhite; ++x) l.rightEdge = x;
            out.push_back(l);
        }
        return out;
    };
    std::vector<std::vector<Look>> seen;
    std::vector<int> noticeEdges;
    ClickThrough(script, 16, [&](AdvRun& run, int clicks) {
        if (clicks < 2) return;
        seen.push_back(looks(*run.scene()));
        if (clicks == 3) {
            const gamelib::SharedFont font = GetFontHandle(20);
            for (const char16_t* notice : {SNSPost::kPostDeletedText, SNSPost::kAccountDeletedText})
                noticeEdges.push_back(53 + gamelib::GetStringWidth(notice, font) + 145);
        }
    });
    ASSERT_EQ(seen.size(), 2u);
    // Marked but not yet deleted: every post shows its words and its picture.
    for (const Look& l : seen[0]) EXPECT_EQ(l.darkestText, 0);
    EXPECT_EQ(seen[0][0].picture, kRed);
    EXPECT_EQ(seen[0][1].picture, kRed);
    EXPECT_EQ(seen[0][2].picture, kBlue);
    // Deleted: the notices in grey, the deleted account's picture black; her own post keeps its
    // words.
    EXPECT_EQ(seen[1][0].darkestText, 160);
    EXPECT_EQ(seen[1][0].picture, kRed);
    EXPECT_EQ(seen[1][1].darkestText, 160);
    EXPECT_EQ(seen[1][1].picture, kBlack);
    EXPECT_EQ(seen[1][2].darkestText, 0);
    EXPECT_EQ(seen[1][2].picture, kBlue);
    // The deleted balloons take the notice's width: the long post shrinks, the short one grows.
    ASSERT_EQ(noticeEdges.size(), 2u);
    EXPECT_GT(seen[0][0].rightEdge, noticeEdges[0]);
    EXPECT_EQ(seen[1][0].rightEdge, noticeEdges[0]);
    EXPECT_LT(seen[0][1].rightEdge, noticeEdges[1]);
    EXPECT_EQ(seen[1][1].rightEdge, noticeEdges[1]);
}

TEST(SNSView, ClicksStepThroughThePostsWithTheMarkerAndThePostSound) {
    const std::string script = "#\n[SNSModeStart]\n" + Post("A", {"one"}) + Post("B", {"two"}) +
                               "[SNSModeEnd]\n#\n[TextDel]\n[Text]back\n[Click]\n";
    AdvRun run(script);
    run.File("data/se/post.wav", OneSecondWav());
    run.Start(false, [&] { WriteSnsPictures(run); });
    struct Frame {
        size_t posts;
        bool atClick;
        bool ringGrowing;
        bool soundPlaying;
        bool snsMode;
    };
    std::vector<Frame> frames;
    std::vector<bool> markerShown;
    int volume = -1;
    run.Run(
        10,
        [&](int u) {
            // Loaded at the volume of the moment; each post sets the volume of its own.
            if (u == 1) g_systemData->Modify().seVolume = 120;
            if (u == 5 || u == 8) InjectMouseClick(gamelib::kMouseLeft, 400, 300);
        },
        [&](int) {
            const SNSView& v = run.scene()->snsView;
            volume = gamelib::GetSoundVolume(v.postSound);
            frames.push_back({v.posts.size(), AdvRun::engine().CurrentCode() == kAdvClick,
                              v.marker.ringRadius[0] > 0.0f,
                              gamelib::IsSoundPlaying(v.postSound) == 1, AdvRun::engine().snsMode});
            markerShown.push_back(Screen::Grab().Drawn(767 + 9, 567 + 9, 2) > 0);
        });
    ASSERT_EQ(frames.size(), 10u);
    EXPECT_EQ(volume, 120);
    // Update 1 enters SNS mode; 2 shows the first post and waits, its marker growing.
    const std::vector<size_t> posts = {0, 1, 1, 1, 2, 2, 2, 2, 2, 2};
    for (size_t u = 0; u < frames.size(); ++u) {
        SCOPED_TRACE("update " + std::to_string(u + 1));
        EXPECT_EQ(frames[u].posts, posts[u]);
    }
    EXPECT_TRUE(frames[1].soundPlaying);
    EXPECT_TRUE(frames[2].ringGrowing && frames[3].ringGrowing && markerShown[3]);
    EXPECT_FALSE(markerShown[0]);
    // The click at update 8 ended SNS mode; the marker is gone from the timeline's corner.
    EXPECT_FALSE(frames[8].snsMode);
    EXPECT_FALSE(markerShown[9]);
}

TEST(SNSView, LeavingSnsModeHandsTheScreenBackToTheTextBox) {
    const std::string script = "#\n[TextDel]\n[Text]before\n[Click]\n[SNSModeStart]\n" +
                               Post("A", {"post"}) +
                               "[SNSModeEnd]\n#\n[TextDel]\n[Text]after\n[Click]\n";
    const Pixel kTextBoxColour{20, 30, 160, 255};
    AdvRun run(script);
    std::vector<std::vector<std::u16string>> boxLines;
    std::vector<size_t> postCounts;
    // In each looked-at frame: the text box at a point clear of its text, and the rows of the
    // post's picture column that show the poster's picture.
    std::vector<Pixel> textBoxPoint;
    std::vector<int> pictureRows;
    run.Start(false, [&] {
        WriteSnsPictures(run);
        WriteSolidPng(run.Path("data/img/textbox.png"), 669, 124, kTextBoxColour);
        g_systemData->Modify().textSpeed = 1;
    });
    run.Run(
        14,
        [&](int u) {
            if (u == 4 || u == 8) InjectMouseClick(gamelib::kMouseLeft, 400, 300);
        },
        [&](int u) {
            if (u != 7 && u != 13) return;
            boxLines.push_back(run.scene()->textBox.lines);
            postCounts.push_back(run.scene()->snsView.posts.size());
            textBoxPoint.push_back(ScreenPixel(run, 600, 480));
            int rows = 0;
            for (int y = 0; y < gamelib::kWorkScreenHeight; ++y)
                rows += ScreenPixel(run, kOtherPictureX, y) == kRed;
            pictureRows.push_back(rows);
        });
    ASSERT_EQ(boxLines.size(), 2u);
    // In SNS mode the post's text never reached the text box, which is not drawn.
    EXPECT_EQ(boxLines[0], (std::vector<std::u16string>{u"before"}));
    EXPECT_EQ(boxLines[1], (std::vector<std::u16string>{u"after"}));
    EXPECT_EQ(postCounts, (std::vector<size_t>{1, 1}));  // the timeline is kept
    EXPECT_FALSE(textBoxPoint[0] == kTextBoxColour) << RgbaText(textBoxPoint[0]);
    EXPECT_EQ(pictureRows[0], 100);
    // Back in the text box, the kept timeline is not drawn.
    EXPECT_EQ(RgbaText(textBoxPoint[1]), RgbaText(kTextBoxColour));
    EXPECT_EQ(pictureRows[1], 0);
}

}  // namespace
}  // namespace halvenne::advtest

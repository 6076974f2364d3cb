// The window backend without a display and on a virtual X display: what the window shows in
// every window size, what a present uploads, the full-screen letterbox, the mapping of mouse
// positions to nominal pixels, a size the window refuses, and full screen without a window
// manager.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "gamelib/Graphics.h"
#include "gamelib/Input.h"
#include "gamelib/System.h"
#include "gamelib/SystemBackend.h"
#include "gamelib/WindowBackend.h"
#include "gamelib/WorkScreen.h"
#include "support/TestSupport.h"
#include "support/VirtualDisplay.h"
#include "support/WindowCheck.h"
#include "support/WindowManager.h"

// Last: Xlib's names are macros.
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

namespace {

// Lets the window settle: a few pumps and presents.
void Settle() {
    for (int i = 0; i < 10; ++i) {
        gamelib::ProcessMessages();
        gamelib::Present();
    }
}

// The window part runs in a child process so that SDL's video state (and the desktop-bus
// connection its X11 driver keeps until the process ends) stays out of the test program.
// Returns what went wrong, one line each; empty when all held.
std::string CheckLetterboxMapping() {
    std::string problems;
    auto expect = [&](bool ok, const std::string& what) {
        if (!ok) problems += what + "\n";
    };
    gamelib::SetBackend(gamelib::Backend::Window);
    gamelib::SetWindowSize(800, 600);
    gamelib::SetWindowed(false);
    if (gamelib::Start() != 0) return "start failed: " + std::to_string(gamelib::LastError());
    gamelib::ShowWindow();
    Settle();

    // 1280x720 holds a 960x720 picture with bars of 160 px left and right.
    struct Case {
        int wx, wy, nx, ny;
    };
    for (Case c : {Case{640, 360, 400, 300}, Case{160, 0, 0, 0}, Case{1119, 719, 799, 599},
                   Case{161, 1, 0, 0}, Case{100, 360, -50, 300}, Case{1200, 360, 866, 300}}) {
        int nx = 0, ny = 0;
        gamelib::detail::WindowToNominal(c.wx, c.wy, &nx, &ny);
        expect(nx == c.nx && ny == c.ny, "full screen (" + std::to_string(c.wx) + "," +
                                             std::to_string(c.wy) + ") -> (" + std::to_string(nx) +
                                             "," + std::to_string(ny) + ")");
    }

    // Back to a window of each size: window pixels are nominal pixels.
    for (auto [w, h] : {std::pair{640, 480}, std::pair{1200, 900}, std::pair{800, 600}}) {
        gamelib::SetWindowed(true);
        gamelib::SetWindowSize(w, h);
        Settle();
        int nx = 0, ny = 0;
        gamelib::detail::WindowToNominal(w - 1, 17, &nx, &ny);
        expect(nx == w - 1 && ny == 17, "window " + std::to_string(w) + "x" + std::to_string(h) +
                                            " -> (" + std::to_string(nx) + "," +
                                            std::to_string(ny) + ")");
    }
    gamelib::End();
    return problems;
}

// Lets the window settle until a condition holds (a window manager answers in its own time),
// for up to five seconds; whether it held.
bool SettleUntil(const std::function<bool()>& holds) {
    for (int i = 0; i < 150 && !holds(); ++i) Settle();
    return holds();
}

// On a 1280x800 desktop with a window manager: the usable area, full screen's centre, and a
// size the window refuses (SDL keeps a window within its maximum size) leaving everything as
// it was.
std::string CheckModesOnA1280x800Desktop() {
    std::string problems;
    auto expect = [&](bool ok, const std::string& what) {
        if (!ok) problems += what + "\n";
    };
    gamelib::SetBackend(gamelib::Backend::Window);
    gamelib::ChangeWindow(800, 600, true);
    if (gamelib::Start() != 0) return "start failed: " + std::to_string(gamelib::LastError());
    gamelib::ShowWindow();
    Settle();
    int x = -1, y = -1, w = 0, h = 0;
    gamelib::GetDesktopUsableArea(&x, &y, &w, &h);
    expect(x == 0 && y == 0 && w == 1280 && h == 800,
           "usable area " + std::to_string(w) + "x" + std::to_string(h));

    expect(gamelib::ChangeWindow(800, 600, false), "full screen refused");
    int nx = 0, ny = 0;
    SettleUntil([&] {
        gamelib::detail::MapWindowToNominal(640, 400, &nx, &ny);
        return nx == 400 && ny == 300;
    });
    expect(nx == 400 && ny == 300,
           "full screen centre -> (" + std::to_string(nx) + "," + std::to_string(ny) + ")");
    expect(gamelib::ChangeWindow(800, 600, true), "the window refused");
    Settle();

    SDL_Window* window = nullptr;
    for (Uint32 id = 1; id < 16 && !window; ++id) {
        SDL_Window* candidate = SDL_GetWindowFromID(id);
        if (candidate && (SDL_GetWindowFlags(candidate) & SDL_WINDOW_SHOWN)) window = candidate;
    }
    if (!window) return problems + "no shown window\n";
    SDL_SetWindowMaximumSize(window, 1000, 800);
    expect(!gamelib::ChangeWindow(1200, 900, true), "a size over the maximum was taken");
    gamelib::GetWindowSize(&w, &h);
    expect(w == 800 && h == 600 && gamelib::IsWindowed(),
           "after the refusal the setting reads " + std::to_string(w) + "x" + std::to_string(h));
    SDL_GetWindowSize(window, &w, &h);
    expect(w == 800 && h == 600,
           "after the refusal the window is " + std::to_string(w) + "x" + std::to_string(h));
    gamelib::detail::MapWindowToNominal(799, 599, &nx, &ny);
    expect(nx == 799 && ny == 599, "after the refusal the mouse maps to (" + std::to_string(nx) +
                                       "," + std::to_string(ny) + ")");
    gamelib::End();
    return problems;
}

// Without a window manager nobody makes the window fill the screen: full screen is refused,
// and the window, the settings and the mapping of the mouse stay as they were.
std::string CheckFullScreenWithoutAWindowManager() {
    std::string problems;
    auto expect = [&](bool ok, const std::string& what) {
        if (!ok) problems += what + "\n";
    };
    gamelib::SetBackend(gamelib::Backend::Window);
    gamelib::ChangeWindow(800, 600, true);
    if (gamelib::Start() != 0) return "start failed: " + std::to_string(gamelib::LastError());
    gamelib::ShowWindow();
    Settle();
    expect(!gamelib::ChangeWindow(800, 600, false), "full screen was taken");
    Settle();
    int w = 0, h = 0;
    gamelib::GetWindowSize(&w, &h);
    expect(w == 800 && h == 600 && gamelib::IsWindowed(),
           "after the refusal the setting reads " + std::to_string(w) + "x" + std::to_string(h));
    SDL_Window* window = nullptr;
    for (Uint32 id = 1; id < 16 && !window; ++id) window = SDL_GetWindowFromID(id);
    if (!window) return problems + "no window\n";
    SDL_GetWindowSize(window, &w, &h);
    expect(w == 800 && h == 600, "after the refusal SDL takes the window for " + std::to_string(w) +
                                     "x" + std::to_string(h));
    int nx = 0, ny = 0;
    gamelib::detail::MapWindowToNominal(799, 599, &nx, &ny);
    expect(nx == 799 && ny == 599, "after the refusal the mouse maps to (" + std::to_string(nx) +
                                       "," + std::to_string(ny) + ")");
    gamelib::End();
    return problems;
}

// A work screen with detail everywhere, so that a misplaced or stale pixel shows.
std::vector<gamelib::Pixel> Pattern(int seed) {
    std::vector<gamelib::Pixel> px(size_t(gamelib::kWorkScreenWidth * gamelib::kWorkScreenHeight));
    for (int y = 0; y < gamelib::kWorkScreenHeight; ++y)
        for (int x = 0; x < gamelib::kWorkScreenWidth; ++x)
            px[size_t(y * gamelib::kWorkScreenWidth + x)] =
                gamelib::Pixel{uint8_t(x * 3 + seed), uint8_t(y * 5), uint8_t((x ^ y) + seed), 255};
    return px;
}

// Starts the library with a shown 800x600 window and no sound device: empty, or why it could
// not.
std::string StartShownWindow() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    gamelib::SetBackend(gamelib::Backend::Window);
    gamelib::SetWindowSize(800, 600);
    gamelib::SetWindowed(true);
    if (gamelib::Start() != 0) return "start failed: " + std::to_string(gamelib::LastError());
    gamelib::ShowWindow();
    gamelib::SetSampling(gamelib::kSampleBilinear);
    return "";
}

// Plays a few frames in each window size the way the frame loop draws them, and checks after
// each that the window shows exactly the work screen, that an unchanged frame uploads nothing
// and that a one-pixel change uploads a small rectangle around that pixel.
std::string CheckPresents() {
    std::string problems;
    auto expect = [&](bool ok, const std::string& what) {
        if (!ok) problems += what + "\n";
    };
    if (const std::string failed = StartShownWindow(); !failed.empty()) return failed;
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool onX = driver && std::string(driver) == "x11";
    const int work =
        gamelib::CreateScreen(gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight, false);
    const int picture = gamelib::CreatePictureFromPixels(gamelib::kWorkScreenWidth,
                                                         gamelib::kWorkScreenHeight, Pattern(7));
    struct Size {
        int w, h;
        bool windowed;
    };
    for (Size size : {Size{640, 480, true}, Size{800, 600, true}, Size{1200, 900, true},
                      Size{800, 600, false}}) {
        const std::string where = std::to_string(size.w) + "x" + std::to_string(size.h) +
                                  (size.windowed ? " window" : " full screen");
        gamelib::SetWindowed(size.windowed);
        gamelib::SetWindowSize(size.w, size.h);
        gamelib::SetBackBufferSize(size.w, size.h);
        gamelib::SetDrawTarget(work);
        gamelib::DrawPicture(0, 0, picture, false);
        for (int i = 0; i < 10; ++i) {  // the window settles at its size
            gamelib::ProcessMessages();
            gamelib::DrawScreenToBackBuffer(work);
            gamelib::Present();
        }
        struct Frame {
            const char* what;
            std::function<void()> change;
        };
        const Frame frames[] = {
            {"unchanged", [] {}},
            {"one pixel",
             [] { gamelib::DrawBox(500, 400, 501, 401, gamelib::MakeColor(255, 0, 0), true); }},
            {"two boxes",
             [] {
                 gamelib::DrawBox(0, 0, 40, 30, gamelib::MakeColor(0, 0, 255), true);
                 gamelib::DrawBox(700, 550, gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight,
                                  gamelib::MakeColor(0, 255, 0), true);
             }},
            {"specks all over",
             [] {
                 for (int i = 0; i < 120; ++i)
                     gamelib::DrawBox((i * 97) % 790, (i * 61) % 590, (i * 97) % 790 + 2,
                                      (i * 61) % 590 + 3, gamelib::MakeColor(i, 255 - i, 90), true);
             }},
            {"everything", [&] { gamelib::DrawPicture(1, 0, picture, false); }},
        };
        // Whole frames, cleared and drawn again as the game draws them, then changes drawn
        // onto the frame before.
        for (bool whole : {true, false})
            for (const Frame& frame : frames) {
                const std::string at =
                    where + (whole ? ", whole frame, " : ", drawn in place, ") + frame.what;
                const int64_t uploadsBefore = gamelib::detail::WindowPresents().uploads;
                if (whole) {
                    gamelib::SetDrawTarget(work);
                    gamelib::ClearDrawTarget();
                    gamelib::DrawPicture(0, 0, picture, false);
                }
                frame.change();
                gamelib::ProcessMessages();
                gamelib::DrawScreenToBackBuffer(work);
                gamelib::Present();
                const auto& record = gamelib::detail::WindowPresents();
                if (std::string(frame.what) == "unchanged") {
                    expect(record.uploads == uploadsBefore, at + ": uploaded something");
                } else {
                    expect(record.uploads == uploadsBefore + 1, at + ": uploaded nothing");
                }
                std::vector<gamelib::Pixel> shown;
                int fbW = 0, fbH = 0;
                if (!gamelib::detail::ReadWindowFramebuffer(&shown, &fbW, &fbH)) {
                    problems += at + ": no framebuffer to read\n";
                    continue;
                }
                expect(shown == testsupport::ExpectedWindowPixels(work, size.w, size.h, fbW, fbH),
                       at + ": the window differs from the work screen (" + std::to_string(fbW) +
                           "x" + std::to_string(fbH) + ")");
                // However scattered the changes, a few uploads show them: a few dozen small
                // ones from memory shared with the X server, which copies what it is asked to.
                const size_t most = record.fromSharedMemory ? 64 : 8;
                expect(record.lastRects.size() <= most,
                       at + ": " + std::to_string(record.lastRects.size()) + " uploads");
                // On X the window's picture is in memory shared with the server, and a window
                // of the back buffer's size has the frames composed straight into it.
                if (onX) {
                    expect(record.fromSharedMemory, at + ": not from shared memory");
                    expect(!size.windowed || record.composedInPlace,
                           at + ": not composed into the window's picture");
                }
                if (record.composedInPlace && size.w == gamelib::kWorkScreenWidth &&
                    std::string(frame.what) == "specks all over") {
                    // The specks cover a few hundred pixels all over the window: where it shows
                    // the work screen at its own size, their uploads stay near them rather than
                    // spanning most of it.
                    int64_t uploaded = 0;
                    for (const auto& r : record.lastRects)
                        uploaded += int64_t(r.x1 - r.x0) * (r.y1 - r.y0);
                    expect(uploaded <= int64_t(fbW) * fbH / 4,
                           at + ": the uploads cover " + std::to_string(uploaded) + " pixels");
                }
                if (std::string(frame.what) == "one pixel" && record.lastRects.size() == 1) {
                    // The pixel's centre in framebuffer pixels.
                    const double scale = std::min(double(fbW) / gamelib::kWorkScreenWidth,
                                                  double(fbH) / gamelib::kWorkScreenHeight);
                    const int cx = (fbW - int(gamelib::kWorkScreenWidth * scale + 0.5)) / 2 +
                                   int(500.5 * scale);
                    const int cy = (fbH - int(gamelib::kWorkScreenHeight * scale + 0.5)) / 2 +
                                   int(400.5 * scale);
                    const auto& r = record.lastRects[0];
                    expect(r.x0 <= cx && cx < r.x1 && r.y0 <= cy && cy < r.y1,
                           at + ": the upload misses the pixel");
                    expect((r.x1 - r.x0) * (r.y1 - r.y0) <= 100, at + ": the upload is too large");
                } else if (std::string(frame.what) == "one pixel") {
                    problems += at + ": " + std::to_string(record.lastRects.size()) + " uploads\n";
                }
            }
    }
    gamelib::End();
    return problems;
}

// While the game waits for its helper program: minimising and restoring are asked of the
// desktop (one without a window manager refuses, and the game carries on), and every
// keep-alive round shows the back buffer as it is.
std::string CheckWaiting() {
    std::string problems;
    auto expect = [&](bool ok, const std::string& what) {
        if (!ok) problems += what + "\n";
    };
    if (const std::string failed = StartShownWindow(); !failed.empty()) return failed;
    const int work =
        gamelib::CreateScreen(gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight, false);
    const int picture = gamelib::CreatePictureFromPixels(gamelib::kWorkScreenWidth,
                                                         gamelib::kWorkScreenHeight, Pattern(3));
    gamelib::SetDrawTarget(work);
    gamelib::DrawPicture(0, 0, picture, false);
    gamelib::DrawScreenToBackBuffer(work);
    Settle();
    gamelib::MinimizeWindow();
    for (int i = 0; i < 5; ++i) gamelib::KeepWindowAlive();
    gamelib::RestoreWindow();
    for (int i = 0; i < 5; ++i) gamelib::KeepWindowAlive();
    expect(!gamelib::IsMinimized(), "still minimised after the restore");
    // A frame that changed before the wait reaches the window during it.
    gamelib::SetDrawTarget(work);
    gamelib::DrawBox(100, 100, 140, 130, gamelib::MakeColor(255, 0, 0), true);
    gamelib::DrawScreenToBackBuffer(work);
    const int64_t uploads = gamelib::detail::WindowPresents().uploads;
    gamelib::KeepWindowAlive();
    expect(gamelib::detail::WindowPresents().uploads == uploads + 1, "the change was not shown");
    std::vector<gamelib::Pixel> shown;
    int w = 0, h = 0;
    if (gamelib::detail::ReadWindowFramebuffer(&shown, &w, &h))
        expect(shown == testsupport::ExpectedWindowPixels(work, gamelib::kWorkScreenWidth,
                                                          gamelib::kWorkScreenHeight, w, h),
               "the window does not show the frame");
    gamelib::End();
    return problems;
}

// The game draws its start-up picture into the back buffer before it shows the window: the window
// paints that as soon as it is mapped, before the loop presents anything.
std::string CheckShownWindowPaintsTheBackBuffer() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    gamelib::SetBackend(gamelib::Backend::Window);
    gamelib::SetWindowSize(800, 600);
    gamelib::SetWindowed(true);
    if (gamelib::Start() != 0) return "start failed: " + std::to_string(gamelib::LastError());
    const int picture = gamelib::CreatePictureFromPixels(gamelib::kWorkScreenWidth,
                                                         gamelib::kWorkScreenHeight, Pattern(5));
    gamelib::SetDrawTarget(gamelib::kBackBuffer);
    gamelib::DrawPicture(0, 0, picture, false);
    gamelib::ShowWindow();
    std::string problems;
    if (gamelib::detail::WindowPresents().uploads != 1)
        problems += std::to_string(gamelib::detail::WindowPresents().uploads) +
                    " uploads when the window was shown\n";
    std::vector<gamelib::Pixel> shown;
    int w = 0, h = 0;
    if (!gamelib::detail::ReadWindowFramebuffer(&shown, &w, &h))
        problems += "no framebuffer to read\n";
    else if (shown != testsupport::ExpectedWindowPixels(picture, gamelib::kWorkScreenWidth,
                                                        gamelib::kWorkScreenHeight, w, h))
        problems += "the shown window is not the back buffer\n";
    gamelib::End();
    return problems;
}

// At rest on an X display, a round of messages goes through SDL's event pump only a few times a
// second; still, what the server sends (the pointer moved by another client) reaches the game in
// the very next round, wherever it waits when the round begins.
std::string CheckRestingRounds() {
    if (const std::string failed = StartShownWindow(); !failed.empty()) return failed;
    std::string problems;
    auto expect = [&](bool ok, const std::string& what) {
        if (!ok) problems += what + "\n";
    };
    const int work =
        gamelib::CreateScreen(gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight, false);
    gamelib::SetDrawTarget(work);
    gamelib::DrawBox(0, 0, gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight,
                     gamelib::MakeColor(20, 40, 60), true);
    // Each frame changes a little, as a resting title or text box does: presents go on, and
    // so do the server's notes that it read them.
    int frame = 0;
    const auto drawFrame = [&] {
        gamelib::SetDrawTarget(work);
        gamelib::DrawBox(10, 10, 30, 30, gamelib::MakeColor(uint8_t(frame * 7), 0, 0), true);
        gamelib::DrawScreenToBackBuffer(work);
        ++frame;
    };
    for (int i = 0; i < 20; ++i) {
        drawFrame();
        gamelib::ProcessMessages();
        gamelib::Present();
    }

    using Clock = std::chrono::steady_clock;
    const gamelib::detail::WindowMessageRecord before = gamelib::detail::WindowMessageRounds();
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < 60; ++i) {
        drawFrame();
        gamelib::ProcessMessages();
        gamelib::Present();
    }
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    const gamelib::detail::WindowMessageRecord after = gamelib::detail::WindowMessageRounds();
    const int64_t rounds = after.rounds - before.rounds;
    const int64_t throughSdl = after.throughSdl - before.throughSdl;
    // One every quarter second, and one more for a round that fell on the edge; a slow machine
    // that stretches the rounds allows more.
    const int64_t allowed = elapsed / 250 + 2;
    expect(rounds == 60, std::to_string(rounds) + " rounds counted for 60");
    expect(throughSdl <= allowed, std::to_string(throughSdl) + " of 60 resting rounds in " +
                                      std::to_string(elapsed) + " ms went through SDL's pump");

    SDL_Window* window = SDL_GetMouseFocus();
    for (Uint32 id = 1; id < 16 && !window; ++id) window = SDL_GetWindowFromID(id);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return problems + "no X window\n";
    Display* other = XOpenDisplay(nullptr);
    if (!other) return problems + "no second connection to the display\n";
    // Where the motion is when the round begins: alone on the connection; on it behind the
    // server's note that it read a present, already taken into Xlib's queue; or read off the
    // connection by a present.
    enum class Before { Nothing, PresentNoted, PresentAfter };
    struct Case {
        const char* what;
        Before before;
        int x, y;
    };
    Display* game = info.info.x11.display;
    for (const Case& c : {Case{"waiting on the connection", Before::Nothing, 210, 170},
                          Case{"behind a present's note", Before::PresentNoted, 330, 240},
                          Case{"read by the present", Before::PresentAfter, 530, 420}}) {
        if (c.before == Before::PresentNoted) {
            drawFrame();
            gamelib::Present();
        }
        // Everything the server sent the game so far is read first (the note of the present
        // above included: it is answered in order), so that the game's connection can next be
        // read only once the motion is on it.
        XSync(game, False);
        XWarpPointer(other, 0, info.info.x11.window, 0, 0, 0, 0, c.x, c.y);
        // The server has made the window's motion once it answered this; it may write it to
        // the game's connection a moment later.
        XSync(other, False);
        pollfd readable{ConnectionNumber(game), POLLIN, 0};
        for (int i = 0; i < 100 && poll(&readable, 1, 50) == 0; ++i) {
        }
        if (c.before == Before::PresentAfter) {
            drawFrame();
            gamelib::Present();
        }
        gamelib::ProcessMessages();
        int mx = -1, my = -1;
        gamelib::GetMousePoint(&mx, &my);
        expect(mx == c.x && my == c.y, std::string(c.what) + ": the pointer is at " +
                                           std::to_string(mx) + "," + std::to_string(my) +
                                           " after the next round, not at " + std::to_string(c.x) +
                                           "," + std::to_string(c.y));
    }
    XCloseDisplay(other);
    gamelib::End();
    return problems;
}

TEST(WindowBackend, RestingRoundsSkipSdlsPumpYetNoEventWaitsARound) {
    testsupport::VirtualDisplay display;
    ASSERT_TRUE(display.ready()) << display.problem();
    EXPECT_EQ(testsupport::RunInChild(CheckRestingRounds), "");
}

TEST(WindowBackend, AShownWindowPaintsTheBackBufferAtOnce) {
    EXPECT_EQ(testsupport::RunInChildWithoutADisplay(CheckShownWindowPaintsTheBackBuffer), "");
    testsupport::VirtualDisplay display;
    ASSERT_TRUE(display.ready()) << display.problem();
    EXPECT_EQ(testsupport::RunInChild(CheckShownWindowPaintsTheBackBuffer), "");
}

TEST(WindowBackend, WaitingForAHelperProgramKeepsShowingTheFrameOnAnXDisplay) {
    testsupport::VirtualDisplay display;
    ASSERT_TRUE(display.ready()) << display.problem();
    EXPECT_EQ(testsupport::RunInChild(CheckWaiting), "");
}

TEST(WindowBackend, FullScreenLetterboxesAndMapsMouseToNominalPixels) {
    testsupport::VirtualDisplay display;
    ASSERT_TRUE(display.ready()) << display.problem();
    EXPECT_EQ(testsupport::RunInChild(CheckLetterboxMapping), "");
}

TEST(WindowBackend, ModesOnA1280x800DesktopAndASizeTheWindowRefuses) {
    testsupport::VirtualDisplay display(1280, 800);
    ASSERT_TRUE(display.ready()) << display.problem();
    testsupport::WindowManager manager;
    ASSERT_TRUE(manager.ready()) << manager.problem();
    EXPECT_EQ(testsupport::RunInChild(CheckModesOnA1280x800Desktop), "");
}

TEST(WindowBackend, FullScreenIsRefusedWithoutAWindowManager) {
    testsupport::VirtualDisplay display(1280, 800);
    ASSERT_TRUE(display.ready()) << display.problem();
    EXPECT_EQ(testsupport::RunInChild(CheckFullScreenWithoutAWindowManager), "");
}

TEST(WindowBackend, TheWindowShowsTheWorkScreenAndOnlyWhatChangedWithoutADisplay) {
    EXPECT_EQ(testsupport::RunInChildWithoutADisplay(CheckPresents), "");
}

TEST(WindowBackend, TheWindowShowsTheWorkScreenAndOnlyWhatChangedOnAnXDisplay) {
    testsupport::VirtualDisplay display;
    ASSERT_TRUE(display.ready()) << display.problem();
    EXPECT_EQ(testsupport::RunInChild(CheckPresents), "");
}

}  // namespace

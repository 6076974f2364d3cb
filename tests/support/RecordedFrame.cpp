// A recorded frame against the same frame drawn at once.
#include "support/RecordedFrame.h"

#include <gtest/gtest.h>

#include "gamelib/WorkScreen.h"
#include "support/Screenshot.h"
#include "support/WindowCheck.h"

namespace testsupport {
namespace {

// Width and height are not asked for: each caller passes the size it expects to ImagesEqual, which
// fails on a pixel count that does not match.
std::vector<gamelib::Pixel> Read(int handle) {
    std::vector<gamelib::Pixel> px;
    gamelib::ReadPixels(handle, &px, nullptr, nullptr);
    return px;
}

}  // namespace

std::string RecordedFrameProblems(halvenne::MainLoopGame& game, const std::string& name,
                                  const std::vector<gamelib::Pixel>* window, int fbW, int fbH) {
    // The work screen as the game's recorder left it, redrawn only where the frame changed; it is
    // compared with a full redraw into a fresh screen of the same size.
    const int work = game.workScreen().get();
    const int whole =
        gamelib::CreateScreen(gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight, false);
    // The frame's draw from the state the loop draws it in, which the scenes leave as found.
    gamelib::SetDrawTarget(whole);
    gamelib::ClearDrawTarget();
    if (game.scene()) game.scene()->Draw();
    if (game.closeHandler()) game.closeHandler()->Draw();
    // The back buffer's own size, not the work screen's: the whole frame is stretched to it, which
    // is what the back buffer should hold after the game presents.
    int bw = 0, bh = 0;
    gamelib::GetBackBufferSize(&bw, &bh);
    const int stretched = gamelib::CreateScreen(bw, bh, false);
    gamelib::SetDrawTarget(stretched);
    gamelib::DrawPictureStretch(0, 0, bw, bh, whole, false);
    std::string problems;
    // Each failing comparison adds one line, and its pictures are named "<name>.work",
    // "<name>.back" or "<name>.window", so one call can report all three.
    auto check = [&](const std::string& what, const std::vector<gamelib::Pixel>& actual,
                     const std::vector<gamelib::Pixel>& expected, int w, int h) {
        const ::testing::AssertionResult same =
            ImagesEqual(name + "." + what, actual, expected, w, h);
        if (!same) problems += what + ": " + same.message() + "\n";
    };
    check("work", Read(work), Read(whole), gamelib::kWorkScreenWidth, gamelib::kWorkScreenHeight);
    check("back", Read(gamelib::kBackBuffer), Read(stretched), bw, bh);
    if (window) check("window", *window, ExpectedWindowPixels(whole, bw, bh, fbW, fbH), fbW, fbH);
    // Drawing goes back to the work screen before the two scratch pictures are released, so later
    // drawing by the game does not land in a released picture.
    gamelib::SetDrawTarget(work);
    gamelib::ReleasePicture(whole);
    gamelib::ReleasePicture(stretched);
    return problems;
}

}  // namespace testsupport

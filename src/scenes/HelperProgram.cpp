// Launching the helper program with the window kept alive, and the photo it is handed.
#include "scenes/HelperProgram.h"

#include <errno.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "frame/CoupleData.h"
#include "frame/Globals.h"
#include "gamelib/Graphics.h"
#include "gamelib/System.h"
#include "platform/ProgramLauncher.h"
#include "platform/SafeReplace.h"
#include "scenes/ComposeEndStill.h"
#include "ui/OffscreenPainter.h"

namespace halvenne {

namespace {

constexpr char kHelperProgram[] = "data/api.exe";
constexpr char kParkPicture[] = "data/img/park_entrance.png";

// Removes an older photo; false when one is there and cannot be removed.
bool RemoveOldPhoto() {
    if (unlink(kTwoShotPhotoPath) == 0 || errno == ENOENT) return true;
    std::fprintf(stderr, "halvenne: cannot remove the old %s: %s\n", kTwoShotPhotoPath,
                 std::strerror(errno));
    return false;
}

// Paints the couple's still over the park into a screen and writes it with straight alpha.
bool RenderAndSavePhoto(const CoupleData& couple) {
    const gamelib::ScreenHandle painted(
        gamelib::CreateScreen(kEndStillWidth, kEndStillHeight, true));
    const gamelib::ScreenHandle straight(
        gamelib::CreateScreen(kEndStillWidth, kEndStillHeight, true));
    const gamelib::PictureHandle park(gamelib::LoadPicture(kParkPicture));
    bool ok = false;
    {
        OffscreenPainter painter(painted);
        ok = painter.ok() && straight &&
             PaintEndStillOverPark(painted, park, couple.hair, couple.body, couple.nose,
                                   couple.mouth, couple.frontHair, couple.eye);
    }
    // The game draws with premultiplied alpha; the file holds ordinary transparency.
    ok = ok && gamelib::FilterToStraight(painted, straight);
    std::vector<uint8_t> png;
    ok = ok && gamelib::EncodePng(straight, &png);
    // Written as a player's file is: never through a name a link may already stand at.
    std::string error;
    if (ok && !platform::SafeReplaceFile(kTwoShotPhotoPath, std::string(png.begin(), png.end()),
                                         &error)) {
        std::fprintf(stderr, "halvenne: %s\n", error.c_str());
        ok = false;
    }
    return ok;
}

}  // namespace

std::string HelperProgramPath() {
    const std::string folder = platform::CurrentFolder();
    if (folder.empty()) return std::string();
    return folder + (folder.back() == '/' ? "" : "/") + kHelperProgram;
}

bool LaunchHelperProgram(const char* feature) {
    const std::string path = HelperProgramPath();
    if (path.empty()) return false;
    // A quit signal or a lost display during the wait ends it: the game then goes on to its
    // shutdown, and the program is left running.
    const bool started = platform::CurrentLauncher().RunAndWait(
        {path, feature}, [] { return gamelib::KeepWindowAlive(); });
    // The wait may have been long; the frame loop goes on from now instead of catching up.
    NoCatchUpCounter = 1;
    return started;
}

bool WriteTwoShotPhoto() {
    if (!g_coupleData || !RemoveOldPhoto()) return false;
    if (RenderAndSavePhoto(*g_coupleData)) return true;
    std::fprintf(stderr, "halvenne: the photo %s could not be written\n", kTwoShotPhotoPath);
    return false;
}

void SaveTwoShotPhoto() {
    if (!WriteTwoShotPhoto()) return;
    gamelib::MinimizeWindow();
    LaunchHelperProgram("SaveStillPng");
    // Back also when the launch failed; not when the game is ending instead, which would only
    // flash the window up before it closes.
    if (!gamelib::QuitSignalArrived() && !gamelib::DisplayLost()) gamelib::RestoreWindow();
}

void ShareTwoShotPhoto() {
    if (!WriteTwoShotPhoto()) return;
    LaunchHelperProgram("Twitter");
}

bool RunQuestionnaire() {
    return LaunchHelperProgram("Questionnaire");
}

}  // namespace halvenne

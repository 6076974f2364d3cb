// The game's start-up: everything main() does.
#include "main/GameMain.h"

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "frame/FontTable.h"
#include "frame/MainLoopGame.h"
#include "gamelib/Font.h"
#include "gamelib/System.h"
#include "gamelib/Utf.h"
#include "platform/StandardStreams.h"
#include "platform/UserFolderLock.h"
#include "scenes/SceneFactory.h"
#include "script/ADVEngine.h"
#include "ui/ProcessWindowUserClose.h"

namespace halvenne {
namespace {

// The game finds data/, license/ and user/ beside its program, wherever it is started from.
bool ChangeToProgramFolder() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0) return false;
    std::string path(buf, size_t(n));
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return false;
    std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    return chdir(folder.c_str()) == 0;
}

constexpr const char* kFontPath = "data/Koruri-Regular.ttf";

}  // namespace

int GameMain(int, char**) {
    // Before anything opens a descriptor, which could otherwise land on a closed standard one.
    platform::GuardStandardStreams();
    // A quit signal during start-up still ends the game through the loop's normal shutdown.
    gamelib::CatchQuitSignals();
    if (!ChangeToProgramFolder())
        std::fprintf(stderr,
                     "halvenne: cannot change to the program's folder; using the current one\n");

    // A copy with no display to show itself on ends before it claims the player's folder, and
    // leaves the folder as it was.
    gamelib::SetBackend(gamelib::Backend::Window);
    if (gamelib::OpenDisplay() != 0) {
        gamelib::ShowErrorBox(u"起動エラー",
                              StartupErrorText(kStartupLibraryFailed, gamelib::LastError()));
        return 1;
    }

    // The player's files belong to one running copy; it also clears what a killed save left.
    platform::UserFolderLock userFolder("user");
    if (userFolder.heldElsewhere()) {
        std::fprintf(stderr, "halvenne: %s; this copy ends without touching it\n",
                     userFolder.problem().c_str());
        gamelib::ShowErrorBox(u"起動エラー", u"ゲームはすでに起動しています。");
        return 1;
    }
    if (!userFolder.problem().empty())
        std::fprintf(stderr, "halvenne: %s\n", userFolder.problem().c_str());

    InstallScriptEngine();
    MainLoopGame game;
    if (!gamelib::AddPrivateFont(kFontPath)) {
        // A missing data folder ends here too: the font is the first of its files the game reads.
        std::fprintf(stderr,
                     "halvenne: cannot register the font %s: missing, too large or damaged\n",
                     kFontPath);
        game.setStartupError(kStartupFontFailed);
        game.ShowStartupError();
        return 1;
    }
    // A font that registers but cannot draw the game's own words (its outlines or their index
    // lost, its character map emptied, a face for another script) would start a game of blank
    // buttons: it is refused as a damaged one.
    const std::u16string undrawn = CharactersTheGameFaceCannotDraw();
    if (!undrawn.empty()) {
        std::fprintf(stderr,
                     "halvenne: the font %s cannot draw the game's own text (%s): damaged or not "
                     "the game's font\n",
                     kFontPath, gamelib::Utf16ToUtf8(undrawn).c_str());
        game.setStartupError(kStartupFontFailed);
        game.ShowStartupError();
        return 1;
    }
    if (!game.Init()) {
        game.ShowStartupError();
        return 1;
    }
    // The game opens on the copyright notice, which leads on to the title.
    SceneArgs first;
    first.toTitle = true;
    game.SetScene(MakeScene(kSceneCopyright, std::move(first)));
    game.SetSceneBuilder(BuildScene);
    game.SetCloseHandler(std::make_unique<ProcessWindowUserClose>());
    game.Run();
    // The shutdown has written the player's files by now, also when the display went away.
    const bool displayLost = gamelib::DisplayLost();
    gamelib::End();
    // A display that did not answer a quit signal was let go of by the game itself (End has
    // said so): the quit ends the game as usual.
    if (gamelib::DisplayCutForQuit()) return 0;
    if (displayLost) {
        std::fprintf(stderr, "halvenne: the display was lost; the game has ended\n");
        return 1;
    }
    return 0;
}

}  // namespace halvenne

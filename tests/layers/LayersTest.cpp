// The shape of the source tree: every folder of src/ is a layer, a file includes only its own
// layer and those below it, and only the game library layer sees SDL.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// The layers from the bottom up. A file may include headers of its own layer and of the
// layers before it, never of a layer after it.
const std::vector<std::string> kLayers = {"gamelib", "platform", "archive", "frame", "script",
                                          "ui",      "adv",      "scenes",  "main"};

// The only layer that may include SDL headers.
const std::string kLibraryLayer = "gamelib";

// The library's controls of its headless backend: for the tests and the library itself.
const std::string kTestControls = "gamelib/HeadlessControl.h";

// Where a layer stands in kLayers; -1 for a name that is no layer.
int Rank(const std::string& layer) {
    const auto it = std::find(kLayers.begin(), kLayers.end(), layer);
    return it == kLayers.end() ? -1 : int(it - kLayers.begin());
}

struct Include {
    std::string path;  // as written between the quotes or brackets
    bool angled;
    int line;
};

std::vector<Include> IncludesOf(const fs::path& file) {
    static const std::regex kDirective(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> out;
    std::ifstream in(file);
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        std::smatch m;
        if (std::regex_search(text, m, kDirective))
            out.push_back({m[2].str(), m[1].str() == "<", line});
    }
    return out;
}

bool IsSource(const fs::path& file) {
    const std::string ext = file.extension().string();
    return ext == ".cpp" || ext == ".h";
}

// Every C++ source below a folder, in a stable order.
std::vector<fs::path> SourcesBelow(const fs::path& folder) {
    std::vector<fs::path> out;
    if (!fs::is_directory(folder)) return out;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && IsSource(entry.path())) out.push_back(entry.path());
    std::sort(out.begin(), out.end());
    return out;
}

// The layer a source file belongs to: the first folder below src.
std::string LayerOf(const fs::path& src, const fs::path& file) {
    return fs::relative(file, src).begin()->string();
}

std::string Where(const fs::path& root, const fs::path& file, int line) {
    return fs::relative(file, root).string() + ":" + std::to_string(line);
}

// The folders of src that are not in the layer table.
std::vector<std::string> FoldersThatAreNoLayer(const fs::path& src) {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(src))
        if (entry.is_directory() && Rank(entry.path().filename().string()) < 0)
            out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Each include of a game header that names a higher layer, or a folder that is no layer.
std::vector<std::string> IncludesRunningUp(const fs::path& src) {
    std::vector<std::string> out;
    for (const fs::path& file : SourcesBelow(src)) {
        const std::string layer = LayerOf(src, file);
        for (const Include& inc : IncludesOf(file)) {
            const size_t slash = inc.path.find('/');
            if (inc.angled || slash == std::string::npos) continue;
            const std::string target = inc.path.substr(0, slash);
            const int rank = Rank(target);
            if (rank < 0 || rank > Rank(layer))
                out.push_back(Where(src.parent_path(), file, inc.line) + ": " + layer +
                              " includes " + inc.path);
        }
    }
    return out;
}

bool NamesSdl(const Include& inc) {
    return inc.path.rfind("SDL", 0) == 0;
}

// Each include outside the library layer of an SDL header, or of a library header that
// includes one itself (which would hand SDL on to its includer).
std::vector<std::string> SdlOutsideTheLibrary(const fs::path& root,
                                              const std::vector<fs::path>& folders) {
    const fs::path library = root / "src" / kLibraryLayer;
    std::set<std::string> sdlHeaders;
    for (const fs::path& file : SourcesBelow(library)) {
        const std::vector<Include> includes = IncludesOf(file);
        if (std::any_of(includes.begin(), includes.end(), NamesSdl))
            sdlHeaders.insert(kLibraryLayer + "/" + fs::relative(file, library).string());
    }
    std::vector<std::string> out;
    for (const fs::path& folder : folders) {
        for (const fs::path& file : SourcesBelow(folder)) {
            if (fs::relative(file, library).begin()->string() != "..") continue;
            for (const Include& inc : IncludesOf(file))
                if (NamesSdl(inc) || sdlHeaders.count(inc.path))
                    out.push_back(Where(root, file, inc.line) + ": includes " + inc.path);
        }
    }
    return out;
}

// Each include of the headless controls outside the library layer.
std::vector<std::string> TestControlsInTheGame(const fs::path& root,
                                               const std::vector<fs::path>& folders) {
    const fs::path library = root / "src" / kLibraryLayer;
    std::vector<std::string> out;
    for (const fs::path& folder : folders) {
        for (const fs::path& file : SourcesBelow(folder)) {
            if (fs::relative(file, library).begin()->string() != "..") continue;
            for (const Include& inc : IncludesOf(file))
                if (!inc.angled && inc.path == kTestControls)
                    out.push_back(Where(root, file, inc.line) + ": includes " + inc.path);
        }
    }
    return out;
}

// Each header of the game but the headless controls' own that declares one of them.
std::vector<std::string> TestControlsDeclaredElsewhere(const fs::path& root) {
    std::vector<std::string> out;
    for (const fs::path& file : SourcesBelow(root / "src")) {
        if (file.extension() != ".h" || file == root / "src" / kTestControls) continue;
        std::ifstream in(file);
        std::string text;
        for (int line = 1; std::getline(in, text); ++line)
            if (text.find("namespace headless") != std::string::npos)
                out.push_back(Where(root, file, line) + ": " + text);
    }
    return out;
}

// The scene factory, which builds every scene: only the program above the scenes reaches it
// (its own source aside), so that no scene builds another and each only says what comes next.
const std::string kSceneFactory = "scenes/SceneFactory.h";

// Each include of the scene factory from anywhere in the game but the program's layer and the
// factory's own source.
std::vector<std::string> FactoryBelowTheProgram(const fs::path& src) {
    std::vector<std::string> out;
    for (const fs::path& file : SourcesBelow(src)) {
        const std::string own = fs::relative(file, src).replace_extension(".h").string();
        if (LayerOf(src, file) == "main" || own == kSceneFactory) continue;
        for (const Include& inc : IncludesOf(file))
            if (!inc.angled && inc.path == kSceneFactory)
                out.push_back(Where(src.parent_path(), file, inc.line) + ": includes " + inc.path);
    }
    return out;
}

// What the game and its tools are made of; the tests and benchmarks may look at SDL to check
// the library layer against it.
std::vector<fs::path> GameFolders(const fs::path& root) {
    return {root / "src", root / "tools"};
}

std::string Listed(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += "\n  " + l;
    return out;
}

TEST(Layers, TheTableNamesEachLayerOnceFromTheLibraryUpToTheProgram) {
    const std::set<std::string> unique(kLayers.begin(), kLayers.end());
    EXPECT_EQ(unique.size(), kLayers.size());
    EXPECT_EQ(kLayers.front(), kLibraryLayer);
    EXPECT_EQ(kLayers.back(), "main");
    for (const std::string& layer : kLayers) {
        SCOPED_TRACE(layer);
        EXPECT_FALSE(layer.empty());
        EXPECT_EQ(layer.find('/'), std::string::npos);
        EXPECT_GE(Rank(layer), 0);
    }
}

TEST(Layers, EveryFolderOfTheGameIsALayer) {
    const fs::path src = fs::path(testsupport::SourceDir()) / "src";
    ASSERT_TRUE(fs::is_directory(src)) << src;
    EXPECT_EQ(FoldersThatAreNoLayer(src), std::vector<std::string>{});
    // A layer's folder, where there is one, holds code.
    for (const std::string& layer : kLayers) {
        if (fs::is_directory(src / layer)) {
            EXPECT_FALSE(SourcesBelow(src / layer).empty()) << layer;
        }
    }
}

TEST(Layers, NoIncludeRunsBackUp) {
    const fs::path src = fs::path(testsupport::SourceDir()) / "src";
    ASSERT_TRUE(fs::is_directory(src)) << src;
    ASSERT_FALSE(SourcesBelow(src / "frame").empty());
    const std::vector<std::string> found = IncludesRunningUp(src);
    EXPECT_TRUE(found.empty()) << Listed(found);
}

TEST(Layers, NothingButTheGameLibrarySeesSdl) {
    const fs::path root = testsupport::SourceDir();
    ASSERT_FALSE(SourcesBelow(root / "src" / kLibraryLayer).empty());
    const std::vector<std::string> found = SdlOutsideTheLibrary(root, GameFolders(root));
    EXPECT_TRUE(found.empty()) << Listed(found);
}

TEST(Layers, TheHeadlessControlsStayWithTheLibraryAndTheTests) {
    const fs::path root = testsupport::SourceDir();
    ASSERT_TRUE(fs::is_regular_file(root / "src" / kTestControls));
    const std::vector<std::string> found = TestControlsInTheGame(root, GameFolders(root));
    EXPECT_TRUE(found.empty()) << Listed(found);
    const std::vector<std::string> declared = TestControlsDeclaredElsewhere(root);
    EXPECT_TRUE(declared.empty()) << Listed(declared);
}

TEST(Layers, OnlyTheProgramAsksTheSceneFactoryForAScene) {
    const fs::path src = fs::path(testsupport::SourceDir()) / "src";
    ASSERT_TRUE(fs::is_regular_file(src / kSceneFactory));
    const std::vector<std::string> found = FactoryBelowTheProgram(src);
    EXPECT_TRUE(found.empty()) << Listed(found);
}

TEST(Layers, ThePlantedFaultsOfASmallTreeAreEachFound) {
    testsupport::TempDir dir;
    const fs::path root = dir.path();
    testsupport::WriteFile(dir.file("src/gamelib/Window.h"), "#include <SDL2/SDL_video.h>\n");
    testsupport::WriteFile(dir.file("src/gamelib/Window.cpp"),
                           "#include \"gamelib/Window.h\"\n#include <SDL2/SDL.h>\n");
    testsupport::WriteFile(dir.file("src/gamelib/Draw.h"), "#include <cstdint>\n");
    testsupport::WriteFile(dir.file("src/frame/Loop.h"),
                           "#include \"gamelib/Draw.h\"\n#include \"platform/Files.h\"\n");
    testsupport::WriteFile(dir.file("src/frame/Loop.cpp"),
                           "#include \"frame/Loop.h\"\n"
                           "// #include \"scenes/Title.h\" in a comment is no include\n"
                           "  #  include \"scenes/Title.h\"\n"
                           "#include <SDL.h>\n"
                           "#include \"gamelib/Window.h\"\n"
                           "#include \"tests/Helper.h\"\n"
                           "#include \"gamelib/HeadlessControl.h\"\n");
    testsupport::WriteFile(dir.file("src/gamelib/Input.cpp"),
                           "#include \"gamelib/HeadlessControl.h\"\n");
    testsupport::WriteFile(dir.file("src/gamelib/HeadlessControl.h"),
                           "namespace headless {\nvoid SetClock();\n}\n");
    testsupport::WriteFile(dir.file("src/gamelib/System.h"),
                           "#pragma once\nnamespace headless {\nvoid SetClock();\n}\n");
    testsupport::WriteFile(dir.file("src/scenes/Title.h"),
                           "#include \"frame/Loop.h\"\n#include \"main/Start.h\"\n");
    testsupport::WriteFile(dir.file("src/main/Start.cpp"),
                           "#include \"scenes/Title.h\"\n#include \"scenes/SceneFactory.h\"\n");
    testsupport::WriteFile(dir.file("src/scenes/SceneFactory.cpp"),
                           "#include \"scenes/SceneFactory.h\"\n#include \"scenes/Title.h\"\n");
    testsupport::WriteFile(dir.file("src/scenes/Title.cpp"),
                           "#include \"scenes/Title.h\"\n#include \"scenes/SceneFactory.h\"\n");
    testsupport::WriteFile(dir.file("src/extras/Thing.cpp"), "\n");
    testsupport::WriteFile(dir.file("tools/gen/Gen.cpp"), "#include \"SDL2/SDL_events.h\"\n");

    EXPECT_EQ(FoldersThatAreNoLayer(root / "src"), std::vector<std::string>{"extras"});
    EXPECT_EQ(IncludesRunningUp(root / "src"),
              (std::vector<std::string>{"src/frame/Loop.cpp:3: frame includes scenes/Title.h",
                                        "src/frame/Loop.cpp:6: frame includes tests/Helper.h",
                                        "src/scenes/Title.h:2: scenes includes main/Start.h"}));
    EXPECT_EQ(FactoryBelowTheProgram(root / "src"),
              std::vector<std::string>{"src/scenes/Title.cpp:2: includes scenes/SceneFactory.h"});
    EXPECT_EQ(SdlOutsideTheLibrary(root, GameFolders(root)),
              (std::vector<std::string>{"src/frame/Loop.cpp:4: includes SDL.h",
                                        "src/frame/Loop.cpp:5: includes gamelib/Window.h",
                                        "tools/gen/Gen.cpp:1: includes SDL2/SDL_events.h"}));
    EXPECT_EQ(
        TestControlsInTheGame(root, GameFolders(root)),
        (std::vector<std::string>{"src/frame/Loop.cpp:7: includes gamelib/HeadlessControl.h"}));
    EXPECT_EQ(TestControlsDeclaredElsewhere(root),
              (std::vector<std::string>{"src/gamelib/System.h:2: namespace headless {"}));
}

}  // namespace

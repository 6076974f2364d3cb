// Writes and reads the suspend save; a damaged file is refused whole and set aside at start, and
// a save is resumed only when resuming can delete it.
#include "script/TempData.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <vector>

#include "frame/CoupleData.h"
#include "frame/Globals.h"
#include "frame/TextRoutines.h"
#include "platform/SafeReplace.h"
#include "script/ADVEngine.h"

namespace halvenne {
namespace {

constexpr const char16_t* kHeader20 = u"TempData Version 20";
constexpr const char16_t* kHeader10 = u"TempData Version 10";
constexpr size_t kLineCount = 13;

// 10 or 20 when the lines are a save of that version whose state line the engine takes; 0
// otherwise. Changes nothing.
int AcceptedVersion(const std::vector<std::u16string>& lines, const ADVEngine& engine) {
    if (lines.size() != kLineCount) return 0;
    int version = 0;
    if (lines[0] == kHeader10) {
        version = 10;
    } else if (lines[0] == kHeader20) {
        version = 20;
    } else {
        return 0;
    }
    return engine.CheckState(lines[12], version) ? version : 0;
}

// The save found unresumable at start that could not be set aside: its place and the file itself,
// so that neither another folder's save nor a new file put in its place is taken for it.
struct StayedSave {
    std::string path;  // absolute
    dev_t device = 0;
    ino_t inode = 0;
};
StayedSave g_stayed;

bool Identify(const std::string& path, StayedSave* out) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    struct stat st;
    if (ec || ::lstat(path.c_str(), &st) != 0) return false;
    *out = {absolute.lexically_normal().string(), st.st_dev, st.st_ino};
    return true;
}

bool IsTheSaveThatStayed(const std::string& path) {
    if (g_stayed.path.empty()) return false;
    StayedSave here;
    return Identify(path, &here) && here.path == g_stayed.path && here.device == g_stayed.device &&
           here.inode == g_stayed.inode;
}

// Reads accepted lines into the couple and the engine.
void Take(const std::vector<std::u16string>& lines, int version, CoupleData& couple,
          ADVEngine& engine) {
    if (version == 10) {
        engine.ParseStateV10(lines[12]);
    } else {
        engine.ParseStateV20(lines[12]);
    }
    couple.heroName = lines[1];
    couple.girlfriendName = lines[2];
    int* const fields[] = {&couple.hair,     &couple.body,      &couple.nose,
                           &couple.mouth,    &couple.frontHair, &couple.eye,
                           &couple.intimacy, &couple.hand,      &couple.horb};
    for (size_t i = 0; i < 9; ++i) *fields[i] = SafeStoi(lines[3 + i]);
}

}  // namespace

std::string TempData::Path(const std::string& baseFolder) {
    return baseFolder + "user/temp.dat";
}

std::string TempData::RejectedCopyPath(const std::string& baseFolder) {
    return Path(baseFolder) + ".bad";
}

bool TempData::Exists(const std::string& baseFolder) {
    return platform::FolderExists(baseFolder + "user") && platform::FileExists(Path(baseFolder)) &&
           !IsTheSaveThatStayed(Path(baseFolder));
}

std::string TempData::SetAsideIfUnresumable(const ADVEngine& engine,
                                            const std::string& baseFolder) {
    g_stayed = StayedSave();
    if (!Exists(baseFolder)) return std::string();
    const std::string path = Path(baseFolder);
    std::string bytes;
    if (platform::ReadWholeFile(path, &bytes, platform::kMaxPlayerFileBytes) &&
        AcceptedVersion(SplitTextLinesAtMost(bytes, kLineCount), engine) != 0)
        return std::string();
    std::string report;
    if (!platform::SetUnreadableFileAside(path, RejectedCopyPath(baseFolder), &report))
        Identify(path, &g_stayed);
    return report;
}

std::string TempData::Serialize(const CoupleData& couple, const ADVEngine& engine) {
    std::string out = kUtf8Bom;
    const auto line = [&out](const std::string& text) {
        out += text;
        out += kLineEnd;
    };
    line(WideToUtf8(kHeader20));
    line(WideToUtf8(NameAsOneLine(couple.heroName)));
    line(WideToUtf8(NameAsOneLine(couple.girlfriendName)));
    for (int v : {couple.hair, couple.body, couple.nose, couple.mouth, couple.frontHair, couple.eye,
                  couple.intimacy, couple.hand, couple.horb})
        line(std::to_string(v));
    line(WideToUtf8(engine.SerializeState()));
    return out;
}

bool TempData::Write(const CoupleData& couple, const ADVEngine& engine,
                     const std::string& baseFolder, std::string* error, int* errorNumber) {
    if (!platform::EnsureFolder(baseFolder + "user", error, errorNumber)) return false;
    if (IsTheSaveThatStayed(Path(baseFolder))) {
        // The player keeps the save the game could not resume: it goes aside before anything
        // takes its place.
        if (!platform::SetFileAside(Path(baseFolder), RejectedCopyPath(baseFolder), error,
                                    errorNumber))
            return false;
        g_stayed = StayedSave();
    }
    return platform::SafeReplaceFile(Path(baseFolder), Serialize(couple, engine), error,
                                     errorNumber);
}

bool TempData::Read(CoupleData& couple, ADVEngine& engine, const std::string& baseFolder) {
    if (!Exists(baseFolder)) return false;
    std::string bytes;
    if (!platform::ReadWholeFile(Path(baseFolder), &bytes, platform::kMaxPlayerFileBytes))
        return false;
    const std::vector<std::u16string> lines = SplitTextLinesAtMost(bytes, kLineCount);
    const int version = AcceptedVersion(lines, engine);
    if (version == 0) return false;
    // The save is used up by resuming it. One that stays (a folder the player may not change)
    // would be offered, and resumed, again and again: it is not resumed at all then.
    if (std::remove(Path(baseFolder).c_str()) != 0) {
        const int err = errno;
        if (err != ENOENT) {
            std::cerr << Path(baseFolder)
                      << ": not resumed, since it could not be deleted: " << std::strerror(err)
                      << '\n';
            return false;
        }
    }
    Take(lines, version, couple, engine);
    return true;
}

bool TempData::Parse(const std::string& bytes, CoupleData& couple, ADVEngine& engine) {
    const std::vector<std::u16string> lines = SplitTextLinesAtMost(bytes, kLineCount);
    const int version = AcceptedVersion(lines, engine);
    if (version == 0) return false;
    Take(lines, version, couple, engine);
    return true;
}

bool TempData::WriteCurrent(const std::string& baseFolder, int* errorNumber) {
    if (!g_coupleData || !g_advEngine) return false;
    std::string error;
    if (Write(*g_coupleData, *g_advEngine, baseFolder, &error, errorNumber)) return true;
    std::cerr << Path(baseFolder) << ": suspend save failed: " << error << '\n';
    return false;
}

bool TempData::ReadCurrent(const std::string& baseFolder) {
    if (!g_coupleData || !g_advEngine) return false;
    return Read(*g_coupleData, *g_advEngine, baseFolder);
}

}  // namespace halvenne

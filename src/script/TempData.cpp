// Writes and reads the suspend save; a damaged file is refused whole and left in place.
#include "script/TempData.h"

#include <cstdio>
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

}  // namespace

std::string TempData::Path(const std::string& baseFolder) {
    return baseFolder + "user/temp.dat";
}

bool TempData::Exists(const std::string& baseFolder) {
    return platform::FolderExists(baseFolder + "user") && platform::FileExists(Path(baseFolder));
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
                     const std::string& baseFolder, std::string* error) {
    if (!platform::EnsureFolder(baseFolder + "user", error)) return false;
    return platform::SafeReplaceFile(Path(baseFolder), Serialize(couple, engine), error);
}

bool TempData::Read(CoupleData& couple, ADVEngine& engine, const std::string& baseFolder) {
    if (!Exists(baseFolder)) return false;
    std::string bytes;
    if (!platform::ReadWholeFile(Path(baseFolder), &bytes)) return false;
    if (!Parse(bytes, couple, engine)) return false;
    // The play now runs from memory; a leftover file would only offer the same resume again.
    if (std::remove(Path(baseFolder).c_str()) != 0)
        std::cerr << Path(baseFolder) << ": could not be deleted after resuming\n";
    return true;
}

bool TempData::Parse(const std::string& bytes, CoupleData& couple, ADVEngine& engine) {
    const std::vector<std::u16string> lines = SplitTextLines(bytes);
    if (lines.size() != kLineCount) return false;
    int version = 0;
    if (lines[0] == kHeader10) {
        version = 10;
    } else if (lines[0] == kHeader20) {
        version = 20;
    } else {
        return false;
    }
    // The engine takes its line whole or not at all, so it goes first: once it has, the
    // couple's lines (plain numbers and names) cannot fail any more.
    const bool taken =
        version == 10 ? engine.ParseStateV10(lines[12]) : engine.ParseStateV20(lines[12]);
    if (!taken) return false;
    couple.heroName = lines[1];
    couple.girlfriendName = lines[2];
    int* const fields[] = {&couple.hair,     &couple.body,      &couple.nose,
                           &couple.mouth,    &couple.frontHair, &couple.eye,
                           &couple.intimacy, &couple.hand,      &couple.horb};
    for (size_t i = 0; i < 9; ++i) *fields[i] = SafeStoi(lines[3 + i]);
    return true;
}

bool TempData::WriteCurrent(const std::string& baseFolder) {
    if (!g_coupleData || !g_advEngine) return false;
    std::string error;
    if (Write(*g_coupleData, *g_advEngine, baseFolder, &error)) return true;
    std::cerr << Path(baseFolder) << ": suspend save failed: " << error << '\n';
    return false;
}

bool TempData::ReadCurrent(const std::string& baseFolder) {
    if (!g_coupleData || !g_advEngine) return false;
    return Read(*g_coupleData, *g_advEngine, baseFolder);
}

}  // namespace halvenne

// The settings and the progress kept across plays, with their file "user/system.dat".
#include "frame/SystemData.h"

#include <algorithm>
#include <charconv>

#include "frame/TextRoutines.h"
#include "gamelib/System.h"
#include "platform/SafeReplace.h"

namespace halvenne {
namespace {

const std::u16string kHeader20 = u"System Version 20";
const std::u16string kHeader30 = u"System Version 30";
const std::u16string kHeader40 = u"System Version 40";

template <typename T>
std::string Decimal(T value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The frame rate as "%g" would write it, whatever the process locale.
std::string GeneralFloat(float value) {
    char buffer[64];
    auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return std::string(buffer, result.ptr);
}

int Clamp(int64_t v, int lo, int hi) {
    return static_cast<int>(std::clamp<int64_t>(v, lo, hi));
}

}  // namespace

SystemData::SystemData(std::string baseFolder, const PadQueries& pads)
    : baseFolder_(std::move(baseFolder)), pads_(pads) {
    Load();
}

std::string SystemData::FilePath() const {
    return baseFolder_ + "user/system.dat";
}
std::string SystemData::RejectedCopyPath() const {
    return baseFolder_ + "user/system.dat.bad";
}

void SystemData::Load() {
    if (!platform::FolderExists(baseFolder_ + "user") || !platform::FileExists(FilePath())) return;
    std::string bytes;
    if (!platform::ReadWholeFile(FilePath(), &bytes, platform::kMaxPlayerFileBytes)) {
        rejectedOnLoad_ = true;
    } else {
        Parse(bytes);
    }
    if (!rejectedOnLoad_) return;
    // The player keeps the file the game could not take, and the game starts anew beside it.
    rejectedOnLoad_ =
        !platform::SetUnreadableFileAside(FilePath(), RejectedCopyPath(), &loadReport_);
}

bool SystemData::Parse(const std::string& bytes) {
    // The fixed lines are kept for reading by number; the read-flag words after them, of which
    // a damaged file may hold very many, are taken as they come.
    std::vector<std::u16string> lines;
    std::vector<uint32_t> words;
    size_t fixed = 0;
    bool known = true;
    ForEachTextLine(bytes, false, [&](const std::u16string& line) {
        if (lines.empty()) {
            if (line == kHeader20) {
                fixed = 17;
            } else if (line == kHeader30) {
                fixed = 30;
            } else if (line == kHeader40) {
                fixed = 32;
            } else {
                known = false;
                return false;
            }
        }
        if (lines.size() < fixed) {
            lines.push_back(line);
        } else {
            // Words were written unsigned; a 64-bit reading keeps their low 32 bits intact.
            words.push_back(static_cast<uint32_t>(SafeStoll(line)));
        }
        return true;
    });
    if (!known) {
        rejectedOnLoad_ = true;
        return false;
    }
    if (lines.empty()) return false;
    // A known header always leads to a rewrite in the current form.
    clean_ = false;
    if (lines.size() < fixed) {
        rejectedOnLoad_ = true;
        return true;
    }
    Values& v = values_;
    // Line numbers below count from 1, as in the file.
    auto number = [&](size_t line) { return SafeStoi(lines[line - 1]); };
    auto flag = [&](size_t line) { return number(line) != 0; };

    fps = gamelib::kUpdatesPerSecond;
    requestedFps = gamelib::kUpdatesPerSecond;
    v.bgmVolume = number(3);
    v.seVolume = number(4);
    v.spareVolume = number(5);
    v.textSpeed = number(6);
    v.autoSpeed = number(7);
    // A window mode the game does not know (an edited file) reads as the 800x600 window, as
    // the other fields are clamped: kept, it would leave the window-size panel with no size
    // checked and a change pending that only applying could answer.
    const int mode = number(8);
    v.windowMode = v.savedWindowMode =
        mode >= kWindow640 && mode <= kWindow1200 ? mode : kWindow800;
    v.hideIdleCursor = Clamp(number(9), 0, 1) == 1;
    v.padInstanceName = lines[9];
    v.padProductName = lines[10];
    v.padNumber = number(12);
    v.heartPoints = Clamp(number(13), 0, 1000);
    v.routeClearBits = number(14);
    v.tutorialSeen = flag(15);
    v.questionnaireAnswered = flag(16);
    v.endingSeen = flag(17);
    if (fixed >= 30) {
        v.trueEndSeen = flag(18);
        v.eyeEndingBits = number(19);
        v.counterRecordBits = number(20);
        v.dreamDifferenceBits = number(21);
        for (int i = 0; i < 6; ++i) v.seenPartBits[i] = number(22 + i);
        v.peaceRecord = flag(28);
        v.totalHeartPoints = Clamp(number(29), 0, 1000);
        v.endingsSeenBits = number(30);
    }
    if (fixed >= 32) {
        v.photoLooksUnlocked = flag(31);
        v.endingPlusSeen = flag(32);
    }
    v.readChunkBits = std::move(words);
    return true;
}

std::string SystemData::Serialize() const {
    const Values& v = values_;
    std::string out = kUtf8Bom;
    auto line = [&](const std::string& text) {
        out += text;
        out += kLineEnd;
    };
    auto flag = [&](bool b) { line(b ? "1" : "0"); };
    line(WideToUtf8(kHeader40));
    line(GeneralFloat(fps));
    line(Decimal(v.bgmVolume));
    line(Decimal(v.seVolume));
    line(Decimal(v.spareVolume));
    line(Decimal(v.textSpeed));
    line(Decimal(v.autoSpeed));
    line(Decimal(v.savedWindowMode));
    flag(v.hideIdleCursor);
    line(WideToUtf8(CleanPadName(v.padInstanceName)));
    line(WideToUtf8(CleanPadName(v.padProductName)));
    line(Decimal(v.padNumber));
    line(Decimal(v.heartPoints));
    line(Decimal(v.routeClearBits));
    flag(v.tutorialSeen);
    flag(v.questionnaireAnswered);
    flag(v.endingSeen);
    flag(v.trueEndSeen);
    line(Decimal(v.eyeEndingBits));
    line(Decimal(v.counterRecordBits));
    line(Decimal(v.dreamDifferenceBits));
    for (int bits : v.seenPartBits) line(Decimal(bits));
    flag(v.peaceRecord);
    line(Decimal(v.totalHeartPoints));
    line(Decimal(v.endingsSeenBits));
    flag(v.photoLooksUnlocked);
    flag(v.endingPlusSeen);
    for (uint32_t word : v.readChunkBits) line(Decimal(word));
    return out;
}

bool SystemData::WriteFile(std::string* error) {
    if (!platform::EnsureFolder(baseFolder_ + "user", error)) return false;
    if (rejectedOnLoad_) {
        // The player's old file was not understood and could not be set aside at start; it
        // must be before anything is written in its place.
        if (platform::FileExists(FilePath()) &&
            !platform::SetFileAside(FilePath(), RejectedCopyPath(), error)) {
            return false;
        }
        rejectedOnLoad_ = false;
    }
    return platform::SafeReplaceFile(FilePath(), Serialize(), error);
}

bool SystemData::Save() {
    if (clean_) return true;
    std::string error;
    if (!WriteFile(&error)) {
        lastSaveError_ = error;
        return false;
    }
    lastSaveError_.clear();
    clean_ = true;
    return true;
}

void SystemData::MarkChunkRead(uint32_t n) {
    std::vector<uint32_t>& bits = Modify().readChunkBits;
    const size_t word = n / 25;
    if (bits.size() <= word) bits.resize(word + 1, 0);
    bits[word] |= uint32_t(1) << (n % 25);
}

bool SystemData::IsChunkRead(uint32_t n) const {
    const size_t word = n / 25;
    const std::vector<uint32_t>& bits = values_.readChunkBits;
    return bits.size() > word && (bits[word] >> (n % 25) & 1) != 0;
}

bool SystemData::HasRouteBit(int n) const {
    return (static_cast<uint32_t>(values_.routeClearBits) >> (static_cast<uint32_t>(n) % 32) & 1) !=
           0;
}

void SystemData::SetJoypad(int pad) {
    Values& v = Modify();
    v.padNumber = pad;
    if (pad >= 1) pads_.Names(pad, &v.padInstanceName, &v.padProductName);
}

void SystemData::SetHeartPoints(int points) {
    Values& v = Modify();
    if (points > v.heartPoints) {
        v.totalHeartPoints = Clamp(int64_t(v.totalHeartPoints) + points - v.heartPoints, 0, 1000);
    }
    v.heartPoints = Clamp(points, 0, 1000);
}

int SystemData::BgmVolumeForSound() const {
    return std::clamp(values_.bgmVolume, 0, 255);
}
int SystemData::SeVolumeForSound() const {
    return std::clamp(values_.seVolume, 0, 255);
}

}  // namespace halvenne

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
    if (!platform::ReadWholeFile(FilePath(), &bytes)) {
        rejectedOnLoad_ = true;
        return;
    }
    Parse(bytes);
}

bool SystemData::Parse(const std::string& bytes) {
    const std::vector<std::u16string> lines = SplitTextLines(bytes);
    if (lines.empty()) return false;
    size_t fixed;
    if (lines[0] == kHeader20) {
        fixed = 17;
    } else if (lines[0] == kHeader30) {
        fixed = 30;
    } else if (lines[0] == kHeader40) {
        fixed = 32;
    } else {
        rejectedOnLoad_ = true;
        return false;
    }
    // A known header always leads to a rewrite in the current form.
    clean = false;
    if (lines.size() < fixed) {
        rejectedOnLoad_ = true;
        return true;
    }
    // Line numbers below count from 1, as in the file.
    auto number = [&](size_t line) { return SafeStoi(lines[line - 1]); };
    auto flag = [&](size_t line) { return number(line) != 0; };

    fps = gamelib::kUpdatesPerSecond;
    requestedFps = gamelib::kUpdatesPerSecond;
    bgmVolume = number(3);
    seVolume = number(4);
    spareVolume = number(5);
    textSpeed = number(6);
    autoSpeed = number(7);
    // A window mode the game does not know (an edited file) reads as the 800x600 window, as
    // the other fields are clamped: kept, it would leave the window-size panel with no size
    // checked and a change pending that only applying could answer.
    const int mode = number(8);
    windowMode = savedWindowMode = mode >= kWindow640 && mode <= kWindow1200 ? mode : kWindow800;
    hideIdleCursor = Clamp(number(9), 0, 1) == 1;
    padInstanceName = lines[9];
    padProductName = lines[10];
    padNumber = number(12);
    heartPoints = Clamp(number(13), 0, 1000);
    routeClearBits = number(14);
    tutorialSeen = flag(15);
    questionnaireAnswered = flag(16);
    endingSeen = flag(17);
    if (fixed >= 30) {
        trueEndSeen = flag(18);
        eyeEndingBits = number(19);
        counterRecordBits = number(20);
        dreamDifferenceBits = number(21);
        for (int i = 0; i < 6; ++i) seenPartBits[i] = number(22 + i);
        peaceRecord = flag(28);
        totalHeartPoints = Clamp(number(29), 0, 1000);
        endingsSeenBits = number(30);
    }
    if (fixed >= 32) {
        photoLooksUnlocked = flag(31);
        endingPlusSeen = flag(32);
    }
    readChunkBits.clear();
    for (size_t i = fixed; i < lines.size(); ++i) {
        // Words were written unsigned; a 64-bit reading keeps their low 32 bits intact.
        readChunkBits.push_back(static_cast<uint32_t>(SafeStoll(lines[i])));
    }
    return true;
}

std::string SystemData::Serialize() const {
    std::string out = kUtf8Bom;
    auto line = [&](const std::string& text) {
        out += text;
        out += kLineEnd;
    };
    auto flag = [&](bool b) { line(b ? "1" : "0"); };
    line(WideToUtf8(kHeader40));
    line(GeneralFloat(fps));
    line(Decimal(bgmVolume));
    line(Decimal(seVolume));
    line(Decimal(spareVolume));
    line(Decimal(textSpeed));
    line(Decimal(autoSpeed));
    line(Decimal(savedWindowMode));
    flag(hideIdleCursor);
    line(WideToUtf8(CleanPadName(padInstanceName)));
    line(WideToUtf8(CleanPadName(padProductName)));
    line(Decimal(padNumber));
    line(Decimal(heartPoints));
    line(Decimal(routeClearBits));
    flag(tutorialSeen);
    flag(questionnaireAnswered);
    flag(endingSeen);
    flag(trueEndSeen);
    line(Decimal(eyeEndingBits));
    line(Decimal(counterRecordBits));
    line(Decimal(dreamDifferenceBits));
    for (int bits : seenPartBits) line(Decimal(bits));
    flag(peaceRecord);
    line(Decimal(totalHeartPoints));
    line(Decimal(endingsSeenBits));
    flag(photoLooksUnlocked);
    flag(endingPlusSeen);
    for (uint32_t word : readChunkBits) line(Decimal(word));
    return out;
}

bool SystemData::WriteFile(std::string* error) {
    if (!platform::EnsureFolder(baseFolder_ + "user", error)) return false;
    if (rejectedOnLoad_) {
        // The player's old file was not understood; keep its bytes before replacing it.
        if (platform::FileExists(FilePath()) &&
            !platform::KeepFileCopy(FilePath(), RejectedCopyPath(), error)) {
            return false;
        }
        rejectedOnLoad_ = false;
    }
    return platform::SafeReplaceFile(FilePath(), Serialize(), error);
}

bool SystemData::Save() {
    if (clean) return true;
    std::string error;
    if (!WriteFile(&error)) {
        lastSaveError_ = error;
        return false;
    }
    lastSaveError_.clear();
    clean = true;
    return true;
}

void SystemData::MarkChunkRead(uint32_t n) {
    clean = false;
    const size_t word = n / 25;
    if (readChunkBits.size() <= word) readChunkBits.resize(word + 1, 0);
    readChunkBits[word] |= uint32_t(1) << (n % 25);
}

bool SystemData::IsChunkRead(uint32_t n) const {
    const size_t word = n / 25;
    return readChunkBits.size() > word && (readChunkBits[word] >> (n % 25) & 1) != 0;
}

bool SystemData::HasRouteBit(int n) const {
    return (static_cast<uint32_t>(routeClearBits) >> (static_cast<uint32_t>(n) % 32) & 1) != 0;
}

void SystemData::SetJoypad(int pad) {
    clean = false;
    padNumber = pad;
    if (pad >= 1) pads_.Names(pad, &padInstanceName, &padProductName);
}

void SystemData::SetHeartPoints(int v) {
    clean = false;
    if (v > heartPoints) {
        totalHeartPoints = Clamp(int64_t(totalHeartPoints) + v - heartPoints, 0, 1000);
    }
    heartPoints = Clamp(v, 0, 1000);
}

int SystemData::BgmVolumeForSound() const {
    return std::clamp(bgmVolume, 0, 255);
}
int SystemData::SeVolumeForSound() const {
    return std::clamp(seVolume, 0, 255);
}

}  // namespace halvenne

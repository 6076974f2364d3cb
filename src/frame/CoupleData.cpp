// The current couple and the couple-data slot files.
#include "frame/CoupleData.h"

#include <vector>

#include "frame/LineEditor.h"
#include "frame/TextRoutines.h"
#include "platform/SafeReplace.h"

namespace halvenne {
namespace {

// The first line of a slot file must equal this exactly for it to be read.
const std::u16string kSlotHeader = u"PlayData Version 10";
// The lines are the header, the save date, two names and nine numbers.
constexpr size_t kSlotLines = 13;

// The library's date, or nothing when it does not look like one.
std::optional<gamelib::DateTime> CurrentDate() {
    const gamelib::DateTime now = gamelib::LocalDate();
    // Each field is range-checked, and seconds up to 60 are allowed. The year is not checked.
    if (now.month < 1 || now.month > 12 || now.day < 1 || now.day > 31 || now.hour < 0 ||
        now.hour > 23 || now.minute < 0 || now.minute > 59 || now.second < 0 || now.second > 60) {
        return std::nullopt;
    }
    return now;
}

}  // namespace

std::u16string NameAsOneLine(const std::u16string& name) {
    // CR and LF each become a space, so a name keeps to its one line of the slot file. For
    // example, "a\r\nb" becomes "a  b".
    return ReplaceAll(ReplaceAll(name, u"\r", u" "), u"\n", u" ");
}

std::u16string NameAsTyped(const std::u16string& name) {
    return LineEditor::Fit(name, kNameFieldLength);
}

std::string CoupleSlotPath(unsigned slot, const std::string& baseFolder) {
    // Example: slot 2 with base "data/" gives "data/user/slot2.dat". The base folder must end in a
    // separator.
    return baseFolder + "user/slot" + std::to_string(slot) + ".dat";
}

std::string CoupleSlotRejectedPath(unsigned slot, const std::string& baseFolder) {
    return CoupleSlotPath(slot, baseFolder) + ".bad";
}

std::string CoupleData::SerializeSlot(const std::optional<gamelib::DateTime>& savedAt) const {
    // A BOM comes first, and every line, the last included, ends with kLineEnd.
    std::string out = kUtf8Bom;
    auto line = [&](const std::string& text) {
        out += text;
        out += kLineEnd;
    };
    line(WideToUtf8(kSlotHeader));
    line(savedAt ? WideToUtf8(FormatDateTime(*savedAt)) : std::string("0000/00/00 00:00:00"));
    line(WideToUtf8(NameAsOneLine(heroName)));
    line(WideToUtf8(NameAsOneLine(girlfriendName)));
    // This order must match the numbers array in ParseCoupleSlot.
    for (int value : {hair, body, nose, mouth, frontHair, eye, intimacy, hand, horb}) {
        line(std::to_string(value));
    }
    return out;
}

bool CoupleData::SaveToSlotAt(unsigned slot, const std::optional<gamelib::DateTime>& savedAt,
                              const std::string& baseFolder, std::string* error,
                              int* errorNumber) const {
    if (!platform::EnsureFolder(baseFolder + "user", error, errorNumber)) return false;
    const std::string path = CoupleSlotPath(slot, baseFolder);
    // A slot the game cannot read shows as empty, so nobody was asked before saving over it:
    // the player keeps it beside the new one.
    CoupleSlotRecord unused;
    // An existing file that cannot be read is moved aside to the ".bad" path first. If that move
    // fails, nothing is written and false is returned.
    if (platform::FileExists(path) && !ReadCoupleSlot(slot, unused, baseFolder) &&
        !platform::SetFileAside(path, CoupleSlotRejectedPath(slot, baseFolder), error,
                                errorNumber)) {
        return false;
    }
    return platform::SafeReplaceFile(path, SerializeSlot(savedAt), error, errorNumber);
}

bool CoupleData::SaveToSlot(unsigned slot, const std::string& baseFolder, std::string* error,
                            int* errorNumber) const {
    // When the library date is not plausible, the zero date placeholder is written instead.
    return SaveToSlotAt(slot, CurrentDate(), baseFolder, error, errorNumber);
}

bool ParseCoupleSlot(const std::string& bytes, unsigned slot, CoupleSlotRecord& record) {
    const std::vector<std::u16string> lines = SplitTextLinesAtMost(bytes, kSlotLines);
    // Anything other than 13 lines with the exact header fails. The record is assigned only at the
    // end, so a failed parse leaves it untouched.
    if (lines.size() != kSlotLines || lines[0] != kSlotHeader) return false;
    CoupleSlotRecord read;
    read.slotIndex = static_cast<int>(slot);
    // The date stays as text and is not parsed.
    read.savedAt = lines[1];
    read.heroName = lines[2];
    read.girlfriendName = lines[3];
    int* numbers[] = {&read.hair, &read.body,     &read.nose, &read.mouth, &read.frontHair,
                      &read.eye,  &read.intimacy, &read.hand, &read.horb};
    for (size_t i = 0; i < 9; ++i) *numbers[i] = SafeStoi(lines[4 + i]);
    record = read;
    return true;
}

bool ReadCoupleSlot(unsigned slot, CoupleSlotRecord& record, const std::string& baseFolder) {
    // A missing user folder or a failed read returns false, the same as a bad file.
    if (!platform::FolderExists(baseFolder + "user")) return false;
    std::string bytes;
    if (!platform::ReadWholeFile(CoupleSlotPath(slot, baseFolder), &bytes,
                                 platform::kMaxPlayerFileBytes))
        return false;
    return ParseCoupleSlot(bytes, slot, record);
}

bool AnyCoupleSlotExists(const std::string& baseFolder) {
    if (!platform::FolderExists(baseFolder + "user")) return false;
    // Slots 0 to 5 are checked, six in all. Only existence counts, so an unreadable file still
    // returns true.
    for (unsigned slot = 0; slot <= 5; ++slot) {
        if (platform::FileExists(CoupleSlotPath(slot, baseFolder))) return true;
    }
    return false;
}

}  // namespace halvenne

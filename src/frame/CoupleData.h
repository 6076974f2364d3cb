// The current couple (names, the girlfriend's looks, intimacy and the two script counters) and the
// six couple-data slot files.
//
// A slot file "user/slot<N>.dat" is UTF-8 with a byte-order mark and exactly 13 CR LF lines:
// "PlayData Version 10", the saving time, the two names, the six part indices, intimacy,
// HAND and HORB. Values are taken as they stand on loading: an out-of-range part index is
// kept so that the script can react to it.
#pragma once

#include <optional>
#include <string>

#include "gamelib/System.h"

namespace halvenne {

// One slot as the couple-data scene shows it; the defaults stand for an empty slot.
struct CoupleSlotRecord {
    int slotIndex = 0;
    std::u16string savedAt;
    std::u16string heroName;
    std::u16string girlfriendName;
    int hair = -1;
    int body = -1;
    int nose = -1;
    int mouth = -1;
    int frontHair = -1;
    int eye = -1;
    int intimacy = 2;
    int hand = 0;
    int horb = 0;
};

class CoupleData {
  public:
    CoupleData() = default;

    // Writes the couple to "<baseFolder>user/slot<N>.dat" (baseFolder empty: the current
    // folder; otherwise it ends with "/"), creating "user" when missing, through a safe
    // replace. A slot file there that ReadCoupleSlot refuses is first set aside as
    // "slot<N>.dat.bad". false on any failure, with the reason and the system's error number
    // when asked for; the old slot file is then where it was.
    bool SaveToSlot(unsigned slot, const std::string& baseFolder = std::string(),
                    std::string* error = nullptr, int* errorNumber = nullptr) const;
    // The same with the saving time given; nullopt stands for a failed date query and writes
    // "0000/00/00 00:00:00".
    bool SaveToSlotAt(unsigned slot, const std::optional<gamelib::DateTime>& savedAt,
                      const std::string& baseFolder = std::string(), std::string* error = nullptr,
                      int* errorNumber = nullptr) const;
    // The slot file's bytes for a saving time (nullopt: the date could not be read).
    std::string SerializeSlot(const std::optional<gamelib::DateTime>& savedAt) const;

    std::u16string heroName = u"きりと";
    std::u16string girlfriendName = u"ひよこ";
    int hair = -1;
    int body = -1;
    int nose = -1;
    int mouth = -1;
    int frontHair = -1;
    int eye = -1;
    int intimacy = 2;
    int hand = 0;
    int horb = 0;
};

// A name as one line of a saved file, the slots' and the suspend save's alike: CR and LF
// become blanks. The name field refuses line breaks; a damaged name must still not shift the
// lines after it, or the file could never be read back.
std::u16string NameAsOneLine(const std::u16string& name);

// The most characters the name field lets a player type.
constexpr int kNameFieldLength = 9;

// A stored name as the name field would hold it: no control characters, at most
// kNameFieldLength characters. A slot file may hold any name, which is kept as it stands, but
// screens with room for a typed name show it so.
std::u16string NameAsTyped(const std::u16string& name);

// "<baseFolder>user/slot<N>.dat".
std::string CoupleSlotPath(unsigned slot, const std::string& baseFolder = std::string());
// "<baseFolder>user/slot<N>.dat.bad": where a slot file that could not be read is kept when a
// couple is saved in its place.
std::string CoupleSlotRejectedPath(unsigned slot, const std::string& baseFolder = std::string());

// Reads slot N into record. false, record untouched, when the file is missing, unreadable,
// larger than a player's file can be, not exactly 13 lines or its first line is not
// "PlayData Version 10".
bool ReadCoupleSlot(unsigned slot, CoupleSlotRecord& record,
                    const std::string& baseFolder = std::string());
// The same on a file's bytes (slotIndex set to slot). Never throws.
bool ParseCoupleSlot(const std::string& bytes, unsigned slot, CoupleSlotRecord& record);

// Whether "user" holds a slot file for any N from 0 to 5 (existence only).
bool AnyCoupleSlotExists(const std::string& baseFolder = std::string());

}  // namespace halvenne

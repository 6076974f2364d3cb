// The keyboard keys and pad buttons assigned to the game's actions, with their file
// "user/keypad.ini".
//
// One set for the keyboard and one per pad device met (at most kMaxPadSets), told apart by the
// device's instance and product names. The file is read at start-up and written back whole at
// shutdown through a safe replace; a file that exists but cannot be read (larger than a
// player's file can be, or no file at all but a FIFO or a folder), or holds lines but not one
// key that can be read, is set aside as "user/keypad.ini.bad" at once, and the game starts
// anew.
#pragma once

#include <string>
#include <vector>

#include "frame/KeyAssignSet.h"
#include "frame/PadQueries.h"

namespace halvenne {

class KeyConfig {
  public:
    // The most pad sets kept. A player meets a handful of pads in a lifetime; a file with more
    // sections is read up to this many, and a pad met when the list is full takes the place
    // of the one met longest ago.
    static constexpr size_t kMaxPadSets = 64;

    // Keyboard defaults and no pad sets, then reads "<baseFolder>user/keypad.ini" (baseFolder
    // empty: the current folder; otherwise it ends with "/"). Never throws. The pad queries
    // are copied: install the library's before making the table.
    explicit KeyConfig(std::string baseFolder = std::string(),
                       const PadQueries& pads = LibraryPadQueries());
    KeyConfig(const KeyConfig&) = delete;
    KeyConfig& operator=(const KeyConfig&) = delete;

    // The bindings of pad input number padNumber. With no pad connected, or padNumber 0, the
    // pad defaults. Otherwise the first set whose names equal the pad's; a pad not listed yet
    // gets a default set appended under its names (so it is written at shutdown). The set is
    // asked for every frame, so it is handed out, not copied: the reference holds until the
    // next call that adds a set.
    const KeyAssignSet& GetPadSet(int padNumber);
    // Binds action to mask on the pad's set, unbinding every other action of that set that
    // had the mask. A pad not listed yet gets a default set with only this change. Nothing
    // with no pad connected or pad 0.
    void SetPadButton(int pad, KeyAction action, int mask);

    // Creates "user" when missing and replaces the file with the current bindings. false,
    // with the reason in lastSaveError, on any failure; the old file is then unchanged.
    bool Save();

    // The file as it would be written now.
    std::string Serialize() const;
    // Reads a file's bytes into the sets (keyboard lines over the current keyboard set, pad
    // sections appended while fewer than kMaxPadSets are listed); CR, LF and CR LF all end
    // lines. The number of keys and device names read. Never throws.
    int Parse(const std::string& bytes);

    std::string FilePath() const;
    std::string RejectedCopyPath() const;
    const std::string& lastSaveError() const { return lastSaveError_; }
    // What became of a file that was found at start but not taken, for the log: kept aside, or
    // why it could not be. Empty when there was none.
    const std::string& loadReport() const { return loadReport_; }

    std::vector<KeyAssignSet> pads;
    KeyAssignSet keyboard;

  private:
    void SetDefaultKeyboard();
    KeyAssignSet* FindPad(const std::u16string& instanceName, const std::u16string& productName);
    // Appends a default set under these names, dropping the earliest sets beyond the most kept.
    KeyAssignSet& AddPad(const std::u16string& instanceName, const std::u16string& productName);

    std::string baseFolder_;
    PadQueries padQueries_;
    bool rejectedOnLoad_ = false;
    std::string loadReport_;
    std::string lastSaveError_;
};

}  // namespace halvenne

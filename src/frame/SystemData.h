// The settings and the progress kept across plays, with their file "user/system.dat".
//
// Every part of the game reads the values directly; a change goes through Modify or one of the
// operations that keep a rule (heart points, pad, read chunks), each of which marks the record
// unsaved, so that it is written at the next occasion and no change can miss it. The file is
// only ever written whole through a safe replace. A file that was found but rejected (unreadable,
// larger than a player's file can be, an unknown header, too short, or no file at all but a FIFO
// or a folder) is set aside as "user/system.dat.bad" at once, and the game starts anew.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame/PadQueries.h"
#include "gamelib/System.h"

namespace halvenne {

class SystemData {
  public:
    // The window modes: 640x480, 800x600, full screen at 800x600 and 1200x900. The file may
    // hold any number; one the game does not know reads as the 800x600 window.
    enum WindowMode { kWindow640 = 0, kWindow800 = 1, kWindowFullScreen = 2, kWindow1200 = 3 };

    // What the file keeps, the frame rate aside.
    struct Values {
        int bgmVolume = 200;
        int seVolume = 200;
        int spareVolume = 200;
        int textSpeed = 3;
        int autoSpeed = 3;
        int windowMode = kWindow800;
        int savedWindowMode = kWindow800;
        bool hideIdleCursor = true;
        std::u16string padInstanceName;
        std::u16string padProductName;
        int padNumber = -1;
        int heartPoints = 0;
        int routeClearBits = 0;
        bool tutorialSeen = false;
        bool questionnaireAnswered = false;
        bool endingSeen = false;
        bool trueEndSeen = false;
        int eyeEndingBits = 0;
        int counterRecordBits = 0;
        int dreamDifferenceBits = 0;
        // Hair, body, nose, mouth, front hair, eye.
        int seenPartBits[6] = {0, 0, 0, 0, 0, 0};
        bool peaceRecord = false;
        int totalHeartPoints = 0;
        int endingsSeenBits = 0;
        bool photoLooksUnlocked = false;
        bool endingPlusSeen = false;
        std::vector<uint32_t> readChunkBits;
    };

    // Defaults, then loads "<baseFolder>user/system.dat" (baseFolder empty: the current
    // folder; otherwise it ends with "/"). Never throws; a damaged file leaves the defaults and
    // is set aside (see loadReport).
    // The pad queries are copied: install the library's before making the record.
    explicit SystemData(std::string baseFolder = std::string(),
                        const PadQueries& pads = LibraryPadQueries());
    SystemData(const SystemData&) = delete;
    SystemData& operator=(const SystemData&) = delete;

    // The values as they stand.
    const Values& values() const { return values_; }
    // The values, to change: the record is marked unsaved here, before the change and whether
    // or not a value ends up different (a caller that would change nothing does not call it).
    Values& Modify() {
        clean_ = false;
        return values_;
    }
    // The window mode in use, where the window opens smaller than the player's choice because
    // the desktop does not hold that one: the file keeps the choice (savedWindowMode), so the
    // record is not marked unsaved.
    void UseWindowMode(int mode) { values_.windowMode = mode; }
    // Whether the file holds the values as they stand (nothing to save).
    bool clean() const { return clean_; }

    // Nothing when clean. Else writes the file and marks the record clean only when the file
    // was replaced. false when a write was needed and failed (the record stays unsaved for a
    // later try).
    bool Save();

    // Marks the record unsaved and sets the read flag of chunk n, growing the word list as
    // needed.
    void MarkChunkRead(uint32_t n);
    // Whether chunk n's read flag is set (bit n mod 25 of word n / 25).
    bool IsChunkRead(uint32_t n) const;
    // Bit (n mod 32) of routeClearBits.
    bool HasRouteBit(int n) const;
    // Marks the record unsaved and chooses a pad (-1 never chosen, 0 none, n >= 1 pad input
    // number n); for n >= 1 its names are taken from the pad queries, otherwise the stored
    // names stay.
    void SetJoypad(int pad);
    // Marks the record unsaved; a rise adds its difference to totalHeartPoints (kept within
    // 0..1000), then heartPoints = points within 0..1000.
    void SetHeartPoints(int points);

    // The whole file as it would be written now (byte-order mark, version 40, CR LF lines).
    std::string Serialize() const;
    // Reads a file's bytes into the values. Returns whether the header was one of the three
    // known ones; clean and the rejected state are set as the loader does. Never throws.
    bool Parse(const std::string& bytes);

    // Path of the settings file and of the kept copy of a rejected one.
    std::string FilePath() const;
    std::string RejectedCopyPath() const;
    // The file existed but was not taken (unreadable, unknown header, too short) and has not
    // been set aside yet: the next save sets it aside first.
    bool rejectedOnLoad() const { return rejectedOnLoad_; }
    // What became of a file that was found at start but not taken, for the log: kept aside, or
    // why it could not be. Empty when there was none.
    const std::string& loadReport() const { return loadReport_; }
    // Reason of the last failed save; empty after a success.
    const std::string& lastSaveError() const { return lastSaveError_; }

    // The frame rate in force, and the one asked for from the next frame on. Written to the
    // file as it stands, but no choice of the player's: a change of it asks for no save.
    float fps = gamelib::kUpdatesPerSecond;
    float requestedFps = gamelib::kUpdatesPerSecond;

    // Volumes as the sound layer may use them: clamped to 0..255.
    int BgmVolumeForSound() const;
    int SeVolumeForSound() const;

  private:
    void Load();
    bool WriteFile(std::string* error);

    Values values_;
    bool clean_ = true;
    std::string baseFolder_;
    PadQueries pads_;
    bool rejectedOnLoad_ = false;
    std::string loadReport_;
    std::string lastSaveError_;
};

}  // namespace halvenne

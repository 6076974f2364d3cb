// The suspend save "user/temp.dat": the current couple and the script engine's state line.
//
// The file is UTF-8 with a byte-order mark and exactly 13 CR LF lines: the header
// "TempData Version 20", the two names (each on one line, see NameAsOneLine), the six look indices,
// intimacy, hand, horb and the engine-state line. Version 10 files (an older state line) are still
// read.
#pragma once

#include <string>

namespace halvenne {

class ADVEngine;
class CoupleData;

class TempData {
  public:
    // "<baseFolder>user/temp.dat"; baseFolder is empty (the current folder) or ends with "/".
    static std::string Path(const std::string& baseFolder = std::string());
    // "<baseFolder>user/temp.dat.bad": where a save that could not be resumed is kept.
    static std::string RejectedCopyPath(const std::string& baseFolder = std::string());
    // Whether the folder "user" and the file exist; an error counts as not existing, and so
    // does a save found unresumable at start that could not be set aside.
    static bool Exists(const std::string& baseFolder = std::string());

    // At start, once the engine has its script: a save it could not resume (unreadable, larger
    // than a player's file can be, no regular file, not a save of this script) is moved to
    // RejectedCopyPath, so that the title never offers what cannot be resumed. One that cannot
    // be moved stays as it is, and is then never offered, resumed or written over: Write moves
    // it first. Returns the line that tells the player what became of it; empty when the save
    // can be resumed or there is none.
    static std::string SetAsideIfUnresumable(const ADVEngine& engine,
                                             const std::string& baseFolder = std::string());

    // The whole file as it is written.
    static std::string Serialize(const CoupleData& couple, const ADVEngine& engine);

    // Writes the file through a safe replace, making "user" when missing. false (with the
    // reason in error and the system's error number in errorNumber) when the folder cannot be
    // made, an unresumable save that stayed at start cannot be set aside now, or the file cannot
    // be replaced; the old file then stays as it was.
    static bool Write(const CoupleData& couple, const ADVEngine& engine,
                      const std::string& baseFolder = std::string(), std::string* error = nullptr,
                      int* errorNumber = nullptr);

    // Reads the file into the couple and the engine (which the caller has reset for a new
    // play), deleting it first. Every line is checked first, the state line against the loaded
    // script too; on any fault, and when the file cannot be deleted (so that it could be
    // resumed a second time), nothing changes, the file stays and the result is false. A file
    // larger than a player's file can be is a fault.
    static bool Read(CoupleData& couple, ADVEngine& engine,
                     const std::string& baseFolder = std::string());

    // The reading part of Read on a file's bytes (the file is neither looked for nor
    // deleted). Never throws; on false nothing has changed.
    static bool Parse(const std::string& bytes, CoupleData& couple, ADVEngine& engine);

    // The same with the global couple and engine; false when either is missing. A failed
    // write is reported on standard error.
    static bool WriteCurrent(const std::string& baseFolder = std::string(),
                             int* errorNumber = nullptr);
    static bool ReadCurrent(const std::string& baseFolder = std::string());
};

inline std::string TempDataPath() {
    return TempData::Path();
}
inline bool TempDataExists() {
    return TempData::Exists();
}

}  // namespace halvenne

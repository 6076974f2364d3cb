// The helper program "data/api.exe" and the three things it carries out for the game: saving
// the couple's two-shot photo, sharing it, and the questionnaire.
#pragma once

#include <string>

namespace halvenne {

// The photo the helper program takes, relative to the game's folder.
constexpr char kTwoShotPhotoPath[] = "data/temp.png";

// The helper program's path: "data/api.exe" in the game's folder (the current folder, which
// the program changes to at start). Empty when that folder cannot be read.
std::string HelperProgramPath();

// Starts the helper program with one word naming the feature ("SaveStillPng", "Twitter",
// "Questionnaire") as its only argument and waits for its end, without a time limit. Meanwhile
// no update runs but the window stays alive (its events handled, the last frame shown again);
// the time spent is not caught up afterwards. A quit signal or the loss of the display ends the
// wait early, the program left running, so that the game can end. true when the program
// started; its exit status is not looked at.
bool LaunchHelperProgram(const char* feature);

// Writes the current couple's photo as "data/temp.png": her end still over the park, 800x600
// with straight (not premultiplied) alpha. An older photo is removed first, so a failure never
// leaves another couple's picture behind. false when the photo could not be written.
bool WriteTwoShotPhoto();

// The end menu's photo button: writes the photo, then, only when it was written, minimises
// the window, has the helper program save it ("SaveStillPng") and brings the window back
// (restored, raised, with the focus) unless the game is ending.
void SaveTwoShotPhoto();
// The end menu's share button: writes the current couple's photo the same way (the window
// stays as it is) and, only when it was written, has the helper program share it ("Twitter").
void ShareTwoShotPhoto();
// The title's questionnaire ("Questionnaire"). true when the program started.
bool RunQuestionnaire();

}  // namespace halvenne

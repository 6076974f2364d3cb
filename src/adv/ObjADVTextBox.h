// The ADV message window: text revealed letter by letter, the name box, the command strip, the
// click-wait marker and the choices' explanations.
#pragma once

#include <string>
#include <vector>

#include "adv/ClickWaitMarker.h"
#include "adv/PartsADVTextBoxCommandBox.h"
#include "adv/PartsADVTextBoxNameBox.h"
#include "gamelib/UniqueHandle.h"

namespace halvenne {

class ADVEngine;
class AbsControlWindow;

// Runs Text, TextDel, TextBoxShow, TextBoxDel and SelectionExp. A Text continues on the last
// line of the text before it until a TextDel empties the box. The reveal speed is the
// settings' text speed 1..5: 5 one character every 3 updates, 4 every 2, 3 and 2 every update,
// 1 up to six lines at once. The end of each line costs one update, and the command ends one
// update after its last character.
class ObjADVTextBox {
  public:
    static constexpr int kExplanationSlots = 4;

    // The command strip's events go to owner; it follows the owner's modes.
    ObjADVTextBox(AbsControlWindow* owner, const ADVModes* modes);

    // Once per pass of the scene (not in SNS mode).
    void Update(ADVEngine& engine);
    void Draw(const ADVEngine& engine) const;

    // Backslash-r-backslash-n and backslash-n become line feeds, then the names go in.
    static std::u16string PrepareText(const std::u16string& text);
    // Characters of a text, a surrogate pair counting as one.
    static int CharCount(const std::u16string& text);
    // The first n characters of a text, never half a surrogate pair.
    static std::u16string FirstChars(const std::u16string& text, int n);

    int x = 65;
    int y = 403;
    std::vector<std::u16string> lines;
    int currentLine = 0;
    int frameCounter = 0;
    int revealedChars = 0;
    bool built = false;
    gamelib::SharedPicture normalPicture;
    gamelib::SharedScreen heroinePicture;
    ClickWaitMarker marker;
    PartsADVTextBoxNameBox nameBox;
    PartsADVTextBoxCommandBox commandBox;
    std::vector<std::vector<std::u16string>> explanations;
    int explanationCount = 0;
    int hoveredExplanation = -1;
    int explanationChunk = -1;
    bool explanationsActive = false;

  private:
    void Build(const ADVEngine& engine);
    void FinishText(ADVEngine& engine);
    // The explanation under the cursor, or the text as far as it has come out, inside the box.
    void DrawText() const;
    void RunText(ADVEngine& engine);
};

}  // namespace halvenne

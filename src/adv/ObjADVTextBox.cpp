// Text wrapping and reveal, explanations, and the message window's drawing.
#include "adv/ObjADVTextBox.h"

#include <algorithm>

#include "frame/FontTable.h"
#include "frame/Globals.h"
#include "frame/ImageCache.h"
#include "frame/SystemData.h"
#include "frame/TextRoutines.h"
#include "gamelib/DrawGuards.h"
#include "gamelib/Graphics.h"
#include "script/ADVEngine.h"
#include "ui/HeroinePictures.h"

namespace halvenne {

namespace {

constexpr FontId kTextFont = 5;
constexpr int kWrapWidth = 580;
// Line k of a text or an explanation is drawn at y + 20 + kLineStep * k, and LinesInBox counts
// lines with the same step, so the two must change together.
constexpr int kLineStep = 21;

// The same size as the pink copy of the box picture made in the constructor; DrawText clips to it.
constexpr int kBoxWidth = 669;
constexpr int kBoxHeight = 124;

// Lines from the first to this count start inside the box (one more for glyphs that reach
// above their line); later ones are cut away by it, so a text far longer than the box costs
// no more to draw than a boxful.
int LinesInBox(int firstLineTop, int boxBottom) {
    return std::max(0, (boxBottom + kLineStep - firstLineTop) / kLineStep);
}

// The UTF-16 lead half of a pair; IsLowSurrogate tests the trailing half.
bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Falls back to 3 when no system data is loaded yet.
int TextSpeed() {
    // A settings file may hold anything; outside 1..5 the reveal would freeze or overflow.
    return std::clamp(g_systemData ? g_systemData->values().textSpeed : 3, 1, 5);
}

}  // namespace

// A high surrogate with no low one after it, or a lone low one, counts as one character by itself;
// u"a" followed by one pair is three code units and two characters.
int ObjADVTextBox::CharCount(const std::u16string& text) {
    int n = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) ++i;
        ++n;
    }
    return n;
}

// Steps over a whole pair at a time, so the cut never falls between its halves; n of zero or less
// gives an empty string, and n past the end gives the whole text.
std::u16string ObjADVTextBox::FirstChars(const std::u16string& text, int n) {
    size_t i = 0;
    for (int k = 0; k < n && i < text.size(); ++k) {
        if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) ++i;
        ++i;
    }
    return text.substr(0, i);
}

std::u16string ObjADVTextBox::PrepareText(const std::u16string& text) {
    // The two-sequence form must go first: replacing backslash-n first would leave a literal
    // backslash-r in front of each new line feed.
    std::u16string t = ReplaceAll(text, u"\\r\\n", u"\n");
    t = ReplaceAll(t, u"\\n", u"\n");
    // Names go in after the replacements, so a name's own backslash sequences are left as they
    // are.
    SubstituteNames(t);
    return t;
}

// The name box and command strip take their places from the box at (65, 403): the strip is 2 to
// the right and 92 down, the name box 24 up. The explanations start as kExplanationSlots empty
// slots.
ObjADVTextBox::ObjADVTextBox(AbsControlWindow* owner, const ADVModes* modes)
    : normalPicture(GetCachedImage("data/img/textbox.png")),
      heroinePicture(MakeHeroinePicture(u"OBJADVTEXTBOX_HER", "data/img/textbox.png", 669, 124)),
      marker(693, 496),
      nameBox(65, 379),
      commandBox(65 + 2, 403 + 92, owner, modes),
      explanations(kExplanationSlots) {}

// The lines already in the box are joined back into one text ahead of the new one, so the new text
// carries on from the last line and everything is wrapped again together. currentLine and
// revealedChars are kept, so the reveal goes on where it stopped.
void ObjADVTextBox::Build(const ADVEngine& engine) {
    std::u16string prefix;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) prefix += u'\n';
        prefix += lines[i];
    }
    lines = WrapText(prefix + PrepareText(engine.GetCurrentText()), kWrapWidth, kTextFont, false);
    // An empty text still gets one empty line, so lines[currentLine] is always valid and the clamp
    // below has a range of at least 0..0.
    if (lines.empty()) lines.emplace_back();
    // A re-wrap can leave fewer or shorter lines than the reveal had reached.
    currentLine = std::clamp(currentLine, 0, static_cast<int>(lines.size()) - 1);
    revealedChars = std::clamp(revealedChars, 0, CharCount(lines[currentLine]));
    // Stays true until FinishText, so each Text command is wrapped once.
    built = true;
}

void ObjADVTextBox::FinishText(ADVEngine& engine) {
    // Consumes the Text record and moves on; clearing built makes the next Text wrap anew.
    engine.ConsumeRecord(kCursorText);
    engine.Advance();
    built = false;
}

// One update of a Text command; the command does not advance until the last line is fully out.
void ObjADVTextBox::RunText(ADVEngine& engine) {
    if (engine.showWholeText) {
        engine.showWholeText = false;
        // Wraps first if skipping arrives on the command's first update, then shows and finishes
        // everything in that same update.
        if (!built) Build(engine);
        currentLine = static_cast<int>(lines.size()) - 1;
        revealedChars = CharCount(lines[currentLine]);
        FinishText(engine);
        return;
    }
    // The first update only wraps; the first character appears on the next.
    if (!built) {
        Build(engine);
        return;
    }
    const int last = static_cast<int>(lines.size()) - 1;
    // A full line moves the reveal to the start of the next one; the update that finds the last
    // line full ends the command.
    if (revealedChars >= CharCount(lines[currentLine])) {
        if (currentLine < last) {
            currentLine += 1;
            revealedChars = 0;
        } else {
            FinishText(engine);
        }
        return;
    }
    const int speed = TextSpeed();
    if (speed == 1) {
        // Up to six lines at once; a longer text keeps its later lines hidden.
        currentLine = std::max(currentLine, std::min(last, 5));
        revealedChars = CharCount(lines[currentLine]);
        FinishText(engine);
        return;
    }
    // At speed 5 the counter goes 1, 2, 3 and reveals on 3, so one character every 3 updates; at
    // speed 3 it reveals whenever it already holds 1; at speed 2 the test is never true.
    if (frameCounter < speed - 2) {
        frameCounter += 1;
    } else {
        frameCounter = 1;
        revealedChars += 1;
    }
}

void ObjADVTextBox::Update(ADVEngine& engine) {
    // Explanations belong to the chunk that collected them; a new chunk clears every slot and the
    // hover.
    if (explanationsActive && static_cast<int>(engine.currentChunk) != explanationChunk) {
        explanations.assign(kExplanationSlots, {});
        explanationsActive = false;
        hoveredExplanation = -1;
        explanationCount = 0;
    }
    nameBox.Update(engine);
    // The strip takes no input while the box is hidden.
    if (engine.textBoxVisible) commandBox.Update();

    switch (engine.CurrentCode()) {
        case kAdvText:
            RunText(engine);
            break;
        // Emptying the lines is what ends the carrying over of one text into the next.
        case kAdvTextDel:
            lines.clear();
            currentLine = 0;
            revealedChars = 0;
            engine.Advance();
            break;
        case kAdvTextBoxShow:
            engine.textBoxVisible = true;
            engine.Advance();
            break;
        case kAdvTextBoxDel:
            engine.textBoxVisible = false;
            engine.Advance();
            break;
        case kAdvSelectionExp: {
            explanationChunk = static_cast<int>(engine.currentChunk);
            const std::u16string text = PrepareText(engine.GetSelectionExp());
            // Explanations past the fourth are dropped, but the record is still consumed so the
            // script keeps going.
            if (explanationCount < kExplanationSlots) {
                explanations[explanationCount] = WrapText(text, kWrapWidth, kTextFont, true);
                explanationCount += 1;
            }
            engine.ConsumeRecord(kCursorSelectionExp);
            engine.Advance();
            explanationsActive = true;
            break;
        }
        default:
            break;
    }

    if (engine.CurrentCode() == kAdvClick) {
        // The marker animates only while waiting for a click; any other code resets it, so each
        // wait starts it afresh.
        marker.Update();
    } else {
        marker.Reset();
    }
}

void ObjADVTextBox::DrawText() const {
    const uint32_t white = gamelib::MakeColor(255, 255, 255);
    // The text stays in its box: a text longer than the box would run on over the command
    // strip and the screen below it.
    const gamelib::DrawAreaGuard inTheBox(x, y, x + kBoxWidth, y + kBoxHeight);
    // hoveredExplanation of -1 means none; out-of-range values fall back to the text.
    if (explanationsActive && hoveredExplanation >= 0 && hoveredExplanation < kExplanationSlots) {
        const auto& slot = explanations[hoveredExplanation];
        const size_t inView = static_cast<size_t>(LinesInBox(y + 20, y + kBoxHeight));
        for (size_t k = 0; k < std::min(slot.size(), inView); ++k) {
            DrawStringPieces(x + 45, y + 20 + kLineStep * static_cast<int>(k), slot[k],
                             gamelib::MakeColor(185, 254, 158), kTextFont, 0, false);
        }
    } else if (!lines.empty()) {
        // Lines before currentLine are drawn whole, and the current one only as far as it has come
        // out.
        const int shown = std::min(currentLine, static_cast<int>(lines.size()) - 1);
        const int inView = LinesInBox(y + 20, y + kBoxHeight);
        for (int k = 0; k < std::min(shown, inView); ++k) {
            DrawStringPieces(x + 45, y + 20 + kLineStep * k, lines[k], white, kTextFont, 0, false);
        }
        // The current line is drawn only if it is among the lines that fit the box.
        if (shown >= 0 && shown < inView) {
            // A line all come out, as it stands while the player reads it, is drawn as it is.
            const std::u16string& line = lines[shown];
            const int lineY = y + 20 + kLineStep * shown;
            // Comparing with the code-unit size skips making a copy of a finished line. A line
            // with pairs in it may still take the other branch when finished, and FirstChars then
            // returns it whole.
            if (revealedChars >= static_cast<int>(line.size()))
                DrawStringPieces(x + 45, lineY, line, white, kTextFont, 0, false);
            else
                DrawStringPieces(x + 45, lineY, FirstChars(line, revealedChars), white, kTextFont,
                                 0, false);
        }
    }
}

// Drawn in this order, each over the ones before: name plate, command strip, box picture, text,
// marker.
void ObjADVTextBox::Draw(const ADVEngine& engine) const {
    if (!engine.textBoxVisible) return;
    nameBox.Draw(engine);
    commandBox.Draw();
    gamelib::DrawPicture(x, y,
                         engine.heroineStyle ? gamelib::PictureRef(heroinePicture)
                                             : gamelib::PictureRef(normalPicture),
                         true);
    DrawText();
    if (engine.CurrentCode() == kAdvClick) marker.Draw(engine.heroineStyle);
}

}  // namespace halvenne

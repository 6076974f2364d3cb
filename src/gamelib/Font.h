// Font services of the game library: private faces, fonts made from them, string measuring and
// drawing.
//
// Contracts shared by every function here:
// - Font handles come from the shared handle numbers (never 0, -1 or -2, never reused) and are
//   released through ReleaseHandle (System.h). Measuring with an invalid handle (0 included)
//   gives 0; drawing with one draws nothing. A font released while another takes characters
//   from it leaves that one without the substitute.
// - Text is UTF-16; a surrogate pair is one character. U+000A starts a new line in every
//   measure and draw; a line's width is the sum of its characters' integer advances (no
//   kerning), so the width of a prefix plus the width of the rest is the width of the whole.
// - Line k of a text starts at the draw point's x and at y + k * line spacing.
// - Glyphs are drawn as coverage in one colour through DrawCoverage, so the current draw
//   target, blend mode, level, brightness and draw area apply as to any picture.
// - A character the font's face lacks comes from its substitute fonts (first that has it),
//   then from an installed face that covers it (fontconfig), else the face's missing-glyph box.
#pragma once

#include <cstdint>
#include <string>

#include "gamelib/UniqueHandle.h"

namespace gamelib {

// Font types: anti-aliased (coverage in 17 steps) and finer anti-aliased (256 steps).
constexpr int kFontTypeAntialiased = 18;
constexpr int kFontTypeAntialiasedFine = 50;

// The largest font file registered: a Japanese face with all its kanji is a few megabytes (the
// game's own under 4), and the largest single faces made for Japanese text stay under 20. The
// whole file is held in memory while the game runs, so a larger one is refused unread.
constexpr uint64_t kMaxFontFileBytes = uint64_t(24) << 20;

// Registers a font file for this process only. Its face becomes findable under the file's
// name without folder and extension ("data/Koruri-Regular.ttf" -> "Koruri-Regular") and under
// the family names stored in the file. false when the file is missing, larger than
// kMaxFontFileBytes or unreadable as a font.
bool AddPrivateFont(const std::string& path);

// The characters of text, once each and in their order, that the privately registered face of
// this name cannot draw by itself at this pixel size: those it has no glyph for, and those whose
// glyph draws nothing (an outline lost to damage, or one too large to be a glyph). Blanks and
// control characters are never among them. Substitutes and installed faces are not asked.
// Empty when the face draws every character; every character when no private face has the
// name.
std::u16string CharactersTheFaceCannotDraw(const std::u16string& privateFace,
                                           const std::u16string& text, int size);

// true when a face of exactly this family name is registered privately or installed in the
// system; fontconfig's aliases and substitutions do not count.
bool IsFontInstalled(const std::u16string& family);

// Makes a font. size: pixel size of the em, also the line height until a line spacing is set.
// thickness 0..9: up to 5 the face's own outlines, 6 and more emboldened. fontType: one of
// the kFontType constants (others draw as kFontTypeAntialiased). charSet and edgeSize are
// accepted as the game passes them; edges are not drawn (the game's fonts have none).
// A face name nobody has falls back to fontconfig's closest match for that name.
// -1 when size < 1 or no face can be opened at all.
int CreateFontHandle(const std::u16string& face, int size, int thickness, int fontType,
                     int charSet = -1, int edgeSize = -1);
bool IsFont(int font);
// Pixel size the font was made with; 0 for an invalid handle.
int GetFontSize(int font);
// Distance in pixels between the tops of two lines.
bool SetFontLineSpacing(int font, int spacing);
int GetFontLineSpacing(int font);

// Attaches a substitute: characters the font's own face lacks are taken from it, moved by
// (dx, dy). Attaching the same substitute again only updates its offset. false for an
// invalid handle or a font attached to itself.
bool AddSubstituteFont(int font, int substitute, int dx = 0, int dy = 0);

// Width of the widest line.
int GetStringWidth(const std::u16string& text, int font);
// Widest line and the height of all lines: (lines - 1) * line spacing + size. An empty text
// is one empty line. Sets 0, 0 and returns false for an invalid handle.
bool GetStringSize(const std::u16string& text, int font, int* w, int* h);

// Draws the text with its top-left corner at (x, y). edgeColor is ignored (see CreateFontHandle).
void DrawString(int x, int y, const std::u16string& text, uint32_t color, int font,
                uint32_t edgeColor = 0);
// Draws the text scaled by (scaleX, scaleY) and rotated by angle (radians, clockwise on
// screen) about the text point (cx, cy); that point lands at (x + cx * scaleX, y + cy * scaleY),
// so with (cx, cy) = (0, 0) and angle 0 the top-left corner is at (x, y).
void DrawStringRotated(int x, int y, double scaleX, double scaleY, double cx, double cy,
                       double angle, const std::u16string& text, uint32_t color, int font,
                       uint32_t edgeColor = 0);

// ---- The same calls on owned and borrowed fonts ------------------------------------------

inline bool IsFont(FontRef font) {
    return IsFont(font.get());
}
inline int GetFontSize(FontRef font) {
    return GetFontSize(font.get());
}
inline bool SetFontLineSpacing(FontRef font, int spacing) {
    return SetFontLineSpacing(font.get(), spacing);
}
inline int GetFontLineSpacing(FontRef font) {
    return GetFontLineSpacing(font.get());
}
inline bool AddSubstituteFont(FontRef font, FontRef substitute, int dx = 0, int dy = 0) {
    return AddSubstituteFont(font.get(), substitute.get(), dx, dy);
}
inline int GetStringWidth(const std::u16string& text, FontRef font) {
    return GetStringWidth(text, font.get());
}
inline bool GetStringSize(const std::u16string& text, FontRef font, int* w, int* h) {
    return GetStringSize(text, font.get(), w, h);
}
inline void DrawString(int x, int y, const std::u16string& text, uint32_t color, FontRef font,
                       uint32_t edgeColor = 0) {
    DrawString(x, y, text, color, font.get(), edgeColor);
}
inline void DrawStringRotated(int x, int y, double scaleX, double scaleY, double cx, double cy,
                              double angle, const std::u16string& text, uint32_t color,
                              FontRef font, uint32_t edgeColor = 0) {
    DrawStringRotated(x, y, scaleX, scaleY, cx, cy, angle, text, color, font.get(), edgeColor);
}

}  // namespace gamelib

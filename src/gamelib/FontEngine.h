// Internal to the library layer: the FreeType faces, the fonts made from them and their glyph
// caches.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "gamelib/UniqueHandle.h"

namespace gamelib::detail {

// A glyph's coverage rows, w * h. Never changed once rendered, so a recorded frame holds the mask
// itself rather than a copy, and knows an unchanged glyph by its mask alone.
using GlyphMask = std::shared_ptr<const std::vector<uint8_t>>;

// One rendered character: coverage rows with its placement relative to the pen position
// at the top of the line.
struct Glyph {
    int left = 0;  // bitmap x relative to the pen
    int top = 0;   // bitmap y relative to the line top
    int w = 0, h = 0;
    int advance = 0;
    GlyphMask coverage;  // null when the character has no ink
};

// A text laid out in one font: every inked glyph at its place relative to the text's top-left
// corner, and the text's measures.
struct LaidOutText {
    struct Placed {
        int x, y, w, h;
        GlyphMask mask;
    };
    std::vector<Placed> glyphs;
    int width = 0;  // the widest line
    int lines = 1;
};

// A private font file's bytes, read once into memory that is never zero-filled first (the read
// writes it whole). Read rather than mapped: a font file cut short while the game runs would
// otherwise end the game with a bus error at the next glyph.
class FontFileBytes {
  public:
    // Null when the file cannot be opened as a regular file, is empty, too large or unreadable.
    static std::shared_ptr<const FontFileBytes> Open(const std::string& path);
    FontFileBytes(const FontFileBytes&) = delete;
    FontFileBytes& operator=(const FontFileBytes&) = delete;

    ~FontFileBytes();

    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }

  private:
    FontFileBytes(uint8_t* data, size_t size, size_t mapped)
        : data_(data), size_(size), mapped_(mapped) {}
    uint8_t* data_;
    size_t size_;
    size_t mapped_;  // the length of the mapping at data_
};

// Where a face's bytes come from: a private file read into memory, or a system file.
struct FaceSource {
    std::shared_ptr<const FontFileBytes> bytes;  // set for private faces
    std::string path;                            // set for system faces
    int index = 0;
};

// How a glyph is rendered: the requesting font's size, thickness and type, and the
// baseline it sits on.
struct Look {
    int size, thickness, type, baseline;
};

struct Font {
    int size = 0;
    int thickness = 0;
    int type = 0;
    int lineSpacing = 0;
    FT_Face face = nullptr;
    std::shared_ptr<const FontFileBytes> faceBytes;  // keeps a private face's memory alive
    int baseline = 0;                                // baseline's distance from the line top
    struct Substitute {
        int handle, dx, dy;
    };
    std::vector<Substitute> substitutes;
    // Faces at this font's size for characters found through fontconfig, keyed by file#index.
    std::unordered_map<std::string, FT_Face> fallbackFaces;
    std::unordered_map<char32_t, Glyph> glyphs;
    // Moves on whenever glyphs already rendered may come out differently, so texts laid out
    // with them are laid out again.
    uint32_t glyphGeneration = 0;
};

class FontEngine {
  public:
    static FontEngine& Get();
    ~FontEngine();
    FontEngine(const FontEngine&) = delete;
    FontEngine& operator=(const FontEngine&) = delete;

    bool AddPrivateFont(const std::string& path);
    bool IsInstalled(const std::string& family);
    // The characters of text, once each, that the private face of this name draws no ink for
    // at this size (see CharactersTheFaceCannotDraw).
    std::u16string Undrawn(const std::string& privateFace, const std::u16string& text, int size);
    int Create(const std::string& face, int size, int thickness, int type);
    Font* Find(int handle);
    // Closes the font's faces and forgets it; false for a handle that is no font.
    bool Release(int handle);
    // The glyph that draws ch in this font, rendered on first use.
    const Glyph& GlyphFor(Font& font, char32_t ch);
    // The text laid out in the font. The game draws the same lines frame after frame, so the
    // texts drawn lately are kept and each is laid out once while it stays on screen.
    const LaidOutText& LaidOut(int handle, Font& font, const std::u16string& text);
    // The text's layout when it is kept, else null; measuring never adds one (wrapping measures
    // every character alone).
    const LaidOutText* KeptLayout(int handle, const Font& font, const std::u16string& text);

  private:
    FontEngine();
    FT_Face OpenFace(const FaceSource& source, int size);
    // fontconfig's best match for the family name (the face itself when installed).
    bool FindSystemFace(const std::string& family, FaceSource* out);
    // An installed scalable face whose character set covers ch (cached per character).
    const FaceSource* CoveringFace(char32_t ch);
    void Render(const Look& look, FT_Face face, FT_UInt index, int dx, int dy, Glyph* out);

    FT_Library library_ = nullptr;
    std::unordered_map<std::string, FaceSource> privateFaces_;
    std::unordered_map<int, std::unique_ptr<Font>> fonts_;
    std::unordered_map<char32_t, std::unique_ptr<FaceSource>> covering_;  // null: none covers it

    struct KeptText {
        int handle;
        uint32_t generation;
        int lineSpacing;
        std::u16string text;
        uint64_t lastUse;
        LaidOutText layout;
    };
    KeptText* FindKept(size_t hash, int handle, const Font& font, const std::u16string& text);
    // Drops the half of the kept texts used longest ago.
    void ForgetOldLayouts();
    // By a hash of the font and the text, so that a look-up copies nothing.
    std::unordered_multimap<size_t, KeptText> kept_;
    uint64_t uses_ = 0;
};

// Width of the widest line and the number of lines (U+000A separated, at least 1).
void MeasureLines(Font& font, const std::u16string& text, int* width, int* lines);

// The bytes FreeType holds now, for all faces, sizes and glyphs.
size_t FreeTypeBytesHeld();

// Characters measured or drawn so far (headless::CharactersLaidOut).
extern int64_t charactersLaidOut;
// Texts laid out so far, glyph by glyph; a text drawn again as it was kept is not among them.
extern int64_t textsLaidOut;

}  // namespace gamelib::detail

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

// One rendered character: coverage rows with its placement relative to the pen position
// at the top of the line.
struct Glyph {
    int left = 0;  // bitmap x relative to the pen
    int top = 0;   // bitmap y relative to the line top
    int w = 0, h = 0;
    int advance = 0;
    std::vector<uint8_t> coverage;  // w * h
};

// Where a face's bytes come from: a private file read into memory, or a system file.
struct FaceSource {
    std::shared_ptr<const std::vector<uint8_t>> bytes;  // set for private faces
    std::string path;                                   // set for system faces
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
    std::shared_ptr<const std::vector<uint8_t>> faceBytes;  // keeps a private face's memory alive
    int baseline = 0;                                       // baseline's distance from the line top
    struct Substitute {
        int handle, dx, dy;
    };
    std::vector<Substitute> substitutes;
    // Faces at this font's size for characters found through fontconfig, keyed by file#index.
    std::unordered_map<std::string, FT_Face> fallbackFaces;
    std::unordered_map<char32_t, Glyph> glyphs;
};

class FontEngine {
  public:
    static FontEngine& Get();
    ~FontEngine();
    FontEngine(const FontEngine&) = delete;
    FontEngine& operator=(const FontEngine&) = delete;

    bool AddPrivateFont(const std::string& path);
    bool IsInstalled(const std::string& family);
    int Create(const std::string& face, int size, int thickness, int type);
    Font* Find(int handle);
    // Closes the font's faces and forgets it; false for a handle that is no font.
    bool Release(int handle);
    // The glyph that draws ch in this font, rendered on first use.
    const Glyph& GlyphFor(Font& font, char32_t ch);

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
};

// Width of the widest line and the number of lines (U+000A separated, at least 1).
void MeasureLines(Font& font, const std::u16string& text, int* width, int* lines);

// Characters measured or drawn so far (headless::CharactersLaidOut).
extern int64_t charactersLaidOut;

}  // namespace gamelib::detail

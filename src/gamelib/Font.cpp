// Font registration, font making and string measuring over the font engine.
#include "gamelib/Font.h"

#include <algorithm>

#include "gamelib/FontEngine.h"
#include "gamelib/HeadlessControl.h"
#include "gamelib/Utf.h"

namespace gamelib {
namespace {

using detail::FontEngine;

}  // namespace

bool AddPrivateFont(const std::string& path) {
    return FontEngine::Get().AddPrivateFont(path);
}

std::u16string CharactersTheFaceCannotDraw(const std::u16string& privateFace,
                                           const std::u16string& text, int size) {
    return FontEngine::Get().Undrawn(Utf16ToUtf8(privateFace), text, size);
}

bool IsFontInstalled(const std::u16string& family) {
    return !family.empty() && FontEngine::Get().IsInstalled(Utf16ToUtf8(family));
}

int CreateFontHandle(const std::u16string& face, int size, int thickness, int fontType, int, int) {
    return FontEngine::Get().Create(Utf16ToUtf8(face), size, thickness, fontType);
}

bool IsFont(int font) {
    return FontEngine::Get().Find(font) != nullptr;
}

int GetFontSize(int font) {
    const detail::Font* f = FontEngine::Get().Find(font);
    return f ? f->size : 0;
}

bool SetFontLineSpacing(int font, int spacing) {
    detail::Font* f = FontEngine::Get().Find(font);
    if (!f) return false;
    f->lineSpacing = spacing;
    return true;
}

int GetFontLineSpacing(int font) {
    const detail::Font* f = FontEngine::Get().Find(font);
    return f ? f->lineSpacing : 0;
}

bool AddSubstituteFont(int font, int substitute, int dx, int dy) {
    FontEngine& engine = FontEngine::Get();
    detail::Font* f = engine.Find(font);
    if (!f || font == substitute || !engine.Find(substitute)) return false;
    auto it =
        std::find_if(f->substitutes.begin(), f->substitutes.end(),
                     [&](const detail::Font::Substitute& s) { return s.handle == substitute; });
    if (it != f->substitutes.end()) {
        // Attached again after a graphics reset: nothing changes unless the offset does.
        if (it->dx == dx && it->dy == dy) return true;
        it->dx = dx;
        it->dy = dy;
    } else {
        f->substitutes.push_back({substitute, dx, dy});
    }
    // Glyphs already taken from elsewhere may now come from the substitute.
    f->glyphs.clear();
    ++f->glyphGeneration;
    return true;
}

namespace detail {

int64_t charactersLaidOut = 0;
int64_t textsLaidOut = 0;

// Widest line and line count, walking the text once without copying it.
void MeasureLines(Font& font, const std::u16string& text, int* width, int* lines) {
    charactersLaidOut += int64_t(text.size());
    FontEngine& engine = FontEngine::Get();
    int widest = 0, pen = 0, count = 1;
    for (size_t i = 0; i < text.size();) {
        const char32_t c = NextCodePoint(text, &i);
        if (c == u'\n') {
            widest = std::max(widest, pen);
            pen = 0;
            ++count;
            continue;
        }
        pen += engine.GlyphFor(font, c).advance;
    }
    *width = std::max(widest, pen);
    *lines = count;
}

}  // namespace detail

namespace {

// The text's widest line and line count: from its kept layout when it was drawn lately (the
// game measures the lines it draws every frame), else measured afresh.
void Measure(int handle, detail::Font& font, const std::u16string& text, int* width, int* lines) {
    FontEngine& engine = FontEngine::Get();
    if (const detail::LaidOutText* kept = engine.KeptLayout(handle, font, text)) {
        detail::charactersLaidOut += int64_t(text.size());
        *width = kept->width;
        *lines = kept->lines;
        return;
    }
    detail::MeasureLines(font, text, width, lines);
}

}  // namespace

int GetStringWidth(const std::u16string& text, int font) {
    detail::Font* f = FontEngine::Get().Find(font);
    if (!f) return 0;
    int w = 0, lines = 0;
    Measure(font, *f, text, &w, &lines);
    return w;
}

bool GetStringSize(const std::u16string& text, int font, int* w, int* h) {
    *w = *h = 0;
    detail::Font* f = FontEngine::Get().Find(font);
    if (!f) return false;
    int lines = 0;
    Measure(font, *f, text, w, &lines);
    *h = (lines - 1) * f->lineSpacing + f->size;
    return true;
}

int64_t headless::CharactersLaidOut() {
    return detail::charactersLaidOut;
}

int64_t headless::TextsLaidOut() {
    return detail::textsLaidOut;
}

}  // namespace gamelib

// FreeType faces and fontconfig look-ups behind the fonts, and the per-font glyph caches.
#include "gamelib/FontEngine.h"

#include <fontconfig/fontconfig.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#include FT_MODULE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <new>

#include "gamelib/ByteOrder.h"
#include "gamelib/FileAccess.h"
#include "gamelib/Font.h"
#include "gamelib/System.h"
#include "gamelib/Utf.h"

namespace gamelib::detail {
namespace {

// "data/Koruri-Regular.ttf" -> "Koruri-Regular".
std::string FileStem(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// FreeType's own memory for all the faces, sizes and glyphs it holds. The game's fonts made from
// the stand-in face ask some 2 MB of it. A hostile font asks for gigabytes: a control-value table
// of megabytes is copied into every face and, widened, into every size; thousands of table
// entries are copied into every face; one glyph's outline may span a bitmap of a gigabyte. Past
// this much FreeType's allocations fail, which it answers as a face that does not open or a
// glyph that does not load: such a font draws less, and the game stays small.
constexpr size_t kFreeTypeMemoryAtMost = size_t(96) << 20;
size_t g_freeTypeBytes = 0;

void* FreeTypeAlloc(FT_Memory, long size) {
    if (size <= 0 || size_t(size) > kFreeTypeMemoryAtMost - g_freeTypeBytes) return nullptr;
    void* block = std::malloc(size_t(size));
    if (block) g_freeTypeBytes += malloc_usable_size(block);
    return block;
}

void FreeTypeFree(FT_Memory, void* block) {
    if (!block) return;
    g_freeTypeBytes -= malloc_usable_size(block);
    std::free(block);
}

void* FreeTypeRealloc(FT_Memory, long, long newSize, void* block) {
    const size_t old = block ? malloc_usable_size(block) : 0;
    if (newSize <= 0 || size_t(newSize) > kFreeTypeMemoryAtMost - (g_freeTypeBytes - old))
        return nullptr;
    void* moved = std::realloc(block, size_t(newSize));
    if (!moved) return nullptr;
    g_freeTypeBytes = g_freeTypeBytes - old + malloc_usable_size(moved);
    return moved;
}

FT_MemoryRec_ g_freeTypeMemory = {nullptr, FreeTypeAlloc, FreeTypeFree, FreeTypeRealloc};

bool g_fontconfigUsed = false;
// Cleared when the engine ends with the process, so that a font handle released after it (by an
// owner that outlives it) finds no engine rather than a destroyed one.
bool g_engineAlive = false;

FcConfig* Fontconfig() {
    // The first call loads the configuration and scans the font folders; later calls reuse it.
    if (!g_fontconfigUsed) g_fontconfigUsed = FcInit();
    return nullptr;  // fontconfig's current configuration
}

// The line box of a face at a pixel size holds its ascender and descender in proportion,
// so text of any face fills the same size-high box.
int BaselineOf(FT_Face face, int size) {
    const double asc = face->ascender;
    const double desc = -double(face->descender);
    if (asc <= 0 || asc + desc <= 0) return size * 4 / 5;
    return int(std::lround(size * asc / (asc + desc)));
}

// The most control values a face may hold, in bytes. FreeType copies them into every face and,
// widened, into every size, and scales them all again whenever a glyph cannot be hinted: real
// faces hold a few hundred, while megabytes of them would make every glyph a pause.
constexpr uint32_t kControlValueBytesAtMost = 64 << 10;

// The most tables a face may list. Real faces list a few dozen (the game's own 18); FreeType finds
// a table by walking them all, again and again for every glyph, so thousands make a pause of
// every glyph and of the game's start.
constexpr size_t kTablesAtMost = 256;

// Whether every table an OpenType or TrueType file lists (in each face of a collection) lies
// within the file, with no more than kTablesAtMost of them and control values within
// kControlValueBytesAtMost. FreeType opens a file cut short and quietly drops the tables that
// run past its end: the face registers, and then draws no glyph at all. Files of other kinds are
// left to FreeType's own checks.
bool TablesFitTheFile(const uint8_t* data, size_t size) {
    constexpr uint32_t kControlValueTag = 0x63767420;  // "cvt "
    constexpr uint32_t kCollection = 0x74746366;       // "ttcf"
    constexpr uint32_t kSfntTags[] = {0x00010000, 0x74727565 /* "true" */, 0x4F54544F /* "OTTO" */};
    if (size < 4) return true;
    const uint32_t tag = BigEndian32(data);
    std::vector<uint32_t> directories;
    if (tag == kCollection) {
        // Tag, version, face count, then one directory offset a face.
        if (size < 12) return false;
        const uint32_t faces = BigEndian32(data + 8);
        if (faces == 0 || (size - 12) / 4 < faces) return false;
        for (uint32_t i = 0; i < faces; ++i) directories.push_back(BigEndian32(data + 12 + 4 * i));
    } else if (std::find(std::begin(kSfntTags), std::end(kSfntTags), tag) != std::end(kSfntTags)) {
        directories.push_back(0);
    } else {
        return true;
    }
    for (uint32_t at : directories) {
        // A directory: tag, table count and three search fields, then 16 bytes a table (tag,
        // checksum, offset, length).
        if (at > size || size - at < 12) return false;
        const size_t tables = size_t(data[at + 4]) << 8 | data[at + 5];
        if (tables > kTablesAtMost || (size - at - 12) / 16 < tables) return false;
        for (size_t i = 0; i < tables; ++i) {
            const uint8_t* record = data + at + 12 + 16 * i;
            const uint32_t offset = BigEndian32(record + 8), length = BigEndian32(record + 12);
            if (offset > size || length > size - offset) return false;
            if (BigEndian32(record) == kControlValueTag && length > kControlValueBytesAtMost)
                return false;
        }
    }
    return true;
}

Look LookOf(const Font& font) {
    return {font.size, font.thickness, font.type, font.baseline};
}

// A glyph's ink and advance stay within this many ems: real glyphs reach about two (accents
// stacked over a capital), while an outline at the largest coordinates a font can hold would
// ask for a bitmap of a gigabyte at the game's sizes. A larger one is damaged: it draws nothing
// and advances this far at most.
constexpr int kGlyphEmsAtMost = 4;

// Characters drawn without ink in every face: the blanks and the control characters.
bool IsBlank(char32_t c) {
    return c <= 0x20 || (c >= 0x7F && c <= 0xA0) || (c >= 0x2000 && c <= 0x200F) || c == 0x3000;
}

bool HasInk(const Glyph& g) {
    return g.coverage &&
           std::any_of(g.coverage->begin(), g.coverage->end(), [](uint8_t c) { return c != 0; });
}

}  // namespace

size_t FreeTypeBytesHeld() {
    return g_freeTypeBytes;
}

std::shared_ptr<const FontFileBytes> FontFileBytes::Open(const std::string& path) {
    int64_t size = 0;
    const int fd = OpenRegularFile(path, &size);
    if (fd < 0) return nullptr;
    uint8_t* data = nullptr;
    size_t mapped = 0;
    if (size > 0 && uint64_t(size) <= kMaxFontFileBytes) {
        // A font is megabytes, and the first write to each page of fresh memory is a fault of its
        // own: a thousand of them cost a 4 MB font some 13 ms of the start. So the bytes go into a
        // mapping of their own that starts on a huge-page boundary, where the system backs each
        // whole 2 MB with one page (the rest, under 2 MB, takes ordinary pages: no memory is
        // added).
        constexpr size_t kHugePage = size_t(2) << 20;
        const size_t page = size_t(sysconf(_SC_PAGESIZE));
        mapped = (size_t(size) + page - 1) / page * page;
        void* region = mmap(nullptr, mapped + kHugePage, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (region != MAP_FAILED) {
            const uintptr_t start = reinterpret_cast<uintptr_t>(region);
            const uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
            if (aligned > start) munmap(region, aligned - start);
            if (start + kHugePage > aligned)
                munmap(reinterpret_cast<void*>(aligned + mapped), start + kHugePage - aligned);
            data = reinterpret_cast<uint8_t*>(aligned);
            // Only advice: without huge pages the read takes ordinary ones.
            madvise(data, mapped, MADV_HUGEPAGE);
            if (!ReadFully(fd, data, size_t(size))) {
                munmap(data, mapped);
                data = nullptr;
            }
        }
    }
    ::close(fd);
    if (!data) return nullptr;
    return std::shared_ptr<const FontFileBytes>(new FontFileBytes(data, size_t(size), mapped));
}

FontFileBytes::~FontFileBytes() {
    munmap(data_, mapped_);
}

FontEngine& FontEngine::Get() {
    static FontEngine engine;
    return engine;
}

FontEngine::FontEngine() {
    // FreeType's usual set-up, on the counted memory.
    if (FT_New_Library(&g_freeTypeMemory, &library_) == 0) {
        FT_Add_Default_Modules(library_);
        FT_Set_Default_Properties(library_);
    } else {
        library_ = nullptr;
    }
    g_engineAlive = true;
    AddReleaser([](int handle) { return g_engineAlive && Get().Release(handle); });
}

FontEngine::~FontEngine() {
    g_engineAlive = false;
    // Every face was made from this library, which takes them all with it.
    fonts_.clear();
    if (library_) FT_Done_Library(library_);
    if (g_fontconfigUsed) FcFini();
}

bool FontEngine::AddPrivateFont(const std::string& path) {
    if (!library_) return false;
    std::shared_ptr<const FontFileBytes> bytes = FontFileBytes::Open(path);
    if (!bytes || !TablesFitTheFile(bytes->data(), bytes->size())) return false;
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library_, bytes->data(), FT_Long(bytes->size()), 0, &face) != 0)
        return false;
    const bool scalable = FT_IS_SCALABLE(face);
    const std::string family = face->family_name ? face->family_name : "";
    FT_Done_Face(face);
    if (!scalable) return false;
    FaceSource source;
    source.bytes = bytes;
    privateFaces_[FileStem(path)] = source;
    if (!family.empty()) privateFaces_.emplace(family, source);
    return true;
}

bool FontEngine::IsInstalled(const std::string& family) {
    if (privateFaces_.count(family)) return true;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* set = FcFontList(Fontconfig(), pattern, objects);
    bool found = false;
    // fontconfig compares family names loosely (case, blanks); the check wants the name itself.
    for (int i = 0; set && i < set->nfont && !found; ++i) {
        FcChar8* name = nullptr;
        for (int k = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, k, &name) == FcResultMatch;
             ++k)
            if (family == reinterpret_cast<const char*>(name)) found = true;
    }
    if (set) FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found;
}

bool FontEngine::FindSystemFace(const std::string& family, FaceSource* out) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(Fontconfig(), pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(Fontconfig(), pattern, &result);
    bool ok = false;
    if (match) {
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            out->path = reinterpret_cast<const char*>(file);
            out->index = index;
            ok = true;
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return ok;
}

const FaceSource* FontEngine::CoveringFace(char32_t ch) {
    auto it = covering_.find(ch);
    if (it != covering_.end()) return it->second.get();
    std::unique_ptr<FaceSource> found;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, FcChar32(ch));
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    FcCharSetDestroy(wanted);
    FcConfigSubstitute(Fontconfig(), pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* sorted = FcFontSort(Fontconfig(), pattern, FcFalse, nullptr, &result);
    for (int i = 0; sorted && i < sorted->nfont && !found; ++i) {
        FcPattern* font = sorted->fonts[i];
        FcCharSet* chars = nullptr;
        FcBool flag = FcFalse;
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch ||
            !FcCharSetHasChar(chars, FcChar32(ch)))
            continue;
        // Bitmap-only and colour faces (emoji) cannot be drawn as coverage at any size.
        if (FcPatternGetBool(font, FC_SCALABLE, 0, &flag) == FcResultMatch && !flag) continue;
        if (FcPatternGetBool(font, FC_COLOR, 0, &flag) == FcResultMatch && flag) continue;
        if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        found = std::make_unique<FaceSource>();
        found->path = reinterpret_cast<const char*>(file);
        found->index = index;
    }
    if (sorted) FcFontSetDestroy(sorted);
    FcPatternDestroy(pattern);
    return (covering_[ch] = std::move(found)).get();
}

std::u16string FontEngine::Undrawn(const std::string& privateFace, const std::u16string& text,
                                   int size) {
    std::u32string asked;
    for (size_t i = 0; i < text.size();) {
        const char32_t c = NextCodePoint(text, &i);
        if (!IsBlank(c) && asked.find(c) == std::u32string::npos) asked.push_back(c);
    }
    auto it = privateFaces_.find(privateFace);
    FT_Face face = it == privateFaces_.end() || size < 1 ? nullptr : OpenFace(it->second, size);
    if (!face) return CodePointsToUtf16(asked);
    // Drawn as a regular font of the plain anti-aliased type, the look of most of the game's.
    const Look look{size, 4, kFontTypeAntialiased, BaselineOf(face, size)};
    std::u32string undrawn;
    for (char32_t c : asked) {
        Glyph g;
        if (FT_UInt index = FT_Get_Char_Index(face, c)) Render(look, face, index, 0, 0, &g);
        if (!HasInk(g)) undrawn.push_back(c);
    }
    FT_Done_Face(face);
    return CodePointsToUtf16(undrawn);
}

FT_Face FontEngine::OpenFace(const FaceSource& source, int size) {
    if (!library_) return nullptr;
    FT_Face face = nullptr;
    FT_Error err = source.bytes
                       ? FT_New_Memory_Face(library_, source.bytes->data(),
                                            FT_Long(source.bytes->size()), source.index, &face)
                       : FT_New_Face(library_, source.path.c_str(), source.index, &face);
    if (err != 0) return nullptr;
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    if (!FT_IS_SCALABLE(face) || FT_Set_Pixel_Sizes(face, 0, FT_UInt(size)) != 0) {
        FT_Done_Face(face);
        return nullptr;
    }
    return face;
}

int FontEngine::Create(const std::string& faceName, int size, int thickness, int type) {
    if (size < 1) return -1;
    FaceSource source;
    auto it = privateFaces_.find(faceName);
    if (it != privateFaces_.end())
        source = it->second;
    else if (!FindSystemFace(faceName, &source))
        return -1;
    FT_Face face = OpenFace(source, size);
    if (!face) return -1;
    auto font = std::make_unique<Font>();
    font->size = size;
    font->thickness = thickness;
    font->type = type;
    font->lineSpacing = size;
    font->face = face;
    font->faceBytes = source.bytes;
    font->baseline = BaselineOf(face, size);
    const int handle = NewHandle();
    fonts_[handle] = std::move(font);
    return handle;
}

Font* FontEngine::Find(int handle) {
    auto it = fonts_.find(handle);
    return it == fonts_.end() ? nullptr : it->second.get();
}

bool FontEngine::Release(int handle) {
    auto it = fonts_.find(handle);
    if (it == fonts_.end()) return false;
    Font& font = *it->second;
    for (auto& entry : font.fallbackFaces)
        if (entry.second) FT_Done_Face(entry.second);
    if (font.face) FT_Done_Face(font.face);
    fonts_.erase(it);
    return true;
}

void FontEngine::Render(const Look& font, FT_Face face, FT_UInt index, int dx, int dy, Glyph* out) {
    if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) != 0) return;
    FT_GlyphSlot slot = face->glyph;
    FT_Pos extra = 0;
    if (font.thickness >= 6 && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        // Synthetic bold grows with the size and the thickness step above regular.
        extra = FT_Pos(font.size) * (font.thickness - 4);
        FT_Outline_EmboldenXY(&slot->outline, extra, extra);
        FT_Outline_Translate(&slot->outline, 0, -extra / 2);
    }
    const FT_Pos most = FT_Pos(kGlyphEmsAtMost) * font.size * 64;
    out->advance = int((std::clamp<FT_Pos>(slot->advance.x + extra, 0, most) + 32) >> 6);
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_BBox box;
        FT_Outline_Get_CBox(&slot->outline, &box);
        if (box.xMax - box.xMin > most || box.yMax - box.yMin > most) return;
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return;
    const FT_Bitmap& bm = slot->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.width == 0 || bm.rows == 0) return;
    out->w = int(bm.width);
    out->h = int(bm.rows);
    out->left = slot->bitmap_left + dx;
    out->top = font.baseline - slot->bitmap_top + dy;
    auto coverage = std::make_shared<std::vector<uint8_t>>(size_t(out->w) * out->h);
    const bool fine = font.type == 50;
    const int levels = bm.num_grays > 1 ? bm.num_grays - 1 : 255;
    for (int y = 0; y < out->h; ++y) {
        const unsigned char* row = bm.buffer + std::ptrdiff_t(y) * bm.pitch;
        if (bm.pitch < 0) row = bm.buffer + std::ptrdiff_t(out->h - 1 - y) * -bm.pitch;
        for (int x = 0; x < out->w; ++x) {
            int c = row[x] * 255 / levels;
            // The plain anti-aliased type keeps 17 coverage steps; the finer type all 256.
            if (!fine) c = (c * 16 + 127) / 255 * 255 / 16;
            (*coverage)[size_t(y) * out->w + x] = uint8_t(c);
        }
    }
    out->coverage = std::move(coverage);
}

const Glyph& FontEngine::GlyphFor(Font& font, char32_t ch) {
    auto it = font.glyphs.find(ch);
    if (it != font.glyphs.end()) return it->second;
    Glyph g;
    // Control characters have no picture and no width.
    if (ch < 0x20) return font.glyphs[ch] = g;
    if (FT_UInt index = FT_Get_Char_Index(font.face, ch)) {
        Render(LookOf(font), font.face, index, 0, 0, &g);
        return font.glyphs[ch] = std::move(g);
    }
    for (const auto& sub : font.substitutes) {
        Font* s = Find(sub.handle);
        if (!s) continue;
        if (FT_UInt index = FT_Get_Char_Index(s->face, ch)) {
            // Drawn with the substitute's own thickness and type on the main font's baseline.
            Render({s->size, s->thickness, s->type, font.baseline}, s->face, index, sub.dx, sub.dy,
                   &g);
            return font.glyphs[ch] = std::move(g);
        }
    }
    if (const FaceSource* source = CoveringFace(ch)) {
        const std::string key = source->path + "#" + std::to_string(source->index);
        auto face = font.fallbackFaces.find(key);
        if (face == font.fallbackFaces.end())
            face = font.fallbackFaces.emplace(key, OpenFace(*source, font.size)).first;
        if (face->second) {
            if (FT_UInt index = FT_Get_Char_Index(face->second, ch)) {
                Render(LookOf(font), face->second, index, 0, 0, &g);
                return font.glyphs[ch] = std::move(g);
            }
        }
    }
    Render(LookOf(font), font.face, 0, 0, 0, &g);  // the face's missing-glyph box
    return font.glyphs[ch] = std::move(g);
}

namespace {

// More texts than this are not kept: far more than any screen shows at once (the name entry's
// keyboard, a full backlog), few enough that keeping them costs little memory.
constexpr size_t kKeptTexts = 512;

size_t TextHash(int handle, const std::u16string& text) {
    return std::hash<std::u16string>()(text) ^ (size_t(uint32_t(handle)) * 0x9E3779B97F4A7C15ull);
}

}  // namespace

FontEngine::KeptText* FontEngine::FindKept(size_t hash, int handle, const Font& font,
                                           const std::u16string& text) {
    auto range = kept_.equal_range(hash);
    for (auto it = range.first; it != range.second; ++it) {
        KeptText& k = it->second;
        if (k.handle != handle || k.text != text) continue;
        // Laid out with glyphs or a line spacing the font no longer has: laid out again.
        if (k.generation != font.glyphGeneration || k.lineSpacing != font.lineSpacing) {
            kept_.erase(it);
            return nullptr;
        }
        k.lastUse = ++uses_;
        return &k;
    }
    return nullptr;
}

void FontEngine::ForgetOldLayouts() {
    std::vector<uint64_t> uses;
    uses.reserve(kept_.size());
    for (const auto& entry : kept_) uses.push_back(entry.second.lastUse);
    auto middle = uses.begin() + std::ptrdiff_t(uses.size() / 2);
    std::nth_element(uses.begin(), middle, uses.end());
    const uint64_t oldestKept = *middle;
    for (auto it = kept_.begin(); it != kept_.end();)
        it = it->second.lastUse < oldestKept ? kept_.erase(it) : std::next(it);
}

const LaidOutText& FontEngine::LaidOut(int handle, Font& font, const std::u16string& text) {
    const size_t hash = TextHash(handle, text);
    if (KeptText* k = FindKept(hash, handle, font, text)) return k->layout;
    if (kept_.size() >= kKeptTexts) ForgetOldLayouts();
    ++textsLaidOut;
    LaidOutText layout;
    int pen = 0, top = 0;
    for (size_t i = 0; i < text.size();) {
        const char32_t c = NextCodePoint(text, &i);
        if (c == u'\n') {
            layout.width = std::max(layout.width, pen);
            ++layout.lines;
            pen = 0;
            top += font.lineSpacing;
            continue;
        }
        const Glyph& g = GlyphFor(font, c);
        if (g.w > 0 && g.coverage)
            layout.glyphs.push_back({pen + g.left, top + g.top, g.w, g.h, g.coverage});
        pen += g.advance;
    }
    layout.width = std::max(layout.width, pen);
    auto it = kept_.emplace(hash, KeptText{handle, font.glyphGeneration, font.lineSpacing, text,
                                           ++uses_, std::move(layout)});
    return it->second.layout;
}

const LaidOutText* FontEngine::KeptLayout(int handle, const Font& font,
                                          const std::u16string& text) {
    const KeptText* k = FindKept(TextHash(handle, text), handle, font, text);
    return k ? &k->layout : nullptr;
}

}  // namespace gamelib::detail

// The font table: which of the 18 fonts each number names and how each one is made.
#include "frame/FontTable.h"

#include <string>
#include <utility>

#include "gamelib/Font.h"

namespace halvenne {
namespace {

// size, thickness and type go to CreateFontHandle together with charSet and edgeSize. Entries
// listing six values keep the -1 defaults; only the seventh entry sets both to 0.
struct MainFontEntry {
    int size;
    int thickness;
    int type;
    // Substitute sizes per face; 0 for a font without a substitute.
    int meiryoSize;
    int msGothicSize;
    int calibriSize;
    int charSet = -1;
    int edgeSize = -1;
};

// In the order the fonts are made.
const MainFontEntry kMainFontEntries[FontTable::kMainFonts] = {
    {16, 4, 18, 20, 23, 17},   {18, 4, 18, 24, 27, 19}, {42, 4, 18, 44, 47, 43},
    {15, 2, 18, 19, 22, 16},   {18, 2, 18, 24, 27, 19}, {16, 8, 18, 20, 23, 17},
    {9, 8, 50, 0, 0, 0, 0, 0}, {14, 4, 18, 18, 21, 15}, {17, 4, 18, 17, 19, 18},
    {15, 4, 18, 0, 0, 0},      {14, 6, 18, 0, 0, 0},    {11, 4, 50, 13, 15, 12},
    {13, 4, 50, 16, 18, 14},   {18, 6, 18, 22, 25, 19}, {32, 8, 18, 38, 41, 33},
    {50, 8, 18, 0, 0, 0},      {34, 6, 18, 0, 0, 0},    {28, 6, 18, 0, 0, 0},
};

// Index into kMainFontEntries for every FontId; several numbers share a font.
const int kMainFontOfId[FontTable::kIds] = {0,  1,  2, 1,  3,  4,  5, 11, 6,  7,  8,  9, 9,
                                            10, 11, 7, 12, 13, 12, 5, 0,  14, 15, 16, 17};

// Number 5 maps to main font 4, and only that font gets the line spacing of 21.
constexpr int kTextFontId = 5;
constexpr int kTextLineSpacing = 21;

const char16_t kMainFace[] = u"Koruri-Regular";

// What the player reads first (see CharactersTheGameFaceCannotDraw): kana, kanji, full-width
// signs, Latin letters and digits, each drawn at the size of the title's buttons.
const char16_t kTextTheFaceMustDraw[] =
    u"はじめから 中断したところから カップルデータをロード ゲーム終了 "
    u"中断セーブデータはロードすると消えてしまいますが よろしいですか？ "
    u"ゲームを終了しますか？ （セーブしていない内容は失われます） はい いいえ ＯＫ "
    u"Version 2.02";
constexpr int kCheckedSize = 16;

}  // namespace

// One table is made on the first call and lives until the process exits.
FontTable& FontTable::Instance() {
    static FontTable table;
    return table;
}

// The first call makes all 18 fonts, whatever id it asks for, even one out of range. Ids then map
// through kMainFontOfId, so id 3 returns the same font as id 1.
gamelib::SharedFont FontTable::GetHandle(FontId id) {
    if (!created_) {
        for (int i = 0; i < kMainFonts; ++i) Make(i);
        created_ = true;
    }
    if (id < 0 || id >= kIds) return nullptr;
    const int index = kMainFontOfId[id];
    // After ReleaseUnheld the slot is null while created_ stays true, so only this one font is
    // made again, with its substitute.
    if (!mainFonts_[index]) Make(index);
    return mainFonts_[index];
}

// A const lookup never makes a font: before the first GetHandle it returns none.
gamelib::FontRef FontTable::GetSubstitute(FontId id) const {
    if (!created_ || id < 0 || id >= kIds) return {};
    return substitutes_[kMainFontOfId[id]];
}

// A substitute is only ever set after its main font and is reset together with it, so a present
// substitute always has a main font to attach to.
void FontTable::ReattachFallbacks() {
    if (!created_) return;
    for (int i = 0; i < kMainFonts; ++i)
        if (substitutes_[i]) gamelib::AddSubstituteFont(mainFonts_[i], substitutes_[i], 0, 0);
}

// A use count of 1 means only the table holds the font. Slots that are already empty have a count
// of 0 and are skipped.
void FontTable::ReleaseUnheld() {
    for (int i = 0; i < kMainFonts; ++i) {
        if (mainFonts_[i].use_count() != 1) continue;
        mainFonts_[i].reset();
        substitutes_[i].reset();
    }
}

// Make runs only for an empty slot: once for each font on creation, and again after a release has
// emptied both its fonts.
void FontTable::Make(int index) {
    const MainFontEntry& entry = kMainFontEntries[index];
    gamelib::FontHandle main(gamelib::CreateFontHandle(kMainFace, entry.size, entry.thickness,
                                                       entry.type, entry.charSet, entry.edgeSize));
    if (index == kMainFontOfId[kTextFontId]) gamelib::SetFontLineSpacing(main, kTextLineSpacing);
    mainFonts_[index] = gamelib::Share(std::move(main));
    // Six entries give meiryoSize 0 (the seventh, tenth, eleventh and the last three), so 12 of
    // the 18 fonts get a substitute.
    if (entry.meiryoSize == 0) return;
    const struct {
        const char16_t* face;
        int size;
    } candidates[] = {
        {u"メイリオ", entry.meiryoSize},
        {u"Meiryo", entry.meiryoSize},
        {u"ＭＳ ゴシック", entry.msGothicSize},
        {u"Calibri", entry.calibriSize},
    };
    // The first installed face wins. If none is installed, the substitute stays empty and the main
    // font draws alone.
    for (const auto& c : candidates) {
        if (!gamelib::IsFontInstalled(c.face)) continue;
        substitutes_[index].reset(
            gamelib::CreateFontHandle(c.face, c.size, entry.thickness, entry.type));
        gamelib::AddSubstituteFont(mainFonts_[index], substitutes_[index], 0, 0);
        break;
    }
}

gamelib::SharedFont GetFontHandle(FontId id) {
    return FontTable::Instance().GetHandle(id);
}

void ReattachFallbackFonts() {
    FontTable::Instance().ReattachFallbacks();
}

// The check is made at size 16 on the main face alone, without its substitutes.
std::u16string CharactersTheGameFaceCannotDraw() {
    return gamelib::CharactersTheFaceCannotDraw(kMainFace, kTextTheFaceMustDraw, kCheckedSize);
}

}  // namespace halvenne

// The couple-data card: a pink frame stretched from the system button's corners, shared by every
// slot, and each slot's own card screen for the press animation.
#include "ui/ObjCoupleDataButton.h"

#include "frame/FontTable.h"
#include "frame/ImageCache.h"
#include "frame/NamedScreenRegistry.h"
#include "frame/SoundEffectCache.h"
#include "frame/TextRoutines.h"
#include "gamelib/DrawGuards.h"
#include "gamelib/Font.h"
#include "gamelib/Graphics.h"
#include "ui/ButtonFace.h"
#include "ui/OffscreenPainter.h"

namespace halvenne {

namespace {

const char16_t kPinkKey[] = u"OBJCOUPLEDATABUTTON_PINK";
const char16_t kInvalidKey[] = u"OBJCOUPLEDATABUTTON_INVALID";
const char16_t kNoData[] = u"データがありません";
constexpr int kDateFont = 0;
constexpr int kNamesFont = 1;
constexpr int kDateY = 18;
constexpr int kNamesY = 40;
// The system button's picture: two rows of 43; its corner is 24x21.
constexpr int kSourceRowH = 43;
constexpr int kCornerW = 24, kCornerH = 21;

// One card of the frame (source row sy, target row top dy): the corner mirrored into the four
// corners, its edge strips stretched between them and one sample of its middle over the rest.
void DrawFrameRow(gamelib::PictureRef source, int sy, int dy) {
    constexpr int w = ObjCoupleDataButton::kWidth, h = ObjCoupleDataButton::kHeight;
    constexpr int r = w - kCornerW, b = h - kCornerH;  // 372, 59
    const auto part = [source](int x1, int y1, int x2, int y2, int sx, int sy2, int sw, int sh) {
        gamelib::DrawPicturePartStretch(x1, y1, x2, y2, sx, sy2, sw, sh, source, true);
    };
    // Corners: reversed target corners mirror the source.
    part(0, dy, kCornerW, dy + kCornerH, 0, sy, kCornerW, kCornerH);
    part(w, dy, r, dy + kCornerH, 0, sy, kCornerW, kCornerH);
    part(0, dy + h, kCornerW, dy + b, 0, sy, kCornerW, kCornerH);
    part(w, dy + h, r, dy + b, 0, sy, kCornerW, kCornerH);
    // Top and bottom edges, the bottom one flipped.
    part(kCornerW, dy, r, dy + kCornerH, kCornerW, sy, 2, kCornerH);
    part(kCornerW, dy + h, r, dy + b, kCornerW, sy, 2, kCornerH);
    // Left and right edges, the right one mirrored.
    part(0, dy + kCornerH, kCornerW, dy + b, 0, sy + kCornerH, kCornerW, 2);
    part(w, dy + kCornerH, r, dy + b, 0, sy + kCornerH, kCornerW, 2);
    part(kCornerW, dy + kCornerH, r, dy + b, kCornerW, sy + kCornerH, 2, 2);
}

}  // namespace

ObjCoupleDataButton::ObjCoupleDataButton(int id, int x, int y, const CoupleSlotRecord& record,
                                         int eventCode, AbsControlWindow* owner, bool enabled)
    : AbsObjButton(id, x, y, x + kWidth, y + kHeight, eventCode, owner, enabled), record(record) {
    pinkPicture = FindOrCreateNamedScreen(kPinkKey, kWidth, kHeight * 2);
    invalidPicture = FindOrCreateNamedScreen(kInvalidKey, kWidth, kHeight);
    RenderSharedPictures();
    cardScreen.reset(gamelib::CreateScreen(kWidth, kHeight, true));
    MeasureAndRenderCard();
    hoverSound = GetCachedSound("data/se/move.wav");
    decideSound = GetCachedSound("data/se/ok.wav");
}

bool ObjCoupleDataButton::HasData() const {
    return !record.savedAt.empty() && !record.heroName.empty() && !record.girlfriendName.empty();
}

std::u16string ObjCoupleDataButton::NamesLine() const {
    return NameAsTyped(record.heroName) + u"♥" + NameAsTyped(record.girlfriendName);
}

void ObjCoupleDataButton::RenderSharedPictures() {
    {
        OffscreenPainter painter(pinkPicture);
        if (painter.ok()) {
            const gamelib::SharedPicture source = GetCachedImage("data/img/systembutton.png");
            DrawFrameRow(source, 0, 0);
            DrawFrameRow(source, kSourceRowH, kHeight);
        }
    }
    gamelib::FilterHSB(pinkPicture, 1, 330, 0, 0);
    // Only the idle card of the pink picture fits the greyed one.
    OffscreenPainter::RenderGreyed(invalidPicture, pinkPicture, kWidth, kHeight);
}

void ObjCoupleDataButton::MeasureAndRenderCard() {
    const gamelib::SharedFont dateFont = GetFontHandle(kDateFont);
    const gamelib::SharedFont namesFont = GetFontHandle(kNamesFont);
    // A date from a damaged file may be far wider than the card: it shows what fits.
    dateLine = CutToWidth(record.savedAt, kWidth, kDateFont);
    dateWidth = gamelib::GetStringWidth(dateLine, dateFont);
    namesWidth = gamelib::GetStringWidth(NamesLine(), namesFont);
    gamelib::GetStringSize(kNoData, namesFont, &noDataWidth, &noDataHeight);
    OffscreenPainter painter(cardScreen);
    if (!painter.ok()) return;
    gamelib::DrawPicturePart(0, 0, 0, kHeight, kWidth, kHeight, pinkPicture, true);
    const uint32_t black = gamelib::MakeColor(0, 0, 0);
    if (!HasData()) {
        gamelib::DrawString((kWidth - noDataWidth) / 2, (kHeight - noDataHeight) / 2, kNoData,
                            black, namesFont);
        return;
    }
    gamelib::DrawString((kWidth - dateWidth) / 2, kDateY, dateLine, black, dateFont);
    gamelib::DrawString((kWidth - namesWidth) / 2, kNamesY, NamesLine(), black, namesFont);
}

void ObjCoupleDataButton::SetData(const CoupleSlotRecord& newRecord) {
    record = newRecord;
    MeasureAndRenderCard();
    Rearm();
}

void ObjCoupleDataButton::RestoreGraphics() {
    RenderSharedPictures();
    MeasureAndRenderCard();
}

void ObjCoupleDataButton::Rearm() {
    animating = false;
    animationValue = 0.0f;
    phase = 0;
    finished = false;
    RearmButton(*this);
}

void ObjCoupleDataButton::Update() {
    if (StepSquashPress(*this, animating, animationValue, phase, finished)) return;
    if (UpdateAndStartPress(*this, hoverSound, decideSound)) animating = true;
}

void ObjCoupleDataButton::Draw() {
    if (animating) {
        DrawPressAnimation(left, top, right, bottom, animationValue, phase != 0, cardScreen);
        return;
    }
    const uint32_t color =
        DrawButtonFace(left, top, kWidth, kHeight, state, pinkPicture, invalidPicture);
    // Nothing the card shows reaches past it, not even a glyph's overhang.
    const gamelib::DrawAreaGuard onTheCard(left, top, right, bottom);
    if (state != kButtonDisabled && HasData()) {
        gamelib::DrawString(left + (right - left - dateWidth) / 2, top + kDateY, dateLine, color,
                            GetFontHandle(kDateFont));
        gamelib::DrawString(left + (right - left - namesWidth) / 2, top + kNamesY, NamesLine(),
                            color, GetFontHandle(kNamesFont));
        return;
    }
    gamelib::DrawString(left + (right - left - noDataWidth) / 2,
                        top + (bottom - top - noDataHeight) / 2, kNoData, color,
                        GetFontHandle(kNamesFont));
}

}  // namespace halvenne

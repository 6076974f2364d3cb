// The compositor's image table, back buffer and draw state.
#include "gamelib/Graphics.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <sys/mman.h>
#include <unistd.h>

#include "gamelib/Compositor.h"
#include "gamelib/CompositorKernels.h"
#include "gamelib/DrawState.h"
#include "gamelib/FrameRecorder.h"
#include "gamelib/System.h"
#include "gamelib/WorkScreen.h"

namespace gamelib {
namespace detail {
namespace {

// Larger off-screens are refused rather than risking a failed multi-gigabyte allocation.
constexpr int64_t kMaxImagePixels = int64_t(1) << 28;

// Cleared when the table ends with the process, so that a picture released after it (by an
// owner that outlives it) finds no table rather than a destroyed one.
bool g_stateAlive = false;

struct State {
    // Pictures may be loaded from the library's loading thread while the main thread draws;
    // the table is the only shared structure, so one lock around it suffices.
    std::mutex mutex;
    std::unordered_map<int, std::shared_ptr<Image>> images;
    std::shared_ptr<Image> back;

    int target = kBackBuffer;
    BlendMode blendMode = kBlendAlpha;
    int blendLevel = 255;
    int brightR = 255, brightG = 255, brightB = 255;
    int sampling = kSampleNearest;
    bool areaSet = false;
    Rect area{0, 0, 0, 0};

    // The window's picture of the back buffer while it lends one. The back buffer's own pixels
    // are older than it in `stale`; it is older than them where the back buffer's damage says.
    // One of the two is always empty: the pixels are brought up to date before anything is
    // drawn into them, and the picture before anything is composed into it.
    NativeBackBuffer native;
    bool lent = false;
    std::vector<Rect> stale;
    std::vector<Rect> nativeChanged;  // not yet handed to the window

    State() {
        back = std::make_shared<Image>();
        back->withAlpha = false;
        back->target = true;
        Resize(*back, kWorkScreenWidth, kWorkScreenHeight);
        back->TouchAll();
        AddReleaser([](int handle) { return ReleasePicture(handle); });
        g_stateAlive = true;
    }
    ~State() { g_stateAlive = false; }

    static void Resize(Image& img, int w, int h) {
        img.w = w;
        img.h = h;
        // Cleared with alpha is all zero bytes, which new memory already holds.
        if (img.withAlpha)
            PixelStore(size_t(w) * size_t(h)).swap(img.px);
        else
            img.px.assign(size_t(w) * size_t(h), Pixel{0, 0, 0, 255});
    }
};

State& state() {
    static State s;
    return s;
}

// More separate damaged rectangles than this are shown as their bounding box.
constexpr size_t kMaxDamageRects = 8;
// The same for rectangles recorded all at once, which never overlap: each is one upload to the
// window, and a few hundred cost far less than uploading what lies between them.
constexpr size_t kMaxSeparateDamageRects = 512;

std::atomic<uint64_t> g_nextVersion{1};

// More rectangles than this where the back buffer's own pixels are older than the window's
// picture are kept as the box around them.
constexpr size_t kMaxStaleRects = 256;

// The words of the window's picture in r into pixels, or pixels into words: the same swap of
// red and blue either way, alpha 255.
void PixelsFromNative(State& s, const Rect& r) {
    for (int y = r.y0; y < r.y1; ++y)
        ConvertRowToArgb(reinterpret_cast<const Pixel*>(s.native.Row(y) + r.x0), r.x1 - r.x0,
                         s.back->Row(y) + r.x0);
}
void NativeFromPixels(State& s, const Rect& r) {
    for (int y = r.y0; y < r.y1; ++y)
        ConvertRowToArgb(s.back->Row(y) + r.x0, r.x1 - r.x0, s.native.Row(y) + r.x0);
}

// The back buffer's own pixels brought up to date from the window's picture, before they are
// read or drawn into.
void BringBackBufferUpToDate(State& s) {
    if (!s.lent || s.stale.empty()) return;
    for (const Rect& r : s.stale) PixelsFromNative(s, r);
    s.stale.clear();
}

// The window's picture brought up to date from what was drawn into the back buffer's own
// pixels, before anything is composed into it or it is shown.
void BringNativeUpToDate(State& s) {
    if (!s.lent || s.back->damage.empty()) return;
    if (s.native.beforeWrite) s.native.beforeWrite();
    for (const Rect& r : s.back->TakeDamage()) {
        NativeFromPixels(s, r);
        s.nativeChanged.push_back(r);
    }
}

// The image behind the handle, and the back buffer's own pixels up to date when it is that.
std::shared_ptr<Image> FindAndBringUpToDate(int handle) {
    std::shared_ptr<Image> img = FindImageQuiet(handle);
    // Drawing into or reading the back buffer is the main thread's alone, as is the lending.
    State& s = state();
    if (img && img == s.back) BringBackBufferUpToDate(s);
    return img;
}

}  // namespace

void ReservePages(PixelStore* px) {
    if (px->empty()) return;
    static const uintptr_t kPage = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t begin = reinterpret_cast<uintptr_t>(px->data());
    const uintptr_t end = begin + px->size() * sizeof(Pixel);
    // The whole pages inside the block.
    const uintptr_t first = (begin + kPage - 1) & ~(kPage - 1);
    const uintptr_t last = end & ~(kPage - 1);
#ifdef MADV_POPULATE_WRITE
    // The process's page tables filled in one call rather than a fault a page (a kernel without
    // it takes those faults in the touches below).
    if (first < last) madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#endif
    // Each page that holds pixels is touched now as well: under a hypervisor a page the kernel
    // has just populated can still cost several microseconds when the program first uses it,
    // which would otherwise fall into whichever frame first draws there.
    auto touch = [](uintptr_t at) {
        volatile uint8_t* byte = reinterpret_cast<volatile uint8_t*>(at);
        *byte = *byte;
    };
    touch(begin);
    for (uintptr_t p = first; p < end; p += kPage) touch(p);
}

void BoundWhenMoreThan(std::vector<Rect>* list, size_t most) {
    if (list->size() <= most) return;
    Rect all = list->front();
    for (const Rect& d : *list) all = BoundingBox(all, d);
    list->assign(1, all);
}

void AddMerging(std::vector<Rect>* list, const Rect& r, size_t most) {
    for (Rect& d : *list) {
        if (r.x0 <= d.x1 && d.x0 <= r.x1 && r.y0 <= d.y1 && d.y0 <= r.y1) {
            d = BoundingBox(d, r);
            return;
        }
    }
    list->push_back(r);
    BoundWhenMoreThan(list, most);
}

std::vector<Rect> MergeForUpload(const std::vector<Rect>& rects, size_t most, int64_t slack) {
    std::vector<Rect> out;
    MergeForUpload(rects, most, slack, &out);
    return out;
}

void MergeForUpload(const std::vector<Rect>& rects, size_t most, int64_t slack,
                    std::vector<Rect>* merged) {
    auto area = [](const Rect& r) { return int64_t(r.x1 - r.x0) * int64_t(r.y1 - r.y0); };
    // The passes' lists trade places; both keep their memory (presents are main-thread only).
    static std::vector<Rect> kept;
    std::vector<Rect>& out = *merged;
    out.clear();
    for (const Rect& r : rects)
        if (!r.Empty()) out.push_back(r);
    // Top to bottom, so neighbours meet each other early.
    std::sort(out.begin(), out.end(), [](const Rect& a, const Rect& b) {
        return a.y0 != b.y0 ? a.y0 < b.y0 : a.x0 < b.x0;
    });
    most = std::max<size_t>(most, 1);
    int64_t allowed = std::max<int64_t>(slack, 0);
    for (;;) {
        // One pass: each rectangle joins the kept one it adds the fewest pixels to, if that is
        // within what is allowed.
        kept.clear();
        for (const Rect& r : out) {
            size_t best = kept.size();
            int64_t bestAdded = 0;
            for (size_t k = 0; k < kept.size(); ++k) {
                const int64_t added = area(BoundingBox(kept[k], r)) - area(kept[k]) - area(r);
                if (added <= allowed && (best == kept.size() || added < bestAdded)) {
                    best = k;
                    bestAdded = added;
                }
            }
            if (best == kept.size())
                kept.push_back(r);
            else
                kept[best] = BoundingBox(kept[best], r);
        }
        // A join may bring others within reach: another pass at the same allowance first.
        const bool joined = kept.size() < out.size();
        out.swap(kept);
        if (joined) continue;
        if (out.size() <= most) return;
        allowed = std::max<int64_t>(allowed * 4, 1024);
    }
}

void Image::Touch(Rect r) {
    r.x0 = std::max(r.x0, 0);
    r.y0 = std::max(r.y0, 0);
    r.x1 = std::min(r.x1, w);
    r.y1 = std::min(r.y1, h);
    if (r.Empty()) return;
    version = g_nextVersion.fetch_add(1);
    // Far apart rectangles stay separate, so a text box and a marker at the other end of the
    // screen are two uploads.
    AddMerging(&damage, r, kMaxDamageRects);
}

void Image::TouchRects(const std::vector<Rect>& rects) {
    const size_t before = damage.size();
    for (Rect r : rects) {
        r = Rect{std::max(r.x0, 0), std::max(r.y0, 0), std::min(r.x1, w), std::min(r.y1, h)};
        if (!r.Empty()) damage.push_back(r);
    }
    if (damage.size() == before) return;
    version = g_nextVersion.fetch_add(1);
    BoundWhenMoreThan(&damage, kMaxSeparateDamageRects);
}

bool Image::AllOpaque() const {
    if (!withAlpha) return true;
    if (opaqueKnown_ && opaqueVersion_ == version) return opaque_;
    opaque_ = std::all_of(px.begin(), px.end(), [](const Pixel& p) { return p.a == 255; });
    opaqueVersion_ = version;
    opaqueKnown_ = true;
    return opaque_;
}

void Image::Restamp() {
    version = g_nextVersion.fetch_add(1);
}

std::vector<Rect> Image::TakeDamage() {
    std::vector<Rect> out;
    out.swap(damage);
    return out;
}

Target CurrentTarget() {
    State& s = state();
    Target t;
    t.img = FindAndBringUpToDate(s.target);
    if (!t.img || !t.img->target) return Target{};
    // Drawing into a picture that a recorded frame still has to read draws that frame first.
    if (!IsRecording(*t.img)) SettleBefore(t.img.get());
    t.clip = Rect{0, 0, t.img->w, t.img->h};
    if (s.areaSet) {
        t.clip.x0 = std::max(t.clip.x0, s.area.x0);
        t.clip.y0 = std::max(t.clip.y0, s.area.y0);
        t.clip.x1 = std::min(t.clip.x1, s.area.x1);
        t.clip.y1 = std::min(t.clip.y1, s.area.y1);
    }
    if (t.clip.Empty()) return Target{};
    return t;
}

BlendParams CurrentBlend() {
    const State& s = state();
    return MakeBlendParams(s.blendMode, s.blendLevel, s.brightR, s.brightG, s.brightB);
}

bool CurrentSamplingIsBilinear() {
    return state().sampling == kSampleBilinear;
}

std::shared_ptr<Image> FindImageQuiet(int handle) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (handle == kBackBuffer) return s.back;
    auto it = s.images.find(handle);
    return it == s.images.end() ? nullptr : it->second;
}

std::shared_ptr<Image> FindImage(int handle) {
    std::shared_ptr<Image> img = FindAndBringUpToDate(handle);
    SettleBefore(img.get());
    return img;
}

int AddImage(std::shared_ptr<Image> image) {
    State& s = state();
    const int handle = NewHandle();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.images.emplace(handle, std::move(image));
    return handle;
}

const Pixel* BackBufferPixels(int* w, int* h) {
    std::shared_ptr<Image> back = FindImage(kBackBuffer);
    *w = back->w;
    *h = back->h;
    return back->px.data();
}

void ConvertRowToArgb(const Pixel* in, int n, void* out) {
    uint8_t* outBytes = static_cast<uint8_t*>(out);
    int x = 0;
#if defined(__SSE2__)
    // Little-endian words: 0xAABBGGRR in, 0xFFRRGGBB out (R and B swap places).
    const __m128i green = _mm_set1_epi32(0x0000FF00), low = _mm_set1_epi32(0xFF),
                  opaque = _mm_set1_epi32(int(0xFF000000u));
    for (; x + 4 <= n; x += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
        const __m128i r = _mm_slli_epi32(_mm_and_si128(v, low), 16);
        const __m128i b = _mm_and_si128(_mm_srli_epi32(v, 16), low);
        const __m128i word =
            _mm_or_si128(_mm_or_si128(_mm_and_si128(v, green), opaque), _mm_or_si128(r, b));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(outBytes + size_t(x) * 4), word);
    }
#endif
    for (; x < n; ++x) {
        const uint32_t v =
            0xFF000000u | uint32_t(in[x].r) << 16 | uint32_t(in[x].g) << 8 | uint32_t(in[x].b);
        std::memcpy(outBytes + size_t(x) * 4, &v, 4);
    }
}

void ConvertBackBufferToArgb(void* dst, int pitch) {
    std::shared_ptr<Image> back = FindImage(kBackBuffer);
    for (int y = 0; y < back->h; ++y)
        ConvertRowToArgb(back->Row(y), back->w,
                         static_cast<uint8_t*>(dst) + size_t(y) * size_t(pitch));
}

bool LendNativeBackBuffer(const NativeBackBuffer& native) {
    State& s = state();
    WithdrawNativeBackBuffer();
    if (!native.pixels || native.w != s.back->w || native.h != s.back->h) return false;
    s.native = native;
    s.lent = true;
    // The picture's words are not known: all of the back buffer goes over.
    s.back->TakeDamage();
    s.back->Touch(Rect{0, 0, s.back->w, s.back->h});
    BringNativeUpToDate(s);
    return true;
}

void WithdrawNativeBackBuffer() {
    State& s = state();
    if (!s.lent) return;
    BringBackBufferUpToDate(s);
    s.lent = false;
    s.native = NativeBackBuffer{};
    s.nativeChanged.clear();
}

bool NativeBackBufferLent() {
    return state().lent;
}

std::vector<Rect> TakeNativeChanges() {
    std::vector<Rect> out;
    TakeNativeChanges(&out);
    return out;
}

void TakeNativeChanges(std::vector<Rect>* into) {
    into->clear();
    State& s = state();
    if (!s.lent) return;
    BringNativeUpToDate(s);
    into->swap(s.nativeChanged);
}

const NativeBackBuffer* NativeForCompose() {
    State& s = state();
    if (!s.lent) return nullptr;
    BringNativeUpToDate(s);
    if (s.native.beforeWrite) s.native.beforeWrite();
    return &s.native;
}

void NoteComposedIntoNative(const std::vector<Rect>& rects) {
    State& s = state();
    if (!s.lent || rects.empty()) return;
    s.stale.insert(s.stale.end(), rects.begin(), rects.end());
    BoundWhenMoreThan(&s.stale, kMaxStaleRects);
    s.nativeChanged.insert(s.nativeChanged.end(), rects.begin(), rects.end());
    BoundWhenMoreThan(&s.nativeChanged, kMaxSeparateDamageRects);
    s.back->Restamp();
}

void BlendRowCurrent(Pixel* dst, const Pixel* src, int n, bool trans) {
    BlendRow(dst, src, n, CurrentBlend(), trans);
}

}  // namespace detail

using namespace detail;

// ---- Pictures and off-screens -------------------------------------------------------------

int CreatePictureFromPixels(int w, int h, const std::vector<Pixel>& pixels) {
    if (w <= 0 || h <= 0 || int64_t(w) * h > kMaxImagePixels ||
        pixels.size() != size_t(w) * size_t(h))
        return kNoHandle;
    auto img = std::make_shared<Image>();
    img->w = w;
    img->h = h;
    img->px.assign(pixels.begin(), pixels.end());
    return AddImage(std::move(img));
}

int CreateScreen(int w, int h, bool withAlpha) {
    if (w <= 0 || h <= 0 || int64_t(w) * h > kMaxImagePixels) return kNoHandle;
    try {
        auto img = std::make_shared<Image>();
        img->withAlpha = withAlpha;
        img->target = true;
        State::Resize(*img, w, h);
        return AddImage(std::move(img));
    } catch (const std::bad_alloc&) {
        return kNoHandle;
    }
}

bool ReserveScreenMemory(int handle) {
    std::shared_ptr<Image> img = FindImage(handle);
    if (!img || !img->target || handle == kBackBuffer) return false;
    ReservePages(&img->px);
    return true;
}

bool ReleasePicture(int handle) {
    if (!detail::g_stateAlive) return false;
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.images.find(handle);
    if (it == s.images.end()) return false;
    s.images.erase(it);
    // Drawing must never reach a released off-screen; the back buffer takes over.
    if (s.target == handle) {
        s.target = kBackBuffer;
        s.areaSet = false;
    }
    return true;
}

bool IsPicture(int handle) {
    return handle != kBackBuffer && FindImageQuiet(handle) != nullptr;
}

bool GetPictureSize(int handle, int* w, int* h) {
    std::shared_ptr<Image> img = FindImageQuiet(handle);
    if (!img) return false;
    if (w) *w = img->w;
    if (h) *h = img->h;
    return true;
}

bool ReadPixels(int handle, std::vector<Pixel>* out, int* w, int* h) {
    std::shared_ptr<Image> img = FindImage(handle);
    if (!img || !out) return false;
    out->assign(img->px.begin(), img->px.end());
    if (w) *w = img->w;
    if (h) *h = img->h;
    return true;
}

bool WritePixels(int handle, const std::vector<Pixel>& pixels) {
    std::shared_ptr<Image> img = FindImage(handle);
    if (!img || pixels.size() != img->px.size()) return false;
    std::copy(pixels.begin(), pixels.end(), img->px.begin());
    if (!img->withAlpha)
        for (Pixel& p : img->px) p.a = 255;
    img->TouchAll();
    return true;
}

void SetBackBufferSize(int w, int h) {
    if (w <= 0 || h <= 0 || int64_t(w) * h > kMaxImagePixels) return;
    State& s = state();
    auto back = std::make_shared<Image>();
    back->withAlpha = false;
    back->target = true;
    State::Resize(*back, w, h);
    back->TouchAll();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.back = std::move(back);
    if (s.target == kBackBuffer) s.areaSet = false;
    // The window's picture was the old back buffer's; it lends one of the new size anew.
    s.lent = false;
    s.native = NativeBackBuffer{};
    s.stale.clear();
    s.nativeChanged.clear();
}

void GetBackBufferSize(int* w, int* h) {
    std::shared_ptr<Image> back = FindImageQuiet(kBackBuffer);
    if (w) *w = back->w;
    if (h) *h = back->h;
}

// ---- Draw state -----------------------------------------------------------------------------

bool SetDrawTarget(int handle) {
    std::shared_ptr<Image> img = FindImageQuiet(handle);
    if (!img || !img->target) return false;
    State& s = state();
    s.target = handle;
    s.areaSet = false;
    return true;
}

int GetDrawTarget() {
    return state().target;
}

void SetBlend(BlendMode mode, int level) {
    state().blendMode = mode;
    state().blendLevel = level;
}

void GetBlend(BlendMode* mode, int* level) {
    if (mode) *mode = state().blendMode;
    if (level) *level = state().blendLevel;
}

void SetBrightness(int r, int g, int b) {
    state().brightR = r;
    state().brightG = g;
    state().brightB = b;
}

void GetBrightness(int* r, int* g, int* b) {
    if (r) *r = state().brightR;
    if (g) *g = state().brightG;
    if (b) *b = state().brightB;
}

void SetSampling(int mode) {
    state().sampling = mode == kSampleBilinear ? kSampleBilinear : kSampleNearest;
}
int GetSampling() {
    return state().sampling;
}

void SetDrawArea(int x1, int y1, int x2, int y2) {
    State& s = state();
    s.areaSet = true;
    s.area = Rect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

void ResetDrawArea() {
    state().areaSet = false;
}

bool GetDrawArea(int* x1, int* y1, int* x2, int* y2) {
    const State& s = state();
    if (!s.areaSet) return false;
    *x1 = s.area.x0;
    *y1 = s.area.y0;
    *x2 = s.area.x1;
    *y2 = s.area.y1;
    return true;
}

void ClearDrawTarget() {
    std::shared_ptr<Image> img = FindImageQuiet(state().target);
    if (!img || !img->target) return;
    // The screen shown every frame starts recording its frame here instead.
    if (RecordClear(*img)) return;
    SettleBefore(img.get());
    // Every pixel is set: none need bringing up to date from the window's picture.
    if (img == state().back) state().stale.clear();
    img->TouchAll();
    FillRow(img->px.data(), img->px.size(), Pixel{0, 0, 0, uint8_t(img->withAlpha ? 0 : 255)});
}

}  // namespace gamelib

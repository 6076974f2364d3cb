// Blend-mode and sampling kernels, scalar with SSE2 fast paths that give identical results.
#include "gamelib/CompositorKernels.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__) && !defined(HALVENNE_NO_SIMD)
#include <emmintrin.h>
#define HALVENNE_SSE2 1
// Machines that have AVX2 take eight pixels at a time where it pays; the choice is made when
// the program runs, so the binary still starts on any x86-64.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define HALVENNE_AVX2 1
#endif
#endif

namespace gamelib {
namespace detail {

BlendParams MakeBlendParams(BlendMode mode, int level, int br, int bg, int bb) {
    BlendParams p;
    p.mode = (mode == kBlendAdd || mode == kBlendAlphaX4) ? mode : kBlendAlpha;
    p.level = std::clamp(level, 0, 255);
    auto factor = [&](int b) { return int(Div255(uint32_t(std::clamp(b, 0, 255) * p.level))); };
    p.fr = factor(br);
    p.fg = factor(bg);
    p.fb = factor(bb);
    return p;
}

bool BlendIsNoOp(const BlendParams& p) {
    // Level 0 scales the whole source pixel to nothing in every mode.
    return p.level == 0;
}

void BlendPixel(Pixel* dst, Pixel s, const BlendParams& p, bool trans) {
    if (!trans) s.a = 255;
    Pixel& d = *dst;
    if (p.mode == kBlendAdd) {
        // kBlendAdd: d.rgb = min(1, d.rgb + s.rgb·B·L); d.a = min(1, d.a + s.a·L)
        d.r = uint8_t(std::min<uint32_t>(255, d.r + Div255(s.r * uint32_t(p.fr))));
        d.g = uint8_t(std::min<uint32_t>(255, d.g + Div255(s.g * uint32_t(p.fg))));
        d.b = uint8_t(std::min<uint32_t>(255, d.b + Div255(s.b * uint32_t(p.fb))));
        d.a = uint8_t(std::min<uint32_t>(255, d.a + Div255(s.a * uint32_t(p.level))));
        return;
    }
    uint32_t sr, sg, sb;
    if (p.mode == kBlendAlphaX4) {
        // kBlendAlphaX4: s.rgb' = min(1, s.rgb·B·4L), s.a' = s.a·L, then OVER as in kBlendAlpha.
        sr = std::min<uint32_t>(255, (s.r * uint32_t(p.fr) * 4 + 127) / 255);
        sg = std::min<uint32_t>(255, (s.g * uint32_t(p.fg) * 4 + 127) / 255);
        sb = std::min<uint32_t>(255, (s.b * uint32_t(p.fb) * 4 + 127) / 255);
    } else {
        // kBlendAlpha: s.rgb' = s.rgb·B·L
        sr = Div255(s.r * uint32_t(p.fr));
        sg = Div255(s.g * uint32_t(p.fg));
        sb = Div255(s.b * uint32_t(p.fb));
    }
    // s.a' = s.a·L; d.rgb = s.rgb' + d.rgb·(1 − s.a'); d.a = s.a' + d.a·(1 − s.a')
    const uint32_t sa = Div255(s.a * uint32_t(p.level));
    const uint32_t ia = 255 - sa;
    d.r = uint8_t(std::min<uint32_t>(255, sr + Div255(d.r * ia)));
    d.g = uint8_t(std::min<uint32_t>(255, sg + Div255(d.g * ia)));
    d.b = uint8_t(std::min<uint32_t>(255, sb + Div255(d.b * ia)));
    d.a = uint8_t(std::min<uint32_t>(255, sa + Div255(d.a * ia)));
}

#if HALVENNE_SSE2
namespace {

// Div255 on eight 16-bit lanes holding at most 255 * 255: with t = x + 128,
// (t + (t >> 8)) >> 8 equals (t * 257) >> 16, one high-half multiply.
inline __m128i Div255x8(__m128i x) {
    return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}

inline __m128i BroadcastAlpha(__m128i px16) {
    px16 = _mm_shufflelo_epi16(px16, _MM_SHUFFLE(3, 3, 3, 3));
    return _mm_shufflehi_epi16(px16, _MM_SHUFFLE(3, 3, 3, 3));
}

// Level 255 at full brightness in kBlendAlpha with every source pixel opaque: each pixel simply
// replaces the destination, its alpha forced to 255 (the same result as BlendPixel).
void CopyOpaqueRowSse2(Pixel* dst, const Pixel* src, int n) {
    const __m128i alphaBytes = _mm_set1_epi32(int(0xFF000000u));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_or_si128(s, alphaBytes));
    }
    for (; i < n; ++i) dst[i] = Pixel{src[i].r, src[i].g, src[i].b, 255};
}

// Level 255 at full brightness in kBlendAlpha with the source's own alpha. Pictures are mostly
// whole runs of opaque or empty pixels: sixteen at a time are checked and stored or skipped
// outright, and only mixed groups go through the blend.
void BlendUnscaledRowSse2(Pixel* dst, const Pixel* src, int n) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i c255 = _mm_set1_epi16(255);
    const __m128i alphaBytes = _mm_set1_epi32(int(0xFF000000u));
    auto blend4 = [&](Pixel* d4, __m128i s) {
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(s, zero)) == 0xFFFF) return;
        __m128i* dp = reinterpret_cast<__m128i*>(d4);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alphaBytes), alphaBytes)) ==
            0xFFFF) {
            _mm_storeu_si128(dp, s);
            return;
        }
        const __m128i slo = _mm_unpacklo_epi8(s, zero);
        const __m128i shi = _mm_unpackhi_epi8(s, zero);
        const __m128i d = _mm_loadu_si128(dp);
        __m128i dlo = _mm_unpacklo_epi8(d, zero);
        __m128i dhi = _mm_unpackhi_epi8(d, zero);
        dlo = Div255x8(_mm_mullo_epi16(dlo, _mm_sub_epi16(c255, BroadcastAlpha(slo))));
        dhi = Div255x8(_mm_mullo_epi16(dhi, _mm_sub_epi16(c255, BroadcastAlpha(shi))));
        _mm_storeu_si128(dp, _mm_adds_epu8(s, _mm_packus_epi16(dlo, dhi)));
    };
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const auto* sp = reinterpret_cast<const __m128i*>(src + i);
        const __m128i s0 = _mm_loadu_si128(sp), s1 = _mm_loadu_si128(sp + 1),
                      s2 = _mm_loadu_si128(sp + 2), s3 = _mm_loadu_si128(sp + 3);
        const __m128i all = _mm_and_si128(_mm_and_si128(s0, s1), _mm_and_si128(s2, s3));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(all, alphaBytes), alphaBytes)) ==
            0xFFFF) {
            auto* dp = reinterpret_cast<__m128i*>(dst + i);
            _mm_storeu_si128(dp, s0);
            _mm_storeu_si128(dp + 1, s1);
            _mm_storeu_si128(dp + 2, s2);
            _mm_storeu_si128(dp + 3, s3);
            continue;
        }
        const __m128i any = _mm_or_si128(_mm_or_si128(s0, s1), _mm_or_si128(s2, s3));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(any, zero)) == 0xFFFF) continue;
        blend4(dst + i, s0);
        blend4(dst + i + 4, s1);
        blend4(dst + i + 8, s2);
        blend4(dst + i + 12, s3);
    }
    for (; i + 4 <= n; i += 4)
        blend4(dst + i, _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)));
    const BlendParams plain;
    for (; i < n; ++i) BlendPixel(dst + i, src[i], plain, true);
}

// Four pixels blended from their source words, already scaled (pixels 0 and 1 in slo, 2 and 3
// in shi, four 16-bit channels each, as the byte unpack gives them) onto the destination d, in
// kBlendAlpha or kBlendAdd; `grey` says each pixel's four words are equal, so its alpha need
// not be spread. The same integer steps as BlendPixel.
inline __m128i BlendWordsSse2(__m128i slo, __m128i shi, __m128i d, bool add, bool grey) {
    if (add) return _mm_adds_epu8(d, _mm_packus_epi16(slo, shi));
    const __m128i zero = _mm_setzero_si128();
    const __m128i c255 = _mm_set1_epi16(255);
    const __m128i alo = grey ? slo : BroadcastAlpha(slo), ahi = grey ? shi : BroadcastAlpha(shi);
    __m128i dlo = _mm_unpacklo_epi8(d, zero);
    __m128i dhi = _mm_unpackhi_epi8(d, zero);
    dlo = Div255x8(_mm_mullo_epi16(dlo, _mm_sub_epi16(c255, alo)));
    dhi = Div255x8(_mm_mullo_epi16(dhi, _mm_sub_epi16(c255, ahi)));
    return _mm_adds_epu8(_mm_packus_epi16(slo, shi), _mm_packus_epi16(dlo, dhi));
}

// Four premultiplied source pixels s blended onto four destination pixels d, scaled by the
// factors (B·L per colour channel, L for alpha) where `scale`.
inline __m128i BlendFourSse2(__m128i s, __m128i d, __m128i factors, bool scale, bool add) {
    const __m128i zero = _mm_setzero_si128();
    __m128i slo = _mm_unpacklo_epi8(s, zero);
    __m128i shi = _mm_unpackhi_epi8(s, zero);
    if (scale) {
        slo = Div255x8(_mm_mullo_epi16(slo, factors));
        shi = Div255x8(_mm_mullo_epi16(shi, factors));
    }
    return BlendWordsSse2(slo, shi, d, add, false);
}

// The factors of BlendFourSse2 for two pixels, and whether they scale at all.
inline __m128i FactorsSse2(const BlendParams& p) {
    return _mm_setr_epi16(short(p.fr), short(p.fg), short(p.fb), short(p.level), short(p.fr),
                          short(p.fg), short(p.fb), short(p.level));
}
inline bool Scales(const BlendParams& p) {
    return p.fr != 255 || p.fg != 255 || p.fb != 255 || p.level != 255;
}

// Four pixels at a time for kBlendAlpha and kBlendAdd; the same integer steps as BlendPixel.
void BlendRowSse2(Pixel* dst, const Pixel* src, int n, const BlendParams& p, bool trans) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaBytes = _mm_set1_epi32(int(0xFF000000u));
    const __m128i factors = FactorsSse2(p);
    const bool scale = Scales(p);
    const bool add = p.mode == kBlendAdd;
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        if (!trans) s = _mm_or_si128(s, alphaBytes);
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(s, zero)) == 0xFFFF) continue;
        __m128i* dp = reinterpret_cast<__m128i*>(dst + i);
        _mm_storeu_si128(dp, BlendFourSse2(s, _mm_loadu_si128(dp), factors, scale, add));
    }
    for (; i < n; ++i) BlendPixel(dst + i, src[i], p, trans);
}

// How a mask's draw is worked out, fixed for all its pixels.
struct MaskPlan {
    bool white;  // the colour is white: R·c is c, no multiply
    bool scale;  // the level or brightness scales the source
    bool add;    // kBlendAdd, else kBlendAlpha
    // White at full brightness: every pixel is grey, (m, m, m, m) with m = c·L, so one product
    // a pixel stands for all four.
    bool grey;
};

MaskPlan PlanMask(uint32_t color, const BlendParams& p) {
    MaskPlan plan;
    plan.white = (color & 0xFFFFFFu) == 0xFFFFFFu;
    plan.scale = Scales(p);
    plan.add = p.mode == kBlendAdd;
    plan.grey = plan.white && p.fr == p.level && p.fg == p.level && p.fb == p.level;
    return plan;
}

// BlendMaskRows four pixels at a time; groups of four empty coverages are skipped.
void BlendMaskRowsSse2(Pixel* dst, size_t dstStride, const uint8_t* cov, size_t covStride,
                       const MaskSpan* spans, int h, int x0, int x1, uint32_t color,
                       const BlendParams& p) {
    const MaskPlan plan = PlanMask(color, p);
    const __m128i zero = _mm_setzero_si128();
    const __m128i factors = FactorsSse2(p);
    const short r = short((color >> 16) & 255), g = short((color >> 8) & 255),
                b = short(color & 255);
    const __m128i colour16 = _mm_setr_epi16(r, g, b, 255, r, g, b, 255);
    const __m128i level16 = _mm_set1_epi16(short(p.level));
    for (int row = 0; row < h; ++row, dst += dstStride, cov += covStride) {
        const int a = std::max(x0, spans[row].x0), e = std::min(x1, spans[row].x1);
        int i = a;
        for (; i + 4 <= e; i += 4) {
            uint32_t four;
            std::memcpy(&four, cov + i, 4);
            if (four == 0) continue;
            __m128i c = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(four)), zero);  // c0 .. c3
            if (plan.grey && plan.scale) c = Div255x8(_mm_mullo_epi16(c, level16));
            c = _mm_unpacklo_epi16(c, c);  // c0 c0 c1 c1 c2 c2 c3 c3
            __m128i slo = _mm_unpacklo_epi32(c, c), shi = _mm_unpackhi_epi32(c, c);
            if (!plan.grey) {
                if (!plan.white) {
                    slo = Div255x8(_mm_mullo_epi16(slo, colour16));
                    shi = Div255x8(_mm_mullo_epi16(shi, colour16));
                }
                if (plan.scale) {
                    slo = Div255x8(_mm_mullo_epi16(slo, factors));
                    shi = Div255x8(_mm_mullo_epi16(shi, factors));
                }
            }
            __m128i* dp = reinterpret_cast<__m128i*>(dst + i);
            _mm_storeu_si128(dp,
                             BlendWordsSse2(slo, shi, _mm_loadu_si128(dp), plan.add, plan.grey));
        }
        for (; i < e; ++i)
            if (cov[i] != 0) BlendMaskPixel(dst + i, cov[i], color, p);
    }
}

#if HALVENNE_AVX2
#define HALVENNE_TARGET_AVX2 __attribute__((target("avx2")))

HALVENNE_TARGET_AVX2 inline __m256i Div255x16(__m256i x) {
    return _mm256_mulhi_epu16(_mm256_add_epi16(x, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}

HALVENNE_TARGET_AVX2 inline __m256i BroadcastAlpha16(__m256i px16) {
    px16 = _mm256_shufflelo_epi16(px16, _MM_SHUFFLE(3, 3, 3, 3));
    return _mm256_shufflehi_epi16(px16, _MM_SHUFFLE(3, 3, 3, 3));
}

// Eight pixels of BlendWordsSse2: the same integer steps in every lane. The 256-bit unpack,
// shuffle and pack instructions work within each 128-bit half, so the pixels come back in
// their own places.
HALVENNE_TARGET_AVX2 inline __m256i BlendWordsAvx2(__m256i slo, __m256i shi, __m256i d, bool add,
                                                   bool grey) {
    if (add) return _mm256_adds_epu8(d, _mm256_packus_epi16(slo, shi));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i c255 = _mm256_set1_epi16(255);
    const __m256i alo = grey ? slo : BroadcastAlpha16(slo),
                  ahi = grey ? shi : BroadcastAlpha16(shi);
    __m256i dlo = _mm256_unpacklo_epi8(d, zero);
    __m256i dhi = _mm256_unpackhi_epi8(d, zero);
    dlo = Div255x16(_mm256_mullo_epi16(dlo, _mm256_sub_epi16(c255, alo)));
    dhi = Div255x16(_mm256_mullo_epi16(dhi, _mm256_sub_epi16(c255, ahi)));
    return _mm256_adds_epu8(_mm256_packus_epi16(slo, shi), _mm256_packus_epi16(dlo, dhi));
}

// Eight pixels of BlendFourSse2.
HALVENNE_TARGET_AVX2 inline __m256i BlendEightAvx2(__m256i s, __m256i d, __m256i factors,
                                                   bool scale, bool add) {
    const __m256i zero = _mm256_setzero_si256();
    __m256i slo = _mm256_unpacklo_epi8(s, zero);
    __m256i shi = _mm256_unpackhi_epi8(s, zero);
    if (scale) {
        slo = Div255x16(_mm256_mullo_epi16(slo, factors));
        shi = Div255x16(_mm256_mullo_epi16(shi, factors));
    }
    return BlendWordsAvx2(slo, shi, d, add, false);
}

// Modes 17 and 18 eight pixels at a time, over h rows; the last one to seven pixels of a row
// go through masked loads and stores, so no pixel falls back to the narrower kernels.
HALVENNE_TARGET_AVX2 void BlendRectAvx2(Pixel* dst, size_t dstStride, const Pixel* src,
                                        size_t srcStride, int n, int h, const BlendParams& p,
                                        bool trans) {
    const __m256i alphaBytes = _mm256_set1_epi32(int(0xFF000000u));
    const __m256i factors = _mm256_setr_epi16(
        short(p.fr), short(p.fg), short(p.fb), short(p.level), short(p.fr), short(p.fg),
        short(p.fb), short(p.level), short(p.fr), short(p.fg), short(p.fb), short(p.level),
        short(p.fr), short(p.fg), short(p.fb), short(p.level));
    const bool scale = p.fr != 255 || p.fg != 255 || p.fb != 255 || p.level != 255;
    const bool add = p.mode == kBlendAdd;
    const int whole = n & ~7;
    // Lane k of the last group takes part while k < the pixels left.
    const __m256i tail =
        _mm256_cmpgt_epi32(_mm256_set1_epi32(n - whole), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    for (int row = 0; row < h; ++row, dst += dstStride, src += srcStride) {
        for (int i = 0; i < whole; i += 8) {
            __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
            if (!trans) s = _mm256_or_si256(s, alphaBytes);
            if (_mm256_testz_si256(s, s)) continue;
            __m256i* dp = reinterpret_cast<__m256i*>(dst + i);
            _mm256_storeu_si256(dp, BlendEightAvx2(s, _mm256_loadu_si256(dp), factors, scale, add));
        }
        if (whole == n) continue;
        auto* sp = reinterpret_cast<const int*>(src + whole);
        auto* dp = reinterpret_cast<int*>(dst + whole);
        __m256i s = _mm256_maskload_epi32(sp, tail);
        if (!trans) s = _mm256_or_si256(s, alphaBytes);
        _mm256_maskstore_epi32(
            dp, tail, BlendEightAvx2(s, _mm256_maskload_epi32(dp, tail), factors, scale, add));
    }
}

// Byte shuffles that spread the coverages (or grey levels) of a 128-bit quarter's pixels into
// the source words the blend takes: of its first two pixels, then of its next two. Quarter k
// takes pixels 4k to 4k + 3 of the sixteen bytes every quarter holds; 0x80 makes a zero byte.
alignas(64) const uint8_t kSpreadLow[64] = {
    0, 128, 0, 128, 0,  128, 0,  128, 1,  128, 1,  128, 1,  128, 1,  128, 4,  128, 4,  128, 4, 128,
    4, 128, 5, 128, 5,  128, 5,  128, 5,  128, 8,  128, 8,  128, 8,  128, 8,  128, 9,  128, 9, 128,
    9, 128, 9, 128, 12, 128, 12, 128, 12, 128, 12, 128, 13, 128, 13, 128, 13, 128, 13, 128};
alignas(64) const uint8_t kSpreadHigh[64] = {
    2,  128, 2,  128, 2,  128, 2,  128, 3,  128, 3,  128, 3,  128, 3,  128,
    6,  128, 6,  128, 6,  128, 6,  128, 7,  128, 7,  128, 7,  128, 7,  128,
    10, 128, 10, 128, 10, 128, 10, 128, 11, 128, 11, 128, 11, 128, 11, 128,
    14, 128, 14, 128, 14, 128, 14, 128, 15, 128, 15, 128, 15, 128, 15, 128};

// Eight grey levels m = c·L (or the coverages themselves) from eight coverages, as bytes.
HALVENNE_TARGET_AVX2 inline __m128i GreyLevels(__m128i eight, __m128i level16, bool scale) {
    if (!scale) return eight;
    const __m128i words = _mm_unpacklo_epi8(eight, _mm_setzero_si128());
    return _mm_packus_epi16(Div255x8(_mm_mullo_epi16(words, level16)), _mm_setzero_si128());
}

// Eight pixels of a mask's draw blended onto d from their coverages.
HALVENNE_TARGET_AVX2 inline __m256i MaskEightAvx2(uint64_t eight, __m256i d, const MaskPlan& plan,
                                                  __m256i factors, __m256i colour16,
                                                  __m128i level16, __m256i spreadLow,
                                                  __m256i spreadHigh) {
    __m128i c = _mm_cvtsi64_si128(int64_t(eight));
    if (plan.grey) c = GreyLevels(c, level16, plan.scale);
    const __m256i all = _mm256_broadcastq_epi64(c);
    __m256i slo = _mm256_shuffle_epi8(all, spreadLow);
    __m256i shi = _mm256_shuffle_epi8(all, spreadHigh);
    if (!plan.grey) {
        if (!plan.white) {
            slo = Div255x16(_mm256_mullo_epi16(slo, colour16));
            shi = Div255x16(_mm256_mullo_epi16(shi, colour16));
        }
        if (plan.scale) {
            slo = Div255x16(_mm256_mullo_epi16(slo, factors));
            shi = Div255x16(_mm256_mullo_epi16(shi, factors));
        }
    }
    return BlendWordsAvx2(slo, shi, d, plan.add, plan.grey);
}

// BlendMaskRows eight pixels at a time, the last one to seven through masked loads and stores.
HALVENNE_TARGET_AVX2 void BlendMaskRowsAvx2(Pixel* dst, size_t dstStride, const uint8_t* cov,
                                            size_t covStride, const MaskSpan* spans, int h, int x0,
                                            int x1, uint32_t color, const BlendParams& p) {
    const MaskPlan plan = PlanMask(color, p);
    const __m256i factors = _mm256_setr_epi16(
        short(p.fr), short(p.fg), short(p.fb), short(p.level), short(p.fr), short(p.fg),
        short(p.fb), short(p.level), short(p.fr), short(p.fg), short(p.fb), short(p.level),
        short(p.fr), short(p.fg), short(p.fb), short(p.level));
    const short r = short((color >> 16) & 255), g = short((color >> 8) & 255),
                b = short(color & 255);
    const __m256i colour16 =
        _mm256_setr_epi16(r, g, b, 255, r, g, b, 255, r, g, b, 255, r, g, b, 255);
    const __m128i level16 = _mm_set1_epi16(short(p.level));
    // Pixels 0-3 in the low half, 4-7 in the high one: the quarters' shuffles of the 512-bit
    // tables, the high half's taking bytes 4 to 7.
    const __m256i spreadLow = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kSpreadLow));
    const __m256i spreadHigh = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kSpreadHigh));
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    for (int row = 0; row < h; ++row, dst += dstStride, cov += covStride) {
        const int a = std::max(x0, spans[row].x0), e = std::min(x1, spans[row].x1);
        int i = a;
        for (; i + 8 <= e; i += 8) {
            uint64_t eight;
            std::memcpy(&eight, cov + i, 8);
            if (eight == 0) continue;
            __m256i* dp = reinterpret_cast<__m256i*>(dst + i);
            _mm256_storeu_si256(dp, MaskEightAvx2(eight, _mm256_loadu_si256(dp), plan, factors,
                                                  colour16, level16, spreadLow, spreadHigh));
        }
        if (i >= e) continue;
        uint64_t eight = 0;
        for (int k = 0; k < e - i; ++k) eight |= uint64_t(cov[i + k]) << (8 * k);
        if (eight == 0) continue;
        const __m256i tail = _mm256_cmpgt_epi32(_mm256_set1_epi32(e - i), lanes);
        auto* dp = reinterpret_cast<int*>(dst + i);
        _mm256_maskstore_epi32(dp, tail,
                               MaskEightAvx2(eight, _mm256_maskload_epi32(dp, tail), plan, factors,
                                             colour16, level16, spreadLow, spreadHigh));
    }
}

#define HALVENNE_TARGET_AVX512 __attribute__((target("avx512f,avx512bw,avx512vl")))

HALVENNE_TARGET_AVX512 inline __m512i Div255x32(__m512i x) {
    return _mm512_mulhi_epu16(_mm512_add_epi16(x, _mm512_set1_epi16(128)), _mm512_set1_epi16(257));
}

HALVENNE_TARGET_AVX512 inline __m512i BroadcastAlpha32(__m512i v) {
    return _mm512_shufflehi_epi16(_mm512_shufflelo_epi16(v, _MM_SHUFFLE(3, 3, 3, 3)),
                                  _MM_SHUFFLE(3, 3, 3, 3));
}

// Sixteen pixels of BlendWordsSse2, each 128-bit quarter on its own as in BlendWordsAvx2.
HALVENNE_TARGET_AVX512 inline __m512i BlendWordsAvx512(__m512i slo, __m512i shi, __m512i d,
                                                       bool add, bool grey) {
    if (add) return _mm512_adds_epu8(d, _mm512_packus_epi16(slo, shi));
    const __m512i zero = _mm512_setzero_si512();
    const __m512i c255 = _mm512_set1_epi16(255);
    const __m512i alo = grey ? slo : BroadcastAlpha32(slo),
                  ahi = grey ? shi : BroadcastAlpha32(shi);
    __m512i dlo = _mm512_unpacklo_epi8(d, zero);
    __m512i dhi = _mm512_unpackhi_epi8(d, zero);
    dlo = Div255x32(_mm512_mullo_epi16(dlo, _mm512_sub_epi16(c255, alo)));
    dhi = Div255x32(_mm512_mullo_epi16(dhi, _mm512_sub_epi16(c255, ahi)));
    return _mm512_adds_epu8(_mm512_packus_epi16(slo, shi), _mm512_packus_epi16(dlo, dhi));
}

// Sixteen pixels of BlendFourSse2.
HALVENNE_TARGET_AVX512 inline __m512i BlendSixteenAvx512(__m512i s, __m512i d, __m512i factors,
                                                         bool scale, bool add) {
    const __m512i zero = _mm512_setzero_si512();
    __m512i slo = _mm512_unpacklo_epi8(s, zero);
    __m512i shi = _mm512_unpackhi_epi8(s, zero);
    if (scale) {
        slo = Div255x32(_mm512_mullo_epi16(slo, factors));
        shi = Div255x32(_mm512_mullo_epi16(shi, factors));
    }
    return BlendWordsAvx512(slo, shi, d, add, false);
}

// BlendRectAvx2 sixteen pixels at a time, the last of each row through a lane mask.
HALVENNE_TARGET_AVX512 void BlendRectAvx512(Pixel* dst, size_t dstStride, const Pixel* src,
                                            size_t srcStride, int n, int h, const BlendParams& p,
                                            bool trans) {
    const __m512i alphaBytes = _mm512_set1_epi32(int(0xFF000000u));
    const __m512i factors = _mm512_set1_epi64(
        int64_t(uint64_t(uint16_t(p.fr)) | uint64_t(uint16_t(p.fg)) << 16 |
                uint64_t(uint16_t(p.fb)) << 32 | uint64_t(uint16_t(p.level)) << 48));
    const bool scale = p.fr != 255 || p.fg != 255 || p.fb != 255 || p.level != 255;
    const bool add = p.mode == kBlendAdd;
    for (int row = 0; row < h; ++row, dst += dstStride, src += srcStride) {
        for (int i = 0; i < n; i += 16) {
            const __mmask16 lanes =
                n - i >= 16 ? __mmask16(0xFFFF) : __mmask16((1u << (n - i)) - 1);
            __m512i s = _mm512_maskz_loadu_epi32(lanes, src + i);
            if (!trans) s = _mm512_or_si512(s, alphaBytes);
            if (_mm512_test_epi32_mask(s, s) == 0) continue;
            const __m512i d = _mm512_maskz_loadu_epi32(lanes, dst + i);
            _mm512_mask_storeu_epi32(dst + i, lanes, BlendSixteenAvx512(s, d, factors, scale, add));
        }
    }
}

// BlendMaskRows sixteen pixels at a time, the last of each row through a lane mask.
HALVENNE_TARGET_AVX512 void BlendMaskRowsAvx512(Pixel* dst, size_t dstStride, const uint8_t* cov,
                                                size_t covStride, const MaskSpan* spans, int h,
                                                int x0, int x1, uint32_t color,
                                                const BlendParams& p) {
    const MaskPlan plan = PlanMask(color, p);
    const __m512i factors = _mm512_set1_epi64(
        int64_t(uint64_t(uint16_t(p.fr)) | uint64_t(uint16_t(p.fg)) << 16 |
                uint64_t(uint16_t(p.fb)) << 32 | uint64_t(uint16_t(p.level)) << 48));
    const __m512i colour16 =
        _mm512_set1_epi64(int64_t(((color >> 16) & 255) | uint64_t((color >> 8) & 255) << 16 |
                                  uint64_t(color & 255) << 32 | uint64_t(255) << 48));
    const __m256i level16 = _mm256_set1_epi16(short(p.level));
    const __m512i spreadLow = _mm512_load_si512(kSpreadLow);
    const __m512i spreadHigh = _mm512_load_si512(kSpreadHigh);
    for (int row = 0; row < h; ++row, dst += dstStride, cov += covStride) {
        const int a = std::max(x0, spans[row].x0), e = std::min(x1, spans[row].x1);
        for (int i = a; i < e; i += 16) {
            const __mmask16 lanes =
                e - i >= 16 ? __mmask16(0xFFFF) : __mmask16((1u << (e - i)) - 1);
            __m128i c = _mm_maskz_loadu_epi8(lanes, cov + i);
            if (_mm_test_epi8_mask(c, c) == 0) continue;
            if (plan.grey && plan.scale)
                c = _mm256_maskz_cvtepi16_epi8(
                    __mmask16(0xFFFF),
                    Div255x16(_mm256_mullo_epi16(_mm256_cvtepu8_epi16(c), level16)));
            // The merging form: the plain broadcast leaves GCC thinking a register is read unset.
            const __m512i all =
                _mm512_mask_broadcast_i32x4(_mm512_setzero_si512(), __mmask16(0xFFFF), c);
            __m512i slo = _mm512_shuffle_epi8(all, spreadLow);
            __m512i shi = _mm512_shuffle_epi8(all, spreadHigh);
            if (!plan.grey) {
                if (!plan.white) {
                    slo = Div255x32(_mm512_mullo_epi16(slo, colour16));
                    shi = Div255x32(_mm512_mullo_epi16(shi, colour16));
                }
                if (plan.scale) {
                    slo = Div255x32(_mm512_mullo_epi16(slo, factors));
                    shi = Div255x32(_mm512_mullo_epi16(shi, factors));
                }
            }
            const __m512i d = _mm512_maskz_loadu_epi32(lanes, dst + i);
            _mm512_mask_storeu_epi32(dst + i, lanes,
                                     BlendWordsAvx512(slo, shi, d, plan.add, plan.grey));
        }
    }
}

#endif

// One bilinear sample from four texels with weights tx, ty (0..255); the same integer steps
// as the scalar path in SampleRow.
inline Pixel Bilinear4(const uint8_t* p00, const uint8_t* p10, const uint8_t* p01,
                       const uint8_t* p11, uint32_t tx, uint32_t ty) {
    auto load = [](const uint8_t* p) {
        int v;
        std::memcpy(&v, p, 4);
        return _mm_cvtsi32_si128(v);
    };
    const __m128i zero = _mm_setzero_si128();
    const __m128i top = _mm_unpacklo_epi8(_mm_unpacklo_epi32(load(p00), load(p10)), zero);
    const __m128i bottom = _mm_unpacklo_epi8(_mm_unpacklo_epi32(load(p01), load(p11)), zero);
    // Lanes 0-3 the left column, 4-7 the right one: c = (top·(256 − ty) + bottom·ty) / 2.
    __m128i col = _mm_add_epi16(_mm_mullo_epi16(top, _mm_set1_epi16(short(256 - ty))),
                                _mm_mullo_epi16(bottom, _mm_set1_epi16(short(ty))));
    col = _mm_srli_epi16(col, 1);
    const __m128i pairs = _mm_unpacklo_epi16(col, _mm_unpackhi_epi64(col, col));
    __m128i sum = _mm_madd_epi16(pairs, _mm_set1_epi32(int((tx << 16) | (256 - tx))));
    sum = _mm_srli_epi32(_mm_add_epi32(sum, _mm_set1_epi32(16384)), 15);
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(sum, sum), zero);
    const uint32_t v = uint32_t(_mm_cvtsi128_si32(bytes));
    return Pixel{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}

}  // namespace
#endif

namespace {
// The widest kernels allowed; the machine's own widest by default.
KernelWidth g_widestAllowed = KernelWidth::kAvx512;
}  // namespace

KernelWidth WidestKernel() {
#if HALVENNE_AVX2
    static const KernelWidth machine = __builtin_cpu_supports("avx512f") &&
                                               __builtin_cpu_supports("avx512bw") &&
                                               __builtin_cpu_supports("avx512vl")
                                           ? KernelWidth::kAvx512
                                       : __builtin_cpu_supports("avx2") ? KernelWidth::kAvx2
                                                                        : KernelWidth::kSse2;
    return std::min(machine, g_widestAllowed);
#else
    return KernelWidth::kSse2;
#endif
}

void LimitKernelWidth(KernelWidth widest) {
    g_widestAllowed = widest;
}

void BlendRect(Pixel* dst, size_t dstStride, const Pixel* src, size_t srcStride, int n, int h,
               const BlendParams& p, bool trans) {
    if (n <= 0 || h <= 0 || BlendIsNoOp(p)) return;
    // The common draw: kBlendAlpha at level 255 and full brightness leaves the source unscaled.
    const bool unscaled =
        p.mode == kBlendAlpha && p.level == 255 && p.fr == 255 && p.fg == 255 && p.fb == 255;
#if HALVENNE_SSE2
    if (unscaled) {
        for (int row = 0; row < h; ++row, dst += dstStride, src += srcStride) {
            if (trans)
                BlendUnscaledRowSse2(dst, src, n);
            else
                CopyOpaqueRowSse2(dst, src, n);
        }
        return;
    }
    if (p.mode != kBlendAlphaX4) {
        switch (WidestKernel()) {
#if HALVENNE_AVX2
            case KernelWidth::kAvx512:
                BlendRectAvx512(dst, dstStride, src, srcStride, n, h, p, trans);
                return;
            case KernelWidth::kAvx2:
                BlendRectAvx2(dst, dstStride, src, srcStride, n, h, p, trans);
                return;
#endif
            default:
                for (int row = 0; row < h; ++row, dst += dstStride, src += srcStride)
                    BlendRowSse2(dst, src, n, p, trans);
                return;
        }
    }
#endif
    for (int row = 0; row < h; ++row, dst += dstStride, src += srcStride) {
        if (unscaled && !trans) {
            for (int i = 0; i < n; ++i) dst[i] = Pixel{src[i].r, src[i].g, src[i].b, 255};
            continue;
        }
        for (int i = 0; i < n; ++i) BlendPixel(dst + i, src[i], p, trans);
    }
}

void BlendMaskPixel(Pixel* dst, uint8_t c, uint32_t color, const BlendParams& p) {
    const Pixel s{uint8_t(Div255(((color >> 16) & 255) * uint32_t(c))),
                  uint8_t(Div255(((color >> 8) & 255) * uint32_t(c))),
                  uint8_t(Div255((color & 255) * uint32_t(c))), c};
    BlendPixel(dst, s, p, true);
}

void BlendMaskRows(Pixel* dst, size_t dstStride, const uint8_t* cov, size_t covStride,
                   const MaskSpan* spans, int h, int x0, int x1, uint32_t color,
                   const BlendParams& p) {
    if (h <= 0 || x0 >= x1 || BlendIsNoOp(p)) return;
#if HALVENNE_SSE2
    if (p.mode != kBlendAlphaX4) {
        switch (WidestKernel()) {
#if HALVENNE_AVX2
            case KernelWidth::kAvx512:
                BlendMaskRowsAvx512(dst, dstStride, cov, covStride, spans, h, x0, x1, color, p);
                return;
            case KernelWidth::kAvx2:
                BlendMaskRowsAvx2(dst, dstStride, cov, covStride, spans, h, x0, x1, color, p);
                return;
#endif
            default:
                BlendMaskRowsSse2(dst, dstStride, cov, covStride, spans, h, x0, x1, color, p);
                return;
        }
    }
#endif
    for (int row = 0; row < h; ++row, dst += dstStride, cov += covStride) {
        const int a = std::max(x0, spans[row].x0), e = std::min(x1, spans[row].x1);
        for (int i = a; i < e; ++i)
            if (cov[i] != 0) BlendMaskPixel(dst + i, cov[i], color, p);
    }
}

void BlendMaskRow(Pixel* dst, const uint8_t* cov, int n, uint32_t color, const BlendParams& p) {
    const MaskSpan whole{0, n};
    BlendMaskRows(dst, 0, cov, 0, &whole, 1, 0, n, color, p);
}

void FillRow(Pixel* dst, size_t n, Pixel value) {
    uint32_t word;
    std::memcpy(&word, &value, sizeof word);
    if (word == 0) {  // transparent black: all zero bytes
        std::memset(static_cast<void*>(dst), 0, n * sizeof(Pixel));
        return;
    }
    size_t i = 0;
#if HALVENNE_SSE2
    const __m128i four = _mm_set1_epi32(int(word));
    for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), four);
#endif
    for (; i < n; ++i) dst[i] = value;
}

bool CopyChangedPixels(Pixel* dst, const Pixel* src, int n, int* lo, int* hi) {
    int first = n, last = 0, i = 0;
#if HALVENNE_SSE2
    // Four pixels at a time: compared, and stored only when any of them differs.
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        __m128i* dp = reinterpret_cast<__m128i*>(dst + i);
        const int same = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(s, _mm_loadu_si128(dp))));
        if (same == 0xF) continue;
        _mm_storeu_si128(dp, s);
        // Bit k is set where pixel i + k was equal.
        const unsigned differ = unsigned(~same) & 0xFu;
        if (first == n) first = i + __builtin_ctz(differ);
        last = i + 32 - __builtin_clz(differ);
    }
#endif
    for (; i < n; ++i) {
        if (dst[i] == src[i]) continue;
        dst[i] = src[i];
        first = std::min(first, i);
        last = i + 1;
    }
    if (first >= last) return false;
    *lo = first;
    *hi = last;
    return true;
}

#if HALVENNE_AVX2
namespace {

// Eight words of ConvertChangedPixels from word i on; *lo and *hi grow to hold those that
// differed (*lo still n while none has).
HALVENNE_TARGET_AVX2 inline void ConvertEightAvx2(uint32_t* out, const Pixel* in, int i, int n,
                                                  int* lo, int* hi) {
    // R and B swap places in every word; alpha becomes 255.
    const __m256i swap = _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15, 2,
                                          1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
    const __m256i opaque = _mm256_set1_epi32(int(0xFF000000u));
    const __m256i v = _mm256_or_si256(
        _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i)), swap),
        opaque);
    __m256i* op = reinterpret_cast<__m256i*>(out + i);
    const unsigned same = unsigned(
        _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(v, _mm256_loadu_si256(op)))));
    if (same == 0xFFu) return;
    _mm256_storeu_si256(op, v);
    const unsigned differ = ~same & 0xFFu;
    if (*lo == n) *lo = i + __builtin_ctz(differ);
    *hi = i + 32 - __builtin_clz(differ);
}

// ConvertChangedPixels eight words at a time.
HALVENNE_TARGET_AVX2 void ConvertChangedAvx2(uint32_t* out, const Pixel* in, int n, int* first,
                                             int* last, int* done) {
    int lo = n, hi = 0, i = 0;
    for (; i + 8 <= n; i += 8) ConvertEightAvx2(out, in, i, n, &lo, &hi);
    // The last few words as the last eight: those converted already are equal by now, so they
    // neither change nor count, and the row needs no narrower pass.
    if (i < n && n >= 8) {
        ConvertEightAvx2(out, in, n - 8, n, &lo, &hi);
        i = n;
    }
    if (lo < n) {
        *first = lo;
        *last = hi;
    }
    *done = i;
}

}  // namespace
#endif

bool ConvertChangedPixels(uint32_t* out, const Pixel* in, int n, int* lo, int* hi) {
    int first = n, last = 0, i = 0;
#if HALVENNE_AVX2
    if (WidestKernel() >= KernelWidth::kAvx2) ConvertChangedAvx2(out, in, n, &first, &last, &i);
#endif
#if HALVENNE_SSE2
    // Four words at a time, converted and compared in registers, stored only when any differs.
    const __m128i green = _mm_set1_epi32(0x0000FF00), low = _mm_set1_epi32(0xFF),
                  opaque = _mm_set1_epi32(int(0xFF000000u));
    for (; i + 4 <= n; i += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i v = _mm_or_si128(_mm_or_si128(_mm_and_si128(p, green), opaque),
                                       _mm_or_si128(_mm_slli_epi32(_mm_and_si128(p, low), 16),
                                                    _mm_and_si128(_mm_srli_epi32(p, 16), low)));
        __m128i* op = reinterpret_cast<__m128i*>(out + i);
        const int same = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(v, _mm_loadu_si128(op))));
        if (same == 0xF) continue;
        _mm_storeu_si128(op, v);
        const unsigned differ = unsigned(~same) & 0xFu;
        if (first == n) first = i + __builtin_ctz(differ);
        last = i + 32 - __builtin_clz(differ);
    }
#endif
    for (; i < n; ++i) {
        const uint32_t v =
            0xFF000000u | uint32_t(in[i].r) << 16 | uint32_t(in[i].g) << 8 | uint32_t(in[i].b);
        if (out[i] == v) continue;
        out[i] = v;
        first = std::min(first, i);
        last = i + 1;
    }
    if (first >= last) return false;
    *lo = first;
    *hi = last;
    return true;
}

void BlendRow(Pixel* dst, const Pixel* src, int n, const BlendParams& p, bool trans) {
    BlendRect(dst, 0, src, 0, n, 1, p, trans);
}

void SampleRow(const Pixel* src, int stride, const SampleClamp& c, bool bilinear, int64_t u,
               int64_t v, int64_t du, int64_t dv, int n, Pixel* out) {
    if (!bilinear) {
        for (int i = 0; i < n; ++i, u += du, v += dv) {
            const int x = int(std::clamp<int64_t>(u >> 32, c.x0, c.x1 - 1));
            const int y = int(std::clamp<int64_t>(v >> 32, c.y0, c.y1 - 1));
            out[i] = src[size_t(y) * size_t(stride) + size_t(x)];
        }
        return;
    }
    // Texel centres sit at +0.5: shift by half a texel, then split into index and weight.
    const int64_t half = int64_t(1) << 31;
    u -= half;
    v -= half;
    for (int i = 0; i < n; ++i, u += du, v += dv) {
        const int64_t iu = u >> 32, iv = v >> 32;
        const uint32_t tx = uint32_t((u >> 24) & 255), ty = uint32_t((v >> 24) & 255);
        const int x0 = int(std::clamp<int64_t>(iu, c.x0, c.x1 - 1));
        const int x1 = int(std::clamp<int64_t>(iu + 1, c.x0, c.x1 - 1));
        const int y0 = int(std::clamp<int64_t>(iv, c.y0, c.y1 - 1));
        const int y1 = int(std::clamp<int64_t>(iv + 1, c.y0, c.y1 - 1));
        const auto* p00 = reinterpret_cast<const uint8_t*>(src + size_t(y0) * size_t(stride) + x0);
        const auto* p10 = reinterpret_cast<const uint8_t*>(src + size_t(y0) * size_t(stride) + x1);
        const auto* p01 = reinterpret_cast<const uint8_t*>(src + size_t(y1) * size_t(stride) + x0);
        const auto* p11 = reinterpret_cast<const uint8_t*>(src + size_t(y1) * size_t(stride) + x1);
#if HALVENNE_SSE2
        out[i] = Bilinear4(p00, p10, p01, p11, tx, ty);
#else
        auto* o = reinterpret_cast<uint8_t*>(out + i);
        for (int k = 0; k < 4; ++k) {
            // Vertical first in 8.8 fixed point, halved so the horizontal step fits signed
            // 16-bit multiplies, then rounded back to 8 bits.
            const uint32_t left = (p00[k] * (256 - ty) + p01[k] * ty) >> 1;
            const uint32_t right = (p10[k] * (256 - ty) + p11[k] * ty) >> 1;
            o[k] = uint8_t((left * (256 - tx) + right * tx + 16384) >> 15);
        }
#endif
    }
}

}  // namespace detail
}  // namespace gamelib

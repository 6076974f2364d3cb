// Builds small WAV and Ogg Vorbis files in memory for the sound tests and the sound benchmark.
#pragma once

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace soundfixtures {

namespace fixturedetail {

inline void Put32(std::string* s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s->push_back(char((v >> (8 * i)) & 0xFF));
}
inline void Put16(std::string* s, uint16_t v) {
    s->push_back(char(v & 0xFF));
    s->push_back(char(v >> 8));
}

}  // namespace fixturedetail

// Interleaved 16-bit frames of a sine tone (the same on every channel).
inline std::vector<int16_t> Tone(int64_t frames, int channels, int rate, double hz,
                                 double amplitude) {
    std::vector<int16_t> out(size_t(frames * channels));
    for (int64_t i = 0; i < frames; ++i) {
        const double v = amplitude * 32767.0 * std::sin(2.0 * M_PI * hz * double(i) / rate);
        for (int c = 0; c < channels; ++c) out[size_t(i * channels + c)] = int16_t(std::lround(v));
    }
    return out;
}

// A canonical PCM WAV file. With 8 bits the samples' high bytes are stored, unsigned.
inline std::string MakeWav(const std::vector<int16_t>& samples, int channels, int rate,
                           int bits = 16) {
    const uint32_t dataBytes = uint32_t(samples.size() * (bits / 8));
    std::string s = "RIFF";
    fixturedetail::Put32(&s, 36 + dataBytes);
    s += "WAVEfmt ";
    fixturedetail::Put32(&s, 16);
    fixturedetail::Put16(&s, 1);
    fixturedetail::Put16(&s, uint16_t(channels));
    fixturedetail::Put32(&s, uint32_t(rate));
    fixturedetail::Put32(&s, uint32_t(rate * channels * bits / 8));
    fixturedetail::Put16(&s, uint16_t(channels * bits / 8));
    fixturedetail::Put16(&s, uint16_t(bits));
    s += "data";
    fixturedetail::Put32(&s, dataBytes);
    for (int16_t v : samples) {
        if (bits == 8)
            s.push_back(char(uint8_t((v >> 8) + 128)));
        else
            fixturedetail::Put16(&s, uint16_t(v));
    }
    return s;
}

// An Ogg Vorbis file of the samples, encoded at the given VBR quality (-0.1..1).
inline std::string MakeOgg(const std::vector<int16_t>& samples, int channels, int rate,
                           float quality = 0.6f) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) std::abort();
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 12345);
    std::string out;
    ogg_page og;
    auto writePage = [&out](const ogg_page& page) {
        out.append(reinterpret_cast<const char*>(page.header), size_t(page.header_len));
        out.append(reinterpret_cast<const char*>(page.body), size_t(page.body_len));
    };
    {
        ogg_packet header, comment, code;
        vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
        ogg_stream_packetin(&os, &header);
        ogg_stream_packetin(&os, &comment);
        ogg_stream_packetin(&os, &code);
        while (ogg_stream_flush(&os, &og) != 0) writePage(og);
    }
    const size_t frames = samples.size() / size_t(channels);
    size_t at = 0;
    bool eos = false;
    while (!eos) {
        const size_t n = std::min<size_t>(4096, frames - at);
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, int(n));
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = samples[(at + i) * size_t(channels) + size_t(c)] / 32768.0f;
            vorbis_analysis_wrote(&vd, int(n));
            at += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (!eos && ogg_stream_pageout(&os, &og) != 0) {
                    writePage(og);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

}  // namespace soundfixtures

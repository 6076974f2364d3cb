// Writes WAV headers by hand and drives libvorbisenc for the music.
#include "AudioFiles.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstring>

#include "Synth.h"

namespace datagen {

namespace {
// Writes the value little-endian, low byte first, as RIFF fields need: 0x00010203 becomes the
// bytes 03 02 01 00.
void Put32(std::string* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out->push_back(char((v >> (8 * i)) & 255));
}
void Put16(std::string* out, uint16_t v) {
    out->push_back(char(v & 255));
    out->push_back(char(v >> 8));
}
// Copies a page's header and then its body into the output as soon as it is produced, because the
// page points into buffers the stream reuses on its next pageout or flush.
void AppendPage(std::string* out, const ogg_page& page) {
    out->append(reinterpret_cast<const char*>(page.header), size_t(page.header_len));
    out->append(reinterpret_cast<const char*>(page.body), size_t(page.body_len));
}
}  // namespace

// Each 16-bit sample takes 2 bytes after a 44-byte header: 1000 samples give 2000 data bytes, a
// RIFF size of 2036 (everything after the first 8 bytes) and a 2044-byte file.
std::string EncodeWav(const std::vector<int16_t>& samples) {
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    Put32(&out, 36 + dataBytes);
    out += "WAVEfmt ";
    Put32(&out, 16);
    Put16(&out, 1);  // PCM
    Put16(&out, 1);  // mono
    Put32(&out, kSampleRate);
    // The byte rate is the sample rate times 2 bytes for one 16-bit channel, and the block
    // alignment that follows is likewise 2.
    Put32(&out, kSampleRate * 2);
    Put16(&out, 2);
    Put16(&out, 16);
    out += "data";
    Put32(&out, dataBytes);
    for (int16_t s : samples) Put16(&out, uint16_t(s));
    return out;
}

std::string EncodeOgg(const std::vector<float>& samples, const std::string& title) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    // Asks for variable bitrate at quality 0.3. If setup fails, the info is released and an empty
    // string comes back.
    if (vorbis_encode_init_vbr(&vi, 1, kSampleRate, 0.3f) != 0) {
        vorbis_info_clear(&vi);
        return {};
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "TITLE", title.c_str());

    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x48616c76);  // fixed serial keeps runs byte-identical

    std::string out;
    ogg_packet header, comment, code;
    // The three header packets are flushed onto pages of their own before any audio is queued, so
    // the audio starts on a fresh page.
    vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comment);
    ogg_stream_packetin(&os, &code);
    ogg_page page;
    while (ogg_stream_flush(&os, &page) != 0) AppendPage(&out, page);

    // Takes every block the encoder has ready, passes it through the bitrate manager, and queues
    // the resulting packets. Pages are emitted only once they are full.
    auto drain = [&]() {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page) != 0) AppendPage(&out, page);
            }
        }
    };
    const size_t kChunk = 4096;
    // Feeds the samples in 4096-sample pieces, so 10000 samples go in as 4096, 4096 and 1808. Only
    // channel 0 is filled because the stream is mono.
    for (size_t at = 0; at < samples.size(); at += kChunk) {
        size_t n = std::min(kChunk, samples.size() - at);
        float** buffer = vorbis_analysis_buffer(&vd, int(n));
        std::memcpy(buffer[0], samples.data() + at, n * sizeof(float));
        vorbis_analysis_wrote(&vd, int(n));
        drain();
    }
    // Writing zero samples marks the end of the stream. The last drain then emits the final
    // packets, and the flush writes out the partly filled last page.
    vorbis_analysis_wrote(&vd, 0);
    drain();
    while (ogg_stream_flush(&os, &page) != 0) AppendPage(&out, page);

    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

}  // namespace datagen

#pragma once

// Ogg Vorbis encoding with libvorbisenc, for the asset generator's sounds
// and the tests' fixtures (alone, or muxed with video page by page).

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace oggvorbis {

// One sample of one channel at one frame, -1..1.
using SampleFunction = std::function<float(int channel, long frame)>;

inline void appendPage(std::vector<char>& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// What a page of the stream is: the first (the stream's beginning, the
// identification header alone), another header page, or audio.
enum class PageKind { First, Header, Audio };
using PageSink = std::function<void(const ogg_page& page, PageKind kind)>;

// Encodes frames of the given layout into pages handed to the sink in stream
// order; false, with no page handed out, when the encoder refuses the layout.
inline bool encodePages(int channels, long rate, long frames, const SampleFunction& sample, float quality,
                        int serial, const PageSink& sink)
{
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);

    ogg_packet header;
    ogg_packet headerComment;
    ogg_packet headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    // The stream's first page holds the identification header alone.
    PageKind kind = PageKind::First;
    while (ogg_stream_flush(&stream, &page) != 0) {
        sink(page, kind);
        kind = PageKind::Header;
    }

    long done = 0;
    for (;;) {
        const long n = std::min<long>(1024, frames - done);
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (long f = 0; f < n; ++f) {
                for (int c = 0; c < channels; ++c)
                    buffer[c][f] = sample(c, done + f);
            }
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            done += n;
        } else {
            vorbis_analysis_wrote(&dsp, 0);
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                    sink(page, PageKind::Audio);
            }
        }
        if (n <= 0)
            break;
    }
    while (ogg_stream_flush(&stream, &page) != 0)
        sink(page, PageKind::Audio);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return true;
}

// Encodes frames of the given layout; empty when the encoder refuses it.
inline std::vector<char> encode(int channels, long rate, long frames, const SampleFunction& sample,
                                float quality = 0.2f)
{
    std::vector<char> out;
    encodePages(channels, rate, frames, sample, quality, 4711,
                [&out](const ogg_page& page, PageKind) { appendPage(out, page); });
    return out;
}

} // namespace oggvorbis

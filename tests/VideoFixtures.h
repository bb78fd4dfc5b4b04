#pragma once

// Ogg Theora clips for the video tests and the benchmark, encoded here with
// libtheora's encoder and libvorbisenc: solid (or two-band) Y'CbCr frames
// and an optional sine tone, muxed page by page in time order.

#include <ogg/ogg.h>
#include <theora/theoraenc.h>

#include "../tools/OggVorbisWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace videotest {

using YCbCr = std::array<std::uint8_t, 3>;

struct ClipSpec {
    int width = 64;  // a multiple of 16
    int height = 48; // a multiple of 16
    int fpsNumerator = 25;
    int fpsDenominator = 1;
    std::vector<YCbCr> top;    // one colour per frame (the whole frame ...
    std::vector<YCbCr> bottom; // ... unless a bottom-half colour is given)
    bool audio = false;
    int channels = 2;
    long rate = 22050;
    double toneHz = 440.0;
    int quality = 63;
    // Moving gradients instead of solid colours (for the benchmark).
    bool pattern = false;
    // Any picture: the value of plane 0 (Y'), 1 (Cb) or 2 (Cr) at a point of
    // that plane in frame `frame`; takes over from the colours when set.
    std::function<std::uint8_t(int frame, int plane, int x, int y)> shade;
};

// The BT.601 integer conversion of one Y'CbCr value, as R, G, B.
inline std::array<int, 3> expectedRgb(const YCbCr& c)
{
    const int l = static_cast<int>(9535.988 * (c[0] - 16));
    const int crR = static_cast<int>(13074.932 * (c[2] - 128));
    const int cbG = static_cast<int>(3203.572 * (c[1] - 128));
    const int crG = static_cast<int>(6660.596 * (c[2] - 128));
    const int cbB = static_cast<int>(16531.956 * (c[1] - 128));
    auto clamp = [](int v) { return std::clamp(v >> 13, 0, 255); };
    return {clamp(l + crR), clamp(l - (cbG + crG)), clamp(l + cbB)};
}

struct TimedPage {
    double time;
    int order;
    std::vector<char> bytes;
};

inline std::vector<char> pageBytes(const ogg_page& page)
{
    std::vector<char> out;
    oggvorbis::appendPage(out, page);
    return out;
}

inline std::vector<char> encodeClip(const ClipSpec& spec)
{
    std::vector<char> bos;     // beginning-of-stream pages
    std::vector<char> headers; // the other header pages
    std::vector<TimedPage> data;
    int order = 0;

    th_info info;
    th_info_init(&info);
    info.frame_width = static_cast<ogg_uint32_t>(spec.width);
    info.frame_height = static_cast<ogg_uint32_t>(spec.height);
    info.pic_width = info.frame_width;
    info.pic_height = info.frame_height;
    info.fps_numerator = static_cast<ogg_uint32_t>(spec.fpsNumerator);
    info.fps_denominator = static_cast<ogg_uint32_t>(spec.fpsDenominator);
    info.aspect_numerator = 1;
    info.aspect_denominator = 1;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.pixel_fmt = TH_PF_420;
    info.quality = spec.quality;
    info.keyframe_granule_shift = 6;
    th_enc_ctx* encoder = th_encode_alloc(&info);
    th_comment comment;
    th_comment_init(&comment);
    ogg_stream_state video;
    ogg_stream_init(&video, 101);
    ogg_packet packet;
    ogg_page page;
    bool first = true;
    while (th_encode_flushheader(encoder, &comment, &packet) > 0) {
        ogg_stream_packetin(&video, &packet);
        if (first) {
            while (ogg_stream_flush(&video, &page) != 0) {
                auto b = pageBytes(page);
                bos.insert(bos.end(), b.begin(), b.end());
            }
            first = false;
        }
    }
    while (ogg_stream_flush(&video, &page) != 0) {
        auto b = pageBytes(page);
        headers.insert(headers.end(), b.begin(), b.end());
    }

    const int w = spec.width;
    const int h = spec.height;
    std::vector<unsigned char> planes[3] = {std::vector<unsigned char>(static_cast<std::size_t>(w) * h),
                                            std::vector<unsigned char>(static_cast<std::size_t>(w / 2) * (h / 2)),
                                            std::vector<unsigned char>(static_cast<std::size_t>(w / 2) * (h / 2))};
    for (std::size_t f = 0; f < spec.top.size(); ++f) {
        const YCbCr& a = spec.top[f];
        const YCbCr& b = f < spec.bottom.size() ? spec.bottom[f] : a;
        for (int p = 0; p < 3; ++p) {
            const int pw = p == 0 ? w : w / 2;
            const int ph = p == 0 ? h : h / 2;
            for (int y = 0; y < ph; ++y) {
                unsigned char* row = planes[p].data() + static_cast<std::ptrdiff_t>(y) * pw;
                if (spec.shade) {
                    for (int x = 0; x < pw; ++x)
                        row[x] = spec.shade(static_cast<int>(f), p, x, y);
                } else if (spec.pattern) {
                    for (int x = 0; x < pw; ++x)
                        row[x] = static_cast<unsigned char>(16 + (x * (p + 1) + y * (3 - p) + static_cast<int>(f) * 8) % 220);
                } else {
                    std::fill_n(row, pw, y < ph / 2 ? a[p] : b[p]);
                }
            }
        }
        th_ycbcr_buffer buffer;
        for (int p = 0; p < 3; ++p) {
            buffer[p].width = p == 0 ? w : w / 2;
            buffer[p].height = p == 0 ? h : h / 2;
            buffer[p].stride = buffer[p].width;
            buffer[p].data = planes[p].data();
        }
        th_encode_ycbcr_in(encoder, buffer);
        const int last = f + 1 == spec.top.size() ? 1 : 0;
        while (th_encode_packetout(encoder, last, &packet) > 0)
            ogg_stream_packetin(&video, &packet);
        while (ogg_stream_flush(&video, &page) != 0)
            data.push_back({th_granule_time(encoder, ogg_page_granulepos(&page)), order++, pageBytes(page)});
    }
    ogg_stream_clear(&video);
    th_comment_clear(&comment);
    th_encode_free(encoder);
    th_info_clear(&info);

    if (spec.audio) {
        const long total = static_cast<long>(spec.rate * spec.top.size() * spec.fpsDenominator / spec.fpsNumerator);
        const auto tone = [&spec](int, long frame) {
            return 0.5f * static_cast<float>(std::sin(2.0 * M_PI * spec.toneHz * static_cast<double>(frame) / spec.rate));
        };
        oggvorbis::encodePages(spec.channels, spec.rate, total, tone, 0.3f, 202,
                               [&](const ogg_page& page, oggvorbis::PageKind kind) {
                                   if (kind == oggvorbis::PageKind::First)
                                       oggvorbis::appendPage(bos, page);
                                   else if (kind == oggvorbis::PageKind::Header)
                                       oggvorbis::appendPage(headers, page);
                                   else
                                       data.push_back({static_cast<double>(ogg_page_granulepos(&page)) / spec.rate,
                                                       order++, pageBytes(page)});
                               });
    }

    std::stable_sort(data.begin(), data.end(), [](const TimedPage& a, const TimedPage& b) { return a.time < b.time; });
    std::vector<char> out = bos;
    out.insert(out.end(), headers.begin(), headers.end());
    for (const TimedPage& p : data)
        out.insert(out.end(), p.bytes.begin(), p.bytes.end());
    return out;
}

// A clip of n solid frames cycling through the colours.
inline ClipSpec solidClip(int frames, const std::vector<YCbCr>& colours)
{
    ClipSpec spec;
    for (int i = 0; i < frames; ++i)
        spec.top.push_back(colours[static_cast<std::size_t>(i) % colours.size()]);
    return spec;
}

} // namespace videotest

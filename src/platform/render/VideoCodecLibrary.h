#pragma once
// FFmpeg's functions that the video player decodes and scales promotion clips with, bound when a run
// first plays a clip: a run that shows none never loads FFmpeg's libraries and the codecs' behind them.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <string>

namespace cubeisles {

#define CUBEISLES_VIDEO_CODEC_FUNCTIONS(X)                                                            \
    X(av_find_best_stream)                                                                            \
    X(av_frame_alloc)                                                                                 \
    X(av_frame_free) X(av_frame_unref) X(av_guess_frame_rate) X(av_packet_alloc) X(av_packet_free)    \
        X(av_packet_unref) X(av_read_frame) X(av_seek_frame) X(av_strerror) X(avcodec_alloc_context3) \
            X(avcodec_flush_buffers) X(avcodec_free_context) X(avcodec_open2)                         \
                X(avcodec_parameters_to_context) X(avcodec_receive_frame) X(avcodec_send_packet)      \
                    X(avformat_close_input) X(avformat_find_stream_info) X(avformat_open_input)       \
                        X(sws_freeContext) X(sws_getCachedContext) X(sws_scale)

struct VideoCodecLibrary {
#define CUBEISLES_VIDEO_CODEC_MEMBER(name) decltype(&::name) name = nullptr;
    CUBEISLES_VIDEO_CODEC_FUNCTIONS(CUBEISLES_VIDEO_CODEC_MEMBER)
#undef CUBEISLES_VIDEO_CODEC_MEMBER

    /// The functions, loaded on the first call (from any thread); null when FFmpeg cannot be loaded,
    /// with the reason in `error` (when given).
    static const VideoCodecLibrary* Get(std::string* error = nullptr);
};

}  // namespace cubeisles

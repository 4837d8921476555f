/*
 * Decodes a video file on a worker thread and shows its frames in a sprite at a position that the
 * caller advances. Prepare starts the worker, whose Run opens the file, scales each frame to RGBA
 * and pushes it with its playback time into a bounded queue; Advance takes the frame due from
 * there. Replaced pictures travel back through Spare for reuse. Mutex guards the queue, the spares
 * and the flags, and the single condition variable Changed wakes both a worker waiting for room
 * and an Advance waiting for a frame.
 */
#include "platform/render/VideoPlayer.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/core/PlatformLog.h"

#include "platform/render/VideoCodecLibrary.h"

namespace cubeisles {
namespace {

std::atomic<bool> gExactTiming{true};

/// Frames decoded ahead of the one shown: enough to ride out a slow decode, small enough to stay cheap.
constexpr std::size_t kFramesAhead = 4;
/// A frame is due when its time is this close to the position (floating-point slack, well under a frame).
constexpr double kDueSlack = 1e-6;

std::string AvError(const VideoCodecLibrary& av, int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av.av_strerror(code, text, sizeof text);
    return text;
}

struct DecodedFrame {
    double Time = 0;  ///< seconds from the start of playback, earlier loops included
    Image Pixels;
};

}  // namespace

// What the two threads share. Path, the size and Looping are set before the thread starts and not
// written afterwards, so Run reads them without the lock; the members from Queue to Error need it
// while the thread runs.
struct VideoPlayer::Worker {
    std::string Path;
    int Width = 0, Height = 0;
    bool Looping = true;

    std::mutex Mutex;
    std::condition_variable Changed;
    std::deque<DecodedFrame> Queue;
    /// Pictures the main thread is done with, for the next frames: playing allocates no picture a frame.
    std::vector<Image> Spare;
    bool StopRequested = false;
    bool Ended = false;  ///< no frame will come any more (end without looping, or a failure)
    bool Failed = false;
    bool HadFrame = false;
    std::string Error;
    std::thread Thread;

    // Sets Ended together with Failed so that an Advance waiting for a frame wakes and gives up.
    // It takes Mutex itself, so the caller must not hold it.
    void Fail(std::string why) {
        std::lock_guard lock(Mutex);
        Failed = true;
        Ended = true;
        Error = std::move(why);
        Changed.notify_all();
    }

    /// Hands a frame over, waiting while the queue is full; false when asked to stop.
    bool Push(DecodedFrame frame) {
        std::unique_lock lock(Mutex);
        // StopRequested belongs in the condition: with a full queue this thread would otherwise
        // sleep on while StopWorker waits to join it.
        Changed.wait(lock, [&] { return StopRequested || Queue.size() < kFramesAhead; });
        if (StopRequested) return false;
        Queue.push_back(std::move(frame));
        HadFrame = true;
        Changed.notify_all();
        return true;
    }

    bool Stopping() {
        std::lock_guard lock(Mutex);
        return StopRequested;
    }

    // The thread's body: it opens the file, then reads packets and drains the decoder until the
    // clip ends, something fails or a stop is asked for.
    void Run() {
        std::string unavailable;
        const VideoCodecLibrary* library = VideoCodecLibrary::Get(&unavailable);
        if (!library) return Fail("video decoding is unavailable: " + unavailable);
        const VideoCodecLibrary& av = *library;
        AVFormatContext* format = nullptr;
        AVCodecContext* codec = nullptr;
        SwsContext* scaler = nullptr;
        AVPacket* packet = av.av_packet_alloc();
        AVFrame* frame = av.av_frame_alloc();
        // Usable at every stage of the setup, because FFmpeg's free and close functions accept
        // handles that are still null.
        auto cleanup = [&] {
            av.sws_freeContext(scaler);
            av.av_frame_free(&frame);
            av.av_packet_free(&packet);
            av.avcodec_free_context(&codec);
            av.avformat_close_input(&format);
        };
        if (!packet || !frame) {
            cleanup();
            return Fail("out of memory");
        }
        if (int e = av.avformat_open_input(&format, Path.c_str(), nullptr, nullptr); e < 0) {
            cleanup();
            return Fail("cannot open " + Path + ": " + AvError(av, e));
        }
        if (int e = av.avformat_find_stream_info(format, nullptr); e < 0) {
            cleanup();
            return Fail("cannot read " + Path + ": " + AvError(av, e));
        }
        const AVCodec* decoder = nullptr;
        const int stream = av.av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
        if (stream < 0 || !decoder) {
            cleanup();
            return Fail("no video stream in " + Path);
        }
        codec = av.avcodec_alloc_context3(decoder);
        if (!codec || av.avcodec_parameters_to_context(codec, format->streams[stream]->codecpar) < 0 ||
            av.avcodec_open2(codec, decoder, nullptr) < 0) {
            cleanup();
            return Fail("cannot decode the video of " + Path);
        }
        const AVRational timeBase = format->streams[stream]->time_base;
        const AVRational rate = av.av_guess_frame_rate(format, format->streams[stream], nullptr);
        // The length of one frame, needed for frames without a time stamp and for the end of a
        // pass. A rate of 25/1 gives 0.04 s; when no rate can be guessed, 1/30 s is used.
        const double frameSeconds = rate.num > 0 && rate.den > 0 ? av_q2d(av_inv_q(rate)) : 1.0 / 30.0;

        double loopOffset = 0;  // where this pass through the clip starts on the playback clock
        double passEnd = 0;     // end of the last frame of this pass, on the playback clock
        double firstPts = -1;   // the clip's first time stamp, so playback starts at 0
        long passFrames = 0;
        long frameIndex = 0;

        // Scales the decoded frame, stamps it with its playback time and queues it. False ends
        // Run: either Fail has been called already or a stop was requested.
        auto emit = [&]() -> bool {
            const int w = frame->width, h = frame->height;
            if (w <= 0 || h <= 0) return true;
            // The context is reused while the frame size and format stay the same and replaced
            // when the clip changes them midway, so the returned pointer has to be stored each
            // time.
            scaler =
                av.sws_getCachedContext(scaler, w, h, static_cast<AVPixelFormat>(frame->format), Width,
                                        Height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
            if (!scaler) {
                Fail("cannot convert the frames of " + Path);
                return false;
            }
            DecodedFrame out;
            {
                // The lock covers only the take from Spare; scaling runs outside it so that
                // Advance is not held up by it.
                std::lock_guard lock(Mutex);
                if (!Spare.empty()) {
                    out.Pixels = std::move(Spare.back());
                    Spare.pop_back();
                }
            }
            if (out.Pixels.Width() != Width || out.Pixels.Height() != Height)
                out.Pixels = Image(Width, Height);
            std::uint8_t* planes[4] = {out.Pixels.Data(), nullptr, nullptr, nullptr};
            // Packed RGBA uses one plane with four bytes a pixel, so a width of 320 makes rows of
            // 1280 bytes.
            int strides[4] = {Width * 4, 0, 0, 0};
            av.sws_scale(scaler, frame->data, frame->linesize, 0, h, planes, strides);
            // Time stamps count in units of the stream's time base: 180000 at 1/90000 is 2 s.
            // Without a stamp, the frame's index within the pass gives the time.
            double pts = frame->best_effort_timestamp != AV_NOPTS_VALUE
                             ? static_cast<double>(frame->best_effort_timestamp) * av_q2d(timeBase)
                             : static_cast<double>(frameIndex) * frameSeconds;
            // Taken from the first pass and kept for later ones. If the first stamp is 1.5 s, that
            // frame plays at 0 and one stamped 1.54 s at 0.04.
            if (firstPts < 0) firstPts = pts;
            pts = std::max(0.0, pts - firstPts);
            ++frameIndex;
            ++passFrames;
            out.Time = loopOffset + pts;
            // The last frame's length counts too: at 25 frames a second, a last frame at 9.96 s
            // ends the pass at 10.0, where the first frame of the next pass is then due.
            passEnd = std::max(passEnd, out.Time + frameSeconds);
            return Push(std::move(out));
        };
        // Takes out all the frames the decoder has ready, since one packet may yield none or
        // several. EAGAIN (more input needed) and EOF (flush finished) are both normal ends.
        auto drain = [&]() -> bool {
            for (;;) {
                const int e = av.avcodec_receive_frame(codec, frame);
                if (e == AVERROR(EAGAIN) || e == AVERROR_EOF) return true;
                if (e < 0) {
                    Fail("cannot decode " + Path + ": " + AvError(av, e));
                    return false;
                }
                const bool go = emit();
                av.av_frame_unref(frame);
                if (!go) return false;
            }
        };

        bool running = true;
        while (running && !Stopping()) {
            const int read = av.av_read_frame(format, packet);
            if (read >= 0) {
                bool go = true;
                // Packets of other streams, such as sound, are skipped but still have to be
                // released below.
                if (packet->stream_index == stream) {
                    const int e = av.avcodec_send_packet(codec, packet);
                    if (e < 0 && e != AVERROR(EAGAIN)) {
                        av.av_packet_unref(packet);
                        Fail("cannot decode " + Path + ": " + AvError(av, e));
                        break;
                    }
                    go = drain();
                }
                av.av_packet_unref(packet);
                if (!go) break;
                continue;
            }
            // The end of the clip (or a read error, treated the same once frames were seen): flush the
            // decoder, then start the next pass or finish.
            av.avcodec_send_packet(codec, nullptr);
            if (!drain()) break;
            // Counted per pass, so a pass that yields nothing ends in a failure instead of looping
            // for ever.
            if (passFrames == 0) {
                Fail(read == AVERROR_EOF ? "no frames in " + Path
                                         : "cannot read " + Path + ": " + AvError(av, read));
                break;
            }
            if (!Looping) {
                // Frames still queued can be shown after this; Ended only says that no more will
                // follow.
                std::lock_guard lock(Mutex);
                Ended = true;
                Changed.notify_all();
                running = false;
                break;
            }
            if (av.av_seek_frame(format, stream,
                                 format->streams[stream]->start_time == AV_NOPTS_VALUE
                                     ? 0
                                     : format->streams[stream]->start_time,
                                 AVSEEK_FLAG_BACKWARD) < 0) {
                Fail("cannot loop " + Path);
                break;
            }
            // Having been sent the null packet, the decoder takes no new input until it is
            // flushed.
            av.avcodec_flush_buffers(codec);
            loopOffset = passEnd;
            passFrames = 0;
            frameIndex = 0;
        }
        cleanup();
    }
};

// The small picture gives Frame a sprite before Prepare, which then replaces the pixels and not
// the sprite.
VideoPlayer::VideoPlayer() : _sprite(Sprite::FromImage(Image(1, 1))) {}

VideoPlayer::~VideoPlayer() {
    StopWorker();
}

void VideoPlayer::SetExactTiming(bool exact) {
    gExactTiming = exact;
}

bool VideoPlayer::ExactTiming() {
    return gExactTiming;
}

void VideoPlayer::Prepare(const std::string& path, int width, int height) {
    // Has to come first: it may still copy a failure from the old worker into _state and _error,
    // which the lines below reset.
    StopWorker();
    _path = path;
    _width = std::max(1, width);
    _height = std::max(1, height);
    _playing = false;
    _position = 0;
    _framesShown = 0;
    _error.clear();
    _sprite->SetPixels(Image(_width, _height));
    _state = VideoState::Preparing;
    StartWorker();
}

// Asks the worker only while preparing. A failure wins over a first frame that arrived before it;
// one that comes after Prepared is picked up by Advance or StopWorker.
VideoState VideoPlayer::State() {
    if (_state != VideoState::Preparing || !_worker) return _state;
    std::lock_guard lock(_worker->Mutex);
    if (_worker->Failed) {
        _state = VideoState::Failed;
        _error = _worker->Error;
    } else if (_worker->HadFrame) {
        _state = VideoState::Prepared;
    }
    return _state;
}

std::string VideoPlayer::Error() const {
    return _error;
}

void VideoPlayer::Play() {
    // Both states need a new Prepare. After Stop there is no worker, so a new one decodes from the
    // clip's beginning, in step with the position of 0.
    if (_state == VideoState::Idle || _state == VideoState::Failed) return;
    if (!_worker) StartWorker();
    _playing = true;
}

void VideoPlayer::Stop() {
    StopWorker();
    _playing = false;
    _position = 0;
}

// Takes every frame up to the new position and shows only the latest. At 0.10 with frames for 0,
// 0.04, 0.08 and 0.12 queued, the first two go to Spare, 0.08 is shown and 0.12 stays.
void VideoPlayer::Advance(double seconds) {
    if (!_playing || !_worker) return;
    // Zero or negative time leaves the position alone, yet the frame due there is still looked
    // for.
    if (seconds > 0) _position += seconds;
    Worker& w = *_worker;
    std::optional<DecodedFrame> due;
    {
        std::unique_lock lock(w.Mutex);
        for (;;) {
            while (!w.Queue.empty() && w.Queue.front().Time <= _position + kDueSlack) {
                // A frame overtaken before it was shown goes back for reuse.
                if (due && w.Spare.size() < kFramesAhead + 1) w.Spare.push_back(std::move(due->Pixels));
                due = std::move(w.Queue.front());
                w.Queue.pop_front();
                // Each removal makes room for a Push blocked on a full queue; without the wake-up,
                // the wait below could last for ever.
                w.Changed.notify_all();
            }
            // The frame due is known once a later one is queued or none will come.
            if (!w.Queue.empty() || w.Ended || !gExactTiming) break;
            // Waiting releases the lock so that the worker can push. Ended is checked as well
            // because no push follows it.
            w.Changed.wait(lock, [&] { return !w.Queue.empty() || w.Ended; });
        }
        if (w.Failed && _state != VideoState::Failed) {
            _state = VideoState::Failed;
            _error = w.Error;
        }
    }
    // Playback stops on a failure, but a frame already found due in this call is still shown.
    if (_state == VideoState::Failed) _playing = false;
    if (due) {
        Image old = _sprite->ExchangePixels(std::move(due->Pixels));
        ++_framesShown;
        std::lock_guard lock(w.Mutex);
        // At most kFramesAhead + 1, that is 5, spares are kept. StartWorker reserves that many, so
        // the push does not reallocate; a surplus picture is freed.
        if (w.Spare.size() < kFramesAhead + 1) w.Spare.push_back(std::move(old));
    }
}

void VideoPlayer::StartWorker() {
    if (_path.empty()) return;
    // The first clip of the run loads FFmpeg here, before the worker starts, so that a worker never
    // spends its first frames' time loading libraries while the game's frames run on without it.
    VideoCodecLibrary::Get();
    _worker = std::make_unique<Worker>();
    _worker->Spare.reserve(kFramesAhead + 1);
    _worker->Path = _path;
    _worker->Width = _width;
    _worker->Height = _height;
    // Copied once, so a later SetLooping takes effect with the next worker.
    _worker->Looping = _looping;
    // Started last, once the fields are filled in. The raw pointer stays valid because StopWorker
    // joins the thread before it resets _worker.
    _worker->Thread = std::thread([w = _worker.get()] { w->Run(); });
}

void VideoPlayer::StopWorker() {
    if (!_worker) return;
    {
        // The lock must be released before the join, since the worker needs it to see the request.
        std::lock_guard lock(_worker->Mutex);
        _worker->StopRequested = true;
        _worker->Changed.notify_all();
    }
    if (_worker->Thread.joinable()) _worker->Thread.join();
    // No lock is needed once the thread is joined. The reason is copied now because it goes away
    // with the worker.
    if (_worker->Failed && _state != VideoState::Failed) {
        _state = VideoState::Failed;
        _error = _worker->Error;
    }
    _worker.reset();
}

}  // namespace cubeisles

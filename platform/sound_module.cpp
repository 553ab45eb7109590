// The audio back-end of the click sounds, loaded by the program on first use.
//
// Each sound keeps one stream to the sound server open from its first click on, so a click
// starts at once and fast clicks are not lost in opening and closing streams. The stream is
// paused while it has nothing to play, so an idle program sends the server nothing, and it is
// opened on a thread of its own, so a server that never starts it cannot hold the window.

#include "click_feeder.h"
#include "click_sound.h"

#include <QByteArray>
#include <QFile>
#include <QTimer>

#include <SDL.h>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>

namespace {

constexpr qint64 kLargestSound = 4 * 1024 * 1024;
// Every click is heard for at least this long, however fast the next one comes.
constexpr int kAttackMilliseconds = 30;
// About the library's block: short, so that a new click cuts the one before at once.
constexpr int kBlockMilliseconds = 20;
// How often an idle stream is looked at, to pause it once its click is over.
constexpr int kIdleCheckMilliseconds = 100;

struct WaveFormat {
    int rate = 0;
    int channels = 0;
    int bits = 0;
    int FrameBytes() const { return channels * bits / 8; }
};

std::uint32_t Little32(const QByteArray& bytes, qsizetype at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    }
    return value;
}

std::uint16_t Little16(const QByteArray& bytes, qsizetype at) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                      static_cast<std::uint8_t>(bytes[at + 1]) << 8);
}

// A PCM WAVE file's format and samples; false when the file is anything else.
bool ReadWave(const QString& source, WaveFormat& format, QByteArray& samples) {
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestSound) {
        return false;
    }
    const QByteArray bytes = file.read(kLargestSound);
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE") {
        return false;
    }
    bool haveFormat = false;
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(at, 4);
        const qsizetype size = Little32(bytes, at + 4);
        const qsizetype body = at + 8;
        if (size > bytes.size() - body) {
            return false;
        }
        if (id == "fmt " && size >= 16) {
            format.bits = Little16(bytes, body + 14);
            format.channels = Little16(bytes, body + 2);
            format.rate = static_cast<int>(Little32(bytes, body + 4));
            if (Little16(bytes, body) != 1 || (format.bits != 8 && format.bits != 16) ||
                format.channels < 1 || format.channels > 8 || format.rate <= 0) {
                return false;
            }
            haveFormat = true;
        } else if (id == "data" && haveFormat) {
            samples = bytes.mid(body, size);
            return !samples.isEmpty();
        }
        at = body + size + (size & 1);
    }
    return false;
}

// The library's audio, started once for all sounds; false when there is none.
bool StartAudio() {
    static const bool started = [] {
        // The program handles its own signals; the server shows the program's name.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Quorvane");
        return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    }();
    return started;
}

// What a sound shares with the thread that opens its stream and with the library's thread that
// fills it. The opening can outlast the sound: a server may take a stream and never start it.
struct Stream {
    std::mutex mutex;  // taken inside the library's stream lock, never around it
    QByteArray samples;
    std::optional<ClickFeeder> feeder;
    SDL_AudioDeviceID device = 0;
    Uint8 silence = 0;
    bool opening = true;
    bool gone = false;  // the sound no longer wants it

    // On the library's audio thread.
    void Fill(Uint8* out, int length) {
        std::lock_guard<std::mutex> lock(mutex);
        std::memset(out, silence, static_cast<std::size_t>(length));
        std::size_t at = 0;
        feeder->Feed(static_cast<std::size_t>(length), [&](const char* data, std::size_t size) {
            std::memcpy(out + at, data, size);
            at += size;
            return static_cast<long>(size);
        });
    }
};

// Opens the stream away from the window's thread, which a server that never starts the stream
// would otherwise hold for good. A click asked for meanwhile sounds once it is open.
void OpenStream(const std::shared_ptr<Stream>& stream, SDL_AudioSpec wanted) {
    static std::mutex opening;  // the library opens one stream at a time
    SDL_AudioDeviceID device = 0;
    SDL_AudioSpec obtained{};
    {
        std::lock_guard<std::mutex> one(opening);
        if (StartAudio()) {
            device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        }
    }
    bool kept = false;
    bool pending = false;
    {
        std::lock_guard<std::mutex> lock(stream->mutex);
        stream->opening = false;
        kept = !stream->gone;
        if (kept) {
            stream->device = device;
            stream->silence = obtained.silence;
            pending = stream->feeder->Pending();
        }
    }
    if (device != 0 && !kept) {
        SDL_CloseAudioDevice(device);  // the sound went while it was opened
    } else if (device != 0 && pending) {
        SDL_PauseAudioDevice(device, 0);
    }
}

class StreamSound final : public ClickSound {
public:
    explicit StreamSound(const QString& source) : stream_(std::make_shared<Stream>()) {
        WaveFormat format;
        if (!ReadWave(source, format, stream_->samples)) {
            return;
        }
        const std::size_t frame = static_cast<std::size_t>(format.FrameBytes());
        stream_->feeder.emplace(
            std::string_view(stream_->samples.constData(), stream_->samples.size()),
            static_cast<std::size_t>(format.rate) * kAttackMilliseconds / 1000 * frame, frame);
        SDL_AudioSpec wanted{};
        wanted.freq = format.rate;
        wanted.format = format.bits == 8 ? AUDIO_U8 : AUDIO_S16LSB;
        wanted.channels = static_cast<Uint8>(format.channels);
        wanted.samples = 64;
        while (wanted.samples * 2 <= format.rate * kBlockMilliseconds / 1000) {
            wanted.samples = static_cast<Uint16>(wanted.samples * 2);
        }
        wanted.callback = [](void* shared, Uint8* out, int length) {
            static_cast<Stream*>(shared)->Fill(out, length);
        };
        wanted.userdata = stream_.get();
        opener_ = std::thread(OpenStream, stream_, wanted);
        idleTimer_.setInterval(kIdleCheckMilliseconds);
        QObject::connect(&idleTimer_, &QTimer::timeout, [this] { PauseWhenDone(); });
    }
    ~StreamSound() override {
        idleTimer_.stop();
        if (!opener_.joinable()) {
            return;
        }
        bool opening;
        SDL_AudioDeviceID device;
        {
            std::lock_guard<std::mutex> lock(stream_->mutex);
            stream_->gone = true;
            opening = stream_->opening;
            device = stream_->device;
        }
        if (opening) {
            opener_.detach();  // it closes what it opens; the stream it shares stays alive
            return;
        }
        opener_.join();
        if (device != 0) {
            SDL_CloseAudioDevice(device);  // joins the library's thread for this stream
        }
    }
    bool IsPlaying() const override {
        std::lock_guard<std::mutex> lock(stream_->mutex);
        return stream_->feeder && stream_->feeder->Pending();
    }
    void Play() override {
        SDL_AudioDeviceID device;
        {
            std::lock_guard<std::mutex> lock(stream_->mutex);
            if (!stream_->feeder) {
                return;
            }
            stream_->feeder->Start();
            device = stream_->device;
        }
        if (device != 0) {
            SDL_PauseAudioDevice(device, 0);
        }
        idleChecks_ = 0;
        idleTimer_.start();
    }
    void Stop() override {
        std::lock_guard<std::mutex> lock(stream_->mutex);
        if (stream_->feeder) {
            stream_->feeder->Stop();
        }
    }
    int ClicksWritten() const override {
        std::lock_guard<std::mutex> lock(stream_->mutex);
        return stream_->feeder ? stream_->feeder->ClicksWritten() : 0;
    }

private:
    // Paused only a while after the click's last sample went out, so that its end, still
    // on its way through the server, is heard.
    void PauseWhenDone() {
        if (IsPlaying()) {
            idleChecks_ = 0;
            return;
        }
        if (++idleChecks_ < 2) {
            return;
        }
        SDL_AudioDeviceID device;
        {
            std::lock_guard<std::mutex> lock(stream_->mutex);
            device = stream_->device;
        }
        if (device != 0) {
            SDL_PauseAudioDevice(device, 1);
        }
        idleTimer_.stop();
        idleChecks_ = 0;
    }

    std::shared_ptr<Stream> stream_;
    std::thread opener_;
    QTimer idleTimer_;
    int idleChecks_ = 0;
};

}  // namespace

extern "C" Q_DECL_EXPORT ClickSound* QuorvaneMakeClickSound(const QString& source) {
    return new StreamSound(source);
}

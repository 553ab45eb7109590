// The audio back-end of the click sounds, loaded by the program on first use.
//
// Each sound keeps one stream to the sound server open from its first click on, so a click
// starts at once and fast clicks are not lost in opening and closing streams. The stream is
// paused while it has nothing to play, so an idle program sends the server nothing.

#include "click_feeder.h"
#include "click_sound.h"

#include <QByteArray>
#include <QFile>
#include <QTimer>

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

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

class StreamSound final : public ClickSound {
public:
    explicit StreamSound(const QString& source) {
        WaveFormat format;
        if (!ReadWave(source, format, samples_)) {
            return;
        }
        const std::size_t frame = static_cast<std::size_t>(format.FrameBytes());
        feeder_.emplace(std::string_view(samples_.constData(), samples_.size()),
                        static_cast<std::size_t>(format.rate) * kAttackMilliseconds / 1000 * frame,
                        frame);
        if (!StartAudio()) {
            return;
        }
        SDL_AudioSpec wanted{};
        wanted.freq = format.rate;
        wanted.format = format.bits == 8 ? AUDIO_U8 : AUDIO_S16LSB;
        wanted.channels = static_cast<Uint8>(format.channels);
        wanted.samples = 64;
        while (wanted.samples * 2 <= format.rate * kBlockMilliseconds / 1000) {
            wanted.samples = static_cast<Uint16>(wanted.samples * 2);
        }
        wanted.callback = [](void* self, Uint8* stream, int length) {
            static_cast<StreamSound*>(self)->Fill(stream, length);
        };
        wanted.userdata = this;
        SDL_AudioSpec obtained{};
        device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        silence_ = obtained.silence;
        idleTimer_.setInterval(kIdleCheckMilliseconds);
        QObject::connect(&idleTimer_, &QTimer::timeout, [this] { PauseWhenDone(); });
    }
    ~StreamSound() override {
        idleTimer_.stop();
        if (device_ != 0) {
            SDL_CloseAudioDevice(device_);  // joins the library's thread for this stream
        }
    }
    bool IsPlaying() const override {
        Locked lock(device_);
        return feeder_ && feeder_->Pending();
    }
    void Play() override {
        if (device_ == 0) {
            return;
        }
        {
            Locked lock(device_);
            feeder_->Start();
        }
        SDL_PauseAudioDevice(device_, 0);
        idleChecks_ = 0;
        idleTimer_.start();
    }
    void Stop() override {
        if (device_ != 0) {
            Locked lock(device_);
            feeder_->Stop();
        }
    }
    int ClicksWritten() const override {
        Locked lock(device_);
        return feeder_ ? feeder_->ClicksWritten() : 0;
    }

private:
    // The library's lock of one stream: its thread fills the stream under it.
    class Locked {
    public:
        explicit Locked(SDL_AudioDeviceID device) : device_(device) {
            if (device_ != 0) {
                SDL_LockAudioDevice(device_);
            }
        }
        ~Locked() {
            if (device_ != 0) {
                SDL_UnlockAudioDevice(device_);
            }
        }
        Locked(const Locked&) = delete;
        Locked& operator=(const Locked&) = delete;

    private:
        SDL_AudioDeviceID device_;
    };

    // On the library's audio thread, with the stream locked.
    void Fill(Uint8* stream, int length) {
        std::memset(stream, silence_, static_cast<std::size_t>(length));
        std::size_t at = 0;
        feeder_->Feed(static_cast<std::size_t>(length),
                      [&](const char* data, std::size_t size) {
                          std::memcpy(stream + at, data, size);
                          at += size;
                          return static_cast<long>(size);
                      });
    }

    // Paused only a while after the click's last sample went out, so that its end, still
    // on its way through the server, is heard.
    void PauseWhenDone() {
        if (IsPlaying()) {
            idleChecks_ = 0;
        } else if (++idleChecks_ >= 2) {
            SDL_PauseAudioDevice(device_, 1);
            idleTimer_.stop();
            idleChecks_ = 0;
        }
    }

    QByteArray samples_;
    std::optional<ClickFeeder> feeder_;
    SDL_AudioDeviceID device_ = 0;
    Uint8 silence_ = 0;
    QTimer idleTimer_;
    int idleChecks_ = 0;
};

}  // namespace

extern "C" Q_DECL_EXPORT ClickSound* QuorvaneMakeClickSound(const QString& source) {
    return new StreamSound(source);
}

// The audio back-end of the click sounds, loaded by the program on first use.
//
// The sound is decoded here and pushed to an audio sink from memory: Qt's sound effect
// class loads its samples in a thread of its own, and a program that ends while that
// thread still loads can crash on the way out.
//
// The sink is opened once and stays open: stopping and starting it for every click lost
// most clicks that came fast (the new stream had not begun when the next click closed it).

#include "click_feeder.h"
#include "click_sound.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QByteArray>
#include <QFile>
#include <QMediaDevices>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace {

constexpr qint64 kLargestSound = 4 * 1024 * 1024;
// Every click is heard for at least this long, however fast the next one comes.
constexpr qint64 kAttackMicroseconds = 30'000;
// Short, so that a new click cuts the one before at once rather than after it.
constexpr qint64 kSinkBufferMicroseconds = 40'000;
constexpr int kFeedMilliseconds = 10;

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
bool ReadWave(const QString& source, QAudioFormat& format, QByteArray& samples) {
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
            const int bits = Little16(bytes, body + 14);
            if (Little16(bytes, body) != 1 || (bits != 8 && bits != 16)) {
                return false;
            }
            format.setChannelCount(Little16(bytes, body + 2));
            format.setSampleRate(static_cast<int>(Little32(bytes, body + 4)));
            format.setSampleFormat(bits == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
            haveFormat = true;
        } else if (id == "data" && haveFormat) {
            samples = bytes.mid(body, size);
            return format.isValid() && !samples.isEmpty();
        }
        at = body + size + (size & 1);
    }
    return false;
}

class SinkSound final : public ClickSound {
public:
    explicit SinkSound(const QString& source) {
        QAudioFormat format;
        if (!ReadWave(source, format, samples_)) {
            return;
        }
        feeder_.emplace(std::string_view(samples_.constData(), samples_.size()),
                        format.bytesForDuration(kAttackMicroseconds), format.bytesPerFrame());
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull() || !device.isFormatSupported(format)) {
            return;
        }
        sink_ = std::make_unique<QAudioSink>(device, format);
        sink_->setBufferSize(format.bytesForDuration(kSinkBufferMicroseconds));
        output_ = sink_->start();
        if (output_ == nullptr || sink_->error() != QAudio::NoError) {
            sink_.reset();
            output_ = nullptr;
            return;
        }
        feedTimer_.setInterval(kFeedMilliseconds);
        QObject::connect(&feedTimer_, &QTimer::timeout, [this] { Feed(); });
    }
    ~SinkSound() override {
        feedTimer_.stop();
        if (sink_) {
            sink_->stop();
        }
    }
    bool IsPlaying() const override { return feeder_ && feeder_->Pending(); }
    void Play() override {
        if (!output_) {
            return;
        }
        feeder_->Start();
        Feed();
    }
    void Stop() override {
        if (output_) {
            feeder_->Stop();
        }
    }
    int ClicksWritten() const override { return feeder_ ? feeder_->ClicksWritten() : 0; }

private:
    void Feed() {
        const qsizetype room = sink_->bytesFree();
        feeder_->Feed(room > 0 ? static_cast<std::size_t>(room) : 0,
                      [this](const char* data, std::size_t length) {
                          return output_->write(data, static_cast<qint64>(length));
                      });
        if (!feeder_->Pending()) {
            feedTimer_.stop();
        } else if (!feedTimer_.isActive()) {
            feedTimer_.start();
        }
    }

    QByteArray samples_;
    std::optional<ClickFeeder> feeder_;
    std::unique_ptr<QAudioSink> sink_;
    QIODevice* output_ = nullptr;  // the sink's, while it is open
    QTimer feedTimer_;
};

}  // namespace

extern "C" Q_DECL_EXPORT ClickSound* QuorvaneMakeClickSound(const QString& source) {
    return new SinkSound(source);
}

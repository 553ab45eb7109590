// The audio back-end of the click sounds, loaded by the program on first use.
//
// The sound is decoded here and pushed to an audio sink from memory: Qt's sound effect
// class loads its samples in a thread of its own, and a program that ends while that
// thread still loads can crash on the way out.

#include "click_sound.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QMediaDevices>

#include <cstdint>
#include <memory>

namespace {

constexpr qint64 kLargestSound = 4 * 1024 * 1024;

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
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull() || !device.isFormatSupported(format)) {
            return;
        }
        buffer_.setBuffer(&samples_);
        sink_ = std::make_unique<QAudioSink>(device, format);
    }
    ~SinkSound() override {
        if (sink_) {
            sink_->stop();
        }
    }
    bool IsPlaying() const override { return sink_ && sink_->state() == QAudio::ActiveState; }
    void Play() override {
        if (!sink_) {
            return;
        }
        sink_->stop();
        buffer_.close();
        if (buffer_.open(QIODevice::ReadOnly)) {
            sink_->start(&buffer_);
        }
    }
    void Stop() override {
        if (sink_) {
            sink_->stop();
        }
    }

private:
    QByteArray samples_;
    QBuffer buffer_;
    std::unique_ptr<QAudioSink> sink_;
};

}  // namespace

extern "C" Q_DECL_EXPORT ClickSound* QuorvaneMakeClickSound(const QString& source) {
    return new SinkSound(source);
}

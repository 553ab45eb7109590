// The audio back-end of the click sounds, loaded by the program on first use.

#include "click_sound.h"

#include <QSoundEffect>
#include <QUrl>

namespace {

QUrl SourceUrl(const QString& source) {
    if (source.startsWith(QLatin1Char(':'))) {
        return QUrl(QStringLiteral("qrc") + source);
    }
    return QUrl::fromLocalFile(source);
}

class EffectSound final : public ClickSound {
public:
    explicit EffectSound(const QString& source) { effect_.setSource(SourceUrl(source)); }
    bool IsPlaying() const override { return effect_.isPlaying(); }
    void Play() override { effect_.play(); }
    void Stop() override { effect_.stop(); }

private:
    QSoundEffect effect_;
};

}  // namespace

extern "C" Q_DECL_EXPORT ClickSound* QuorvaneMakeClickSound(const QString& source) {
    return new EffectSound(source);
}

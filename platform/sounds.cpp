#include "sounds.h"

#include <QSoundEffect>
#include <QUrl>

#include <utility>

namespace {

QUrl SourceUrl(const QString& source) {
    if (source.startsWith(QLatin1Char(':'))) {
        return QUrl(QStringLiteral("qrc") + source);
    }
    return QUrl::fromLocalFile(source);
}

}  // namespace

UiSounds::UiSounds(QString tabChangeSource, QString optionChangeSource)
    : sources_{std::move(tabChangeSource), std::move(optionChangeSource)} {}

UiSounds::~UiSounds() = default;

QSoundEffect* UiSounds::Effect(Sound sound) {
    std::unique_ptr<QSoundEffect>& effect = effects_[Index(sound)];
    if (!effect) {
        effect = std::make_unique<QSoundEffect>();
        effect->setSource(SourceUrl(sources_[Index(sound)]));
    }
    return effect.get();
}

void UiSounds::Play(Sound sound) {
    ++requests_[Index(sound)];
    for (std::size_t i = 0; i < effects_.size(); ++i) {
        if (effects_[i] && effects_[i]->isPlaying()) {
            effects_[i]->stop();
        }
    }
    Effect(sound)->play();
}

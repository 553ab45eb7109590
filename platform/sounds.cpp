#include "sounds.h"

#include "companion.h"

#include <QFile>
#include <QLibrary>

#include <utility>

namespace {

// The audio module's entry point, looked for once: among the companions, then where
// QUORVANE_SOUND_MODULE names it (tests and benchmarks run from other folders). Null when
// there is none.
MakeClickSoundFunction SoundModuleEntry() {
    static const MakeClickSoundFunction entry = [] {
        QStringList candidates{QFile::decodeName(CompanionFolder().c_str()) + QLatin1Char('/') +
                               QLatin1String(kSoundModuleFile)};
        const QString named = qEnvironmentVariable("QUORVANE_SOUND_MODULE");
        if (!named.isEmpty()) {
            candidates.append(named);
        }
        for (const QString& path : candidates) {
            QLibrary module(path);  // stays loaded: the sounds it makes outlive this object
            if (auto function =
                    reinterpret_cast<MakeClickSoundFunction>(module.resolve(kMakeClickSoundName))) {
                return function;
            }
        }
        return MakeClickSoundFunction{nullptr};
    }();
    return entry;
}

}  // namespace

UiSounds::UiSounds(QString tabChangeSource, QString optionChangeSource)
    : sources_{std::move(tabChangeSource), std::move(optionChangeSource)} {}

UiSounds::~UiSounds() = default;

ClickSound* UiSounds::Effect(Sound sound) {
    std::unique_ptr<ClickSound>& effect = effects_[Index(sound)];
    if (!effect) {
        if (const MakeClickSoundFunction make = SoundModuleEntry()) {
            effect.reset(make(sources_[Index(sound)]));
        }
    }
    return effect.get();
}

int UiSounds::Written(Sound sound) const {
    const std::unique_ptr<ClickSound>& effect = effects_[Index(sound)];
    return effect ? effect->ClicksWritten() : 0;
}

void UiSounds::Play(Sound sound) {
    ++requests_[Index(sound)];
    for (const std::unique_ptr<ClickSound>& effect : effects_) {
        if (effect && effect->IsPlaying()) {
            effect->Stop();
        }
    }
    if (ClickSound* effect = Effect(sound)) {
        effect->Play();
    }
}

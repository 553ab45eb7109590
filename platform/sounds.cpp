#include "sounds.h"

#include "companion.h"

#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

// The audio module's entry point, looked for once: among the companions, then where
// QUORVANE_SOUND_MODULE names it (tests and benchmarks run from other folders). Null when
// there is none. The paths stay bytes, so a folder name that is not UTF-8 still finds it.
MakeClickSoundFunction SoundModuleEntry() {
    static const MakeClickSoundFunction entry = [] {
        std::vector<std::string> candidates{CompanionFolder() + '/' + kSoundModuleFile};
        const char* named = std::getenv("QUORVANE_SOUND_MODULE");
        if (named != nullptr && named[0] != '\0') {
            candidates.emplace_back(named);
        }
        for (const std::string& path : candidates) {
            // The loader would wait forever on a pipe: only files are tried.
            struct stat info {};
            if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
                continue;
            }
            // Stays loaded: the sounds it makes outlive this lookup.
            void* module = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
            if (module == nullptr) {
                continue;
            }
            if (void* function = ::dlsym(module, kMakeClickSoundName)) {
                return reinterpret_cast<MakeClickSoundFunction>(function);
            }
            ::dlclose(module);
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

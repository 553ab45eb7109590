// spcplay: plays SNES sound files with the command line and stop keys of the player that the
// front-end drives.
#include "playback.h"
#include "player_options.h"
#include "sound_file.h"
#include "sound_renderer.h"
#include "spc_tags.h"
#include "text_output.h"
#include "wave_file.h"

#include <csignal>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string Line(const std::string& name, const std::string& value) {
    return name + ": " + value + "\n";
}

// Song, Game, Artist, Dumper and Comment get a line even when empty, and so do Play length and
// Fade, which read "not given" when the tag has none. A file with neither kind of tag yields one
// sentence instead.
std::string TagLines(const spctags::SpcTags& tags) {
    using spctags::FormatSeconds;
    if (!tags.hasId666 && !tags.hasExtended) {
        return "No ID666 tag in this file.\n";
    }
    std::string text = Line("Song", tags.song) + Line("Game", tags.game) +
                       Line("Artist", tags.artist) + Line("Dumper", tags.dumper) +
                       Line("Comment", tags.comment);
    // What only some tags give has a line only when given.
    for (const auto& [name, value] : {std::pair{"Date", tags.date},
                                      {"Soundtrack", tags.soundtrack},
                                      {"Publisher", tags.publisher},
                                      {"Track", tags.track}}) {
        if (!value.empty()) {
            text += Line(name, value);
        }
    }
    // The test is for presence, not value, so a disc number of 0 still gets its line.
    if (tags.disc) {
        text += Line("Disc", std::to_string(*tags.disc));
    }
    if (tags.copyrightYear) {
        text += Line("Copyright", std::to_string(*tags.copyrightYear));
    }
    text += Line("Play length", tags.lengthMs ? FormatSeconds(*tags.lengthMs) : "not given");
    if (tags.lengthFromExtended) {
        // A part the tag leaves out counts as 0 ticks. Multiplying by 1000 before dividing keeps
        // the fraction of a second.
        const auto ms = [](const std::optional<long long>& ticks) {
            return FormatSeconds(ticks.value_or(0) * 1000 / spctags::kTicksPerSecond);
        };
        // A missing loop count is shown as 1, so the line then reads "played 1 times".
        text += Line("Extended length", "intro " + ms(tags.introTicks) + ", loop " +
                                            ms(tags.loopTicks) + " played " +
                                            std::to_string(tags.loopCount.value_or(1)) +
                                            " times, end " + ms(tags.endTicks));
    }
    text += Line("Fade", tags.fadeMs ? std::to_string(*tags.fadeMs) + " ms" : "not given");
    return text;
}

}  // namespace

// Command line, environment and WAVE target are settled before the sound file is loaded, and the
// output is opened last, inside RunPlayback. Each step that fails prints its reason and returns at
// once with its own status.
int main(int argc, char** argv) {
    // A reader that goes away must not kill the player mid-song.
    std::signal(SIGPIPE, SIG_IGN);
    // Past a file-size limit a write fails and the WAVE file is dropped, instead of the
    // player being ended half-way with its temporary file left behind.
    std::signal(SIGXFSZ, SIG_IGN);

    if (argc == 2 && std::string(argv[1]) == "--version") {
        std::puts("spcplay " QUORVANE_VERSION);
        return spcplay::kExitOk;
    }
    const std::vector<std::string> args(argv + 1, argv + argc);
    spcplay::ParsedArguments parsed = spcplay::ParsePlayerArguments(args);
    if (!parsed.ok) {
        spcplay::PrintError(parsed.error);
        return spcplay::kExitBadCommandLine;
    }
    spcplay::PlayerOptions& options = parsed.options;
    // Help is answered before the environment is looked at, so a bad SPCPLAY_AUDIO cannot keep the
    // usage text from being shown.
    if (options.help) {
        spcplay::PrintOut(spcplay::UsageText());
        return spcplay::kExitOk;
    }
    std::string error;
    // With the variable unset, getenv passes a null pointer here.
    if (!spcplay::ApplyAudioEnvironment(std::getenv("SPCPLAY_AUDIO"), options, error)) {
        spcplay::PrintError(error);
        return spcplay::kExitBadCommandLine;
    }

    // An empty string means no objection. A clash ends the run here, before RunPlayback opens the
    // WAVE file for writing.
    if (options.output == spcplay::OutputKind::Wave) {
        const std::string problem = spcplay::WaveOverSoundFile(options.soundFile, options.waveFile);
        if (!problem.empty()) {
            spcplay::PrintError(problem);
            return spcplay::kExitBadCommandLine;
        }
    }

    const spcplay::LoadedFile file = spcplay::LoadSoundFile(options.soundFile);
    if (!file.ok) {
        spcplay::PrintError(file.error);
        return spcplay::kExitBadFile;
    }
    const spctags::SpcTags tags = spctags::ParseSpcTags(file.bytes);
    // A problem in the extended tag is only reported; the play goes on with the tags as parsed.
    if (!tags.extendedProblem.empty()) {
        spcplay::PrintError(tags.extendedProblem);
    }
    // Printed before the renderer is made, so a file that turns out not to be playable still shows
    // its tags.
    spcplay::PrintOut("File: " + options.soundFile + "\n" + TagLines(tags));

    const spcplay::RenderFormat format{options.sampleRate, options.stereo, options.eightBit};
    // The renderer and RunPlayback get the same length, so the announced time and its reason
    // belong to what is rendered.
    const spctags::PlayLength length = spctags::ChoosePlayLength(tags);
    auto renderer = spcplay::SoundRenderer::Create(file.bytes, format, length, error);
    if (!renderer) {
        spcplay::PrintError("\"" + options.soundFile + "\" is not a playable sound file: " + error);
        return spcplay::kExitBadFile;
    }

    // A play ended by a stop key returns kExitOk, just like one that reached the end of the song.
    return spcplay::RunPlayback(options, *renderer, length);
}

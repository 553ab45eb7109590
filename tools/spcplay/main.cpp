// spcplay: plays SNES sound files with the command line and stop keys of the player that the
// front-end drives.
#include "playback.h"
#include "player_options.h"
#include "sound_file.h"
#include "sound_renderer.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void PrintError(const std::string& message) {
    std::fputs(("spcplay: " + message + "\n").c_str(), stderr);
}

void PrintTag(const std::optional<spcplay::Id666Tag>& tag) {
    std::string text;
    if (!tag) {
        text = "No ID666 tag in this file.\n";
    } else {
        text = "Song: " + tag->song + "\n" + "Game: " + tag->game + "\n" +
               "Artist: " + tag->artist + "\n" + "Dumper: " + tag->dumper + "\n" +
               "Comment: " + tag->comment + "\n" + "Play length: " +
               (tag->lengthSeconds ? std::to_string(*tag->lengthSeconds) + " s" : "not given") +
               "\n" +
               "Fade: " + (tag->fadeMs ? std::to_string(*tag->fadeMs) + " ms" : "not given") + "\n";
    }
    std::fputs(text.c_str(), stdout);
}

}  // namespace

int main(int argc, char** argv) {
    // A reader that goes away must not kill the player mid-song.
    std::signal(SIGPIPE, SIG_IGN);

    const std::vector<std::string> args(argv + 1, argv + argc);
    spcplay::ParsedArguments parsed = spcplay::ParsePlayerArguments(args);
    if (!parsed.ok) {
        PrintError(parsed.error);
        return spcplay::kExitBadCommandLine;
    }
    spcplay::PlayerOptions& options = parsed.options;
    if (options.help) {
        std::fputs(spcplay::UsageText().c_str(), stdout);
        return spcplay::kExitOk;
    }
    std::string error;
    if (!spcplay::ApplyAudioEnvironment(std::getenv("SPCPLAY_AUDIO"), options, error)) {
        PrintError(error);
        return spcplay::kExitBadCommandLine;
    }

    const spcplay::LoadedFile file = spcplay::LoadSoundFile(options.soundFile);
    if (!file.ok) {
        PrintError(file.error);
        return spcplay::kExitBadFile;
    }
    const std::optional<spcplay::Id666Tag> tag = spcplay::ReadId666(file.bytes);
    std::fputs(("File: " + options.soundFile + "\n").c_str(), stdout);
    PrintTag(tag);
    std::fflush(stdout);

    const spcplay::RenderFormat format{options.sampleRate, options.stereo, options.eightBit};
    const spcplay::PlayLength length = spcplay::ChoosePlayLength(tag);
    auto renderer = spcplay::SoundRenderer::Create(file.bytes, format, length, error);
    if (!renderer) {
        PrintError("\"" + options.soundFile + "\" is not a playable sound file: " + error);
        return spcplay::kExitBadFile;
    }

    QCoreApplication app(argc, argv);
    const int status = spcplay::RunPlayback(options, *renderer, length);
    std::fflush(stdout);
    return status;
}

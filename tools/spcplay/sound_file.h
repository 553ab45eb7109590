// Reading SNES sound files: telling a playable file from anything else. Their tags are read by
// the tag library (spc_tags.h).
#pragma once

#include <cstddef>
#include <string>

namespace spcplay {

// Header, 64 KiB of sound RAM and the 128 DSP registers: the least a playable file holds.
inline constexpr std::size_t kSpcMinimumSize = 0x10180;
// Larger files are neither sound files nor save states; refusing them bounds memory use.
inline constexpr std::size_t kLargestFileRead = 16 * 1024 * 1024;

enum class FileKind {
    SoundFile,  // a SNES sound file that the player can play
    SaveState,  // a ZSNES save state
    Other,      // anything else
};

// What the file's first bytes say it is; a sound file must also be long enough.
FileKind IdentifyFile(const std::string& bytes);

struct LoadedFile {
    bool ok = false;
    std::string bytes;  // the whole file when ok
    std::string error;  // a one-line reason when not ok, without the program name
};

// Reads a sound file whole. Folders, pipes, devices, empty, oversized, cut or foreign files and
// save states give ok == false and a reason that names the file. Never blocks on a FIFO.
LoadedFile LoadSoundFile(const std::string& path);

}  // namespace spcplay

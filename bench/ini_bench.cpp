// Prints how long the INI layer takes on a large playlist: parsing, looking every key up,
// rewriting every key as a list delete does, and one atomic save.
#include "ini_file.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

}  // namespace

// Each stage works on the document the stage before left, so their order matters. The exit code is
// 1 when the temporary folder or the save fails.
int main() {
    constexpr int kSongs = 20000;
    std::string text = "[Playlist]\nNumber=" + std::to_string(kSongs) + "\n";
    for (int i = 0; i < kSongs; ++i) {
        text += "Song" + std::to_string(i) + "=/home/user/Music/SNES/Some Game/track " +
                std::to_string(i) + ".spc\n";
    }

    // The clock starts after the text is built, so only parsing and lookups are timed.
    auto start = std::chrono::steady_clock::now();
    IniDocument document = IniDocument::FromText(text);
    std::size_t found = 0;
    for (int i = 0; i < kSongs; ++i) {
        // The lower-case names differ from the file's "Playlist" and "Song0", so each lookup
        // depends on matching without regard to case.
        found += document.Value("playlist", "song" + std::to_string(i)).has_value() ? 1 : 0;
    }
    std::printf("parse + %d lookups: %.1f ms (%zu found, %zu bytes)\n", kSongs,
                MillisecondsSince(start), found, text.size());

    start = std::chrono::steady_clock::now();
    // Moves each value down one key, as deleting the first song would: Song0 takes the text of
    // Song1, and Song19999 keeps its own. These 19999 writes and the one to Number make the 20000
    // printed.
    for (int i = 0; i + 1 < kSongs; ++i) {
        // Value can be dereferenced unchecked because every song key was put in the text above.
        document.Set("Playlist", "Song" + std::to_string(i),
                     *document.Value("Playlist", "Song" + std::to_string(i + 1)));
    }
    document.Set("Playlist", "Number", std::to_string(kSongs - 1));
    std::printf("%d in-place key writes: %.1f ms\n", kSongs, MillisecondsSince(start));

    start = std::chrono::steady_clock::now();
    for (int i = 0; i < 1000; ++i) {
        // The first pass creates Extra after Playlist, so each New key must go in ahead of Extra's
        // lines, not at the end of the document.
        document.Set("Extra", "Key" + std::to_string(i), "v");
        document.Set("Playlist", "New" + std::to_string(i), "v");
    }
    std::printf("1000 keys appended to a section followed by another: %.1f ms\n",
                MillisecondsSince(start));

    // mkdtemp writes the final name over the X's, so this must be a writable array.
    char folder[] = "/tmp/quorvane-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        return 1;
    }
    const std::string path = std::string(folder) + "/playlist.ini";
    start = std::chrono::steady_clock::now();
    const bool saved = document.Save(path);
    std::printf("atomic save: %.1f ms (%s)\n", MillisecondsSince(start), saved ? "ok" : "failed");
    // This time includes loading the file from disk, not just the lookup.
    start = std::chrono::steady_clock::now();
    const std::string value = ReadIniValue(path, "Playlist", "Number");
    std::printf("one ReadIniValue on the saved file: %.1f ms (Number=%s)\n",
                MillisecondsSince(start), value.c_str());
    // rmdir removes only an empty folder, so the file goes first.
    unlink(path.c_str());
    rmdir(folder);
    return saved ? 0 : 1;
}

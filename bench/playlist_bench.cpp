// Prints how long the playlist takes to load, add to and delete from at 10,000 entries, next
// to the key-by-key way (one whole read or write of the file per key) in the same run. The
// key-by-key writes do not sync the file to disk, as the one-write side syncs only once, so
// that both sides do the same work; the cost of one key is printed beside each figure.
#include "ini_file.h"
#include "key_by_key.h"
#include "playlist.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The best of a few runs, each on a fresh copy of the file when `prepare` makes one.
double Best(int runs, const std::function<void()>& prepare, const std::function<void()>& work) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        prepare();
        best = std::min(best, Milliseconds(work));
    }
    return best;
}

// The file as adds of entries 0 to n-1 leave it.
std::string PlaylistText(std::size_t n) {
    std::string names = "[Real Name]\n";
    std::string plays = "[Plays]\n";
    for (std::size_t k = 0; k < n; ++k) {
        const std::string key = std::to_string(k);
        names += key + "=Some Game - Track " + key + "\n";
        plays += key + "=/home/user/Music/SNES/SOMEGAME/TRACK" + key + ".SPC\n";
        if (k == 0) {
            plays += "#=" + std::to_string(n - 1) + "\n";
        }
    }
    return names + plays;
}

// The key-by-key way, step by step as the list has always been kept.
Playlist LoadKeyByKey(const std::string& file) {
    Playlist list;
    const std::string count = ReadIniValue(file, "Plays", "#");
    if (!count.empty()) {
        const std::size_t last = std::stoul(count) + 1;
        for (std::size_t k = 0; k <= last; ++k) {
            const std::string path = ReadIniValue(file, "Plays", std::to_string(k));
            if (!path.empty()) {
                list.paths.push_back(path);
            }
        }
    }
    for (std::size_t k = 0; k <= list.paths.size(); ++k) {
        const std::string name = ReadIniValue(file, "Real Name", std::to_string(k));
        if (name.empty()) {
            break;
        }
        list.names.push_back(name);
    }
    list.nextKey = list.paths.size();
    return list;
}

void AddKeyByKey(const std::string& file, Playlist& list, const std::string& path,
                 const std::string& name) {
    const std::string key = std::to_string(list.nextKey);
    list.paths.push_back(path);
    list.names.push_back(name);
    WriteKeyWithoutSync(file, "Real Name", key, name);
    WriteKeyWithoutSync(file, "Plays", key, path);
    WriteKeyWithoutSync(file, "Plays", "#", key);
    ++list.nextKey;
}

// Writes keys from..to of the delete's key sequence (Plays n..0, Real Name n..0, then "#"),
// so that a part of it can be timed and scaled.
void DeleteKeyByKeySteps(const std::string& file, const Playlist& after, std::size_t n,
                         std::size_t from, std::size_t to) {
    for (std::size_t step = from; step < to && step < 2 * (n + 1) + 1; ++step) {
        if (step == 2 * (n + 1)) {
            WriteKeyWithoutSync(file, "Plays", "#", std::to_string(after.paths.size()));
            continue;
        }
        const bool names = step > n;
        const std::size_t k = n - (names ? step - (n + 1) : step);
        const TextList& values = names ? after.names : after.paths;
        WriteKeyWithoutSync(file, names ? "Real Name" : "Plays", std::to_string(k),
                            std::string(k < values.size() ? values[k] : ""));
    }
}

}  // namespace

int main() {
    char folder[] = "/tmp/quorvane-playlist-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        return 1;
    }
    const std::string file = std::string(folder) + "/playlist.ini";

    constexpr std::size_t kEntries = 10000;
    const std::string big = PlaylistText(kEntries);
    WriteWholeFile(file, big);
    std::printf("playlist of %zu entries, %zu bytes\n\n", kEntries, big.size());

    Playlist loaded;
    const double load = Best(
        5, [] {}, [&] { loaded = LoadPlaylist(file); });
    const double add = Best(
        5, [&] { WriteWholeFile(file, big); },
        [&] { AddPlaylistEntry(file, loaded, "/home/user/NEW.SPC", "New"); });
    const double remove = Best(
        5, [&] { WriteWholeFile(file, big); }, [&] { DeletePlaylistEntry(file, loaded, 0); });
    std::printf("one read, one write:  load %.2f ms, add %.2f ms, delete %.2f ms (%zu loaded)\n",
                load, add, remove, loaded.paths.size());

    // Key by key on the full file: a sample of keys timed, scaled to all the keys.
    WriteWholeFile(file, big);
    constexpr std::size_t kSample = 200;
    const double readEach = Milliseconds([&] {
                                for (std::size_t k = 0; k < kSample; ++k) {
                                    ReadIniValue(file, "Plays", std::to_string(k));
                                }
                            }) /
                            kSample;
    const std::size_t loadReads = 1 + (kEntries + 1) + (kEntries + 1);
    Playlist after = loaded;
    after.paths.erase(after.paths.begin());
    after.names.erase(after.names.begin());
    constexpr std::size_t kWriteSample = 50;
    const double writeEach =
        Milliseconds([&] { DeleteKeyByKeySteps(file, after, kEntries, 0, kWriteSample); }) /
        kWriteSample;
    const std::size_t deleteWrites = 2 * (kEntries + 1) + 1;
    WriteWholeFile(file, big);
    Playlist keyList = loaded;
    const double addKeyByKey =
        Milliseconds([&] { AddKeyByKey(file, keyList, "/home/user/NEW.SPC", "New"); });
    const double loadKeyByKey = readEach * static_cast<double>(loadReads);
    const double deleteKeyByKey = writeEach * static_cast<double>(deleteWrites);
    std::printf(
        "key by key (%zu entries, scaled from %zu reads and %zu writes):\n"
        "                      load %.0f ms (%zu reads of %.3f ms), add %.2f ms (3 writes),\n"
        "                      delete %.0f ms (%zu writes of %.3f ms)\n",
        kEntries, kSample, kWriteSample, loadKeyByKey, loadReads, readEach, addKeyByKey,
        deleteKeyByKey, deleteWrites, writeEach);

    // Key by key in full on a smaller list, to check that the scaling holds.
    constexpr std::size_t kSmall = 1000;
    const std::string small = PlaylistText(kSmall);
    WriteWholeFile(file, small);
    Playlist smallList;
    const double smallLoad = Milliseconds([&] { smallList = LoadKeyByKey(file); });
    const double smallFast = Best(
        5, [] {}, [&] { LoadPlaylist(file); });
    Playlist smallAfter = smallList;
    smallAfter.paths.erase(smallAfter.paths.begin());
    smallAfter.names.erase(smallAfter.names.begin());
    const double smallDelete = Milliseconds(
        [&] { DeleteKeyByKeySteps(file, smallAfter, kSmall, 0, 2 * (kSmall + 1) + 1); });
    WriteWholeFile(file, small);
    const double smallDeleteFast = Milliseconds([&] { DeletePlaylistEntry(file, smallList, 0); });
    std::printf(
        "in full at %zu entries: key by key load %.0f ms, delete %.0f ms; one read, one write: "
        "load %.2f ms, delete %.2f ms\n\n",
        kSmall, smallLoad, smallDelete, smallFast, smallDeleteFast);

    const IniDocument whole = IniDocument::FromText(big);
    const double saveSynced = Best(
        5, [] {}, [&] { whole.Save(file); });
    const double saveUnsynced = Best(
        5, [] {}, [&] { WriteWholeFile(file, whole.ToText()); });
    std::printf(
        "at %zu entries: load %.0fx faster (key by key %.3f ms a read), delete %.0fx faster\n"
        "(%.3f ms a write), add %.1fx (%.3f ms a write)\n",
        kEntries, loadKeyByKey / load, readEach, deleteKeyByKey / remove, writeEach,
        addKeyByKey / add, addKeyByKey / 3);
    std::printf(
        "key-by-key writes are not synced to disk; the one-write side syncs once: a save of the\n"
        "file takes %.2f ms with its sync, %.2f ms without\n",
        saveSynced, saveUnsynced);
    std::filesystem::remove_all(folder);
    return 0;
}

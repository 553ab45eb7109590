// Loading and deleting on a large ROM list: the one-parse operations against the same
// operations done one key at a time, each key read or written re-reading the file. The
// key-by-key writes do not sync the file to disk (the one-parse delete syncs once), so
// that both sides do the same work; the cost of one key is printed beside each figure.

#include "ini_file.h"
#include "key_by_key.h"
#include "rom_list.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kEntries = 10000;

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The file as the list's adds would leave it.
std::string ListText(std::size_t entries) {
    std::string headers = "[Header]\n";
    std::string roms = "[Roms]\n#=" + std::to_string(entries - 1) + "\n";
    std::string longNames = "[Longfilename]\n";
    for (std::size_t k = 0; k < entries; ++k) {
        const std::string key = std::to_string(k);
        headers += key + "=star pilot part " + key + "\n";
        roms += key + "=/home/user/roms/snes/STARPI~" + key + ".SMC\n";
        longNames += key + "=Star Pilot Part " + key + "\n";
    }
    return headers + roms + longNames;
}

// The load read key by key; stops after `maxEntries` indices.
std::size_t LoadKeyByKey(const std::string& file, std::size_t maxEntries) {
    const std::string count = ReadIniValue(file, "roms", "#");
    const std::size_t n = std::strtoull(count.c_str(), nullptr, 10);
    std::size_t entries = 0;
    for (std::size_t k = 0; k <= n && k < maxEntries; ++k) {
        const std::string key = std::to_string(k);
        const std::string path = ReadIniValue(file, "Roms", key);
        const std::string longName = ReadIniValue(file, "Longfilename", key);
        const std::string title = ReadIniValue(file, "Header", key);
        entries += !path.empty() || !longName.empty() || !title.empty();
    }
    return entries;
}

// The delete written key by key (row 0, so every key changes); stops after `maxWrites`.
void DeleteKeyByKey(const std::string& file, RomList list, std::size_t maxWrites) {
    const std::size_t m = list.nextIndex;
    list.fullPaths.erase(list.fullPaths.begin());
    list.titles.erase(list.titles.begin());
    list.longNames.erase(list.longNames.begin());
    std::size_t writes = 0;
    for (const auto& [section, values] :
         {std::pair{"Roms", &list.fullPaths}, std::pair{"Header", &list.titles},
          std::pair{"Longfilename", &list.longNames}}) {
        for (std::size_t k = m + 1; k-- > 0 && writes < maxWrites; ++writes) {
            WriteKeyWithoutSync(file, section, std::to_string(k),
                                std::string(k < values->size() ? (*values)[k] : ""));
        }
    }
}

double Time(const std::function<void()>& before, const std::function<void()>& run, int repeats) {
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i) {
        before();
        const auto start = Clock::now();
        run();
        times.push_back(Milliseconds(Clock::now() - start));
    }
    return Median(times);
}

}  // namespace

int main() {
    std::string pattern = (fs::temp_directory_path() / "rom-list-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string file = pattern + "/romlist.ini";
    const std::string text = ListText(kEntries);
    WriteWholeFile(file, text);
    const RomList full = LoadRomList(file);
    if (full.nextIndex != kEntries) {
        std::fprintf(stderr, "loaded %zu entries, expected %zu\n", full.nextIndex, kEntries);
        return 1;
    }
    const auto restore = [&] { WriteWholeFile(file, text); };
    const auto nothing = [] {};

    std::printf("ROM list of %zu entries, %zu bytes\n\n", kEntries, text.size());

    const double load = Time(
        nothing, [&] { LoadRomList(file); }, 21);
    RomList copy;
    const double remove = Time(
        [&] {
            restore();
            copy = full;
        },
        [&] { DeleteRomEntry(file, std::move(copy), 0); }, 11);

    // One key at a time costs a whole file read (and for a write, a whole file replace) per
    // key, so only the first keys are timed on the full file and the figure scaled up.
    const std::size_t loadReads = 3 * kEntries + 1;
    const std::size_t sampleEntries = 200;
    const double loadSample = Time(
        nothing, [&] { LoadKeyByKey(file, sampleEntries); }, 3);
    const double loadKeyByKey =
        loadSample * static_cast<double>(loadReads) / static_cast<double>(3 * sampleEntries + 1);

    const std::size_t deleteWrites = 3 * (kEntries + 1);
    const std::size_t sampleWrites = 150;
    const double deleteSample = Time(
        restore, [&] { DeleteKeyByKey(file, full, sampleWrites); }, 3);
    const double deleteKeyByKey =
        deleteSample * static_cast<double>(deleteWrites) / static_cast<double>(sampleWrites);

    // What one sync costs the one-parse delete: its save with and without it.
    const IniDocument whole = IniDocument::FromText(text);
    const double saveSynced = Time(
        nothing, [&] { whole.Save(file); }, 5);
    const double saveUnsynced = Time(
        nothing, [&] { WriteWholeFile(file, whole.ToText()); }, 5);

    const double readEach = loadSample / static_cast<double>(3 * sampleEntries + 1);
    const double writeEach = deleteSample / static_cast<double>(sampleWrites);
    std::printf("%-8s %14s %20s %18s %12s\n", "", "one parse", "key by key", "one key", "faster");
    std::printf("%-8s %11.2f ms %17.0f ms %12.3f ms read %9.0fx\n", "load", load, loadKeyByKey,
                readEach, loadKeyByKey / load);
    std::printf("%-8s %11.2f ms %17.0f ms %11.3f ms write %9.0fx\n", "delete", remove,
                deleteKeyByKey, writeEach, deleteKeyByKey / remove);
    std::printf(
        "\nmedian of 21 loads and 11 deletes; key by key: median of 3 timed samples of %zu of\n"
        "the %zu reads and %zu of the %zu writes on the full file, scaled to all of them. The\n"
        "key-by-key writes are not synced to disk; the one-parse delete syncs once: a save of\n"
        "the file takes %.2f ms with its sync, %.2f ms without\n",
        3 * sampleEntries + 1, loadReads, sampleWrites, deleteWrites, saveSynced, saveUnsynced);
    std::printf(
        "goal: load and delete under 50 ms each and at least 100x faster: %s\n",
        load < 50 && remove < 50 && loadKeyByKey / load >= 100 && deleteKeyByKey / remove >= 100
            ? "met"
            : "NOT met");

    fs::remove_all(pattern);
    return 0;
}

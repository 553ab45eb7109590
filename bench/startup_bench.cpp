// Start-up of the main window against an empty Qt window: the time from starting the
// process to the first painted window and to the window with both lists filled, the peak
// memory (VmHWM) at those moments, and the time of a delete and an add in the window, with
// 0, 1,000, 10,000 and 100,000 entries in both list files. Each figure comes from its own
// child process; the empty window is a program of its own that links Qt Widgets only, so it
// carries none of the main window's libraries.
//
// Usage: startup_bench [rounds] [--platform NAME[,NAME...]] [--sizes N[,N...]]
// The platform is offscreen unless named; with DISPLAY set (under xvfb-run, say) the X
// server's platform, xcb, is measured after it.

#include "bench_support.h"
#include "file_locations.h"
#include "form1.h"
#include "form1_controls.h"
#include "list_box.h"
#include "recording_dialogs.h"
#include "startup_child.h"
#include "temp_folder.h"
#include "twips.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The edits timed in the window, each from the click: until the click returns (the file is
// rewritten by then) and until the window is idle again (laid out and painted).
void TimeEdit(StartupChild& child, const std::string& name, const std::function<void()>& click) {
    StartupChild::RunUntilIdle();
    const long long start = StartupChild::Now();
    click();
    const long long written = StartupChild::Now();
    StartupChild::RunUntilIdle();
    const long long idle = StartupChild::Now();
    child.Duration(name + "_file", written - start);
    child.Duration(name + "_idle", idle - start);
}

int MainWindowChild(const std::string& mode, const std::string& folder, const char* start, int argc,
                    char* argv[]) {
    StartupChild child(start);
    QApplication application(argc, argv);
    ApplyApplicationFont();
    child.ApplicationMade();
    RecordingDialogs dialogs;
    Form1 form(FileLocationsFor(folder), dialogs);
    child.WindowBuilt();
    if (mode == "prepare") {
        form.close();  // writes a settings file for the next starts to restore
        return 0;
    }
    child.ShowUntilPainted(form);
    while (!form.ListsFilled()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    StartupChild::RunUntilIdle();
    child.Mark("filled");
    child.MarkPeakMemory("filled_kb");
    if (mode == "edit") {
        // Row 0: every entry after it moves, the most a delete can write.
        form.header->SelectRow(0);
        TimeEdit(child, "rom_delete", [&] { form.Command9->click(); });
        form.Text1->setText(QStringLiteral("/home/user/roms/snes/NEWGAME.SMC"));
        TimeEdit(child, "rom_add", [&] { form.Command13->click(); });
        form.SSTab1->setCurrentIndex(1);
        StartupChild::RunUntilIdle();
        form.List2->SelectRow(0);
        TimeEdit(child, "play_delete", [&] { form.mnudel->trigger(); });
        form.Text6->setText(QStringLiteral("/home/user/Music/SNES/NEWGAME/TRACK1.SPC"));
        form.Text8 = "New Game - Track 1";
        TimeEdit(child, "play_add", [&] { form.Command10->click(); });
    }
    return child.Report();
}

// One start: what the child reported (times in ms from its start, memory in kB).
struct Sample {
    bool shown = false;
    std::map<std::string, double> values;
    double operator[](const std::string& name) const {
        const auto found = values.find(name);
        return found == values.end() ? 0 : found->second;
    }
};

Sample RunChild(const std::string& program, const std::string& mode, const std::string& folder,
                const std::string& platform) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    // Started with posix_spawn, which does not copy this process's memory the way fork does:
    // a fork of this parent, which holds every list file's text, took about 10 ms of each
    // start, the same for both programs, and made the ratios look better than they are.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    // Qt's warnings about the test machine's session
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> environment{"QT_QPA_PLATFORM=" + platform};
    for (char** variable = environ; *variable != nullptr; ++variable) {
        if (std::strncmp(*variable, "QT_QPA_PLATFORM=", 16) != 0) {
            environment.emplace_back(*variable);
        }
    }
    std::vector<char*> envp;
    for (std::string& variable : environment) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);

    // Each start from a settled machine: the display server may still be tearing down the
    // last child's windows, and that would count in this child's connection.
    usleep(100 * 1000);
    const long long start = StartupChild::Now();
    std::string startText = std::to_string(start);
    std::string programText = program, child = "--child", modeText = mode, folderText = folder;
    char* argv[] = {programText.data(), child.data(),     modeText.data(),
                    folderText.data(),  startText.data(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), std::strerror(spawned));
        std::exit(1);
    }
    close(pipeEnds[1]);
    std::string line;
    char c = 0;
    while (read(pipeEnds[0], &c, 1) == 1 && c != '\n') {
        line += c;
    }
    close(pipeEnds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    Sample sample;
    std::istringstream fields(line);
    std::string word;
    if (!(fields >> word) || word != "shown") {
        return sample;
    }
    sample.shown = true;
    while (fields >> word) {
        const std::size_t equals = word.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        const std::string name = word.substr(0, equals);
        const double value = std::strtod(word.c_str() + equals + 1, nullptr);
        const bool memory = name.size() > 3 && name.compare(name.size() - 3, 3, "_kb") == 0;
        sample.values[name] = memory ? value : value / 1e6;
    }
    return sample;
}

double MedianOf(const std::vector<Sample>& samples, const std::string& name) {
    std::vector<double> values;
    for (const Sample& s : samples) {
        values.push_back(s[name]);
    }
    return Median(values);
}

// The list files as adds of entries 0 to n-1 leave them, with paths and names of a
// collector's usual length.
std::string RomListText(std::size_t n) {
    std::string headers = "[Header]\n";
    std::string roms = "[Roms]\n#=" + std::to_string(n - 1) + "\n";
    std::string longNames = "[Longfilename]\n";
    for (std::size_t k = 0; k < n; ++k) {
        const std::string key = std::to_string(k);
        headers += key + "=star pilot part " + key + "\n";
        roms += key + "=/home/user/roms/snes/Star Pilot Part " + key + ".smc\n";
        longNames += key + "=Star Pilot Part " + key + "\n";
    }
    return headers + roms + longNames;
}

std::string PlaylistText(std::size_t n) {
    std::string names = "[Real Name]\n";
    std::string plays = "[Plays]\n#=" + std::to_string(n - 1) + "\n";
    for (std::size_t k = 0; k < n; ++k) {
        const std::string key = std::to_string(k);
        names += key + "=Some Game - Track " + key + "\n";
        plays += key + "=/home/user/Music/SNES/Some Game/Track " + key + ".spc\n";
    }
    return names + plays;
}

// A program folder with the settings a closed window left and both lists of `entries`.
struct ListFolder {
    std::size_t entries = 0;
    TempFolder folder;
    std::string romList;
    std::string playlist;

    void WriteLists() const {
        const FileLocations locations = FileLocationsFor(folder.path());
        if (entries > 0) {
            WriteFileBytes(locations.romListPath, romList);
            WriteFileBytes(locations.playlistPath, playlist);
        }
    }
    std::size_t FileBytes() const { return romList.size() + playlist.size(); }
};

bool MeasurePlatform(const std::string& platform, int rounds, const std::string& self,
                     const std::string& emptyWindow, const std::vector<std::size_t>& sizes) {
    TempFolder firstRun;
    std::vector<std::unique_ptr<ListFolder>> folders;
    for (const std::size_t entries : sizes) {
        auto folder = std::make_unique<ListFolder>();
        folder->entries = entries;
        if (entries > 0) {
            folder->romList = RomListText(entries);
            folder->playlist = PlaylistText(entries);
        }
        RunChild(self, "prepare", folder->folder.path(), platform);
        folders.push_back(std::move(folder));
    }

    // Warm the file cache for both programs.
    RunChild(emptyWindow, "caption", firstRun.path(), platform);
    RunChild(self, "form1", firstRun.path(), platform);

    std::vector<Sample> empty, caption, first;
    std::vector<std::vector<Sample>> listed(folders.size());
    const auto run = [&](std::vector<Sample>& into, const std::string& program,
                         const std::string& mode, const std::string& folder) {
        const Sample sample = RunChild(program, mode, folder, platform);
        if (!sample.shown) {
            std::fprintf(stderr, "%s %s on %s: the window was never shown\n", program.c_str(),
                         mode.c_str(), platform.c_str());
            return false;
        }
        into.push_back(sample);
        return true;
    };
    for (int round = 0; round < rounds; ++round) {
        bool ok = run(empty, emptyWindow, "empty", firstRun.path()) &&
                  run(caption, emptyWindow, "caption", firstRun.path()) &&
                  run(first, self, "form1", firstRun.path());
        for (std::size_t f = 0; ok && f < folders.size(); ++f) {
            folders[f]->WriteLists();  // the edits of the last round changed them
            ok = run(listed[f], self, folders[f]->entries > 0 ? "edit" : "form1",
                     folders[f]->folder.path());
        }
        if (!ok) {
            return false;
        }
    }

    const double emptyPainted = MedianOf(empty, "painted");
    const double emptyKb = MedianOf(empty, "painted_kb");
    std::printf(
        "%s platform, %d rounds, medians; (xN) is the ratio to the empty Qt window of the same "
        "run\n",
        platform.c_str(), rounds);
    std::printf("  %-28s %18s %18s %16s %16s\n", "", "first paint", "lists filled",
                "memory at paint", "memory filled");
    const auto line = [&](const std::string& title, const std::vector<Sample>& samples) {
        const double painted = MedianOf(samples, "painted");
        const double filled = MedianOf(samples, "filled");
        const double paintedKb = MedianOf(samples, "painted_kb");
        const double filledKb = MedianOf(samples, "filled_kb");
        std::printf("  %-28s %7.1f ms (x%.2f) %7.1f ms (x%.2f) %7.0f kB (x%.2f) %7.0f kB (x%.2f)\n",
                    title.c_str(), painted, painted / emptyPainted, filled, filled / emptyPainted,
                    paintedKb, paintedKb / emptyKb, filledKb, filledKb / emptyKb);
    };
    line("empty Qt window", empty);
    line("empty Qt window, one caption", caption);
    line("main window, first run", first);
    for (std::size_t f = 0; f < folders.size(); ++f) {
        line("main window, " + std::to_string(folders[f]->entries) + " entries", listed[f]);
    }

    std::printf(
        "  where the time goes (medians, ms):  to main  QApplication  window built  painted\n");
    const auto phases = [](const std::string& title, const std::vector<Sample>& samples) {
        const double main = MedianOf(samples, "main");
        const double application = MedianOf(samples, "application");
        const double built = MedianOf(samples, "built");
        std::printf("  %-34s %8.1f %13.1f %13.1f %8.1f\n", title.c_str(), main, application - main,
                    built - application, MedianOf(samples, "painted") - built);
    };
    phases("empty Qt window", empty);
    for (std::size_t f = 0; f < folders.size(); ++f) {
        phases("main window, " + std::to_string(folders[f]->entries) + " entries", listed[f]);
    }

    // Memory the lists cost beyond their files' own bytes, against the window without lists.
    std::size_t baseline = sizes.size();
    for (std::size_t f = 0; f < folders.size(); ++f) {
        if (folders[f]->entries == 0) {
            baseline = f;
        }
    }
    if (baseline < folders.size()) {
        const double baseKb = MedianOf(listed[baseline], "filled_kb");
        for (std::size_t f = 0; f < folders.size(); ++f) {
            const ListFolder& folder = *folders[f];
            if (folder.entries == 0) {
                continue;
            }
            const double extra = (MedianOf(listed[f], "filled_kb") - baseKb) * 1024.0 -
                                 static_cast<double>(folder.FileBytes());
            std::printf(
                "  %zu entries in each list: peak memory once filled, beyond the window without "
                "lists and the files' %zu bytes: %.0f bytes an entry\n",
                folder.entries, folder.FileBytes(), extra / (2.0 * folder.entries));
        }
    }

    std::printf(
        "edits in the window, ms from the click: until the file is rewritten / until the "
        "window is idle\n");
    std::printf("  %8s %18s %18s %18s %18s\n", "entries", "ROM list delete", "ROM list add",
                "playlist delete", "playlist add");
    for (std::size_t f = 0; f < folders.size(); ++f) {
        if (folders[f]->entries == 0) {
            continue;
        }
        std::printf("  %8zu", folders[f]->entries);
        for (const char* edit : {"rom_delete", "rom_add", "play_delete", "play_add"}) {
            std::printf("   %6.1f / %6.1f", MedianOf(listed[f], std::string(edit) + "_file"),
                        MedianOf(listed[f], std::string(edit) + "_idle"));
        }
        std::printf("\n");
    }
    return true;
}

std::vector<std::string> SplitAtCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::istringstream stream(text);
    for (std::string part; std::getline(stream, part, ',');) {
        if (!part.empty()) {
            parts.push_back(part);
        }
    }
    return parts;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc >= 5 && std::strcmp(argv[1], "--child") == 0) {
        return MainWindowChild(argv[2], argv[3], argv[4], argc, argv);
    }
    int rounds = 5;
    std::vector<std::string> platforms{"offscreen"};
    std::vector<std::size_t> sizes{0, 1000, 10000, 100000};
    if (std::getenv("DISPLAY") != nullptr && *std::getenv("DISPLAY") != '\0') {
        platforms.push_back("xcb");
    }
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--platform") == 0 && i + 1 < argc) {
            platforms = SplitAtCommas(argv[++i]);
        } else if (std::strcmp(argv[i], "--sizes") == 0 && i + 1 < argc) {
            sizes.clear();
            for (const std::string& size : SplitAtCommas(argv[++i])) {
                sizes.push_back(std::strtoul(size.c_str(), nullptr, 10));
            }
        } else {
            rounds = std::max(1, std::atoi(argv[i]));
        }
    }

    char resolved[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", resolved, sizeof resolved - 1);
    const std::string self = length > 0 ? std::string(resolved, length) : argv[0];
    const std::string emptyWindow = STARTUP_EMPTY_WINDOW;

    bool measured = true;
    for (std::size_t p = 0; p < platforms.size(); ++p) {
        if (p > 0) {
            std::printf("\n");
        }
        measured = MeasurePlatform(platforms[p], rounds, self, emptyWindow, sizes) && measured;
    }
    return measured ? 0 : 1;
}

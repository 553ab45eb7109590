// Stands in for an unpacker that takes its time: writes its arguments and then its process
// id, one per line, to the file named by QUORVANE_STANDIN_LOG (whole, written beside and
// renamed), waits until the file named by QUORVANE_STANDIN_RELEASE exists (a minute at
// most), says so on standard error (QUORVANE_STANDIN_REPEAT times, once when not set) and
// fails.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

int main(int argc, char* argv[]) {
    const char* log = std::getenv("QUORVANE_STANDIN_LOG");
    const char* release = std::getenv("QUORVANE_STANDIN_RELEASE");
    if (log == nullptr || *log == '\0' || release == nullptr || *release == '\0') {
        return 2;
    }
    const std::string partial = std::string(log) + ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        for (int i = 1; i < argc; ++i) {
            out << argv[i] << '\n';
        }
        out << getpid() << '\n';
    }
    if (std::rename(partial.c_str(), log) != 0) {
        return 2;
    }
    for (int i = 0; i < 6000 && access(release, F_OK) != 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const char* repeat = std::getenv("QUORVANE_STANDIN_REPEAT");
    for (int i = 0, n = repeat != nullptr ? std::atoi(repeat) : 1; i < n; ++i) {
        std::fprintf(stderr, "pkunzip: released after a long wait\n");
    }
    return 1;
}

// Stands in for the emulator in tests: writes the arguments it was started with, one per
// line, to the file named by QUORVANE_STANDIN_LOG, then exits. The log appears whole (it
// is written beside and renamed), so a test can wait for it to exist.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char* argv[]) {
    const char* log = std::getenv("QUORVANE_STANDIN_LOG");
    if (log == nullptr || *log == '\0') {
        return 2;
    }
    const std::string partial = std::string(log) + ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        for (int i = 1; i < argc; ++i) {
            out << argv[i] << '\n';
        }
        if (!out) {
            return 1;
        }
    }
    return std::rename(partial.c_str(), log) == 0 ? 0 : 1;
}

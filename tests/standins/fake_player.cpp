// Stands in for the sound player in tests. It prints "fake player playing " and its last
// argument to standard output, writes its arguments one per line to the file named by
// QUORVANE_STANDIN_LOG and every byte of its standard input to that name + ".stdin", and
// runs until it reads a newline followed by "." or "n". It ends at the end of its input as
// well, and after 30 seconds whatever happens, so that it never outlives a test for long.
// SIGUSR1 ends it with status 0, as a song that has played to its end; its process id is in
// the log's name + ".pid".
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    alarm(30);
    std::signal(SIGUSR1, [](int) { _exit(0); });
    const char* log = std::getenv("QUORVANE_STANDIN_LOG");
    std::FILE* input = nullptr;
    if (log != nullptr && *log != '\0') {
        if (std::FILE* pid = std::fopen((std::string(log) + ".pid").c_str(), "w")) {
            std::fprintf(pid, "%d\n", static_cast<int>(getpid()));
            std::fclose(pid);
        }
        // Written beside and renamed, so the log appears whole to a test waiting for it.
        const std::string partial = std::string(log) + ".part";
        if (std::FILE* arguments = std::fopen(partial.c_str(), "w")) {
            for (int i = 0; i < argc; ++i) {
                std::fprintf(arguments, "%s\n", argv[i]);
            }
            std::fclose(arguments);
            std::rename(partial.c_str(), log);
        }
        input = std::fopen((std::string(log) + ".stdin").c_str(), "w");
    }
    std::printf("fake player playing %s\n", argc > 1 ? argv[argc - 1] : "");
    std::fflush(stdout);

    char previous = '\0';
    char byte = '\0';
    while (::read(STDIN_FILENO, &byte, 1) == 1) {
        if (input != nullptr) {
            std::fputc(byte, input);
            std::fflush(input);
        }
        if (previous == '\n' && (byte == '.' || byte == 'n')) {
            break;
        }
        previous = byte;
    }
    if (input != nullptr) {
        std::fclose(input);
    }
    return 0;
}

/*
 * Takes a zip archive through unpacking by a separate program: a test on the file name, the
 * command to start, the text for a failed run, the record for a picked file and the clearing of
 * the unzip folder. The functions keep no state between calls; the launch, the pick and the
 * clearing meet only in the unzipFolder string the caller passes to them.
 */
#include "zip_handover.h"

#include <filesystem>
#include <system_error>
#include <vector>

bool IsZipName(std::string_view fileName) {
    // Without this test a short name would wrap size() - 3 to a huge offset and substr would
    // throw. No dot is needed: "zip" and "gamezip" both pass.
    if (fileName.size() < 3) {
        return false;
    }
    const std::string_view tail = fileName.substr(fileName.size() - 3);
    const char lower[] = "zip";
    for (std::size_t i = 0; i < 3; ++i) {
        char c = tail[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != lower[i]) {
            return false;
        }
    }
    return true;
}

UnzipLaunch BuildUnzipLaunch(const std::string& unzipProgram, const std::string& archivePath,
                             const std::string& unzipFolder) {
    UnzipLaunch launch;
    // Joined without quotes, so a path with a space is kept whole only in arguments.
    launch.commandLine =
        std::string(kUnzipProgramName) + " " + archivePath + " " + unzipFolder + " -o";
    launch.program = unzipProgram;
    launch.arguments = {archivePath, unzipFolder, "-o"};
    return launch;
}

std::string UnzipFailureText(int exitCode, const std::string& messages) {
    if (exitCode == 0) {
        return "";
    }
    constexpr std::size_t kFirstLines = 10;
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < messages.size()) {
        std::size_t end = messages.find('\n', start);
        if (end == std::string::npos) {
            end = messages.size();
        }
        std::string line = messages.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty()) {
            lines.push_back(std::move(line));
        }
        // For a last line with no line break this is size() + 1, which ends the loop.
        start = end + 1;
    }
    if (lines.empty()) {
        return exitCode < 0 ? std::string(kUnzipProgramName) + " was stopped before it ended"
                            : std::string(kUnzipProgramName) + " failed with exit code " +
                                  std::to_string(exitCode);
    }
    // The last line says how it ended; the ones between are left out of a long list.
    if (lines.size() > kFirstLines + 2) {
        const std::string last = lines.back();
        // With 13 lines, 10 stay, 2 are counted as omitted and the last follows. Twelve lines are
        // kept whole, since a notice would save no line.
        const std::size_t omitted = lines.size() - kFirstLines - 1;
        lines.resize(kFirstLines);
        lines.push_back("(" + std::to_string(omitted) + " more lines)");
        lines.push_back(last);
    }
    std::string text;
    for (const std::string& line : lines) {
        text += (text.empty() ? "" : "\n") + line;
    }
    return text;
}

UnpackedFileChoice AcceptUnpackedFile(const std::string& unzipFolder, const std::string& fileName) {
    return {unzipFolder + "/" + fileName, std::string(kZipHeaderNotice), fileName};
}

void DeleteUnpackedFiles(const std::string& unzipFolder) {
    namespace fs = std::filesystem;
    if (unzipFolder.empty()) {
        return;
    }
    // Names first, removals after: the folder is not changed while it is being read.
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator it(unzipFolder, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code ignored;
        // is_directory follows links, so the link test comes first; otherwise a link to a folder
        // would stay.
        if (it->is_symlink(ignored) || !it->is_directory(ignored)) {
            files.push_back(it->path());
        }
    }
    for (const fs::path& file : files) {
        std::error_code ignored;
        fs::remove(file, ignored);
    }
}

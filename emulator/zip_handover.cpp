#include "zip_handover.h"

bool IsZipName(std::string_view fileName) {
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
    launch.commandLine =
        std::string(kUnzipProgramName) + " " + archivePath + " " + unzipFolder + " -o";
    launch.program = unzipProgram;
    launch.arguments = {archivePath, unzipFolder, "-o"};
    return launch;
}

UnpackedFileChoice AcceptUnpackedFile(const std::string& unzipFolder, const std::string& fileName) {
    return {unzipFolder + "/" + fileName, std::string(kZipHeaderNotice), fileName};
}

#pragma once

#include <string>
#include <string_view>
#include <vector>

// Handing a zip archive to the unzip companion, and taking a file back out of the unzip
// folder into the ROM field.

inline constexpr std::string_view kUnzipProgramName = "pkunzip";
// The title the ROM list stores for a file taken out of an archive.
inline constexpr std::string_view kZipHeaderNotice = "Cannot view headers from Zip Files.";

// True when the last three characters of the file name are "zip", in any letter case.
bool IsZipName(std::string_view fileName);

// The unpacking of one archive into the unzip folder: the command-line text as the user
// may see it, and the program and argument list that are actually started.
struct UnzipLaunch {
    std::string commandLine;  // "pkunzip " + archive + " " + folder + " -o"
    std::string program;
    std::vector<std::string> arguments;  // archive, folder, "-o"
};
UnzipLaunch BuildUnzipLaunch(const std::string& unzipProgram, const std::string& archivePath,
                             const std::string& unzipFolder);

// What the zip contents window says when the unpacker failed: its own messages (a long list
// cut to its first lines and its last), or its exit code when it said nothing; "" when it
// succeeded. exitCode is -1 for a companion ended by a signal.
std::string UnzipFailureText(int exitCode, const std::string& messages);

// What a double-click on an unpacked file hands to the main window.
struct UnpackedFileChoice {
    std::string fullPath;  // folder + "/" + file name; the ROM field gets its short path
    std::string title;     // Text12: the zip notice
    std::string longName;  // Text13: the file name, extension kept
};
UnpackedFileChoice AcceptUnpackedFile(const std::string& unzipFolder, const std::string& fileName);

// "Delete now.": removes every entry of the unzip folder that is not a folder (links are
// removed, never followed); sub-folders and the folder itself stay. Failures are ignored.
void DeleteUnpackedFiles(const std::string& unzipFolder);

#pragma once

#include <string>
#include <string_view>

// The plain text work of the ROM chooser: paths, names and the title it keeps.

inline constexpr std::string_view kZipNotice = "Zip file - Double click on File box to Unzip.";
inline constexpr std::string_view kInvalidHeader = "< Not a valid Header! >";
// The names that the ROM chooser lists.
inline constexpr std::string_view kRomFilePatterns = "*.smc;*.fig;*.1;*.a;*.jap;*.usa;*.sfc;*.zip";

// Folder and file name to a full path: a folder that already ends in "/" (the root
// folder) is not given a second one.
std::string JoinFolderFile(const std::string& folder, const std::string& name);

// The title the chooser keeps for the text it read (a ROM's internal title or the zip
// notice): cut at its first NUL, CR or LF and without outer blanks and tabs, so that the
// ROM list file gives back the same text; in lower case, or kInvalidHeader when that is
// "" or "0".
std::string ChooserTitle(const std::string& readTitle);

// The file name without its last four characters (no dot is looked for); "" for a name of
// four characters or fewer. Characters are counted as UTF-8 code points.
std::string LongFileName(const std::string& name);

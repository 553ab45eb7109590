#pragma once

// The key-by-key baseline of the list benchmarks, shared by both.

#include "bench_support.h"
#include "ini_file.h"

#include <cstdio>
#include <optional>
#include <string>

// One key written the key-by-key way, without the sync of a real save: the file read and
// parsed whole, the key set, the whole text written to a new file and renamed over it.
inline void WriteKeyWithoutSync(const std::string& file, const std::string& section,
                                const std::string& key, const std::string& value) {
    std::optional<IniDocument> document = IniDocument::LoadForChange(file);
    if (!document) {
        return;
    }
    document->Set(section, key, value);
    const std::string temporary = file + ".new";
    WriteWholeFile(temporary, document->ToText());
    std::rename(temporary.c_str(), file.c_str());
}

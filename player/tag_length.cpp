/*
 * Goes from file to tags to milliseconds to seconds, ending with nothing when either of the first
 * two steps fails.
 */
#include "tag_length.h"

#include "play_timer.h"
#include "spc_tags.h"

std::optional<int> TaggedPlaySeconds(const std::string& path) {
    const std::optional<spctags::SpcTags> tags = spctags::ReadSpcTagsFromFile(path);
    if (!tags) {
        return std::nullopt;
    }
    const std::optional<long long> ms = spctags::TaggedPlayMs(*tags);
    if (!ms) {
        return std::nullopt;
    }
    return PlaySecondsFromMs(*ms);
}

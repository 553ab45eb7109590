// The sound-file reader of the companion player: any file, or a header and an extended block
// from the input laid out where a sound file keeps them. Reading the whole file and reading
// its two parts give the same tags; every tag text is one line of UTF-8 without controls or
// line breaks; the play length is never negative.

#include "fuzz_support.h"
#include "sound_file.h"
#include "spc_tags.h"

#include <string>

namespace {

// No C0 or C1 control, no Unicode line break: a tag cannot move the cursor or split a line.
bool IsOneCleanLine(const std::string& text) {
    if (!IsUtf8(text)) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        const auto third = i + 2 < text.size() ? static_cast<unsigned char>(text[i + 2]) : 0;
        if (c < 0x20 || (c == 0xC2 && next >= 0x80 && next <= 0x9F) ||
            (c == 0xE2 && next == 0x80 && (third == 0xA8 || third == 0xA9))) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    std::string file;
    if (in.Pick(2) == 0) {
        file = in.Rest();
    } else {
        file = in.Bytes(spctags::kHeaderSize);
        file.resize(spctags::kExtendedOffset, '\0');
        file += in.Rest();
    }

    const spctags::SpcTags tags = spctags::ParseSpcTags(file);
    const std::string_view whole(file);
    const spctags::SpcTags parts = spctags::ParseSpcTags(
        whole.substr(0, spctags::kHeaderSize), file.size() > spctags::kExtendedOffset
                                                   ? whole.substr(spctags::kExtendedOffset)
                                                   : std::string_view());
    FUZZ_CHECK(tags == parts, "the whole file and its two parts give the same tags");
    for (const std::string* text :
         {&tags.song, &tags.game, &tags.artist, &tags.dumper, &tags.comment, &tags.date,
          &tags.soundtrack, &tags.publisher, &tags.track, &tags.extendedProblem}) {
        FUZZ_CHECK(IsOneCleanLine(*text), "a tag text is one clean line of UTF-8");
    }
    const spctags::PlayLength length = spctags::ChoosePlayLength(tags);
    FUZZ_CHECK(length.lengthMs >= 0 && length.fadeMs >= 0, "a play length is never negative");
    FUZZ_CHECK(IsUtf8(length.reason), "the length's reason is UTF-8");
    FUZZ_CHECK(IsUtf8(spctags::FormatSeconds(length.lengthMs)), "seconds are UTF-8");
    if (const auto total = spctags::TaggedPlayMs(tags)) {
        FUZZ_CHECK(*total >= 0, "a tagged play time is never negative");
    }
    spcplay::IdentifyFile(file);
    FUZZ_CHECK(IsOneCleanLine(spctags::TagText(whole.substr(0, 64))), "TagText gives one line");
    return 0;
}

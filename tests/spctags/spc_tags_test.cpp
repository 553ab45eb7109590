// The tag reader: text and binary ID666 tags told apart, the extended block and its damage,
// the tag texts, the play length, and the bounded read from a file.
#include "spc_tags.h"

#include "spc_fixture.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using spcfixture::ExtendedBlock;
using spcfixture::ExtendedNumber;
using spcfixture::ExtendedText;
using spcfixture::ExtendedValue;
using spcfixture::FixtureTag;
using spcfixture::MakeToneSpc;
using spctags::SpcTags;

// Starts from the fixture's defaults, so a case spells out only what differs from them.
FixtureTag Tag(const std::function<void(FixtureTag&)>& change) {
    FixtureTag tag;
    change(tag);
    return tag;
}

// A binary tag with only a length: nothing but its numbers could tell its form.
FixtureTag BareBinary(int seconds) {
    // A fade of 0 and empty artist and date take away the other hints at the form, so the reader
    // has only the length byte to go by.
    return Tag([seconds](FixtureTag& t) {
        t.binary = true;
        t.lengthSeconds = seconds;
        t.fadeMs = 0;
        t.artist = "";
        t.date = "";
    });
}

// A text tag with a one-digit length and no fade; the change leaves one clue of its form.
FixtureTag BareText(const std::function<void(FixtureTag&)>& clue) {
    // The clue is applied last and may overrule the values set here, as the cases with a fade do
    // for both length and fade. Minus one leaves a number field empty, which is not the same as a
    // written 0.
    return Tag([&clue](FixtureTag& t) {
        t.lengthSeconds = 3;
        t.fadeMs = -1;
        t.artist = "";
        t.date = "";
        clue(t);
    });
}

// What the default fixture's text tag reads as.
SpcTags Expected(const std::function<void(SpcTags&)>& change) {
    // The starting point for nearly every expected result. The change runs last, so it can
    // overrule any value, including those set by the helpers that build on this one.
    SpcTags tags;
    tags.hasId666 = true;
    tags.song = "Square Tone";
    tags.game = "Quorvane Fixtures";
    tags.artist = "Test Artist";
    tags.dumper = "spc fixture";
    tags.comment = "500 Hz, left louder";
    tags.date = "01/02/2003";
    tags.lengthMs = 1000;
    tags.fadeMs = 500;
    change(tags);
    return tags;
}

// The binary form keeps its date as a number, which the reader writes out as year, month and day.
// A text date is passed on as it stands, hence the different look of the same fixture date.
SpcTags Binary(const std::function<void(SpcTags&)>& change) {
    return Expected([&change](SpcTags& t) {
        t.id666Binary = true;
        t.date = "2003-01-02";
        change(t);
    });
}

// The default fixture with an extended block after its DSP registers.
std::string WithBlock(const std::string& block, const FixtureTag& tag = {}) {
    return MakeToneSpc(tag) + block;
}

// Every item that the reader takes, with names longer than the ID666 fields hold.
const std::string kAllItems =
    ExtendedText(0x01, "The Song Whose Title Is Longer Than Its Field") +
    ExtendedText(0x02, "Extended Fixtures") + ExtendedText(0x03, "Extended Artist") +
    ExtendedText(0x04, "xid6 fixture") + ExtendedNumber(0x05, 20261220) + ExtendedValue(0x06, 1) +
    ExtendedText(0x07, "comments of the extended tag") +
    ExtendedText(0x10, "Quorvane Original Soundtrack") + ExtendedValue(0x11, 2) +
    ExtendedValue(0x12, 12 << 8 | 'b') + ExtendedText(0x13, "Quorvane Records") +
    ExtendedValue(0x14, 1995) + ExtendedNumber(0x30, 2 * 64000) + ExtendedNumber(0x31, 96000) +
    ExtendedNumber(0x32, 32000) + ExtendedNumber(0x33, 16000) + ExtendedValue(0x34, 0) +
    ExtendedValue(0x35, 2) + ExtendedNumber(0x36, 65536);

SpcTags AllItems(const std::function<void(SpcTags&)>& change = [](SpcTags&) {}) {
    // Built on the ID666 result, because a file with both tags keeps hasId666 set while the
    // extended items replace the texts and times.
    return Expected([&change](SpcTags& t) {
        t.hasExtended = true;
        t.song = "The Song Whose Title Is Longer Than Its Field";
        t.game = "Extended Fixtures";
        t.artist = "Extended Artist";
        t.dumper = "xid6 fixture";
        // The item holds the number 20261220, which is split into year, month and day.
        t.date = "2026-12-20";
        t.comment = "comments of the extended tag";
        t.soundtrack = "Quorvane Original Soundtrack";
        t.disc = 2;
        // The item is 12 << 8 | 'b': the number sits in the high byte and a letter in the low one.
        t.track = "12b";
        t.publisher = "Quorvane Records";
        t.copyrightYear = 1995;
        // 2 s of intro, twice 1.5 s of loop, 0.5 s of end; a quarter second of fade.
        t.introTicks = 128000;
        // There are 64000 ticks to a second, or 64 to a millisecond, so 96000 ticks are 1.5 s.
        t.loopTicks = 96000;
        t.endTicks = 32000;
        t.loopCount = 2;
        // (128000 + 2 * 96000 + 32000) / 64 = 5500. The loop counts once for each repeat, and the
        // fade is not part of the length.
        t.lengthMs = 5500;
        t.lengthFromExtended = true;
        // 16000 ticks / 64 = 250 ms, in place of the 500 ms of the ID666 tag.
        t.fadeMs = 250;
        t.fadeFromExtended = true;
        change(t);
    });
}

// One file image with what the reader must make of it. The same table serves the parser, the cut
// files and the read from disk, so a new case is tried in all three.
struct TagCase {
    const char* name;
    std::string file;
    // For a damaged extended block this is the plain ID666 result. Good items that stand before
    // the damage are not taken either, as in the case where all of them come before one that runs
    // past the end.
    SpcTags expected;
    std::string problem;  // part of the extended block's problem; "" for none
};

std::vector<TagCase> TagCases() {
    std::string latin1 = MakeToneSpc();
    // The length of 6 keeps the two NULs in the string and the size of the file unchanged, so no
    // later field moves. The rest of the old title, " Tone", stays behind the NUL and must not
    // show up in the result.
    latin1.replace(0x2E, 6, std::string("Caf\xE9\0\0", 6));
    std::string filledSong = MakeToneSpc();
    // All 32 bytes of the field are used and no NUL ends the text, so the reader has to stop at
    // the field's width instead of running into the next field.
    filledSong.replace(0x2E, 32, std::string(32, 'S'));
    std::string lineBreaks = MakeToneSpc();
    // The line feed becomes the blank between the words. The carriage return becomes a blank as
    // well, but at the end, where it is trimmed.
    lineBreaks.replace(0x7E, 9, std::string("one\ntwo\r\0", 9));
    std::string unicodeBreaks = MakeToneSpc();
    // The literal is split because b, c and d are hexadecimal digits and would otherwise be taken
    // into the escape before them. Each of the three characters, two or three bytes long, has to
    // come out as a single blank.
    unicodeBreaks.replace(0x7E, 12,
                          std::string("a\xC2\x85"
                                      "b\xE2\x80\xA8"
                                      "c\xC2\x9B"
                                      "d\0",
                                      12));
    std::string noSignature = MakeToneSpc();
    // Damages only the first byte. The tags behind it are intact and must still be ignored.
    noSignature[0] = 'X';

    // What BareBinary files read as. The fade is 0 and not absent, because a zero in a binary tag
    // counts as a fade that was given.
    const auto binaryBare = [](long long ms) {
        return Binary([ms](SpcTags& t) {
            t.lengthMs = ms;
            t.fadeMs = 0;
            t.artist = "";
            t.date = "";
        });
    };
    // What BareText files read as unless their clue says otherwise: 3 s, and no fade because its
    // field is empty.
    const auto textBare = [](const std::function<void(SpcTags&)>& change) {
        return Expected([&change](SpcTags& t) {
            t.lengthMs = 3000;
            t.fadeMs = std::nullopt;
            t.artist = "";
            t.date = "";
            change(t);
        });
    };
    const auto same = [](SpcTags&) {};

    return {
        // ---- the two forms of the ID666 tag
        {"text tag", MakeToneSpc(), Expected(same), ""},
        {"no tag flag", MakeToneSpc(Tag([](FixtureTag& t) { t.present = false; })), SpcTags{}, ""},
        {"no signature: no sound file, no tags", noSignature, SpcTags{}, ""},
        {"text, empty length and fade",
         MakeToneSpc(Tag([](FixtureTag& t) { t.lengthSeconds = t.fadeMs = -1; })),
         Expected([](SpcTags& t) { t.lengthMs = t.fadeMs = std::nullopt; }), ""},
        {"text, length 0 gives none", MakeToneSpc(Tag([](FixtureTag& t) { t.lengthSeconds = 0; })),
         Expected([](SpcTags& t) { t.lengthMs = std::nullopt; }), ""},
        {"text, three-digit length and five-digit fade", MakeToneSpc(Tag([](FixtureTag& t) {
             // The largest numbers that fit, three digits of seconds and five of milliseconds, so
             // neither field has room for a NUL at its end.
             t.lengthSeconds = 999;
             t.fadeMs = 99999;
         })),
         Expected([](SpcTags& t) {
             t.lengthMs = 999000;
             t.fadeMs = 99999;
         }),
         ""},
        // A date of words is still a text date: 3 s, not the 51 s of the byte '3'.
        {"text tag dated \"Dec 2026\", length 3", MakeToneSpc(Tag([](FixtureTag& t) {
             t.date = "Dec 2026";
             t.lengthSeconds = 3;
             t.fadeMs = -1;
         })),
         Expected([](SpcTags& t) {
             t.date = "Dec 2026";
             t.lengthMs = 3000;
             t.fadeMs = std::nullopt;
         }),
         ""},
        {"text tag dated \"Dec 2026\", length 3, no artist",
         MakeToneSpc(BareText([](FixtureTag& t) { t.date = "Dec 2026"; })),
         textBare([](SpcTags& t) { t.date = "Dec 2026"; }), ""},
        {"text tag told by its artist's place alone",
         MakeToneSpc(BareText([](FixtureTag& t) { t.artist = "Test Artist"; })),
         textBare([](SpcTags& t) { t.artist = "Test Artist"; }), ""},
        {"text tag told by its emulator byte alone",
         MakeToneSpc(BareText([](FixtureTag& t) { t.emulator = 2; })), textBare(same), ""},
        // A one-digit fade would be 48 to 57 ms as binary, which no tagger writes: the tag is
        // text, one-digit length and all.
        {"text tag \"1\"/\"0\" told by its fade alone", MakeToneSpc(BareText([](FixtureTag& t) {
             t.lengthSeconds = 1;
             t.fadeMs = 0;
         })),
         textBare([](SpcTags& t) {
             t.lengthMs = 1000;
             t.fadeMs = 0;
         }),
         ""},
        {"text tag \"9\"/\"1\" told by its fade alone", MakeToneSpc(BareText([](FixtureTag& t) {
             // Read as binary, the digit '9' would be a length of 57 s, so a wrong guess of the
             // form shows up in the length at once.
             t.lengthSeconds = 9;
             t.fadeMs = 1;
         })),
         textBare([](SpcTags& t) {
             t.lengthMs = 9000;
             t.fadeMs = 1;
         }),
         ""},
        // An empty fade is a binary fade of 0 as well: nothing tells, and 56 s is likelier for a
        // song than 8 s with no fade given.
        {"\"8\"/\"\" with nothing else reads as binary",
         MakeToneSpc(BareText([](FixtureTag& t) { t.lengthSeconds = 8; })), binaryBare(56000), ""},
        // Two digits are 12337 ms as binary, a fade a tagger may write: no clue.
        {"\"1\"/\"10\" with nothing else reads as binary", MakeToneSpc(BareText([](FixtureTag& t) {
             t.lengthSeconds = 1;
             t.fadeMs = 10;
         })),
         Binary([](SpcTags& t) {
             // The text digit '1' is the byte 0x31, which is 49 as a binary number of seconds.
             t.lengthMs = 49000;
             // The digits '1' and '0' are the bytes 0x31 and 0x30. Taken as a number with the low
             // byte first they give 0x3031, or 12337 ms.
             t.fadeMs = 0x3031;
             t.artist = "";
             t.date = "";
         }),
         ""},
        {"binary tag", MakeToneSpc(Tag([](FixtureTag& t) { t.binary = true; })), Binary(same), ""},
        // 48 to 57 s stored as binary is one digit byte: without fade, artist or date it is
        // still binary, not a text length of 0 to 9 s.
        {"binary 48 s, nothing else", MakeToneSpc(BareBinary(48)), binaryBare(48000), ""},
        {"binary 53 s, nothing else", MakeToneSpc(BareBinary(53)), binaryBare(53000), ""},
        {"binary 57 s, nothing else", MakeToneSpc(BareBinary(57)), binaryBare(57000), ""},
        {"binary 53 s told by its date", MakeToneSpc(Tag([](FixtureTag& t) {
             t.binary = true;
             // 53 is also the code of the digit '5', so by its length alone this tag could be a
             // text tag of 5 s. The date stored as a number settles it.
             t.lengthSeconds = 53;
             t.fadeMs = 0;
             t.artist = "";
         })),
         Binary([](SpcTags& t) {
             t.lengthMs = 53000;
             t.fadeMs = 0;
             t.artist = "";
         }),
         ""},
        {"binary tag whose length byte is a digit", MakeToneSpc(Tag([](FixtureTag& t) {
             t.binary = true;
             // 50 is the code of the digit '2', but the fade of 5000 is 0x1388, whose bytes 0x88
             // and 0x13 are no digits.
             t.lengthSeconds = 50;
             t.fadeMs = 5000;
         })),
         Binary([](SpcTags& t) {
             t.lengthMs = 50000;
             t.fadeMs = 5000;
         }),
         ""},
        {"binary tag, artist beginning with a digit", MakeToneSpc(Tag([](FixtureTag& t) {
             t.binary = true;
             t.lengthSeconds = 60;
             t.fadeMs = 0;
             // The binary form starts the artist one byte earlier than the text form does, where a
             // text tag has the last digit of its fade. The leading '2' must not be taken for that
             // digit.
             t.artist = "2 Unlimited";
         })),
         Binary([](SpcTags& t) {
             t.lengthMs = 60000;
             t.fadeMs = 0;
             t.artist = "2 Unlimited";
         }),
         ""},
        {"binary length beyond reason", MakeToneSpc(Tag([](FixtureTag& t) {
             t.binary = true;
             // The largest number three bytes can hold, about 194 days. The reader drops the
             // length but keeps the fade and the rest of the tag.
             t.lengthSeconds = 0xFFFFFF;
         })),
         Binary([](SpcTags& t) { t.lengthMs = std::nullopt; }), ""},
        // ---- tag texts
        {"Latin-1 song title", latin1, Expected([](SpcTags& t) { t.song = "Caf\u00e9"; }), ""},
        {"song filling its field", filledSong,
         Expected([](SpcTags& t) { t.song = std::string(32, 'S'); }), ""},
        {"line breaks in a field", lineBreaks, Expected([](SpcTags& t) { t.comment = "one two"; }),
         ""},
        {"C1 controls and Unicode line breaks in a field", unicodeBreaks,
         Expected([](SpcTags& t) { t.comment = "a b c d"; }), ""},
        // ---- the extended block
        {"extended block with every item", WithBlock(ExtendedBlock(kAllItems)), AllItems(), ""},
        {"extended block in a file without an ID666 tag",
         WithBlock(ExtendedBlock(ExtendedNumber(0x30, 64000) + ExtendedText(0x01, "Only")),
                   Tag([](FixtureTag& t) { t.present = false; })),
         [] {
             // Starts from empty tags instead of Expected, since no ID666 tag fills the gaps: the
             // fade stays unset, and the length is 64000 / 64 = 1000 ms.
             SpcTags t;
             t.hasExtended = true;
             t.song = "Only";
             t.introTicks = 64000;
             t.lengthMs = 1000;
             t.lengthFromExtended = true;
             return t;
         }(),
         ""},
        {"extended fade only: the length stays the ID666 one",
         WithBlock(ExtendedBlock(ExtendedNumber(0x33, 64000 * 3))), Expected([](SpcTags& t) {
             // lengthFromExtended stays false, because length and fade are taken over separately:
             // a block with only a fade leaves the 1000 ms of the ID666 tag alone.
             t.hasExtended = true;
             t.fadeMs = 3000;
             t.fadeFromExtended = true;
         }),
         ""},
        {"extended end below zero shortens the song",
         WithBlock(ExtendedBlock(ExtendedNumber(0x30, 3 * 64000) + ExtendedNumber(0x32, -64000))),
         Expected([](SpcTags& t) {
             t.hasExtended = true;
             t.introTicks = 192000;
             t.endTicks = -64000;
             // (192000 - 64000) / 64 = 2000. The end has to be read as a signed number; unsigned,
             // it would add many hours.
             t.lengthMs = 2000;
             t.lengthFromExtended = true;
         }),
         ""},
        {"unknown items are passed over",
         WithBlock(ExtendedBlock(ExtendedText(0x20, "later item") + ExtendedValue(0x40, 7) +
                                 ExtendedNumber(0x41, 9) + kAllItems + std::string(2, '\0'))),
         AllItems(), ""},
        {"block claiming more than the file holds",
         WithBlock(ExtendedBlock(kAllItems, static_cast<long>(kAllItems.size()) + 4)),
         Expected(same), "cut short"},
        {"block cut inside its header", WithBlock("xid6\x10"), Expected(same), "cut short"},
        {"block claiming more than any tag holds", WithBlock(ExtendedBlock(kAllItems, 1L << 30)),
         Expected(same), "more than any tag"},
        {"item running past the block",
         WithBlock(ExtendedBlock(kAllItems + ExtendedText(0x07, "cut").substr(0, 6))),
         Expected(same), "runs past the end"},
        {"item of an unknown type",
         WithBlock(ExtendedBlock(std::string("\x01\x02\x04\x00", 4) + kAllItems)), Expected(same),
         "unknown type 2"},
        {"number item of two bytes",
         WithBlock(ExtendedBlock(std::string("\x30\x04\x02\x00\x00\x10\x00\x00", 8))),
         Expected(same), "a number of 2 bytes"},
        {"block cut inside an item's header", WithBlock(ExtendedBlock(kAllItems + "\x01\x01")),
         Expected(same), "inside an item's header"},
        {"other bytes after the DSP registers", WithBlock(std::string(64, '\x55')), Expected(same),
         ""},
    };
}

// Non-fatal checks, so one run shows every field that differs. The text of extendedProblem is left
// to the callers, which compare it in different ways. A new field of SpcTags goes untested until
// it is added here.
void ExpectSame(const SpcTags& tags, const SpcTags& e) {
    EXPECT_EQ(tags.hasId666, e.hasId666);
    EXPECT_EQ(tags.id666Binary, e.id666Binary);
    EXPECT_EQ(tags.hasExtended, e.hasExtended);
    EXPECT_EQ(tags.song, e.song);
    EXPECT_EQ(tags.game, e.game);
    EXPECT_EQ(tags.artist, e.artist);
    EXPECT_EQ(tags.dumper, e.dumper);
    EXPECT_EQ(tags.comment, e.comment);
    EXPECT_EQ(tags.date, e.date);
    EXPECT_EQ(tags.soundtrack, e.soundtrack);
    EXPECT_EQ(tags.publisher, e.publisher);
    EXPECT_EQ(tags.disc, e.disc);
    EXPECT_EQ(tags.track, e.track);
    EXPECT_EQ(tags.copyrightYear, e.copyrightYear);
    EXPECT_EQ(tags.lengthMs, e.lengthMs);
    EXPECT_EQ(tags.fadeMs, e.fadeMs);
    EXPECT_EQ(tags.lengthFromExtended, e.lengthFromExtended);
    EXPECT_EQ(tags.fadeFromExtended, e.fadeFromExtended);
    EXPECT_EQ(tags.introTicks, e.introTicks);
    EXPECT_EQ(tags.loopTicks, e.loopTicks);
    EXPECT_EQ(tags.endTicks, e.endTicks);
    EXPECT_EQ(tags.loopCount, e.loopCount);
}

TEST(SpcTags, ReadsBothFormsAndTheExtendedBlock) {
    for (const TagCase& c : TagCases()) {
        SCOPED_TRACE(c.name);
        const SpcTags tags = spctags::ParseSpcTags(c.file);
        ExpectSame(tags, c.expected);
        if (c.problem.empty()) {
            EXPECT_EQ(tags.extendedProblem, "");
        } else {
            // The table holds only a part of the message, so its wording may change around that
            // part.
            EXPECT_NE(tags.extendedProblem.find(c.problem), std::string::npos)
                << tags.extendedProblem;
        }
    }
}

// Every case cut at each length up to its end: no read beyond the bytes given, and a cut
// extended block is never half taken.
TEST(SpcTags, CutFilesGiveFewerTagsNeverMore) {
    for (const TagCase& c : TagCases()) {
        SCOPED_TRACE(c.name);
        for (std::size_t size = 0; size <= c.file.size();
             size +=
             size < spctags::kHeaderSize + 8 || size > spctags::kExtendedOffset ? 1 : 4096) {
            const SpcTags tags = spctags::ParseSpcTags(std::string_view(c.file).substr(0, size));
            if (tags.hasExtended) {
                EXPECT_EQ(tags.song, c.expected.song);
                EXPECT_EQ(tags.lengthMs, c.expected.lengthMs);
            }
            // The ID666 tag counts only when the header is there in full. A file one byte shorter
            // than kHeaderSize has none, even if every text field is complete.
            EXPECT_EQ(tags.hasId666, size >= spctags::kHeaderSize && c.expected.hasId666);
        }
    }
}

TEST(SpcTags, TagTextIsOneLineOfUtf8) {
    // Blanks are trimmed at the end only: "\x81\x40" keeps its leading blank, while the one made
    // from the last byte of "\xE3\x81" disappears. Escape codes become blanks too, so a tag
    // printed to a terminal cannot start a control sequence.
    const struct {
        // A std::string with a given length, so that a field can hold a NUL with leftovers behind
        // it.
        std::string field;
        std::string text;
    } cases[] = {
        {std::string("Plain\0junk", 10), "Plain"},
        {"Caf\xC3\xA9", "Caf\xC3\xA9"},  // UTF-8 kept
        {"Caf\xE9", "Caf\xC3\xA9"},      // Latin-1 turned into UTF-8
        {"\x81\x40", " @"},              // C1 codes of Latin-1 as blanks
        {"a\xC2\x85"
         "b\xC2\x9B"
         "c",
         "a b c"},  // C1 codes of UTF-8 as blanks
        {"a\xE2\x80\xA8"
         "b\xE2\x80\xA9"
         "c",
         "a b c"},  // Unicode line and paragraph breaks
        {"\xE2\x80\xA7\xE2\x80\xAA", "\xE2\x80\xA7\xE2\x80\xAA"},  // their neighbours kept
        {"a\tb\x7F"
         "c   ",
         "a b c"},  // controls as blanks, tail trimmed
        {"\x1B[2J\x1B]0;x\x07", " [2J ]0;x"},
        {"\xE3\x81", "\xC3\xA3"},  // cut UTF-8 is not UTF-8: Latin-1, the C1 code a blank
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(spctags::TagText(c.field), c.text);
    }
}

TEST(SpcTags, PlayLengthComesFromTheTagsOrTheDefaults) {
    // The tags of the default fixture: 1000 ms of length and 500 ms of fade. The cases below take
    // one or both away to bring in the defaults of 150000 and 10000 ms.
    const SpcTags tagged = Expected([](SpcTags&) {});
    const struct {
        SpcTags tags;
        long long lengthMs, fadeMs;
        // Length plus fade, but only when the tags give a length. A missing fade is filled with
        // the default, 1000 + 10000 = 11000, while a fade without a length gives no value at all.
        std::optional<long long> taggedMs;
        // A part of the reason that the choice must give, so the text shown to the user agrees
        // with the numbers chosen.
        std::string reason;
    } cases[] = {
        {SpcTags{}, 150000, 10000, std::nullopt, "as the file has no ID666 tag"},
        {tagged, 1000, 500, 1500, "the tag's play length plus fade"},
        {Expected([](SpcTags& t) { t.fadeMs = std::nullopt; }), 1000, 10000, 11000,
         "plus the default fade"},
        {Expected([](SpcTags& t) { t.lengthMs = std::nullopt; }), 150000, 500, std::nullopt,
         "the default length, as the tag gives none, plus the tag's fade"},
        {Expected([](SpcTags& t) { t.lengthMs = t.fadeMs = std::nullopt; }), 150000, 10000,
         std::nullopt, "as the tag gives neither"},
        {Expected([](SpcTags& t) { t.fadeMs = 0; }), 1000, 0, 1000,
         "the tag's play length plus fade"},
        {AllItems(), 5500, 250, 5750, "the extended tag's play length plus fade"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        const spctags::PlayLength length = spctags::ChoosePlayLength(c.tags);
        EXPECT_EQ(length.lengthMs, c.lengthMs);
        EXPECT_EQ(length.fadeMs, c.fadeMs);
        EXPECT_NE(length.reason.find(c.reason), std::string::npos) << length.reason;
        EXPECT_EQ(spctags::TaggedPlayMs(c.tags), c.taggedMs);
    }
    EXPECT_EQ(spctags::FormatSeconds(0), "0 s");
    // Zeros at the end of the fraction are dropped, and the point with them for whole seconds.
    // Zeros inside it stay: 1005 ms is 1.005 s and not 1.5 s.
    EXPECT_EQ(spctags::FormatSeconds(2500), "2.5 s");
    EXPECT_EQ(spctags::FormatSeconds(160000), "160 s");
    EXPECT_EQ(spctags::FormatSeconds(1005), "1.005 s");
}

// The front-end's read: the header and the extended block only, with the same result as the
// whole file gives; anything but a readable sound file gives nothing.
TEST(SpcTags, FileReadTakesTheTagAreasOnly) {
    const TempFolder temp;
    // Fatal, because with an empty folder the paths below would be relative and the files would
    // land in the working directory.
    ASSERT_FALSE(temp.path().empty());
    const fs::path folder = temp.path();
    for (const TagCase& c : TagCases()) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / "song.spc";
        ASSERT_TRUE(spcfixture::WriteBytes(path, c.file));
        const std::optional<SpcTags> tags = spctags::ReadSpcTagsFromFile(path);
        // Only the case without the signature begins with another letter. A sound file that merely
        // has no tags still gives a value, with its fields empty, so "no tags" and "no sound file"
        // can be told apart.
        ASSERT_EQ(tags.has_value(), c.file[0] == 'S');
        if (tags) {
            // Compared with the parser's result for the whole file and not with the table, so this
            // checks that reading only parts of the file loses nothing.
            ExpectSame(*tags, spctags::ParseSpcTags(c.file));
            EXPECT_EQ(tags->extendedProblem, spctags::ParseSpcTags(c.file).extendedProblem);
        }
    }
    // Only the two tag areas count: a file whose sound RAM was never written reads the same.
    {
        const std::string path = folder / "holes.spc";
        const std::string file = WithBlock(ExtendedBlock(kAllItems));
        ASSERT_TRUE(spcfixture::WriteBytes(path, file.substr(0, spctags::kHeaderSize)));
        // Lengthens the file from the end of the header to the place of the extended block. The
        // gap is a hole that reads as zeros.
        ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(spctags::kExtendedOffset)), 0);
        // Append mode puts the block behind the hole. Opening for plain writing would empty the
        // file and lose the header.
        std::FILE* out = std::fopen(path.c_str(), "ab");
        ASSERT_NE(out, nullptr);
        std::fwrite(file.data() + spctags::kExtendedOffset, 1,
                    file.size() - spctags::kExtendedOffset, out);
        std::fclose(out);
        const std::optional<SpcTags> tags = spctags::ReadSpcTagsFromFile(path);
        ASSERT_TRUE(tags);
        ExpectSame(*tags, AllItems());
    }
    const std::string fifo = folder / "pipe.spc";
    // Nobody writes to this pipe, so an ordinary open for reading would wait for ever and the test
    // would hang instead of failing.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // 0x80 bytes begin with the right signature but end inside the header, so the signature alone
    // must not be enough for a result.
    ASSERT_TRUE(spcfixture::WriteBytes(folder / "short.spc", MakeToneSpc().substr(0, 0x80)));
    for (const std::string& path :
         {std::string(), (folder / "missing.spc").string(), folder.string(), fifo,
          (folder / "short.spc").string(), std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        // Each path has to give no value, without an exception or a wait: /dev/zero can be read
        // without end but holds no signature, and a folder is no regular file.
        EXPECT_FALSE(spctags::ReadSpcTagsFromFile(path));
    }
}

}  // namespace

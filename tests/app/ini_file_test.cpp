/*
 * Runs the INI reader and writer against texts in memory and against real files in a temporary
 * folder. The IniDocument tests parse a text, look values up or set them, and compare the
 * resulting text byte for byte, so a change that disturbs a neighbouring line shows up. The tests
 * on the IniFile fixture go through ReadIniValue, WriteIniValue, Load and Save, and check modes,
 * links, locks and leftover temporary files as well as contents. Several of them change state of
 * the whole process, such as the umask, a resource limit or the save fault hook, and put it back
 * before they check results. Tests that rely on permission bits skip that part when run as the
 * superuser.
 */
#include "ini_file.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <optional>
#include <random>
#include <signal.h>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::string_literals;

// One lookup in one text. An expected std::nullopt means the key is not found, which is a
// different result from "", a key that is there with nothing after its equals sign.
struct ReadCase {
    const char* name;
    // Held as std::string because some rows contain NUL bytes; those rows need the s suffix, since
    // a plain literal would be cut at its first NUL on conversion.
    std::string text;
    std::string section;
    std::string key;
    std::optional<std::string> expected;
};

// The header rule takes the name up to the last closing bracket on the line and ignores what
// follows: "[a]b] c" names "a]b", and "[S]=1" is a header although it has an equals sign. A lone
// CR ends a line even in a CR LF file, so "k=v\rx=y\r\n" holds two keys.
TEST(IniDocument, FindsValuesByTheFileRules) {
    const std::string longValue(1000, 'x');
    const std::vector<ReadCase> cases = {
        {"key case folded", "[General]\nRealnames=1\n", "General", "RealNames", "1"},
        {"section case folded", "[Roms]\nNumber=4\n", "roms", "number", "4"},
        {"empty value is present", "[S]\nk=\n", "S", "k", ""},
        {"blanks around removed", "[S]\n  k\t=\t v w  \n", "S", "k", "v w"},
        {"text after the first equals", "[S]\nk=a=b\n", "S", "k", "a=b"},
        {"CR LF lines", "[S]\r\nk=v\r\n", "S", "k", "v"},
        {"header with blanks, last line open", "  [ S ]\t\nk=v", "S", "k", "v"},
        {"last line ends in a lone CR", "[S]\nk=v\r", "S", "k", "v"},
        {"first section wins", "[S]\na=1\n[T]\n[S]\na=2\nb=3\n", "S", "a", "1"},
        {"keys of a repeated section unseen", "[S]\na=1\n[S]\nb=3\n", "S", "b", std::nullopt},
        {"first key wins", "[S]\na=1\nA=2\n", "S", "a", "1"},
        {"key before any section", "a=1\n[S]\n", "S", "a", std::nullopt},
        {"key of another section", "[S]\n[T]\nk=v\n", "S", "k", std::nullopt},
        {"missing section", "[S]\nk=v\n", "T", "k", std::nullopt},
        {"line without equals", "[S]\nk\n", "S", "k", std::nullopt},
        {"byte order mark", "\xEF\xBB\xBF[S]\nk=v\n", "S", "k", "v"},
        {"only A-Z fold", "[S]\n\xC3\x84=1\n", "S", "\xC3\xA4", std::nullopt},
        {"long value whole", "[S]\nk=" + longValue + "\n", "S", "k", longValue},
        {"empty text", "", "S", "k", std::nullopt},
        {"empty key asked", "[S]\n=v\n", "S", "", std::nullopt},
        // Edited by hand, read as the Windows profile routines read them.
        {"comment after a header", "[Roms] ; my roms\n0=/r/a.smc\n", "roms", "0", "/r/a.smc"},
        {"text right after a header", "[General]x\nRealnames=1\n", "General", "RealNames", "1"},
        {"tab and comment after a header", "[Real Name]\t; names\n0=A\n", "Real Name", "0", "A"},
        {"named up to the last bracket", "[a]b] c\nk=v\n", "a]b", "k", "v"},
        {"a header line with an equals sign", "[S]=1\nk=v\n", "S", "k", "v"},
        {"no closing bracket: no header", "[S\nk=v\n", "S", "k", std::nullopt},
        {"lone CR lines", "[General]\r1=one\rSPC1=two\r", "General", "SPC1", "two"},
        {"lone CR lines, first key", "[General]\r1=one\rSPC1=two\r", "general", "1", "one"},
        {"lone CR in a CR LF file", "[S]\r\nk=v\rx=y\r\n", "S", "x", "y"},
        {"lone CR ends the value", "[S]\nk=v\rw\n", "S", "k", "v"},
        {"NUL ends the value", "[S]\nk=ab\0cd\n"s, "S", "k", "ab"},
        {"blanks before a NUL go too", "[S]\nk= ab \0cd\n"s, "S", "k", "ab"},
        {"NUL first: empty value", "[S]\nk=\0cd\n"s, "S", "k", ""},
        {"CR CR at the end", "[Roms]\r\r", "Roms", "0", std::nullopt},
        // List lines, "digits=value", as other entries.
        {"NUL ends a list value", "[Roms]\n0=ab \0cd\n"s, "Roms", "0", "ab"},
        {"NUL on another line", "[Roms]\n0=a\n1=b\0\n"s, "Roms", "0", "a"},
        {"list key before any section", "0=a\n[Roms]\n1=b\n", "Roms", "0", std::nullopt},
        {"blanks after a list value", "[Roms]\n0=a \t\n", "Roms", "0", "a"},
        {"leading zero: a key of its own", "[Roms]\n00=a\n", "Roms", "00", "a"},
        {"leading zero: not the number", "[Roms]\n00=a\n", "Roms", "0", std::nullopt},
        {"number too long for the list", "[Roms]\n12345678=a\n", "Roms", "12345678", "a"},
        {"digits then blank", "[Roms]\n1 =a\n", "Roms", "1", "a"},
    };
    for (const ReadCase& c : cases) {
        // Each row parses its own document, and a row that fails is named by its text without
        // stopping the rows after it.
        EXPECT_EQ(IniDocument::FromText(c.text).Value(c.section, c.key), c.expected) << c.name;
    }
}

// One change to one text. The whole resulting text is compared, so a refused change is a row whose
// before and after are equal.
struct SetCase {
    const char* name;
    std::string before;
    std::string section;
    std::string key;
    std::string value;
    std::string after;
};

// A replacement keeps everything up to the equals sign and rewrites the rest: "k = old" set to
// "new" becomes "k =new". An added line takes the line end that most lines use, so two CR LF and
// one LF give CR LF. In "[S]\r\r\rG\n\n" the CR is most frequent, yet "a=\r" before the last LF
// would merge with it into one CR LF and lose the blank line, so "a=\r\n" is expected. The key
// "[x" with the value "]" is refused because "[x=]" would read back as a header.
TEST(IniDocument, SetChangesOnlyWhatItMust) {
    const std::vector<SetCase> cases = {
        {"new file", "", "S", "k", "v", "[S]\nk=v\n"},
        {"replace in place", "; note\n[S]\nk = old\nx=1\n", "S", "k", "new",
         "; note\n[S]\nk =new\nx=1\n"},
        {"replace keeps the file's spelling", "[General]\nRealnames=0\n", "general", "RealNames",
         "1", "[General]\nRealnames=1\n"},
        {"append at end of section, before blank lines", "[A]\na=1\n\n[B]\nb=1\n", "A", "c", "2",
         "[A]\na=1\nc=2\n\n[B]\nb=1\n"},
        {"append to a section with no keys", "[A]\n[B]\n", "A", "k", "v", "[A]\nk=v\n[B]\n"},
        {"new section at the end", "[A]\na=1\n", "B", "b", "2", "[A]\na=1\n[B]\nb=2\n"},
        {"open last line closed first", "[A]\na=1", "A", "b", "2", "[A]\na=1\nb=2\n"},
        {"open last line, new section", "[A]\na=1", "B", "b", "2", "[A]\na=1\n[B]\nb=2\n"},
        {"lone CR at the end stays", "[A]\na=1\r", "A", "b", "2", "[A]\na=1\rb=2\n"},
        {"CR LF kept on added key", "[A]\r\na=1\r\n", "A", "b", "2", "[A]\r\na=1\r\nb=2\r\n"},
        {"CR LF kept on new section", "[A]\r\na=1\r\n", "B", "b", "2",
         "[A]\r\na=1\r\n[B]\r\nb=2\r\n"},
        {"CR LF kept on replaced key", "[A]\r\na=1\r\n", "A", "a", "3", "[A]\r\na=3\r\n"},
        {"most lines decide the line end", "[A]\r\na=1\r\nx=1\n", "A", "b", "2",
         "[A]\r\na=1\r\nx=1\nb=2\r\n"},
        {"first of two keys replaced", "[S]\na=1\nA=2\n", "S", "a", "3", "[S]\na=3\nA=2\n"},
        {"first of two sections gets the key", "[S]\na=1\n[S]\nb=2\n", "S", "b", "9",
         "[S]\na=1\nb=9\n[S]\nb=2\n"},
        {"empty value written", "[S]\nk=v\n", "S", "k", "", "[S]\nk=\n"},
        {"value cut at LF", "[S]\n", "S", "k", "v\nk2=x", "[S]\nk=v\n"},
        {"value cut at CR", "[S]\n", "S", "k", "v\rk2=x", "[S]\nk=v\n"},
        {"value cut at NUL", "[S]\n", "S", "k", "v\0k2=x"s, "[S]\nk=v\n"},
        {"key with equals refused", "[S]\n", "S", "a=b", "v", "[S]\n"},
        {"key with line break refused", "[S]\n", "S", "a\nb", "v", "[S]\n"},
        {"key that would read as a header refused", "[S]\n", "S", "[x", "]", "[S]\n"},
        {"empty key refused", "[S]\n", "S", " ", "v", "[S]\n"},
        {"section with line break refused", "", "S]\n[T", "k", "v", ""},
        {"empty section refused", "", "", "k", "v", ""},
        // Edited by hand: the file's own section is found, and every other line stays.
        {"key added below a header with a comment", "[Roms] ; my roms\n0=a\n", "Roms", "1", "b",
         "[Roms] ; my roms\n0=a\n1=b\n"},
        {"key replaced below a header with text after it", "[General]x\nA=1\n", "general", "a", "2",
         "[General]x\nA=2\n"},
        {"lone CR file: replaced in place", "[General]\r1=one\rSPC1=two\r", "General", "1", "uno",
         "[General]\r1=uno\rSPC1=two\r"},
        {"lone CR file: added with a CR", "[General]\r1=one\rSPC1=two\r", "General", "SPC2", "3",
         "[General]\r1=one\rSPC1=two\rSPC2=3\r"},
        {"CR CR at the end: key added to the section", "[Roms]\r\r", "Roms", "0", "x",
         "[Roms]\r0=x\r\r"},
        {"CR CR at the end: section added", "[Roms]\r\r", "Plays", "0", "x",
         "[Roms]\r\r[Plays]\r0=x\r"},
        {"CR CR after a key", "[S]\nk=v\r\r", "S", "n", "1", "[S]\nk=v\rn=1\r\r"},
        {"lone CR before an empty LF line", "[S]\r\r\rG\n\n", "S", "a", "",
         "[S]\r\r\rG\na=\r\n\n"},
        {"value with a NUL replaced", "[S]\nk=ab\0cd\n"s, "S", "k", "x", "[S]\nk=x\n"},
        {"line with a NUL kept", "[S]\nk=ab\0cd\n"s, "S", "n", "1", "[S]\nk=ab\0cd\nn=1\n"s},
        {"other lines byte for byte",
         "junk \t\n[A] \r\n ;c=1\n\n a = 1 \n\xFF\xFE\x01\n[B]\nb=1\n\n", "A", "z", "2",
         "junk \t\n[A] \r\n ;c=1\n\n a = 1 \n\xFF\xFE\x01\nz=2\n[B]\nb=1\n\n"},
    };
    for (const SetCase& c : cases) {
        // A new document for each row keeps one row's change out of the next.
        IniDocument document = IniDocument::FromText(c.before);
        document.Set(c.section, c.key, c.value);
        EXPECT_EQ(document.ToText(), c.after) << c.name;
    }
}

// Every file this program writes: each value as a row of the file, and how it reads back.
TEST(IniDocument, FilesTheProgramWritesReadTheSame) {
    // The rows hold values that look like INI syntax, such as brackets, semicolons, equals signs
    // and bytes that are not UTF-8, to show that they are stored without quoting or escaping.
    struct Case {
        const char* section;
        const char* key;
        std::string value;
        std::string line;  // as it stands in the file
    };
    const std::vector<Case> cases = {
        {"General", "Realnames", "yes", "Realnames=yes"},
        {"General", "SPCPlayDir", "/opt/spc [v2]/spcplay", "SPCPlayDir=/opt/spc [v2]/spcplay"},
        {"General", "SavedDir", "/home/u/[roms] ; old=1", "SavedDir=/home/u/[roms] ; old=1"},
        {"General", "picfold", "", "picfold="},
        {"General", "mins", "\xFF\xFE\x82\xA0", "mins=\xFF\xFE\x82\xA0"},
        {"Roms", "#", "2", "#=2"},
        {"Roms", "0", "/r/Sky Racer (USA).smc", "0=/r/Sky Racer (USA).smc"},
        {"Header", "0", "sky racer", "0=sky racer"},
        {"Longfilename", "0", "[Sky] Racer]", "0=[Sky] Racer]"},
        {"Real Name", "0", "A = B", "0=A = B"},
        {"Plays", "0", "/m/[1].spc", "0=/m/[1].spc"},
    };
    // All rows go into one document, so rows of the same section must stay next to each other: the
    // expected text gets a new header whenever the section changes, while Set would put a later
    // row into the section already there.
    IniDocument document = IniDocument::FromText("");
    std::string expected;
    std::string section;
    for (const Case& c : cases) {
        document.Set(c.section, c.key, c.value);
        if (section != c.section) {
            section = c.section;
            expected += "[" + section + "]\n";
        }
        expected += c.line + "\n";
    }
    // Asserted, not just expected, because the reading half below starts from the expected text as
    // if the document had written it.
    ASSERT_EQ(document.ToText(), expected);
    // The same rows are read once with LF and once with CR LF, so no value may pick up a CR from
    // its line end.
    for (const std::string& lineEnd : {"\n"s, "\r\n"s}) {
        std::string text = expected;
        // The search moves on by the length of the inserted line end. With CR LF a smaller step
        // would find the LF just written and replace it again without end.
        for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos;
             at += lineEnd.size()) {
            text.replace(at, 1, lineEnd);
        }
        const IniDocument reread = IniDocument::FromText(text);
        for (const Case& c : cases) {
            EXPECT_EQ(reread.Value(c.section, c.key), c.value) << c.section << " " << c.key;
        }
    }
}

// The lines of a text as a reader sees them: CR LF, LF and a lone CR each end one.
std::vector<std::string> SplitLines(const std::string& text) {
    // Starts with one empty line so that back() is valid from the first character on. A text that
    // ends in a line end therefore gives an empty last entry: "a\r\nb\r" becomes "a\r\n", "b\r"
    // and "".
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            // The i++ inside substr steps over the LF of a CR LF pair, so that the loop does not
            // count it as a line end of its own.
            lines.back() += text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'
                                ? text.substr(i++, 2)
                                : text.substr(i, 1);
            lines.emplace_back();
        } else {
            lines.back() += text[i];
        }
    }
    return lines;
}

// Blank lines of each line end, between keys and after the last key of the section, in files
// whose other lines end each way: a key added to the section leaves every one as it was.
TEST(IniDocument, BlankLinesAroundAnAddedKeyKeepTheirBytes) {
    // Three usual line ends times three blank line ends give nine files, each named in the trace
    // when a check fails.
    for (const std::string& usual : {"\n"s, "\r\n"s, "\r"s}) {
        for (const std::string& blank : {"\n"s, "\r\n"s, "\r"s}) {
            SCOPED_TRACE(testing::PrintToString(usual) + " lines, " +
                         testing::PrintToString(blank) + " blank lines");
            // After a lone CR an LF would end no line of its own: the line before it ends in LF.
            const std::string before = usual == "\r" && blank == "\n" ? "\n" : usual;
            // With CR as the usual end and LF blank lines this is "[S]\rk=v\n\nx=1\n": four lines,
            // one of them blank.
            const std::string head = "[S]" + usual + "k=v" + before + blank + "x=1" + before;
            // Enough lines of the usual end that it stays the one most lines use.
            std::string tail = blank + blank + "[T]" + usual;
            // In the closest mix, CR lines with LF blank lines, these five keys bring the count to
            // seven CR against five LF.
            for (const char* key : {"t", "u", "w", "y", "z"}) {
                tail += key + "=1"s + usual;
            }
            IniDocument document = IniDocument::FromText(head + tail);
            // The new key belongs after "x=1" and before the two blank lines that open the tail,
            // which is the seam where line ends could merge.
            document.Set("S", "a", "");
            const std::string text = document.ToText();
            // Must hold before the next step, which cuts the added line out by subtracting the
            // sizes of head and tail.
            ASSERT_TRUE(text.starts_with(head + "a=") && text.ends_with(tail)) << text;
            const std::string added = text.substr(head.size(), text.size() - head.size() - tail.size());
            // Any of the three ends is accepted here, because a lone CR in front of an LF blank
            // line cannot be used. Whether the chosen end swallowed a blank line is decided by the
            // comparison of the split lines below.
            EXPECT_TRUE(added == "a=\n" || added == "a=\r\n" || added == "a=\r") << added;
            std::vector<std::string> expected = SplitLines(head + tail);
            // The head ends in a line end, so its split has an empty last entry. Size less one is
            // thus the number of real lines, 4, and the added line goes in at index 4.
            expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(SplitLines(head).size()) - 1,
                            added);
            EXPECT_EQ(SplitLines(text), expected);
            const IniDocument reread = IniDocument::FromText(text);
            EXPECT_EQ(reread.Value("S", "a"), "");
            EXPECT_EQ(reread.Value("S", "x"), "1");
            EXPECT_EQ(reread.Value("T", "t"), "1");
        }
    }
}

// The keys come back without blanks and once each: " 2 " is listed as "2", the line without an
// equals sign and the second "0" are left out, and the later "[roms]" section adds nothing.
TEST(IniDocument, KeysInFileOrder) {
    const IniDocument document = IniDocument::FromText(
        "[Roms]\n#=2\n 2 =c\n0=a\nline\n0=again\n[other]\n1=x\n[roms]\n1=b\n");
    EXPECT_EQ(document.Keys("ROMS"), (std::vector<std::string>{"#", "2", "0"}));
    EXPECT_EQ(document.Keys("missing"), std::vector<std::string>{});
}

// Only keys written as plain numbers count: "#", "007" and "+1" are left out, and of the two "0"
// keys the first wins. The order is by number and not by place in the file, so 0 comes before 2
// although "2" stands first.
TEST(IniDocument, NumberedValuesAreTheNumberedKeysInNumberOrder) {
    IniDocument document = IniDocument::FromText(
        "[Roms]\n#=2\n 2 = c \n0=a\n007=z\n+1=p\n1048577=big\n0=again\n[other]\n1=x\n"
        "[roms]\n1=hidden\n");
    using Numbered = std::vector<std::pair<std::size_t, std::string>>;
    // Holds the document by reference, so that the calls after the Set lines below see the added
    // keys. Each value is copied into a string of its own for the comparison.
    const auto numbered = [&document](const std::string& section) {
        Numbered values;
        for (const auto& [k, value] : document.NumberedValues(section)) {
            values.emplace_back(k, std::string(value));
        }
        return values;
    };
    EXPECT_EQ(numbered("ROMS"), (Numbered{{0, "a"}, {2, "c"}, {1048577, "big"}}));
    EXPECT_EQ(numbered("missing"), Numbered{});
    // Looked up one by one, as the list loaders walk them.
    const IniDocument::NumberedKeys keys = document.Numbered("roms");
    EXPECT_EQ(keys.Count(), 3u);
    const std::size_t none = IniDocument::NumberedKeys::kNone;
    // Next gives the smallest number present at or above the one asked: from 3 it jumps to
    // 1048577, from 1048577 it stays there, and past the last it gives kNone.
    for (const auto& [from, next] : std::vector<std::pair<std::size_t, std::size_t>>{
             {0, 0}, {1, 2}, {3, 1048577}, {1048577, 1048577}, {1048578, none}}) {
        EXPECT_EQ(keys.Next(from), next) << from;
    }
    EXPECT_EQ(keys.Value(2), "c");
    EXPECT_EQ(keys.Value(1048577), "big");
    // Number 1 is present only as "+1" and in the second section of that name, and 7 only as
    // "007", so neither is found. kNone itself must also be a harmless question.
    for (const std::size_t missing : {std::size_t{1}, std::size_t{7}, std::size_t{1048576}, none}) {
        EXPECT_EQ(keys.Value(missing), std::nullopt) << missing;
    }
    EXPECT_EQ(document.Numbered("missing").Next(0), none);
    EXPECT_EQ(document.Numbered("missing").Count(), 0u);
    // Keys a change adds are found by number as well.
    document.Set("Roms", "1", "b");
    // Added after 1048577 in the file but expected before it in the list below.
    document.Set("Roms", "1048576", "edge");
    document.Set("New", "3", "d");
    EXPECT_EQ(numbered("Roms"),
              (Numbered{{0, "a"}, {1, "b"}, {2, "c"}, {1048576, "edge"}, {1048577, "big"}}));
    EXPECT_EQ(document.Value("roms", "1"), "b");
    EXPECT_EQ(numbered("new"), (Numbered{{3, "d"}}));
}

// The start text has gaps in its numbers, an empty line after the first section and an open last
// line, so the bulk write has to replace, add and close lines just as single Set calls do.
TEST(IniDocument, NumberedValuesWrittenAtOnceEqualKeyByKeySets) {
    const std::string start =
        "[Roms]\r\n#=4\r\n0=a\r\n 1 = b\r\n3=d\r\n\r\n[Header]\r\n0=x\r\n4=gone";
    const TextList values = {"A", "", "C\nD", " e "};
    for (const std::string& section : {"Roms"s, "header"s, "New"s}) {
        IniDocument atOnce = IniDocument::FromText(start);
        // The 5 is the last number written, not a count: numbers 4 and 5 lie past the four values
        // and are set to empty, so "4=gone" in the Header section becomes "4=".
        SetNumberedValues(atOnce, section, values, 5);
        IniDocument keyByKey = IniDocument::FromText(start);
        // Counts down from 5 to 0, testing before it decrements so that the unsigned k ends
        // cleanly at zero. The direction shows in the result: in Roms the missing keys are added
        // as 5, 4, 2.
        for (std::size_t k = 6; k-- > 0;) {
            keyByKey.Set(section, std::to_string(k),
                         std::string(k < values.size() ? values[k] : ""));
        }
        EXPECT_EQ(atOnce.ToText(), keyByKey.ToText()) << section;
        // The third value, "C\nD", is cut at its line break in the bulk write too.
        EXPECT_EQ(atOnce.Value(section, "2"), "C") << section;
    }
}

// Ties StoredIniValue to a real round trip, so that a caller can tell beforehand what a value will
// read back as. For example " a \rb" is cut at the CR and then loses its blanks, leaving "a".
TEST(IniDocument, StoredValueIsWhatAReadGivesBack) {
    for (const std::string& value :
         {"plain"s, "  blanks\t "s, "a\0b"s, " a \rb"s, "a\nb"s, "\0"s, ""s, "x\r\n"s}) {
        IniDocument document = IniDocument::FromText("[S]\n");
        document.Set("S", "k", value);
        EXPECT_EQ(IniDocument::FromText(document.ToText()).Value("S", "k"), StoredIniValue(value));
    }
}

TEST(IniDocument, ValueWithLineBreakAddsNoKey) {
    // Uncut, the first three values could bring in a key "k2" and the last one a whole section
    // "T".
    for (const std::string& value : {"v\nk2=x"s, "v\rk2=x"s, "v\0k2=x"s, "v\r\n[T]\nk=x"s}) {
        IniDocument document = IniDocument::FromText("[S]\n");
        document.Set("S", "k", value);
        const IniDocument reread = IniDocument::FromText(document.ToText());
        EXPECT_EQ(reread.Value("S", "k"), "v");
        EXPECT_EQ(reread.Value("S", "k2"), std::nullopt);
        EXPECT_EQ(reread.Value("T", "k"), std::nullopt);
    }
}

// One document takes all the changes in a row, while a second text is parsed anew for each change.
// Anything the long-lived document remembers about its sections and keys must therefore stay right
// after every insertion.
TEST(IniDocument, ManyChangesOnOneCopyEqualChangesOnFreshCopies) {
    // The second section, "[roms]", is hidden by the first, so Rom3 has to be added to the first
    // one and the hidden line must stay. "[Last]" has no line end, so the first change behind it
    // must close that line.
    const std::string start = "[Roms]\nNumber=0\n\n[Other]\nx=1\n[roms]\nRom3=hidden\n[Last]";
    IniDocument document = IniDocument::FromText(start);
    std::string keyByKey = start;
    const auto change = [&](const std::string& section, const std::string& key,
                            const std::string& value) {
        document.Set(section, key, value);
        IniDocument fresh = IniDocument::FromText(keyByKey);
        fresh.Set(section, key, value);
        keyByKey = fresh.ToText();
    };
    // Mixes added keys, a replaced key, keys in two sections by turns and new sections, so that
    // insertions keep moving the lines that later changes need.
    for (int i = 0; i < 30; ++i) {
        change("Roms", "Rom" + std::to_string(i), "path" + std::to_string(i));
        change("roms", "number", std::to_string(i + 1));
        change(i % 2 ? "Other" : "Last", "k" + std::to_string(i), "v");
        change("New" + std::to_string(i % 3), "k", std::to_string(i));
    }
    // Replaces the even numbers only, under another spelling of section and key, which leaves Rom3
    // at "path3" and makes Rom4 "changed".
    for (int i = 0; i < 30; i += 2) {
        change("ROMS", "rom" + std::to_string(i), "changed");
    }
    EXPECT_EQ(document.ToText(), keyByKey);
    EXPECT_EQ(document.Value("Roms", "Rom3"), "path3");
    EXPECT_EQ(document.Value("Roms", "Rom4"), "changed");
    EXPECT_EQ(document.Value("Other", "k29"), "v");
    EXPECT_EQ(document.Value("New2", "k"), "29");
    // Comparing the two texts would not notice a mistake both share, so these two lines fix the
    // layout itself, including the blank line that stays between the last added key and "[Other]".
    EXPECT_TRUE(keyByKey.starts_with("[Roms]\nNumber=30\nRom0=changed\nRom1=path1\n"));
    EXPECT_TRUE(keyByKey.find("Rom29=path29\n\n[Other]\nx=1\nk1=v\n") != std::string::npos);
}

TEST(IniDocument, BinaryJunkRoundTripsAndStaysUsable) {
    // A fixed seed makes the same junk in each run, so a failing round can be repeated.
    std::uint32_t state = 12345;
    for (int round = 0; round < 200; ++round) {
        std::string junk;
        // Gives 200 different lengths below 300, starting with the empty text.
        const int length = round * 7 % 300;
        for (int i = 0; i < length; ++i) {
            state = state * 1103515245u + 12345u;
            const char pool[] = {'[', ']', '=', '\r', '\n', ' ', '\t', '\0', 'a', 'A', '\xFF'};
            // About one byte in three comes from the pool of characters that matter to the parser,
            // the others are arbitrary. Purely random bytes would seldom form headers or keys.
            junk += (state >> 16) % 3 == 0 ? pool[(state >> 8) % sizeof pool]
                                           : static_cast<char>(state >> 24);
        }
        IniDocument document = IniDocument::FromText(junk);
        EXPECT_EQ(document.ToText(), junk);
        (void)document.Value("a", "a");
        // Whatever the junk ends in, the new section must start on a line of its own, or the
        // lookup below would not find it.
        document.Set("Quorvane", "key", "value");
        EXPECT_EQ(IniDocument::FromText(document.ToText()).Value("quorvane", "KEY"), "value");
    }
}

TEST(CutAtNul, ReturnsTheTextBeforeTheFirstNul) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"abc", "abc"}, {"ab\0cd"s, "ab"}, {"\0abc"s, ""}, {"", ""}, {"a\0\0"s, "a"}};
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(CutAtNul(text), expected);
    }
}

// Each test gets its own fixture object. The folder is declared before the path because the path
// is built from it.
class IniFile : public ::testing::Test {
protected:
    TempFolder folder;
    std::string path = folder / "zsnes.ini";
};

TEST_F(IniFile, MissingFileGivesTheDefaultAndIsNotCreated) {
    EXPECT_EQ(ReadIniValue(path, "General", "Key", "fallback"), "fallback");
    EXPECT_EQ(ReadIniValue(path, "General", "Key"), "");
    // Reading must not leave an empty file behind as a side effect.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(IniFile, WrittenValuesReadBack) {
    const std::string longValue = "/home/user/" + std::string(400, 'r') + "/game.smc";
    WriteIniValue(path, "General", "Realnames", "1");
    WriteIniValue(path, "General", "Empty", "");
    WriteIniValue(path, "General", "Long", longValue);
    EXPECT_EQ(ReadIniValue(path, "General", "RealNames", "d"), "1");
    EXPECT_EQ(ReadIniValue(path, "General", "Empty", "d"), "");
    EXPECT_EQ(ReadIniValue(path, "General", "Long"), longValue);
    EXPECT_EQ(ReadFileBytes(path), "[General]\nRealnames=1\nEmpty=\nLong=" + longValue + "\n");
}

TEST_F(IniFile, PathBlanksAreIgnored) {
    WriteIniValue("  " + path + "  ", "S", "k", "v");
    // Read under the path without blanks, which shows that the blanks were dropped and did not
    // become part of a file name.
    EXPECT_EQ(ReadFileBytes(path), "[S]\nk=v\n");
    EXPECT_EQ(ReadIniValue(" " + path + "   ", "S", "k"), "v");
}

TEST_F(IniFile, CrLfFileEditedInPlace) {
    WriteFileBytes(path, "[General]\r\nA=1\r\nB=2\r\n");
    WriteIniValue(path, "general", "a", "9");
    WriteIniValue(path, "General", "C", "3");
    EXPECT_EQ(ReadFileBytes(path), "[General]\r\nA=9\r\nB=2\r\nC=3\r\n");
}

TEST_F(IniFile, NewFileGetsTheUsualModeAndAnOldFileKeepsItsMode) {
    // The mode of a new file depends on the umask, so it is fixed here: 0666 without 022 gives
    // 0644. It holds for the whole process and is put back right after the write.
    const mode_t mask = umask(022);
    WriteIniValue(path, "S", "k", "v");
    umask(mask);
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);

    // 0640 differs from what a new file would get, so a save that puts a new file in place must
    // carry the old mode over.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    WriteIniValue(path, "S", "k", "w");
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadIniValue(path, "S", "k"), "w");
}

TEST_F(IniFile, WriteThroughALinkKeepsTheLink) {
    const std::string target = folder / "real.ini";
    WriteFileBytes(target, "[S]\nk=1\n");
    std::filesystem::create_symlink(target, path);
    WriteIniValue(path, "S", "k", "2");
    // Renaming a new file onto the link's own name would turn the link into a regular file; the
    // save has to follow it to the target.
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_EQ(ReadFileBytes(target), "[S]\nk=2\n");
}

// The order of the names is whatever the directory gives, so the callers compare against a single
// name or filter the list.
std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

TEST_F(IniFile, FailedWriteLeavesTheOldFileAndNoTemporaryFile) {
    WriteFileBytes(path, "[S]\nk=old\n");
    // A file size limit makes the write come up short, as a full disk would.
    signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays, which is what allows the old value to
    // be set again below.
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    WriteIniValue(path, "S", "k", std::string(500, 'n'));
    // The same failure through Save itself, which reports it; the result is kept until the limit
    // is lifted.
    const bool saved = IniDocument::FromText("[S]\nk=" + std::string(500, 'n')).Save(path);
    // The limit binds every file the process writes, test output included, so it is lifted before
    // the checks.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadFileBytes(path), "[S]\nk=old\n");
    EXPECT_EQ(FolderEntries(folder.path()), std::vector<std::string>{"zsnes.ini"});
}

TEST_F(IniFile, FolderThatCannotBeWrittenGetsNothing) {
    // /proc refuses new files even to the superuser.
    WriteIniValue("/proc/quorvane-test.ini", "S", "k", "v");
    EXPECT_FALSE(std::filesystem::exists("/proc/quorvane-test.ini"));
    // Save does not create the missing folder.
    EXPECT_FALSE(IniDocument::FromText("[S]\n").Save(folder / "missing/zsnes.ini"));

    if (geteuid() == 0) {
        GTEST_SKIP() << "permission bits do not bind the superuser";
    }
    WriteFileBytes(path, "[S]\nk=old\n");
    const std::string readOnlyFile = folder / "locked.ini";
    WriteFileBytes(readOnlyFile, "[S]\nk=old\n");
    // The folder itself is still writable, so replacing the file by a rename would succeed. The
    // test demands that the file's own read-only mode is respected all the same.
    ASSERT_EQ(chmod(readOnlyFile.c_str(), 0444), 0);
    WriteIniValue(readOnlyFile, "S", "k", "new");
    EXPECT_EQ(ReadFileBytes(readOnlyFile), "[S]\nk=old\n");

    // Now the other way round: the file is writable but its folder takes no new entries. The old
    // contents must stay, so an unwritable folder does not lead to writing in place.
    ASSERT_EQ(chmod(folder.path().c_str(), 0555), 0);
    WriteIniValue(path, "S", "k", "new");
    WriteIniValue(folder / "other.ini", "S", "k", "new");
    ASSERT_EQ(chmod(folder.path().c_str(), 0755), 0);
    EXPECT_EQ(ReadFileBytes(path), "[S]\nk=old\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "other.ini"));
}

TEST_F(IniFile, UnreadableFileIsNotReplaced) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "permission bits do not bind the superuser";
    }
    WriteFileBytes(path, "[S]\nk=old\nother=1\n");
    // Write-only: the file could be overwritten but not read. Taking it for empty would write back
    // a file without "other=1".
    ASSERT_EQ(chmod(path.c_str(), 0200), 0);
    EXPECT_EQ(ReadIniValue(path, "S", "k", "d"), "d");
    WriteIniValue(path, "S", "k", "new");
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    EXPECT_EQ(ReadFileBytes(path), "[S]\nk=old\nother=1\n");
}

TEST_F(IniFile, PathsThatAreNoRegularFileReadAsMissingAndAreNotWritten) {
    const std::string subFolder = folder / "dir.ini";
    const std::string fifo = folder / "fifo.ini";
    ASSERT_EQ(mkdir(subFolder.c_str(), 0755), 0);
    // Opening a FIFO for reading normally waits for a writer, and none exists here, so a reader
    // that opened it that way would hang the test.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    // /dev/zero never ends, so it must be turned down by its kind and not by reading it. The last
    // two paths are empty once their blanks are gone.
    for (const std::string& p : {subFolder, fifo, "/dev/zero"s, ""s, "   "s}) {
        EXPECT_EQ(ReadIniValue(p, "S", "k", "d"), "d") << p;
        EXPECT_TRUE(IniDocument::Load(p).ToText().empty()) << p;
    }
    for (const std::string& p : {subFolder, fifo}) {
        WriteIniValue(p, "S", "k", "v");
        EXPECT_FALSE(IniDocument::FromText("[S]\n").Save(p)) << p;
    }
    EXPECT_TRUE(std::filesystem::is_directory(subFolder));
    EXPECT_TRUE(std::filesystem::is_empty(subFolder));
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

TEST_F(IniFile, HugeFileIsLeftAlone) {
    WriteFileBytes(path, "[S]\nk=v\n");
    // Grows the file to 65 MiB with zero bytes. The key at its start is intact, so getting the
    // default below means the file was refused as a whole, and the write must not shorten it
    // either.
    ASSERT_EQ(truncate(path.c_str(), off_t{65} * 1024 * 1024), 0);
    EXPECT_EQ(ReadIniValue(path, "S", "k", "d"), "d");
    WriteIniValue(path, "S", "k", "w");
    EXPECT_EQ(std::filesystem::file_size(path), 65u * 1024 * 1024);
}

TEST_F(IniFile, TenMegabyteLine) {
    const std::string big(10 * 1024 * 1024, 'b');
    WriteIniValue(path, "S", "k", big);
    WriteIniValue(path, "S", "after", "1");
    EXPECT_EQ(ReadIniValue(path, "S", "k"), big);
    EXPECT_EQ(ReadIniValue(path, "S", "after"), "1");

    // A single line of 10 MiB with no header, no equals sign and no line end: it has to survive,
    // closed with an LF, in front of the new section.
    WriteFileBytes(path, big);
    EXPECT_EQ(ReadIniValue(path, "S", "k", "d"), "d");
    WriteIniValue(path, "S", "k", "v");
    EXPECT_EQ(ReadFileBytes(path), big + "\n[S]\nk=v\n");
}

TEST_F(IniFile, LoadSeesTheFileAndSaveReplacesItOnce) {
    WriteFileBytes(path, "[Playlist]\nNumber=2\nSong0=a\nSong1=b\n");
    IniDocument document = IniDocument::Load(path);
    EXPECT_EQ(document.Value("playlist", "song1"), "b");
    document.Set("Playlist", "Song0", "b");
    document.Set("Playlist", "Number", "1");
    ASSERT_TRUE(document.Save(path));
    // Both changes arrive with the one Save. "Song1" stays although the number is now 1, since Set
    // does not touch other keys.
    EXPECT_EQ(ReadFileBytes(path), "[Playlist]\nNumber=1\nSong0=b\nSong1=b\n");
    EXPECT_EQ(FolderEntries(folder.path()), std::vector<std::string>{"zsnes.ini"});
}

std::vector<std::string> TemporariesOf(const std::string& folder, const std::string& name) {
    std::vector<std::string> found;
    for (const std::string& entry : FolderEntries(folder)) {
        // Matches the beginning only; a process id and a random ending follow in the names of real
        // temporaries.
        if (entry.starts_with("." + name + ".quorvane-save.")) {
            found.push_back(entry);
        }
    }
    return found;
}

// A process id that was in use and is no more.
pid_t PidOfAFinishedProcess() {
    const pid_t child = fork();
    if (child == 0) {
        // _exit ends the child without running the exit handlers or flushing the output buffers it
        // inherited from the test program.
        _exit(0);
    }
    // Until it is waited for, a finished child still holds its process id and would look alive.
    waitpid(child, nullptr, 0);
    return child;
}

// About 390 KB, so that a save takes long enough to be interrupted. The tags "old" and "new" are
// equally long, so the two texts differ in content but not in size.
std::string ListText(const std::string& tag) {
    std::string text = "[Roms]\n#=9999\n";
    for (int i = 0; i < 10000; ++i) {
        text +=
            std::to_string(i) + "=/home/user/roms/" + tag + " game " + std::to_string(i) + ".smc\n";
    }
    return text;
}

// A copy of the program killed while saving leaves the old or the new file, never a cut one;
// the next save removes what the killed saves left.
TEST_F(IniFile, KilledSavesLeaveAWholeFileAndTheNextSaveClearsUp) {
    const std::string path = folder / "romlist.ini";
    const std::string old = ListText("old");
    const std::string next = ListText("new");
    WriteFileBytes(path, old);
    WriteFileBytes(folder / "zsnes.ini", "[General]\n");
    // Parsed before the fork, so that the child spends its time saving.
    const IniDocument documents[] = {IniDocument::FromText(old), IniDocument::FromText(next)};

    // Noted before the fork: once the test process is gone, getppid in the child gives another id
    // and its loop ends.
    const pid_t parent = getpid();
    std::mt19937 random(20261220);
    std::size_t leftOver = 0;
    for (int kill = 0; kill < 30; ++kill) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Ends by itself should the test stop before it kills it.
            for (int i = 0; i < 2000 && getppid() == parent; ++i) {
                documents[i % 2].Save(path);
            }
            _exit(0);
        }
        // Waits between 0 and 40 ms, so that the kills fall at different points of a save.
        const timespec wait{0, static_cast<long>(random() % 40'000'000)};
        nanosleep(&wait, nullptr);
        // The loop variable hides the function of the same name, hence the leading colons. A child
        // that has already finished but was not yet waited for can still be signalled, so this
        // holds either way.
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        // Waiting frees the process id, and only then can a later save see that the writer of a
        // leftover file is gone.
        ASSERT_EQ(waitpid(child, nullptr, 0), child);
        const std::string now = ReadFileBytes(path);
        ASSERT_TRUE(now == old || now == next) << "a cut file of " << now.size() << " bytes";
        // Keeps the largest count seen, because the next child's first save may already clear away
        // what this one left.
        leftOver = std::max(leftOver, TemporariesOf(folder.path(), "romlist.ini").size());
    }
    // Without at least one leftover file, the clean-up check below would pass with nothing to
    // clean.
    EXPECT_GT(leftOver, 0u) << "no kill came during a save";

    ASSERT_TRUE(documents[0].Save(path));
    EXPECT_EQ(ReadFileBytes(path), old);
    EXPECT_EQ(TemporariesOf(folder.path(), "romlist.ini"), std::vector<std::string>{});
}

// A temporary is removed only if its name has the exact form, its process is gone, nobody holds
// its lock and it is a regular file. Each kept entry breaks one of these conditions.
TEST_F(IniFile, SaveRemovesOnlyTemporariesNoOneIsWriting) {
    const std::string dead = std::to_string(PidOfAFinishedProcess());
    const std::string alive = std::to_string(getpid());
    const std::vector<std::string> stale = {
        ".zsnes.ini.quorvane-save." + dead + ".a1B2c3",
        ".zsnes.ini.quorvane-save." + dead + ".zzzzzz",
    };
    const std::vector<std::string> kept = {
        ".zsnes.ini.quorvane-save." + alive + ".a1B2c3",   // a save still running
        ".zsnes.ini.quorvane-save." + dead + ".LOCKED",    // its writer holds the lock
        ".romlist.ini.quorvane-save." + dead + ".a1B2c3",  // another file's
        ".zsnes.ini.quorvane-save.x" + dead + ".a1B2c3",   // not a name we make
        ".zsnes.ini.quorvane-save." + dead + ".toolong7",
        ".zsnes.ini.backup",  // the user's
        "zsnes.ini.quorvane-save." + dead + ".a1B2c3",
    };
    for (const std::string& name : stale) {
        WriteFileBytes(folder / name, "left over");
    }
    for (const std::string& name : kept) {
        WriteFileBytes(folder / name, "kept");
    }
    // "folder" has six characters like a real random ending, so the name fits and only the kind of
    // entry protects it.
    ASSERT_EQ(mkdir((folder / (".zsnes.ini.quorvane-save." + dead + ".folder")).c_str(), 0700), 0);
    // An flock lock belongs to this one opening of the file, so a second opening by Save in the
    // same process still finds it taken.
    const int locked = open((folder / kept[1]).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(locked, 0);
    ASSERT_EQ(flock(locked, LOCK_EX), 0);

    ASSERT_TRUE(IniDocument::FromText("[S]\nk=v\n").Save(path));
    // Closing the descriptor gives up the lock, so it has to stay open until Save has returned.
    close(locked);
    for (const std::string& name : stale) {
        EXPECT_FALSE(std::filesystem::exists(folder / name)) << name;
    }
    for (const std::string& name : kept) {
        EXPECT_EQ(ReadFileBytes(folder / name), "kept") << name;
    }
    EXPECT_TRUE(
        std::filesystem::is_directory(folder / (".zsnes.ini.quorvane-save." + dead + ".folder")));
}

// What a read-only folder or a full disk makes a save fail with reaches the caller, and the
// file stays as it was.
TEST_F(IniFile, FailedSaveSaysWhy) {
    WriteFileBytes(path, "[S]\nk=old\n");
    struct Case {
        SaveStep step;
        int error;
    };
    for (const Case c : {Case{SaveStep::kCreate, EROFS}, Case{SaveStep::kWrite, ENOSPC}}) {
        // The hook is asked at each step of a save: a value other than 0 makes that step fail with
        // this error, and 0 lets it go on. It refers to c of the current round, so it must be
        // taken out before the round ends.
        SetSaveFaultForTesting([&](const std::string& p, SaveStep step) {
            return p == path && step == c.step ? c.error : 0;
        });
        int error = 0;
        EXPECT_FALSE(WriteIniValue(path, "S", "k", "new", &error));
        EXPECT_EQ(error, c.error);
        // Cleared so that the next check cannot pass on the error left by the call before.
        error = 0;
        EXPECT_FALSE(IniDocument::FromText("[S]\n").Save(path, &error));
        EXPECT_EQ(error, c.error);
        // The file already holds this value, so nothing is saved, the fault is not met and the
        // call succeeds.
        EXPECT_TRUE(WriteIniValue(path, "S", "k", "old", &error)) << "nothing to write";
        SetSaveFaultForTesting(nullptr);
        EXPECT_EQ(ReadFileBytes(path), "[S]\nk=old\n");
        // A failed write step must also clear away the temporary file it had begun.
        EXPECT_EQ(FolderEntries(folder.path()), std::vector<std::string>{"zsnes.ini"});
    }
    EXPECT_EQ(SaveErrorText(EROFS), "Read-only file system");
    EXPECT_EQ(SaveErrorText(kNotARegularFile), "Not a regular file");

    int error = 0;
    // From here on the errors come from the file system and the path checks, with the hook
    // removed.
    EXPECT_FALSE(IniDocument::FromText("[S]\n").Save(folder / "missing/zsnes.ini", &error));
    EXPECT_EQ(error, ENOENT);
    const std::string subFolder = folder / "dir.ini";
    ASSERT_EQ(mkdir(subFolder.c_str(), 0755), 0);
    EXPECT_FALSE(WriteIniValue(subFolder, "S", "k", "v", &error));
    // A folder gives the system's own error number, whereas the FIFO below gets kNotARegularFile.
    EXPECT_EQ(error, EISDIR);
    const std::string fifo = folder / "fifo.ini";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    EXPECT_FALSE(WriteIniValue(fifo, "S", "k", "v", &error));
    EXPECT_EQ(error, kNotARegularFile);
    EXPECT_FALSE(IniDocument::FromText("[S]\n").Save(fifo, &error));
    EXPECT_EQ(error, kNotARegularFile);
}

}  // namespace

// make_seeds FOLDER: writes the seed corpus of every fuzz target, one folder per target,
// in the input form that target decodes. Deterministic: the same files every time.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

void Write(const fs::path& folder, const std::string& name, const std::string& bytes) {
    fs::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary | std::ios::trunc) << bytes;
}

// The length prefix that the INI and list targets read before the file text.
std::string Prefixed(const std::string& text) {
    return std::string{static_cast<char>(text.size() & 0xFF),
                       static_cast<char>((text.size() >> 8) & 0xFF)} +
           text;
}

// Files as the program writes them, and as users edited them by hand.
const std::vector<std::string> kIniTexts = {
    "[General]\nSavedDir=/home/u/roms\nSPC1=1\nRomSpeed=100\n",
    "[General]\r\nSavedDir=C:\\ROMS\r\npicfold=C:\\PICS\r\n",
    "[Roms]\n#=2\n0=/r/a.smc\n1=/r/b.smc\n2=/r/c.smc\n[Longfilename]\n0=a\n1=b\n2=c\n"
    "[Header]\n0=alpha\n1=beta\n2=gamma\n",
    "[Plays]\n#=1\n0=/m/one.spc\n1=/m/two.spc\n[Real Name]\n0=One\n1=Two\n",
    "\xEF\xBB\xBF[General]\nkey = value with blanks \n\n; comment\n[general]\nkey=second\n",
    "[Roms] ; my roms\n0=x\n[General]x\n[Real Name]\t; names\n",
    "[General]\r1=one\rSPC1=two\r",
    "[Roms]\r\r",
    "[Plays]\n0=a\0b\n",
    "no section\nkey=value\n[Empty]\n",
};

// Write, read and reparse choices for the INI target: pairs of name picks, then a value.
const std::string kIniOps = std::string(
                                "\x00\x03\x04"
                                "new value\xFF",
                                13) +
                            std::string(
                                "\x01\x03\x04\x00\x0D\x05"
                                "1\xFF",
                                8) +
                            std::string(
                                "\x00\x08\x04"
                                "Sound\xFF\x01\x00\x00",
                                11);

// A ROM image's 32-byte internal header with a matching checksum and complement.
std::string HeaderBlock(const std::string& title, std::uint8_t map, std::uint16_t checksum) {
    std::string block = title.substr(0, 21);
    block.resize(21, ' ');
    block += static_cast<char>(map);
    block += std::string("\x02\x0A\x03\x01\x01\x00", 6);
    const std::uint16_t complement = static_cast<std::uint16_t>(~checksum);
    block += static_cast<char>(complement & 0xFF);
    block += static_cast<char>(complement >> 8);
    block += static_cast<char>(checksum & 0xFF);
    block += static_cast<char>(checksum >> 8);
    return block;
}

// mode (which offset), shift, size pick, extension pick, then the bytes placed there.
std::string RomSeed(int mode, int shift, int size, int extension, const std::string& bytes) {
    return std::string{static_cast<char>(mode), static_cast<char>(shift), static_cast<char>(size),
                       static_cast<char>(extension)} +
           bytes;
}

// A sound file header: the signature, the tag flag, then a text or a binary ID666 tag.
std::string SpcHeader(bool binary) {
    std::string h = "SNES-SPC700 Sound File Data v0.30";
    h += "\x1A\x1A\x1A\x1E";
    h.resize(0x100, '\0');
    const auto put = [&h](std::size_t at, const std::string& text) {
        h.replace(at, text.size(), text);
    };
    put(0x2E, "Opening Theme");
    put(0x4E, "Sky Racer");
    put(0x6E, "dumper");
    put(0x7E, "a comment \x1B[2J");
    if (binary) {
        put(0x9E, std::string("\x14\x0C\xD2\x07", 4));
        put(0xA9, std::string("\x5A\x00\x00", 3));
        put(0xAC, std::string("\x10\x27\x00\x00", 4));
        put(0xB0, "Composer\xC2\x85Name");
    } else {
        put(0x9E, "12/20/2026");
        put(0xA9, "120");
        put(0xAC, "10000");
        put(0xB1, "Composer");
        h[0xD2] = '1';
    }
    return h;
}

// An extended block: a song name, a track, an intro length and a loop count.
std::string ExtendedBlock() {
    std::string items;
    const auto text = [&items](char id, const std::string& value) {
        std::string padded = value + '\0';
        padded.resize((padded.size() + 3) / 4 * 4, '\0');
        items += std::string{id, 1, static_cast<char>(value.size() + 1), 0} + padded;
    };
    text(0x01,
         "Longer Song Name\xE2\x80\xA8"
         "split");
    text(0x13, "Publisher");
    items += std::string("\x12\x00\x61\x0C", 4);                  // track 12a
    items += std::string("\x30\x04\x04\x00\x00\xC4\x09\x00", 8);  // intro ticks
    items += std::string("\x35\x00\x02\x00", 4);                  // two loops
    std::string block = "xid6";
    for (int i = 0; i < 4; ++i) {
        block += static_cast<char>((items.size() >> (8 * i)) & 0xFF);
    }
    return block + items;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        return 2;
    }
    const fs::path root = argv[1];

    for (std::size_t i = 0; i < kIniTexts.size(); ++i) {
        Write(root / "ini_fuzz", "file" + std::to_string(i), Prefixed(kIniTexts[i]) + kIniOps);
    }

    // list pick (0 the ROM list, 1 the playlist), the file, then add, delete and reload picks.
    const std::string listOps = std::string(
                                    "\x00"
                                    "/r/new.smc\xFF"
                                    "new\xFF"
                                    "title\xFF",
                                    22) +
                                std::string("\x01\x01\x02\x00\x01\x00", 6);
    for (std::size_t i = 0; i < kIniTexts.size(); ++i) {
        for (char list : {'\0', '\1'}) {
            Write(root / "lists_fuzz", "list" + std::to_string(i) + "-" + std::to_string(list),
                  std::string(1, list) + Prefixed(kIniTexts[i]) + listOps);
        }
    }

    const std::string copier = std::string("\x00\x00\x00\x00\x00\x00\x00\x00\xAA\xBB\x04", 11);
    for (int mode = 0; mode < 4; ++mode) {
        Write(root / "rom_header_fuzz", "header" + std::to_string(mode),
              RomSeed(mode, 64, 0, mode, HeaderBlock("SKY RACER", 0x20, 0x1234)));
        Write(root / "rom_header_fuzz", "short" + std::to_string(mode),
              RomSeed(mode, 64, 1, 0, HeaderBlock("\xB1\xB2\xB3 KANA \xFF\x00", 0x31, 0xFFFF)));
        Write(root / "rom_header_fuzz", "blank" + std::to_string(mode),
              RomSeed(mode, 60, 6, 2,
                      std::string(4, '\0') + HeaderBlock("", 0x21, 0).substr(0, 28) +
                          "\xFF\xFF\xFF\xFF"));
    }
    Write(root / "rom_header_fuzz", "copier", RomSeed(4, 64, 7, 1, copier));

    const std::string raw = "\x00";
    const std::string laid = "\x01";
    Write(root / "sound_file_fuzz", "text-tag", laid + SpcHeader(false));
    Write(root / "sound_file_fuzz", "binary-tag", laid + SpcHeader(true));
    Write(root / "sound_file_fuzz", "extended", laid + SpcHeader(false) + ExtendedBlock());
    Write(root / "sound_file_fuzz", "cut", raw + SpcHeader(false).substr(0, 0xB0));
    Write(root / "sound_file_fuzz", "save-state", raw + "ZSNES Save State File V0.6\x1A\x3C");
    return 0;
}

#include "spc_fixture.h"

#include <cstdint>
#include <cstring>
#include <fstream>

namespace spcfixture {

namespace {

constexpr std::size_t kRam = 0x100;
constexpr std::size_t kDsp = 0x10100;
constexpr std::size_t kFileSize = 0x10200;

void PutText(std::string& s, std::size_t at, const std::string& text, std::size_t width) {
    s.replace(at, std::min(text.size(), width), text.substr(0, width));
}

void PutLittle(std::string& s, std::size_t at, std::uint32_t value, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) {
        s[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

void Ram(std::string& s, std::size_t address, std::initializer_list<int> bytes) {
    for (int b : bytes) {
        s[kRam + address++] = static_cast<char>(b);
    }
}

void Dsp(std::string& s, int reg, int value) {
    s[kDsp + reg] = static_cast<char>(value);
}

}  // namespace

std::string MakeToneSpc(const FixtureTag& tag) {
    std::string s(kFileSize, '\0');
    PutText(s, 0, "SNES-SPC700 Sound File Data v0.30", 33);
    s[0x21] = 26;
    s[0x22] = 26;
    s[0x23] = tag.present ? 26 : 27;
    s[0x24] = 30;
    PutLittle(s, 0x25, 0x0200, 2);      // PC
    s[0x2A] = 0x02;                     // PSW
    s[0x2B] = static_cast<char>(0xEF);  // SP

    if (tag.present) {
        PutText(s, 0x2E, tag.song, 32);
        PutText(s, 0x4E, tag.game, 32);
        PutText(s, 0x6E, tag.dumper, 16);
        PutText(s, 0x7E, tag.comment, 32);
        if (tag.binary) {
            if (!tag.date.empty()) {
                s[0x9E] = 2;  // day, month, year
                s[0x9F] = 1;
                PutLittle(s, 0xA0, 2003, 2);
            }
            PutLittle(s, 0xA9, tag.lengthSeconds < 0 ? 0 : tag.lengthSeconds, 3);
            PutLittle(s, 0xAC, tag.fadeMs < 0 ? 0 : tag.fadeMs, 4);
            PutText(s, 0xB0, tag.artist, 32);
            s[0xD1] = static_cast<char>(tag.emulator);
        } else {
            PutText(s, 0x9E, tag.date, 11);
            s[0xD2] = static_cast<char>(tag.emulator);
            if (tag.lengthSeconds >= 0) {
                PutText(s, 0xA9, std::to_string(tag.lengthSeconds), 3);
            }
            if (tag.fadeMs >= 0) {
                PutText(s, 0xAC, std::to_string(tag.fadeMs), 5);
            }
            PutText(s, 0xB1, tag.artist, 32);
        }
    }

    // The sound CPU: "BRA $" at 0x0200, so it idles while the DSP plays.
    Ram(s, 0x0200, {0x2F, 0xFE});
    Ram(s, 0x00F0, {0x0A});  // TEST register at its normal value
    // Sample directory at 0x0300: sample 0 starts and loops at 0x0400.
    Ram(s, 0x0300, {0x00, 0x04, 0x00, 0x04});
    // Two BRR blocks: 16 samples high, 16 samples low; the second ends and loops.
    Ram(s, 0x0400, {0xC0, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77});
    Ram(s, 0x0409, {0xC3, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88});

    // Pitch 0x1000 plays the sample at 32000 Hz; a 32-sample period then gives 1000 Hz.
    const int pitch = kToneHz * 32 * 0x1000 / 32000;
    Dsp(s, 0x00, 0x40);  // left volume
    Dsp(s, 0x01, 0x20);  // right volume
    Dsp(s, 0x02, pitch & 0xFF);
    Dsp(s, 0x03, pitch >> 8);
    Dsp(s, 0x04, 0x00);  // sample 0
    Dsp(s, 0x05, 0x00);  // ADSR off: the GAIN register sets the envelope
    Dsp(s, 0x07, 0x7F);  // direct gain, full
    Dsp(s, 0x0C, 0x7F);  // main volume
    Dsp(s, 0x1C, 0x7F);
    Dsp(s, 0x4C, 0x01);  // key on voice 0
    Dsp(s, 0x6C, 0x20);  // echo writes off
    Dsp(s, 0x5D, 0x03);  // sample directory page
    Dsp(s, 0x6D, 0x80);  // echo buffer page, unused
    return s;
}

std::string ExtendedText(int id, const std::string& text) {
    std::string item(4, '\0');
    item[0] = static_cast<char>(id);
    item[1] = 1;
    PutLittle(item, 2, static_cast<std::uint32_t>(text.size() + 1), 2);
    item += text;
    item.resize(item.size() + 1 + (4 - (text.size() + 1) % 4) % 4, '\0');
    return item;
}

std::string ExtendedNumber(int id, long value) {
    std::string item(8, '\0');
    item[0] = static_cast<char>(id);
    item[1] = 4;
    PutLittle(item, 2, 4, 2);
    PutLittle(item, 4, static_cast<std::uint32_t>(value), 4);
    return item;
}

std::string ExtendedValue(int id, int value) {
    std::string item(4, '\0');
    item[0] = static_cast<char>(id);
    PutLittle(item, 2, static_cast<std::uint32_t>(value), 2);
    return item;
}

std::string ExtendedBlock(const std::string& items, long claimedSize) {
    std::string block = "xid6" + std::string(4, '\0');
    PutLittle(
        block, 4,
        static_cast<std::uint32_t>(claimedSize < 0 ? static_cast<long>(items.size()) : claimedSize),
        4);
    return block + items;
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

}  // namespace spcfixture

#include "path_text.h"

#include <QByteArray>
#include <QLineEdit>
#include <QListWidgetItem>
#include <QStringDecoder>
#include <QVariant>

#include <cstddef>
#include <cstdint>

namespace {

constexpr char16_t kEscapeBase = 0xDC00;
// Where a row keeps its bytes; the display role holds the readable form.
constexpr int kPathBytesRole = Qt::UserRole + 0x5042;
// A field keeps the bytes and the text it was given, to tell whether the user edited it.
constexpr const char* kFieldBytes = "quorvanePathBytes";
constexpr const char* kFieldShown = "quorvanePathShown";

// Length of the valid UTF-8 sequence at bytes[at], or 0 when there is none
// (overlong forms, surrogates and code points above U+10FFFF are not valid).
std::size_t Utf8SequenceLength(std::string_view bytes, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    const std::uint8_t lead = byte(at);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) {
            low = 0xA0;
        } else if (lead == 0xED) {
            high = 0x9F;
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) {
            low = 0x90;
        } else if (lead == 0xF4) {
            high = 0x8F;
        }
    } else {
        return 0;
    }
    if (at + length > bytes.size()) {
        return 0;
    }
    const std::uint8_t second = byte(at + 1);
    if (second < low || second > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        const std::uint8_t next = byte(at + i);
        if (next < 0x80 || next > 0xBF) {
            return 0;
        }
    }
    return length;
}

bool IsValidUtf8(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = Utf8SequenceLength(bytes, at);
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

QString FromUtf8(std::string_view bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Valid UTF-8 runs decoded, each other byte given to stray().
template <typename Stray>
QString DecodeWith(std::string_view bytes, Stray stray) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    std::size_t runStart = 0;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t length = Utf8SequenceLength(bytes, at);
        if (length > 0) {
            at += length;
            continue;
        }
        text += FromUtf8(bytes.substr(runStart, at - runStart));
        text += stray(static_cast<std::uint8_t>(bytes[at]));
        runStart = ++at;
    }
    text += FromUtf8(bytes.substr(runStart));
    return text;
}

// Shift-JIS names use lead bytes 0x81-0x9F for kana and most kanji; Latin-1 names never hold
// them (control characters there), while their accented letters followed by a plain letter
// would pass as Shift-JIS too.
bool HoldsShiftJisLead(std::string_view bytes) {
    for (char c : bytes) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte >= 0x81 && byte <= 0x9F) {
            return true;
        }
    }
    return false;
}

// One part of a path, between slashes (no Shift-JIS character holds a 0x2F byte).
QString PartDisplayText(std::string_view bytes) {
    if (IsValidUtf8(bytes)) {
        return FromUtf8(bytes);
    }
    if (HoldsShiftJisLead(bytes)) {
        QStringDecoder shiftJis("Shift_JIS", QStringConverter::Flag::Stateless);
        if (shiftJis.isValid()) {
            QString text =
                shiftJis(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
            if (!shiftJis.hasError() && !text.contains(QChar::ReplacementCharacter)) {
                return text;
            }
        }
    }
    return DecodeWith(bytes, [](std::uint8_t byte) {
        // 0x80-0x9F are control characters in Latin-1: nothing to read.
        return byte >= 0xA0 ? QChar(char16_t{byte}) : QChar(QChar::ReplacementCharacter);
    });
}

}  // namespace

QString PathToText(std::string_view bytes) {
    return DecodeWith(
        bytes, [](std::uint8_t byte) { return QChar(static_cast<char16_t>(kEscapeBase + byte)); });
}

std::string PathFromText(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        const bool afterHigh = i > 0 && text.at(i - 1).isHighSurrogate();
        if (unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF && !afterHigh) {
            bytes += text.mid(runStart, i - runStart).toStdString();
            bytes += static_cast<char>(unit - kEscapeBase);
            runStart = i + 1;
        }
    }
    bytes += text.mid(runStart).toStdString();
    return bytes;
}

// Each folder of a path may come from another disc or archive: each is read on its own.
QString PathDisplayText(std::string_view bytes) {
    if (IsValidUtf8(bytes)) {
        return FromUtf8(bytes);
    }
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    while (true) {
        const std::size_t slash = bytes.find('/');
        text += PartDisplayText(bytes.substr(0, slash));
        if (slash == std::string_view::npos) {
            return text;
        }
        text += QLatin1Char('/');
        bytes.remove_prefix(slash + 1);
    }
}

void SetPathText(QLineEdit* field, std::string_view bytes) {
    const QString shown = PathDisplayText(bytes);
    field->setProperty(kFieldBytes, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    field->setProperty(kFieldShown, shown);
    field->setText(shown);
}

std::string PathText(const QLineEdit* field) {
    const QVariant bytes = field->property(kFieldBytes);
    if (bytes.isValid() && field->property(kFieldShown).toString() == field->text()) {
        return bytes.toByteArray().toStdString();
    }
    return PathFromText(field->text());
}

void SetItemPath(QListWidgetItem* item, std::string_view bytes) {
    item->setText(PathDisplayText(bytes));
    item->setData(kPathBytesRole, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string ItemPath(const QListWidgetItem* item) {
    const QVariant bytes = item->data(kPathBytesRole);
    return bytes.isValid() ? bytes.toByteArray().toStdString() : PathFromText(item->text());
}

/*
 * Turns 8-bit BMP data from Qt resources into images and builds an icon from PNG resources.
 * ResourcePicture hands a resource's bytes to DecodeIndexedBitmap, which checks the headers and
 * sizes before it copies pixels; a null image tells the caller to load the same path through
 * QPixmap. ProgramIcon works apart from both.
 */
#include "resource_picture.h"

#include <QResource>

#include <cstdint>
#include <cstring>

namespace {

// Little-endian, so it folds from the last byte down: 28 00 00 00 (hex) gives 40. The caller must
// have checked that at + size lies within bytes.
std::uint32_t Unsigned(const QByteArray& bytes, qsizetype at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

}  // namespace

QImage DecodeIndexedBitmap(const QByteArray& bytes) {
    constexpr qsizetype kFileHeader = 14;
    constexpr qsizetype kInfoHeader = 40;
    if (bytes.size() < kFileHeader + kInfoHeader || !bytes.startsWith("BM") ||
        Unsigned(bytes, 14, 4) != kInfoHeader) {
        return {};
    }
    // Held in 64 bits so that negating the lowest 32-bit height, or the size sum below, cannot
    // overflow.
    const qint64 pixelsAt = Unsigned(bytes, 10, 4);
    const qint64 width = static_cast<std::int32_t>(Unsigned(bytes, 18, 4));
    const qint64 signedHeight = static_cast<std::int32_t>(Unsigned(bytes, 22, 4));
    const qint64 height = signedHeight < 0 ? -signedHeight : signedHeight;
    const std::uint32_t coloursUsed = Unsigned(bytes, 46, 4);
    // Zero stands for the full palette of 256.
    const qint64 colours = coloursUsed == 0 ? 256 : coloursUsed;
    if (Unsigned(bytes, 26, 2) != 1 || Unsigned(bytes, 28, 2) != 8 || Unsigned(bytes, 30, 4) != 0 ||
        width <= 0 || width > 4096 || height == 0 || height > 4096 || colours > 256 ||
        kFileHeader + kInfoHeader + colours * 4 > pixelsAt) {
        return {};
    }
    // Rows are padded to four bytes: width 5 gives 8 / 4 * 4 = 8.
    const qint64 stride = (width + 3) / 4 * 4;
    if (pixelsAt + stride * height > bytes.size()) {
        return {};
    }

    QImage picture(static_cast<int>(width), static_cast<int>(height), QImage::Format_Indexed8);
    QList<QRgb> table(colours);
    for (qint64 i = 0; i < colours; ++i) {
        const qsizetype at = kFileHeader + kInfoHeader + i * 4;  // blue, green, red, unused
        table[i] =
            qRgb(static_cast<unsigned char>(bytes[at + 2]),
                 static_cast<unsigned char>(bytes[at + 1]), static_cast<unsigned char>(bytes[at]));
    }
    picture.setColorTable(table);
    for (qint64 row = 0; row < height; ++row) {
        // Rows are stored from the bottom up unless the height is negative.
        const qint64 line = signedHeight < 0 ? row : height - 1 - row;
        // Copies width bytes, not stride, leaving the file's padding out.
        std::memcpy(picture.scanLine(static_cast<int>(line)),
                    bytes.constData() + pixelsAt + row * stride, static_cast<std::size_t>(width));
    }
    return picture;
}

QPixmap ResourcePicture(const QString& resource) {
    const QImage picture = DecodeIndexedBitmap(QResource(resource).uncompressedData());
    if (picture.isNull()) {
        return QPixmap(resource);
    }
    return QPixmap::fromImage(picture);
}

QIcon ProgramIcon() {
    QIcon icon;
    for (const int size : {48, 128, 256}) {
        icon.addFile(QStringLiteral(":/icons/%1/io.github.quorvane.Quorvane.png").arg(size),
                     QSize(size, size));
    }
    return icon;
}

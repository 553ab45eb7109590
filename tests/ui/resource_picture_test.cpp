/*
 * Checks DecodeIndexedBitmap and ResourcePicture against Qt's own readers, on bitmaps built in as
 * resources. The resources are registered first; then each picture is read as raw bytes, decoded
 * and compared with Qt's result for the same data. PutUnsigned patches header fields in copies of
 * those bytes, which gives valid variants as well as damaged ones. A refused file must come back
 * as a null image.
 */
#include "resource_picture.h"

#include <QImage>
#include <QResource>
#include <QTest>

#include <cstring>

// Outside any namespace, as the resource initialiser requires.
static void InitResources() {
    Q_INIT_RESOURCE(quorvane);
}

namespace {

const char* const kPictures[] = {
    ":/pictures/imOpen.bmp",       ":/pictures/imSave.bmp", ":/pictures/imPrint.bmp",
    ":/pictures/imprintsetup.bmp", ":/pictures/clear.bmp",  ":/pictures/timer.bmp",
    ":/pictures/stop.bmp",         ":/pictures/emblem.bmp",
};

QByteArray Bytes(const char* resource) {
    return QResource(QString::fromLatin1(resource)).uncompressedData();
}

void PutUnsigned(QByteArray& bytes, qsizetype at, quint32 value) {
    for (int i = 0; i < 4; ++i) {
        // Header fields are stored lowest byte first: 257 becomes 01 01 00 00.
        bytes[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
    }
}

// The same picture stored from the top row down, as a negative height says.
QByteArray TopDown(QByteArray bytes, int width, int height) {
    // 14 bytes of file header, 40 of info header and 256 colours of 4 bytes: 14 + 40 + 1024 =
    // 1078.
    const qsizetype pixelsAt = 1078;
    // Rows are padded to a multiple of 4 bytes: width 33 takes 36, width 32 stays 32.
    const qsizetype stride = (width + 3) / 4 * 4;
    // A separate copy, since the loop overwrites rows that it still has to read.
    const QByteArray rows = bytes.mid(pixelsAt);
    for (int row = 0; row < height; ++row) {
        std::memcpy(bytes.data() + pixelsAt + row * stride,
                    rows.constData() + (height - 1 - row) * stride, stride);
    }
    PutUnsigned(bytes, 22, static_cast<quint32>(-height));
    return bytes;
}

}  // namespace

class ResourcePictureTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { InitResources(); }

    // Every picture of the program comes out as Qt's own bitmap reader gives it.
    void picturesMatchQtsReader() {
        for (const char* resource : kPictures) {
            const QImage reference(QString::fromLatin1(resource));
            // Without this a missing picture could pass, as two null images compare equal.
            QVERIFY2(!reference.isNull(), resource);
            const QImage decoded = DecodeIndexedBitmap(Bytes(resource));
            QCOMPARE(decoded.format(), reference.format());
            QCOMPARE(decoded.colorTable(), reference.colorTable());
            QVERIFY2(decoded == reference, resource);
            QVERIFY2(ResourcePicture(QString::fromLatin1(resource)).toImage() ==
                         QPixmap(QString::fromLatin1(resource)).toImage(),
                     resource);

            // The other row order and a shorter colour table read the same too.
            const QByteArray topDown =
                TopDown(Bytes(resource), reference.width(), reference.height());
            QCOMPARE(DecodeIndexedBitmap(topDown), QImage::fromData(topDown, "BMP"));
            QByteArray fewColours = Bytes(resource);
            // Only the colour count changes; the pixels stay where the header says, so indexes
            // from 16 up have no colour.
            PutUnsigned(fewColours, 46, 16);
            // (Pixels beyond the table are black; only a conversion compares them safely.)
            const QImage few = DecodeIndexedBitmap(fewColours);
            const QImage fewReference = QImage::fromData(fewColours, "BMP");
            QCOMPARE(few.colorTable(), fewReference.colorTable());
            QCOMPARE(few.convertToFormat(QImage::Format_RGB32),
                     fewReference.convertToFormat(QImage::Format_RGB32));
        }
    }

    // Anything but a whole 8-bit uncompressed bitmap is left to Qt's readers.
    void otherOrDamagedFilesAreRefused() {
        const QByteArray good = Bytes(":/pictures/clear.bmp");
        // If the unchanged file were refused too, the refusals below would prove nothing.
        QVERIFY(!DecodeIndexedBitmap(good).isNull());
        // Four bytes are always written, so the change at 28 also covers the low half of the
        // compression field at 30, which stays 0.
        auto with = [&](qsizetype at, quint32 value) {
            QByteArray bytes = good;
            PutUnsigned(bytes, at, value);
            return bytes;
        };
        // left(30) ends inside the 54 header bytes, left(600) inside the colours, which run to
        // 1078. As a signed height 0x80000000 is the lowest 32-bit value, and its negation does
        // not fit.
        const struct {
            const char* what;
            QByteArray bytes;
        } cases[] = {
            {"empty", QByteArray()},
            {"cut in the header", good.left(30)},
            {"cut in the colours", good.left(600)},
            {"cut in the pixels", good.left(good.size() - 1)},
            {"not a bitmap", QByteArray("PK") + good.mid(2)},
            {"24 bits a pixel", with(28, 24)},
            {"run-length coded", with(30, 1)},
            {"no width", with(18, 0)},
            {"no height", with(22, 0)},
            {"huge width", with(18, 0x7FFFFFFF)},
            {"huge height", with(22, 0x80000000)},
            {"too many colours", with(46, 257)},
            {"pixels inside the colours", with(10, 100)},
            {"pixels beyond the end", with(10, 0xFFFFFFF0)},
            {"another header", with(14, 108)},
        };
        for (const auto& c : cases) {
            QVERIFY2(DecodeIndexedBitmap(c.bytes).isNull(), c.what);
        }
    }
};

QTEST_MAIN(ResourcePictureTest)
#include "resource_picture_test.moc"

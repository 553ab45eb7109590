/*
 * Checks that a path made of arbitrary bytes can become Qt text and return unchanged, while the
 * text a user sees stays readable. A table of names goes through the conversion functions first,
 * then through a line edit and a list item, which must show the readable form yet give back the
 * exact bytes. A pass over byte pairs and a field typed over by hand cover what the table leaves
 * out.
 */
#include "path_text.h"

#include <QLineEdit>
#include <QListWidgetItem>
#include <QTest>

#include <string>

namespace {

// The copy ends at the first zero byte, so a table entry cannot contain one.
std::string Bytes(const char* text) {
    return std::string(text);
}

// Names as file systems hold them, with what a user should read.
const struct {
    const char* name;
    std::string bytes;
    QString shown;
} kNames[] = {
    {"ascii", Bytes("/roms/Super Game (E) [!].smc"),
     QStringLiteral("/roms/Super Game (E) [!].smc")},
    {"utf-8", Bytes("/roms/caf\xC3\xA9.smc"), QStringLiteral("/roms/caf\u00E9.smc")},
    {"latin-1", Bytes("/roms/caf\xE9.smc"), QStringLiteral("/roms/caf\u00E9.smc")},
    {"0xff 0xfe", Bytes("/x/\xFF\xFE.spc"), QStringLiteral("/x/\u00FF\u00FE.spc")},
    {"shift-jis", Bytes("/spc/\x82\xA0 $(x) 'q'.spc"), QStringLiteral("/spc/\u3042 $(x) 'q'.spc")},
    {"c1 byte", Bytes("/a\x85z"), QStringLiteral("/a\uFFFDz")},
    {"utf-8 surrogate bytes", Bytes("\xED\xB2\x80"), QStringLiteral("\u00ED\u00B2\uFFFD")},
    {"overlong slash", Bytes("\xC0\xAF"), QStringLiteral("\u00C0\u00AF")},
    {"latin-1 letter before a plain one", Bytes("Pok\xE9mon"), QStringLiteral("Pok\u00E9mon")},
    {"cut utf-8 read as shift-jis", Bytes("ab\xE3\x81"), QStringLiteral("ab\u7E3A")},
    {"cut shift-jis", Bytes("\x82\xA0\x82"), QStringLiteral("\uFFFD\u00A0\uFFFD")},
    {"each folder on its own", Bytes("/Jos\xC3\xA9/caf\xE9/\x82\xA0.spc"),
     QStringLiteral("/Jos\u00E9/caf\u00E9/\u3042.spc")},
    {"four-byte", Bytes("\xF0\x9F\x8E\xAE.smc"), QStringLiteral("\U0001F3AE.smc")},
};

}  // namespace

class PathTextTest final : public QObject {
    Q_OBJECT

private slots:
    void everyNameRoundTripsAndReads_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        for (const auto& name : kNames) {
            QTest::newRow(name.name) << QByteArray::fromStdString(name.bytes) << name.shown;
        }
    }

    void everyNameRoundTripsAndReads() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        const std::string path = bytes.toStdString();

        // The stored text and the shown text are separate: this one must lead back to the bytes,
        // the next need not.
        QCOMPARE(PathFromText(PathToText(path)), path);
        QCOMPARE(PathDisplayText(path), shown);

        QLineEdit field;
        SetPathText(&field, path);
        QCOMPARE(field.text(), shown);
        QCOMPARE(PathText(&field), path);

        QListWidgetItem item;
        SetItemPath(&item, path);
        QCOMPARE(item.text(), shown);
        QCOMPARE(ItemPath(&item), path);
    }

    // Every single byte and every pair survive, whatever follows them.
    void allBytesRoundTrip() {
        for (int first = 1; first < 256; ++first) {
            for (int second = 1; second < 256; ++second) {
                // The closing 'x' (0x78) can serve as a Shift-JIS second byte: with 0x82 before
                // it, it forms a complete character, so decoding across the pair's end is tried
                // too.
                const std::string path{static_cast<char>(first), static_cast<char>(second), 'x'};
                if (PathFromText(PathToText(path)) != path) {
                    QFAIL(qPrintable(QStringLiteral("bytes %1 %2").arg(first).arg(second)));
                }
            }
        }
    }

    // Valid UTF-8 holds no escape: a typed name is its own UTF-8.
    void typedTextIsUtf8() {
        const QString typed = QStringLiteral("/home/\u3042/\u00E9.smc");
        QCOMPARE(PathToText(typed.toStdString()), typed);
        QCOMPARE(PathFromText(typed), typed.toStdString());

        QLineEdit field;
        // The field starts with bytes that are not UTF-8, so the last comparison fails if the old
        // path outlives the new text.
        SetPathText(&field, Bytes("/old/\xFF.smc"));
        field.setText(typed);
        QCOMPARE(PathText(&field), typed.toStdString());
    }
};

QTEST_MAIN(PathTextTest)
#include "path_text_test.moc"

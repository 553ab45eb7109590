/*
 * Checks the ROM information window: its layout, the texts decoded from a header, what it shows
 * when a file cannot be read, and its placement beside the main window. The helpers write a ROM
 * image into a temporary folder, its path goes to the Form7 constructor, and the tests read the
 * boxes back by object name. The boxes are filled during construction, so the file must be
 * complete before the window is built, and the texts can be checked without showing it. Windows
 * are shown where a picture or a position is wanted.
 */
#include "form7.h"

#include "rom_fixture.h"
#include "twips.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// The one-line boxes with the texts they hold before any decoding.
const struct {
    const char* box;
    // Also the text that stays in the box when the file cannot be read.
    const char* text;
} kInitial[] = {
    {"txtRomMakeup", "Rom Makeup"},     {"txtRomType", "Rom Type"}, {"txtRomSize", "Rom Size"},
    {"txtGameName", "Game Name"},       {"txtCountry", "Country"},  {"txtLicense", "Lisence"},
    {"txtGameVersion", "Game Version"},
};

// Stops the whole run on a failed open or a short write, since a QVERIFY in a helper would return
// from the helper alone and let the test go on with a bad file. The QFile closes on return, so the
// bytes are written out before a window opens the path.
void WriteFile(const QString& path, const std::string& image) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(image.data(), static_cast<qint64>(image.size())) !=
            static_cast<qint64>(image.size())) {
        qFatal("cannot write the ROM fixture");
    }
}

// A LoROM image of 32 KiB whose complement and checksum words pass the header test.
std::string WriteLoRom(const QString& path, const rom_fixtures::HeaderFields& header) {
    WriteFile(path, rom_fixtures::LoRomImage(header, 0x8000));
    return path.toStdString();
}

// A LoROM image of `size` bytes of varied data whose header holds the image's own checksum.
// Returns the checksum.
std::uint16_t WriteSummedLoRom(const QString& path, rom_fixtures::HeaderFields header,
                               std::size_t size) {
    // The order matters: the later calls overwrite parts of the noise, and the checksum has to be
    // taken over the final bytes. `size` must reach past 0x81C0, so the 0x8000 bytes used by
    // WriteLoRom would be too few here.
    rom_fixtures::Bytes image(size);
    rom_fixtures::FillNoise(image, 1);
    rom_fixtures::PutWords(image, 0x81C0, 0, 0);
    rom_fixtures::PutHeader(image, 0x7FC0, header);
    const std::uint16_t sum = rom_fixtures::StoreChecksum(image, 0x7FC0, 0);
    WriteFile(path, std::string(image.begin(), image.end()));
    return sum;
}

// For the one-line boxes only. txtAdditional is a QPlainTextEdit, which this lookup does not find,
// so the tests fetch it themselves.
QString BoxText(const Form7& window, const char* name) {
    return window.findChild<QLineEdit*>(QString::fromLatin1(name))->text();
}

}  // namespace

class Form7Test final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ApplyApplicationFont(); }

    void layoutAndCaptions() {
        Form7 window("");
        QCOMPARE(window.windowTitle(), QStringLiteral("ROM Information"));
        QCOMPARE(window.size(), QSize(Twips(4575), Twips(5055)));
        // Equal minimum and maximum sizes mean that the user cannot resize the window.
        QCOMPARE(window.minimumSize(), window.maximumSize());
        QVERIFY(!window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        const struct {
            const char* label;
            const char* caption;
            const char* box;
            // In twips; the rows are 360 apart, from 360 for the first to 8 * 360 = 2880 for the
            // last.
            int top;
        } rows[] = {
            {"Label1", "Rom Makup", "txtRomMakeup", 360},
            {"Label2", "Rom Type", "txtRomType", 720},
            {"Label3", "Rom Size", "txtRomSize", 1080},
            {"Label4", "Game Name", "txtGameName", 1440},
            {"Label5", "Country", "txtCountry", 1800},
            {"Label6", "Lisence", "txtLicense", 2160},
            {"Label7", "Game Version", "txtGameVersion", 2520},
            {"Label8", "Additional", "txtAdditional", 2880},
        };
        for (const auto& row : rows) {
            const auto* label = window.findChild<QLabel*>(QString::fromLatin1(row.label));
            QVERIFY2(label != nullptr, row.label);
            QCOMPARE(label->text(), QString::fromLatin1(row.caption));
            QCOMPARE(label->x(), Twips(120));
            // The caption fits its label.
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                     row.caption);
            // Looked up as a plain QWidget because the last row is a QPlainTextEdit and the others
            // are QLineEdits.
            const auto* box = window.findChild<QWidget*>(QString::fromLatin1(row.box));
            QVERIFY2(box != nullptr, row.box);
            QCOMPARE(box->geometry().topLeft(), QPoint(Twips(1320), Twips(row.top)));
            QCOMPARE(box->width(), Twips(3135));
            // Across, a box ends at 1320 + 3135 = 4455 of the window's 4575 twips, which leaves
            // 120 at the right.
            QVERIFY(window.rect().contains(box->geometry()));
        }
        for (const auto& entry : kInitial) {
            QVERIFY(window.findChild<QLineEdit*>(QString::fromLatin1(entry.box))->isReadOnly());
        }
        const auto* notes = window.findChild<QPlainTextEdit*>(QStringLiteral("txtAdditional"));
        QVERIFY(notes->isReadOnly());
        QCOMPARE(notes->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(notes->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    }

    void decodedHeaderFillsTheBoxes() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("star game.1"));
        // 1 << 20 is 1,048,576 bytes, or 8 megabits, which agrees with the size text expected
        // below.
        const std::uint16_t sum =
            WriteSummedLoRom(path, {"STAR GAME", 0x20, 0x02, 10, 1, 1, 1, 2}, 1 << 20);
        Form7 window(path.toStdString());
        // The title is shown 21 characters wide with a capital first letter and the rest in lower
        // case: "STAR GAME" has 9 characters, so 12 spaces follow.
        const struct {
            const char* box;
            QString text;
        } expected[] = {
            {"txtRomMakeup", QStringLiteral("2 - FastRom, LoRom")},
            {"txtRomType", QStringLiteral("Rom and Save Ram")},
            {"txtRomSize", QStringLiteral("8 Megabits, 16 KiloBits SRam ")},
            {"txtGameName", QStringLiteral("Star game") + QString(12, QLatin1Char(' '))},
            {"txtCountry", QStringLiteral("USA (NTSC)")},
            {"txtLicense", QStringLiteral("1 - Nintendo")},
            {"txtGameVersion", QStringLiteral("1.2")},
        };
        for (const auto& entry : expected) {
            QCOMPARE(BoxText(window, entry.box), entry.text);
            QVERIFY(window.findChild<QLineEdit*>(QString::fromLatin1(entry.box))->isEnabled());
        }
        // The notes' CR LF pairs become plain line breaks; the checksum note comes last.
        const auto* notes = window.findChild<QPlainTextEdit*>(QStringLiteral("txtAdditional"));
        QVERIFY(notes->isEnabled());
        // The sum is shown as four upper-case hex digits with leading zeros: 0xA3F would read
        // 0x0A3F.
        QCOMPARE(notes->toPlainText(),
                 QStringLiteral("Note: Should be a FastRom cart, but not 100% sure.\n\n") +
                     QStringLiteral("Checksum OK (0x%1)\n\n")
                         .arg(QString::number(sum, 16).toUpper().rightJustified(4, u'0')));

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QDir().mkpath(QStringLiteral(QUORVANE_SCREENSHOT_DIR));
        QVERIFY(window.grab().save(
            QStringLiteral(QUORVANE_SCREENSHOT_DIR "/rom_information_checksum.png")));
    }

    void notesAndTitleShowNoControlCharacters() {
        QTemporaryDir dir;
        // The length 14 is given because the title holds a NUL: 6 letters, the NUL and 7 letters.
        // Without it the string would end at "CHRONO".
        const std::string path =
            WriteLoRom(dir.filePath(QStringLiteral("chrono.1")),
                       {std::string("CHRONO\0TRIGGER", 14), 0x31, 0, 12, 3, 0, 51, 0});
        Form7 window(path);
        // The NUL comes out as a space, and 14 characters plus 7 spaces again make 21.
        QCOMPARE(BoxText(window, "txtGameName"),
                 QStringLiteral("Chrono trigger") + QString(7, QLatin1Char(' ')));
        const QString notes =
            window.findChild<QPlainTextEdit*>(QStringLiteral("txtAdditional"))->toPlainText();
        QVERIFY(notes.startsWith(QStringLiteral("License String may be invalid:\nThis rom has")));
        // A carriage return left over from a CR LF pair would fail here, as would a NUL.
        for (const QChar c : notes) {
            QVERIFY2(c == QLatin1Char('\n') || c.unicode() >= 0x20, qPrintable(notes));
        }

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QDir().mkpath(QStringLiteral(QUORVANE_SCREENSHOT_DIR));
        QVERIFY(window.grab().save(QStringLiteral(QUORVANE_SCREENSHOT_DIR "/rom_information.png")));
    }

    void failedReadShowsThePathInDisabledBoxes() {
        QTemporaryDir dir;
        const QString pipe = dir.filePath(QStringLiteral("pipe.smc"));
        // Opening a pipe for reading normally waits for a writer, and there is none here. A window
        // that simply opened the path would hang the test.
        QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
        for (const QString& path :
             {QString(), dir.filePath(QStringLiteral("missing.smc")), dir.path(), pipe}) {
            Form7 window(path.toStdString());
            for (const auto& entry : kInitial) {
                QCOMPARE(BoxText(window, entry.box), QString::fromLatin1(entry.text));
                QVERIFY(!window.findChild<QLineEdit*>(QString::fromLatin1(entry.box))->isEnabled());
            }
            const auto* notes = window.findChild<QPlainTextEdit*>(QStringLiteral("txtAdditional"));
            QVERIFY(!notes->isEnabled());
            // For the empty path this means empty notes.
            QCOMPARE(notes->toPlainText(), path);
        }
    }

    void openWindowIsPlacedBesideTheMainWindow() {
        QWidget main;
        main.move(40, 30);
        main.show();
        Form7 open("");
        open.show();
        // Built but never shown, so PlaceBeside has to leave it where it is.
        Form7 closed("");
        const QPoint closedPlace = closed.pos();
        // Gets the main window alone, so it has to find the open Form7 windows by itself.
        Form7::PlaceBeside(main);
        QCOMPARE(open.pos(), main.pos() + QPoint(Twips(7350), 0));
        QCOMPARE(closed.pos(), closedPlace);
    }
};

QTEST_MAIN(Form7Test)
#include "form7_test.moc"

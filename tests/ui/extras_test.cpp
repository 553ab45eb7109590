// The picture browser on the Extras tab, the About window opened from the main window, and
// the ROM Information window kept beside the main window.

#include "form1_controls.h"
#include "form1_fixture.h"
#include "form4.h"
#include "form7.h"
#include "ini_file.h"
#include "list_clicks.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLinearGradient>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <filesystem>
#include <sys/stat.h>

namespace {

// A bitmap of our own: a colour ramp with a frame, so a screenshot shows where it is cut.
void WriteBitmap(const std::string& path, QSize size) {
    // QImage leaves its pixels uninitialised, so the ramp has to fill the whole rectangle before
    // the frame is drawn.
    QImage picture(size, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient ramp(0, 0, size.width(), size.height());
    ramp.setColorAt(0.0, QColor(20, 60, 160));
    ramp.setColorAt(1.0, QColor(240, 200, 40));
    painter.fillRect(picture.rect(), ramp);
    painter.setPen(QPen(Qt::white, 3));
    // A pen 3 wide reaches one pixel to each side of its line. At width 400 the frame's lines run
    // at x 1 and 398, so they cover 0 to 2 and 397 to 399, exactly up to the edges.
    painter.drawRect(picture.rect().adjusted(1, 1, -2, -2));
    painter.drawEllipse(picture.rect().adjusted(20, 20, -20, -20));
    painter.end();
    // The format is named, so the file's extension plays no part in it. A failed check in a helper
    // returns from the helper only; the calling test runs on.
    QVERIFY(picture.save(QString::fromStdString(path), "BMP"));
}

// Straight on the list rather than through the window, so that it works on a main window
// that is not shown.
void ClickListedName(QListWidget* list, const QString& name) {
    // Zero matches or duplicates end the helper here, before found[0] is used.
    const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
    QVERIFY2(found.size() == 1, qPrintable(name));
    // A row outside the visible part has a rectangle outside the viewport, where the click would
    // miss it.
    list->scrollToItem(found[0]);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(found[0]).center());
}

// Saving an image does not create missing folders, so the screenshot folder is made first; mkpath
// also succeeds when it already exists.
QString Shots(const char* name) {
    QDir().mkpath(QStringLiteral(QUORVANE_SCREENSHOT_DIR));
    return QStringLiteral(QUORVANE_SCREENSHOT_DIR "/") + QLatin1String(name);
}

}  // namespace

// Tests of one window class, each with a Form1Fixture of its own. Files, settings and canned
// replies are put in place before the step that reads them. A slot ending in _data supplies the
// rows for the slot of the same name, which runs once per row.
class ExtrasTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ApplyApplicationFont(); }

    // "reply" and "shown" are folder names below the fixture's folder, with "program" standing for
    // that folder itself. A null reply is a cancelled chooser, after which the program's folder is
    // expected.
    void browseListsAndStoresTheFolder_data() {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("names");
        // The order is part of the check: a.bmp comes before B.BMP only when case is ignored,
        // since by byte value "B" sorts before "a".
        const QStringList programBitmaps{QStringLiteral("a.bmp"), QStringLiteral("B.BMP")};
        QTest::newRow("cancelled") << QString() << QStringLiteral("program") << programBitmaps;
        QTest::newRow("chosen") << QStringLiteral("pictures") << QStringLiteral("pictures")
                                << QStringList{QStringLiteral("c.Bmp")};
        QTest::newRow("no bitmaps")
            << QStringLiteral("empty") << QStringLiteral("empty") << QStringList{};
    }

    void browseListsAndStoresTheFolder() {
        QFETCH(QString, reply);
        QFETCH(QString, shown);
        QFETCH(QStringList, names);
        Form1Fixture fixture;
        const std::string& program = fixture.folder.path();
        // Only the first two belong in the list: "notes.txt" has another extension and "bmp" has
        // no dot.
        for (const char* name : {"a.bmp", "B.BMP", "notes.txt", "bmp"}) {
            WriteFileBytes(fixture.folder / name, "x");
        }
        // A folder whose name ends like a bitmap's; the expected names leave it out, because the
        // list holds files only.
        std::filesystem::create_directory(fixture.folder / "folder.bmp");
        std::filesystem::create_directory(fixture.folder / "pictures");
        std::filesystem::create_directory(fixture.folder / "empty");
        WriteFileBytes(fixture.folder / "pictures/c.Bmp", "x");
        WriteFileBytes(fixture.folder / "empty/d.bmp.txt", "x");
        const auto folderOf = [&](const QString& name) {
            return name == QStringLiteral("program") ? program
                                                     : fixture.folder / name.toStdString();
        };
        // Has to be set before the click, which asks for the folder and uses the answer at once.
        // The empty string means cancelled.
        fixture.dialogs.folderReply = reply.isEmpty() ? std::string() : folderOf(reply);

        Form1& form = fixture.Open();
        QTest::mouseClick(fixture.Find<QPushButton>("Command12"), Qt::LeftButton);

        // Comparing the whole vector also proves that the chooser was opened just once.
        QCOMPARE(fixture.dialogs.folderTitles, std::vector<std::string>{"Please select a folder."});
        QCOMPARE(Rows(form.File1), names);
        // Read from the file while the window is still open, so the folder must be stored by the
        // click itself and not on closing. In the cancelled row this is the program's folder.
        QCOMPARE(ReadIniValue(fixture.locations.settingsPath, "General", "picfold"),
                 folderOf(shown));
    }

    // Clicks through good and unreadable files. The path label follows each click, while the
    // picture changes only when the file can be loaded.
    void clickShowsThePictureAndKeepsItsPath() {
        Form1Fixture fixture;
        const std::string pictures = fixture.folder / "pictures";
        std::filesystem::create_directory(pictures);
        // Larger than the box, and smaller.
        WriteBitmap(pictures + "/big.bmp", QSize(400, 300));
        WriteBitmap(pictures + "/small.BMP", QSize(20, 10));
        WriteFileBytes(pictures + "/damaged.bmp", "BM\x36\x00\x00\x00 not a picture");
        WriteFileBytes(pictures + "/empty.bmp", "");
        // Opening a pipe for reading normally blocks until a writer appears, so a window that
        // simply opened each listed name would hang on this one.
        QVERIFY(::mkfifo((pictures + "/pipe.bmp").c_str(), 0600) == 0);
        Form1& form = fixture.Open();
        QLabel* picture = form.Picture5;
        QVERIFY(picture->pixmap().isNull());

        // A folder given with its trailing slash gets no second one.
        for (const std::string& folder : {pictures, pictures + "/"}) {
            // The second round also shows that the list is replaced: appended names would give ten
            // rows instead of five.
            form.ShowPictureFolder(folder);
            QCOMPARE(Rows(form.File1),
                     (QStringList{QStringLiteral("big.bmp"), QStringLiteral("damaged.bmp"),
                                  QStringLiteral("empty.bmp"), QStringLiteral("pipe.bmp"),
                                  QStringLiteral("small.BMP")}));
            // The order matters, because a file that cannot be loaded leaves the former picture in
            // place: damaged.bmp and pipe.bmp keep the 400 by 300 of big.bmp, and empty.bmp keeps
            // the 20 by 10 of small.BMP.
            const struct {
                const char* name;
                QSize shown;  // the picture box's picture after the click
            } clicks[] = {
                {"big.bmp", {400, 300}}, {"damaged.bmp", {400, 300}}, {"pipe.bmp", {400, 300}},
                {"small.BMP", {20, 10}}, {"empty.bmp", {20, 10}},
            };
            for (const auto& click : clicks) {
                ClickListedName(form.File1, QLatin1String(click.name));
                QCOMPARE(form.Label35, pictures + "/" + click.name);
                QCOMPARE(picture->pixmap().size(), click.shown);
            }
        }
        // Drawn at its own size from the top-left corner, not scaled into the box.
        QVERIFY(!picture->hasScaledContents());
        // QLabel centres its content vertically by default, so the top alignment has to be set
        // explicitly.
        QCOMPARE(picture->alignment(), Qt::AlignLeft | Qt::AlignTop);
    }

    // The arrow keys in the list show the picture of the name they move to, as a click does;
    // the focus alone shows none.
    void arrowKeysShowThePictureAsAClickDoes() {
        Form1Fixture fixture;
        const std::string pictures = fixture.folder / "pictures";
        std::filesystem::create_directory(pictures);
        WriteBitmap(pictures + "/a.bmp", QSize(30, 20));
        WriteBitmap(pictures + "/b.bmp", QSize(40, 30));
        WriteBitmap(pictures + "/c.bmp", QSize(50, 40));
        Form1& form = fixture.Open();
        form.show();
        // Keyboard focus needs an active window; one that is merely exposed may not have it.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // A widget on a hidden tab page cannot take the focus, so the list's tab is brought to the
        // front first.
        form.SSTab1->setCurrentIndex(2);
        form.ShowPictureFolder(pictures);
        // Taken after the folder is shown, so the comparison below sees only what the focus
        // changes.
        const std::string before = form.Label35;
        form.File1->setFocus(Qt::TabFocusReason);
        QVERIFY(form.Picture5->pixmap().isNull());
        QCOMPARE(form.Label35, before);
        const struct {
            Qt::Key key;
            const char* name;
            QSize shown;
        } keys[] = {
            {Qt::Key_Down, "b.bmp", {40, 30}}, {Qt::Key_Down, "c.bmp", {50, 40}},
            {Qt::Key_Up, "b.bmp", {40, 30}},   {Qt::Key_Home, "a.bmp", {30, 20}},
            {Qt::Key_End, "c.bmp", {50, 40}},
        };
        // Each press starts from the row the last one reached: b, c, b, a, c. The first Down lands
        // on b.bmp because the focus has already made a.bmp the current row. The three sizes
        // differ, so a picture left over from the press before fails the check.
        for (const auto& press : keys) {
            QTest::keyClick(form.File1, press.key);
            QCOMPARE(form.Label35, pictures + "/" + press.name);
            QCOMPARE(form.Picture5->pixmap().size(), press.shown);
        }
    }

    // The file name tells which folder was listed: c.bmp lies only in "pictures", a.bmp only in
    // the program's folder. The last row stores a path that exists but is not a folder.
    void storedFolderIsShownOrTheProgramFolder_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("names");
        QTest::newRow("stored folder") << QStringLiteral("pictures") << QStringLiteral("c.bmp");
        QTest::newRow("empty") << QString() << QStringLiteral("a.bmp");
        QTest::newRow("gone") << QStringLiteral("gone") << QStringLiteral("a.bmp");
        QTest::newRow("a file") << QStringLiteral("a.bmp") << QStringLiteral("a.bmp");
    }

    void storedFolderIsShownOrTheProgramFolder() {
        QFETCH(QString, stored);
        QFETCH(QString, names);
        Form1Fixture fixture;
        WriteFileBytes(fixture.folder / "a.bmp", "x");
        std::filesystem::create_directory(fixture.folder / "pictures");
        WriteFileBytes(fixture.folder / "pictures/c.bmp", "x");
        const std::string folder = stored.isEmpty() ? "" : fixture.folder / stored.toStdString();
        // Written before Open(), since the stored folder is expected to be on show as soon as the
        // window is there.
        fixture.WriteSettings("[General]\n1=0\nSPC1=0\npicfold=" + folder + "\n");
        Form1& form = fixture.Open();
        QCOMPARE(Rows(form.File1), QStringList{names});
        // The label keeps the stored text even when the list falls back: for "gone" it ends in
        // "/gone" while the list shows the program folder's a.bmp.
        QCOMPARE(form.Label35, folder);
    }

    // Without settings to restore, the list shows the folder the program was started in.
    void firstRunListsTheCurrentFolder() {
        Form1Fixture fixture;
        std::filesystem::create_directory(fixture.folder / "here");
        WriteFileBytes(fixture.folder / "here/h.bmp", "x");
        WriteFileBytes(fixture.folder / "a.bmp", "x");
        const QString previous = QDir::currentPath();
        // The current folder belongs to the whole process. It is put back right after Open() and
        // before the comparison, because a failed comparison returns at once and would leave later
        // tests in the wrong folder.
        QDir::setCurrent(QString::fromStdString(fixture.folder / "here"));
        Form1& form = fixture.Open();
        QDir::setCurrent(previous);
        QCOMPARE(Rows(form.File1), QStringList{QStringLiteral("h.bmp")});
    }

    void aboutOpensModallyOverTheMainWindow() {
        Form1Fixture fixture;
        Form1& form = fixture.Open();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        bool seen = false;
        // Queued before the click, because the click does not return until the modal window
        // closes. The timer fires inside that window's own event loop, and the captured locals
        // outlive it.
        QTimer::singleShot(0, &form, [&] {
            auto* about = qobject_cast<Form4*>(QApplication::activeModalWidget());
            QVERIFY(about != nullptr);
            // Checks in the lambda return from the lambda only, so the outer test uses this flag
            // to know that the window was really found.
            seen = true;
            QCOMPARE(about->parentWidget(), &form);
            QVERIFY(QTest::qWaitForWindowExposed(about));
            // The About window's ellipse drawn over the main window where both stand.
            QImage shot(form.frameGeometry().united(about->frameGeometry()).size(),
                        QImage::Format_RGB32);
            shot.fill(Qt::darkCyan);
            // Subtracting this corner turns screen positions into image positions: with the corner
            // at (90, 80), a window at (130, 100) is drawn at (40, 20).
            const QPoint origin = form.frameGeometry().united(about->frameGeometry()).topLeft();
            QPainter painter(&shot);
            form.render(&painter, form.geometry().topLeft() - origin);
            const QPoint aboutAt = about->geometry().topLeft() - origin;
            // The mask is in the About window's own coordinates, hence the shift. Without the
            // clip, the corners outside the ellipse would paint over the main window drawn before.
            painter.setClipRegion(about->mask().translated(aboutAt));
            about->render(&painter, aboutAt);
            painter.end();
            QVERIFY(shot.save(Shots("about_over_main.png")));
            // Closes the window, which ends its event loop and lets the click on Label19 below
            // return.
            QTest::mouseClick(about->findChild<QPushButton*>(QStringLiteral("Command3")),
                              Qt::LeftButton);
        });
        QTest::mouseClick(form.Label19, Qt::LeftButton);
        QVERIFY(seen);
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QVERIFY(fixture.dialogs.messages.empty());
    }

    void romInformationWindowFollowsTheMainWindow() {
        Form1Fixture fixture;
        Form1& form = fixture.Open();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        Form7 info("");
        info.show();
        QVERIFY(QTest::qWaitForWindowExposed(&info));
        form.move(30, 20);
        QWidget* surface = form.SSTab1->Surface(0);
        // A point of the tab's own surface that no control or tab strip covers.
        QPoint bare(-1, -1);
        // Tries a grid of points 4 pixels apart. childAt() gives the topmost child at a point, so
        // getting the surface itself means nothing covers it. The negative x marks "not found yet"
        // and ends the outer loop after a hit.
        for (int y = 2; y < surface->height() && bare.x() < 0; y += 4) {
            for (int x = 2; x < surface->width(); x += 4) {
                if (form.childAt(form.mapFromGlobal(surface->mapToGlobal(QPoint(x, y)))) ==
                    surface) {
                    bare = QPoint(x, y);
                    break;
                }
            }
        }
        QVERIFY(bare.x() >= 0);
        // Away from the pointer, so that the move is the main window's.
        info.move(surface->mapToGlobal(bare) + QPoint(40, 40));
        // The pointer's move over the main window is what brings the other window along;
        // form.move() came earlier, before that window was put elsewhere.
        QTest::mouseMove(surface, bare);
        QCOMPARE(info.pos(), form.pos() + QPoint(Twips(7350), 0));
    }

    void screenshotOfTheExtrasTab() {
        Form1Fixture fixture;
        WriteBitmap(fixture.folder / "sunrise.bmp", QSize(320, 200));
        WriteBitmap(fixture.folder / "tiny.bmp", QSize(60, 40));
        Form1& form = fixture.Open();
        form.ShowPictureFolder(fixture.folder.path());
        form.SSTab1->setCurrentIndex(2);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        ClickListedName(form.File1, QStringLiteral("sunrise.bmp"));
        // Checked before the grab, so the saved screenshot is known to have the picture loaded.
        QCOMPARE(form.Picture5->pixmap().size(), QSize(320, 200));
        QVERIFY(form.grab().save(Shots("extras_tab.png")));
    }
};

// Supplies main() with a QApplication. As the Q_OBJECT class is defined in a source file, the
// generated moc code has to be included after it.
QTEST_MAIN(ExtrasTest)
#include "extras_test.moc"

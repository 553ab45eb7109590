// The main window's lists over their models: one change is one row, the keyboard follows
// the shown column, the bytes of a file name reach the player, and a
// large list file fills its lists after the first paint, or at once when a click needs it.

#include "form1_fixture.h"
#include "list_clicks.h"
#include "list_files.h"
#include "playlist.h"
#include "rom_list.h"
#include "window_waits.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <string>
#include <vector>

namespace {

// Counts the model's signals: a change of the window's own is rows, never a reset.
struct ModelSignals {
    explicit ModelSignals(const QAbstractItemModel* model)
        : resets(model, &QAbstractItemModel::modelReset),
          removed(model, &QAbstractItemModel::rowsRemoved),
          inserted(model, &QAbstractItemModel::rowsInserted) {}
    QSignalSpy resets;
    QSignalSpy removed;
    QSignalSpy inserted;
};

}  // namespace

class ListModelsTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ApplyApplicationFont(); }

    // The three ROM lists and the two playlist boxes each share one model.
    void eachListFileHasOneModelAndOneSelection() {
        Form1Fixture fixture;
        Form1& form = fixture.Open();
        QCOMPARE(form.longfile->model(), form.header->model());
        QCOMPARE(form.fullpathname->model(), form.header->model());
        QCOMPARE(form.longfile->selectionModel(), form.header->selectionModel());
        QCOMPARE(form.fullpathname->selectionModel(), form.header->selectionModel());
        QCOMPARE(form.List1->model(), form.List2->model());
        QCOMPARE(form.List1->selectionModel(), form.List2->selectionModel());
        for (const QListView* list :
             {form.fullpathname, form.longfile, form.header, form.List1, form.List2}) {
            QVERIFY2(list->uniformItemSizes(), qPrintable(list->objectName()));
        }
    }

    // A delete is one removed row and an add one inserted row; the file is rewritten once
    // and the list is not read back from it.
    void changesAreRowsNotRebuilds() {
        Form1Fixture fixture;
        WriteRomListFile(fixture.locations.romListPath, 6);
        WritePlaylistFile(fixture.locations.playlistPath, 6);
        Form1& form = fixture.Open();
        QVERIFY(Show(form));
        ModelSignals roms(form.header->model());
        ModelSignals plays(form.List1->model());

        form.header->SelectRow(2);
        form.Command9->click();
        form.Text1->setText(QStringLiteral("/roms/NEW.SMC"));
        form.Command13->click();
        form.List2->SelectRow(4);
        form.mnudel->trigger();
        form.Text6->setText(QStringLiteral("/music/NEW.SPC"));
        form.Text8 = "New";
        form.Command10->click();

        for (const ModelSignals* spies : {&roms, &plays}) {
            QCOMPARE(spies->resets.count(), 0);
            QCOMPARE(spies->removed.count(), 1);
            QCOMPARE(spies->inserted.count(), 1);
        }
        QCOMPARE(Rows(form.header).size(), 6);
        QCOMPARE(Rows(form.header)[2], QStringLiteral("title 3"));
        QCOMPARE(Rows(form.fullpathname).last(), QStringLiteral("/roms/NEW.SMC"));
        QCOMPARE(Rows(form.List2)[4], QStringLiteral("Song 5"));
        QCOMPARE(Rows(form.List1).last(), QStringLiteral("/music/NEW.SPC"));
        QCOMPARE(form.Label28, std::string("6"));
        QCOMPARE(form.Label10, std::string("6"));
        QCOMPARE(LoadRomList(fixture.locations.romListPath).fullPaths.back(), "/roms/NEW.SMC");
        QCOMPARE(LoadPlaylist(fixture.locations.playlistPath).names[4], "Song 5");
    }

    // The keyboard moves from the shared row in whichever list is shown, and types ahead in
    // the shown column's texts.
    void keyboardFollowsTheShownList() {
        Form1Fixture fixture;
        WriteRomListFile(fixture.locations.romListPath, 5);
        Form1& form = fixture.Open();
        QVERIFY(Show(form));
        QVERIFY(ClickRow(form.header, 1));
        form.Option5->click();  // full paths
        form.fullpathname->setFocus();
        QTest::keyClick(form.fullpathname, Qt::Key_Down);
        QCOMPARE(SelectedRow(form.header), 2);
        QCOMPARE(SelectedRow(form.fullpathname), 2);
        QCOMPARE(form.fullpathname->currentIndex().data().toString(),
                 QStringLiteral("/roms/ROM2.SMC"));

        form.header->selectionModel()->clear();
        form.Option6->click();  // long names
        form.longfile->setFocus();
        QTest::keyClicks(form.longfile, QStringLiteral("Rom 3"));
        QCOMPARE(SelectedRow(form.longfile), 3);
        QCOMPARE(SelectedRow(form.header), 3);
    }

    // A name that is not UTF-8 is shown readably, and a change of the list writes the
    // other entries back as the bytes they were.
    void entriesKeepTheirBytes() {
        Form1Fixture fixture;
        const std::string path = "/music/Caf\xE9.spc";
        const std::string name = "Caf\xE9";
        AddPlaylistEntry(fixture.locations.playlistPath,
                         AddPlaylistEntry(fixture.locations.playlistPath, {}, path, name),
                         "/music/B.SPC", "B");
        AddRomEntry(fixture.locations.romListPath,
                    AddRomEntry(fixture.locations.romListPath, {}, {path, name, name}),
                    {"/roms/B.SMC", "B", "b"});
        Form1& form = fixture.Open();
        QCOMPARE(Rows(form.List2), (QStringList{QStringLiteral("Caf\u00e9"), QStringLiteral("B")}));
        QCOMPARE(Rows(form.header)[0], QStringLiteral("Caf\u00e9"));
        form.List2->SelectRow(1);
        form.mnudel->trigger();
        form.header->SelectRow(1);
        form.Command9->click();
        const Playlist playlist = LoadPlaylist(fixture.locations.playlistPath);
        QCOMPARE(playlist.paths, std::vector<std::string>{path});
        QCOMPARE(playlist.names, std::vector<std::string>{name});
        const RomList roms = LoadRomList(fixture.locations.romListPath);
        QCOMPARE(roms.fullPaths, std::vector<std::string>{path});
        QCOMPARE(roms.titles, std::vector<std::string>{name});
    }

    // Large files: the window is painted with empty lists, which fill right after; the
    // counts come out as the restore always set them.
    void largeListsFillAfterTheFirstPaint() {
        Form1Fixture fixture;
        WriteRomListFile(fixture.locations.romListPath, 5000);
        WritePlaylistFile(fixture.locations.playlistPath, 5000);
        Form1& form = fixture.Open();
        QVERIFY(!form.ListsFilled());
        QCOMPARE(form.header->count(), 0);
        QSignalSpy loaded(&form, &Form1::ListsLoaded);
        QVERIFY(Show(form));
        QVERIFY(loaded.wait(5000));
        QVERIFY(form.ListsFilled());
        QCOMPARE(form.header->count(), 5000);
        QCOMPARE(form.List1->count(), 5000);
        QCOMPARE(form.Label28, std::string("5000"));
        QCOMPARE(form.Label10, std::string("5000"));
        QCOMPARE(loaded.count(), 1);
    }

    // What arrives before the lists are filled acts on the whole list.
    void aClickBeforeTheFillWaitsForIt() {
        const struct {
            const char* name;
            void (*act)(Form1&);
            int romRows;
            int playRows;
        } cases[] = {
            {"DEL on nothing selected", [](Form1& f) { f.Command9->click(); }, 5000, 5000},
            {"Add", [](Form1& f) { f.Command13->click(); }, 5001, 5000},
            {"playlist Add",
             [](Form1& f) {
                 f.Text6->setText(QStringLiteral("/music/X.SPC"));
                 f.Command10->click();
             },
             5000, 5001},
            {"a click on a row",
             [](Form1& f) {
                 f.show();
                 QTest::mouseClick(f.header->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
             },
             5000, 5000},
            {"a key in the list", [](Form1& f) { QTest::keyClick(f.List2, Qt::Key_End); }, 5000,
             5000},
        };
        for (const auto& c : cases) {
            Form1Fixture fixture;
            WriteRomListFile(fixture.locations.romListPath, 5000);
            WritePlaylistFile(fixture.locations.playlistPath, 5000);
            Form1& form = fixture.Open();
            QVERIFY2(!form.ListsFilled(), c.name);
            c.act(form);
            QVERIFY2(form.ListsFilled(), c.name);
            QCOMPARE(form.header->count(), c.romRows);
            QCOMPARE(form.List1->count(), c.playRows);
            QCOMPARE(LoadRomList(fixture.locations.romListPath).fullPaths.size(),
                     std::size_t(c.romRows));
            QCOMPARE(LoadPlaylist(fixture.locations.playlistPath).paths.size(),
                     std::size_t(c.playRows));
        }
    }

    // 100,000 entries: the last row is reached by scrolling and deleted.
    void aHundredThousandEntriesScrollToTheLastRowAndDeleteIt() {
        Form1Fixture fixture;
        constexpr int kEntries = 100000;
        WriteRomListFile(fixture.locations.romListPath, kEntries);
        Form1& form = fixture.Open();
        QVERIFY(Show(form));
        form.Option5->click();  // one column: the list scrolls down
        form.FillLists();
        QCOMPARE(form.fullpathname->count(), kEntries);
        form.fullpathname->setFocus();
        QTest::keyClick(form.fullpathname, Qt::Key_End);
        QCOMPARE(SelectedRow(form.fullpathname), kEntries - 1);
        const QModelIndex last = form.fullpathname->currentIndex();
        QVERIFY(form.fullpathname->viewport()->rect().contains(
            form.fullpathname->visualRect(last).center()));
        QCOMPARE(last.data().toString(), QStringLiteral("/roms/ROM99999.SMC"));
        QVERIFY(QDir().mkpath(QStringLiteral(QUORVANE_SCREENSHOT_DIR)));
        QVERIFY(form.grab().save(QStringLiteral(QUORVANE_SCREENSHOT_DIR "/list_100k_end.png")));
        QVERIFY(ClickRow(form.fullpathname, kEntries - 1));
        form.Command9->click();
        QCOMPARE(form.fullpathname->count(), kEntries - 1);
        QCOMPARE(form.Label28, std::to_string(kEntries - 1));
        QCOMPARE(SelectedRow(form.fullpathname), -1);
        const RomList stored = LoadRomList(fixture.locations.romListPath);
        QCOMPARE(stored.fullPaths.size(), std::size_t(kEntries - 1));
        QCOMPARE(stored.fullPaths.back(), "/roms/ROM99998.SMC");
    }
};

QTEST_MAIN(ListModelsTest)
#include "list_models_test.moc"

#include "form7.h"

#include "twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace {

const char* const kBoxes[] = {"txtRomMakeup", "txtRomType", "txtRomSize",    "txtGameName",
                              "txtCountry",   "txtLicense", "txtGameVersion"};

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
        QCOMPARE(window.minimumSize(), window.maximumSize());
        QVERIFY(!window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        const struct {
            const char* label;
            const char* caption;
            const char* box;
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
            const auto* box = window.findChild<QWidget*>(QString::fromLatin1(row.box));
            QVERIFY2(box != nullptr, row.box);
            QCOMPARE(box->geometry().topLeft(), QPoint(Twips(1320), Twips(row.top)));
            QCOMPARE(box->width(), Twips(3135));
            QVERIFY(window.rect().contains(box->geometry()));
        }
        for (const char* name : kBoxes) {
            QVERIFY(window.findChild<QLineEdit*>(QString::fromLatin1(name))->isReadOnly());
        }
        const auto* notes = window.findChild<QPlainTextEdit*>(QStringLiteral("txtAdditional"));
        QVERIFY(notes->isReadOnly());
        QCOMPARE(notes->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(notes->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    }

    void noFileClickedShowsDisabledBoxes() {
        Form7 window("");
        const struct {
            const char* box;
            const char* text;
        } initial[] = {
            {"txtRomMakeup", "Rom Makeup"},     {"txtRomType", "Rom Type"},
            {"txtRomSize", "Rom Size"},         {"txtGameName", "Game Name"},
            {"txtCountry", "Country"},          {"txtLicense", "Lisence"},
            {"txtGameVersion", "Game Version"},
        };
        for (const auto& entry : initial) {
            QCOMPARE(BoxText(window, entry.box), QString::fromLatin1(entry.text));
            QVERIFY(!window.findChild<QLineEdit*>(QString::fromLatin1(entry.box))->isEnabled());
        }
        const auto* notes = window.findChild<QPlainTextEdit*>(QStringLiteral("txtAdditional"));
        QVERIFY(!notes->isEnabled());
        QCOMPARE(notes->toPlainText(), QString());
    }

    void openWindowIsPlacedBesideTheMainWindow() {
        QWidget main;
        main.move(40, 30);
        main.show();
        Form7 open("");
        open.show();
        Form7 closed("");
        const QPoint closedPlace = closed.pos();
        Form7::PlaceBeside(main);
        QCOMPARE(open.pos(), main.pos() + QPoint(Twips(7350), 0));
        QCOMPARE(closed.pos(), closedPlace);
    }
};

QTEST_MAIN(Form7Test)
#include "form7_test.moc"

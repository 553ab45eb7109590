// Pictures of the main window's three tabs, saved for people to look at, and the check
// that every caption fits its control with the application font.

#include "form1_fixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

namespace {

// The width and height a control needs to show its whole caption.
QSize NeededSize(QWidget* control) {
    const QFontMetrics metrics(control->font());
    if (qobject_cast<QCheckBox*>(control) != nullptr ||
        qobject_cast<QRadioButton*>(control) != nullptr) {
        // The indicator and the spacing as the style lays them out, then the text.
        return {control->sizeHint().width(), metrics.height()};
    }
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        return {metrics.horizontalAdvance(button->text()) + 4, metrics.height()};
    }
    if (auto* label = qobject_cast<QLabel*>(control);
        label != nullptr && label->pixmap().isNull()) {
        // Lines are a line spacing apart, the leading included; the last needs its height.
        const QRect text =
            metrics.boundingRect(QRect(0, 0, 100000, 100000), label->alignment(), label->text());
        const int lines = static_cast<int>(label->text().count(QLatin1Char('\n')) + 1);
        return {text.width(), metrics.height() + (lines - 1) * metrics.lineSpacing()};
    }
    if (auto* frame = qobject_cast<QGroupBox*>(control)) {
        return {metrics.horizontalAdvance(frame->title()) + 8, 0};
    }
    return {};
}

}  // namespace

class Form1ScreenshotTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ApplyApplicationFont(); }

    // Every caption fits its control, and nothing is cut by what holds it: each control lies
    // inside the part of its tab that shows, and inside its frame below the caption and
    // border.
    void captionsFitTheirControls() {
        Form1Fixture fixture;
        Form1& form = fixture.Open();
        // Mode 5 shows the most mode-dependent boxes; "Eagle" shares its place with
        // "Interpolation".
        form.Combo1->setCurrentIndex(5);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QStringList faults;
        for (int tab = 0; tab < form.SSTab1->count(); ++tab) {
            QWidget* surface = form.SSTab1->Surface(tab);
            const QRect shown(-surface->pos(), surface->parentWidget()->size());  // the page
            for (QWidget* control : surface->findChildren<QWidget*>()) {
                const QSize needed = NeededSize(control);
                if (needed.isValid() &&
                    (needed.width() > control->width() || needed.height() > control->height())) {
                    faults << QStringLiteral("%1 needs %2x%3, has %4x%5")
                                  .arg(control->objectName())
                                  .arg(needed.width())
                                  .arg(needed.height())
                                  .arg(control->width())
                                  .arg(control->height());
                }
                if (control->isHidden() || control->parentWidget()->isHidden()) {
                    continue;
                }
                if (!shown.contains(
                        QRect(control->mapTo(surface, QPoint(0, 0)), control->size()))) {
                    faults << QStringLiteral("%1 off its tab").arg(control->objectName());
                }
                const auto* frame = qobject_cast<const QGroupBox*>(control->parentWidget());
                if (frame != nullptr && !frame->contentsRect().contains(control->geometry())) {
                    faults << QStringLiteral("%1 on the border of %2: at %3, inside from %4")
                                  .arg(control->objectName(), frame->objectName())
                                  .arg(control->y())
                                  .arg(frame->contentsRect().top());
                }
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    void saveEachTab() {
        Form1Fixture fixture;
        Form1& form = fixture.Open();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(QDir().mkpath(QStringLiteral(QUORVANE_SCREENSHOT_DIR)));
        // The names are indexed by tab, so their order must follow the tab order.
        const char* const names[] = {"form1_tab0_zsnes_front.png", "form1_tab1_spc_play_front.png",
                                     "form1_tab2_extras.png"};
        for (int tab = 0; tab < 3; ++tab) {
            form.SSTab1->setCurrentIndex(tab);
            const QPixmap picture = form.grab();
            // A pixmap's size is in device pixels and the window's in logical ones, so this also
            // needs a device pixel ratio of 1.
            QCOMPARE(picture.size(), form.size());
            const QString path =
                QStringLiteral(QUORVANE_SCREENSHOT_DIR "/") + QLatin1String(names[tab]);
            QVERIFY(picture.save(path));
        }
        // popup() returns at once, unlike exec(), so the test can go on to wait for the menu, grab
        // it and hide it.
        form.mnuMenu->popup(form.mapToGlobal(QPoint(0, 0)));
        QVERIFY(QTest::qWaitForWindowExposed(form.mnuMenu));
        QVERIFY(
            form.mnuMenu->grab().save(QStringLiteral(QUORVANE_SCREENSHOT_DIR "/form1_menu.png")));
        form.mnuMenu->hide();
    }
};

QTEST_MAIN(Form1ScreenshotTest)
#include "form1_screenshot_test.moc"

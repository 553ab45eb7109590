/*
 * Drives the about dialog with synthetic mouse and key events and checks its elliptical shape, the
 * button that dodges the pointer, the message for a click on the surface, and dragging. Each test
 * builds its own RecordingDialogs and passes it to a fresh Form4, then reads dialogs.messages to
 * see what the window had to say. The tests share nothing but the application font, which is set
 * before the first window exists.
 */
#include "form4.h"

#include "recording_dialogs.h"
#include "twips.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTest>

class Form4Test final : public QObject {
    Q_OBJECT

private:
    // The button argument is Qt::NoButton because no button changes state during a move; the ones
    // that are down go in `held`. The global position is worked out from where the window stands
    // at the call, so build the event after any move of the window.
    static QMouseEvent MoveEvent(QWidget* window, QPoint local, Qt::MouseButtons held) {
        return QMouseEvent(QEvent::MouseMove, QPointF(local), QPointF(window->mapToGlobal(local)),
                           Qt::NoButton, held, Qt::NoModifier);
    }

private slots:
    void initTestCase() { ApplyApplicationFont(); }

    void windowIsABorderlessEllipse() {
        RecordingDialogs dialogs;
        Form4 about(dialogs);
        QCOMPARE(about.windowTitle(), QStringLiteral("About..."));
        QVERIFY(about.windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(about.size(), QSize(Twips(2895), Twips(2100)));
        const QRegion shape = about.mask();
        const int w = about.width();
        const int h = about.height();
        QVERIFY(shape.contains(QPoint(w / 2, h / 2)));
        QVERIFY(shape.contains(QPoint(2, h / 2)));
        QVERIFY(shape.contains(QPoint(w / 2, 2)));
        // The last point tells an ellipse from a rectangle with rounded corners. It lies 3/8 of
        // the width and height from the centre, which is 0.75 of each half-axis, and 0.75² + 0.75²
        // = 1.125 is more than 1, so it is just outside.
        for (const QPoint corner : {QPoint(1, 1), QPoint(w - 2, 1), QPoint(1, h - 2),
                                    QPoint(w - 2, h - 2), QPoint(w / 8, h / 8)}) {
            QVERIFY2(!shape.contains(corner),
                     qPrintable(QStringLiteral("%1,%2").arg(corner.x()).arg(corner.y())));
        }
        // Every control lies inside the ellipse.
        for (const char* name : {"Label1", "Label2", "Command2", "Command3"}) {
            const auto* control = about.findChild<QWidget*>(QString::fromLatin1(name));
            QVERIFY(control != nullptr);
            QVERIFY2(shape.contains(control->geometry().center()), name);
        }
        QCOMPARE(about.findChild<QLabel*>(QStringLiteral("Label2"))->text(),
                 QStringLiteral("Are you cool??"));
    }

    void yesJumpsAwayFromTheMouse() {
        RecordingDialogs dialogs;
        Form4 about(dialogs);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        auto* yes = about.findChild<QPushButton*>(QStringLiteral("Command2"));
        QTest::mouseMove(&about, QPoint(about.width() / 2, Twips(1800)));
        QCOMPARE(yes->x(), Twips(120));
        // The button starts at 120 and swaps between two places, so three passes must give 2040,
        // 120, 2040. A single pass could not tell a swap from a one-time jump.
        for (const int expected : {2040, 120, 2040}) {
            // Takes the pointer off the button first, so that the next move enters it anew
            // wherever it now stands.
            QTest::mouseMove(&about, QPoint(about.width() / 2, Twips(1800)));
            QTest::mouseMove(yes, yes->rect().center());
            QCOMPARE(yes->x(), Twips(expected));
            QCOMPARE(yes->y(), Twips(840));
        }
        QVERIFY(dialogs.messages.empty());
        QVERIFY(about.isVisible());
    }

    void tabThenSpaceOnYesTeasesAndCloses() {
        RecordingDialogs dialogs;
        QWidget owner;
        owner.show();
        Form4 about(dialogs, &owner);
        about.show();
        about.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&about));
        auto* yes = about.findChild<QPushButton*>(QStringLiteral("Command2"));
        // How many Tabs are needed depends on where the focus starts. The limit of four ends the
        // loop if the button is never reached, and the comparison below then fails.
        for (int i = 0; i < 4 && QApplication::focusWidget() != yes; ++i) {
            QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget()
                                                                   : static_cast<QWidget*>(&about),
                            Qt::Key_Tab);
        }
        QCOMPARE(QApplication::focusWidget(), yes);
        QTest::keyClick(yes, Qt::Key_Space);
        // A failed QCOMPARE leaves the test, so messages[0] is not read from an empty list.
        QCOMPARE(dialogs.messages.size(), size_t{1});
        QCOMPARE(dialogs.messages[0].text,
                 std::string("ahh... you probly just pressed tab a couple times then pressed the "
                             "space bar... I know the tricks.. cheater!  :D"));
        QCOMPARE(dialogs.messages[0].title, std::string("HAHAHAH"));
        QVERIFY(!about.isVisible());
        QCOMPARE(about.result(), int{QDialog::Accepted});
    }

    void screenshot() {
        RecordingDialogs dialogs;
        Form4 about(dialogs);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QImage shot(about.size(), QImage::Format_RGB32);
        shot.fill(QColor(0, 128, 128));
        QPainter painter(&shot);
        // The image has no alpha channel, so the clip to the mask is what leaves the fill colour
        // showing around the ellipse.
        painter.setClipRegion(about.mask());
        about.render(&painter);
        painter.end();
        QDir().mkpath(QStringLiteral(QUORVANE_SCREENSHOT_DIR));
        QVERIFY(shot.save(QStringLiteral(QUORVANE_SCREENSHOT_DIR "/about.png")));
    }

    void noClosesSilently() {
        RecordingDialogs dialogs;
        Form4 about(dialogs);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QTest::mouseClick(about.findChild<QPushButton*>(QStringLiteral("Command3")),
                          Qt::LeftButton);
        QVERIFY(!about.isVisible());
        QVERIFY(dialogs.messages.empty());
    }

    void surfaceClickShowsTheContactMessage() {
        RecordingDialogs dialogs;
        Form4 about(dialogs);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        // On the credit line, which belongs to the surface, and on the bare surface.
        QTest::mouseClick(&about, Qt::LeftButton, {}, QPoint(about.width() / 2, Twips(1800)));
        QTest::mouseClick(&about, Qt::LeftButton, {}, QPoint(about.width() / 2, Twips(1500)));
        QCOMPARE(dialogs.messages.size(), size_t{2});
        for (const auto& message : dialogs.messages) {
            QCOMPARE(message.title, std::string("About..."));
            // Looks just for the '@' sign, so the rest of the wording can change without breaking
            // the test.
            QVERIFY(message.text.find('@') != std::string::npos);
        }
        QVERIFY(about.isVisible());
    }

    void dragMovesOnlyWithTheLeftButton_data() {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<Qt::MouseButtons>("held");
        QTest::addColumn<bool>("moves");
        QTest::newRow("left") << Qt::LeftButton << Qt::MouseButtons(Qt::LeftButton) << true;
        QTest::newRow("right") << Qt::RightButton << Qt::MouseButtons(Qt::RightButton) << false;
        // The press is a plain left press; the right button appears in the move events alone. The
        // window must therefore look at the exact set of held buttons during each move.
        QTest::newRow("left and right")
            << Qt::LeftButton << Qt::MouseButtons(Qt::LeftButton | Qt::RightButton) << false;
    }

    void dragMovesOnlyWithTheLeftButton() {
        QFETCH(Qt::MouseButton, button);
        QFETCH(Qt::MouseButtons, held);
        QFETCH(bool, moves);
        RecordingDialogs dialogs;
        Form4 about(dialogs);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        about.move(100, 100);
        // Read back rather than taken as (100, 100), because the window system may place the
        // window elsewhere.
        const QPoint start = about.pos();
        const QPoint grip(about.width() / 2, Twips(1500));
        QTest::mousePress(&about, button, {}, grip);
        for (const QPoint step : {QPoint(30, 20), QPoint(-12, 7)}) {
            QMouseEvent move = MoveEvent(&about, grip + step, held);
            QApplication::sendEvent(&about, &move);
            if (moves) {
                // The grabbed point follows the pointer: the window moved by the difference.
                QCOMPARE(about.pos(), start + step);
                // Each step is measured from `start`. Without going back, the second step would
                // begin at start + (30, 20) and end at start + (18, 27) instead of start + (-12,
                // 7).
                about.move(start);
            } else {
                QCOMPARE(about.pos(), start);
            }
        }
        QTest::mouseRelease(&about, button, {}, grip + QPoint(-12, 7));
        // A drag is not a click: no contact message.
        if (moves) {
            // Checked for the moving row alone; the other rows make no claim about messages.
            QVERIFY(dialogs.messages.empty());
        }
    }
};

QTEST_MAIN(Form4Test)
#include "form4_test.moc"

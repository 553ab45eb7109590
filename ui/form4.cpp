/*
 * Builds and runs the About window, a frameless ellipse that the user drags by its surface. The
 * banner is drawn once into an image, and each paint only copies it. Press, move and release share
 * the press point and a dragged flag, which decide whether a release counts as a click that shows
 * the contact message. An event filter on one button watches the pointer arrive and moves that
 * button to the other side.
 */
#include "form4.h"

#include "twips.h"
#include "user_dialogs.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegion>
#include <QScreen>

#include <cmath>

namespace {

// Left edges in twips of the two places the button jumps between. At 735 wide it covers 120 to 855
// or 2040 to 2775, clear of the "No" button at 1080 to 1815.
constexpr int kYesLeft = 120;
constexpr int kYesJumpLeft = 2040;

const char kTeasing[] =
    "ahh... you probly just pressed tab a couple times then pressed the space bar... I know "
    "the tricks.. cheater!  :D";
const char kContact[] = "Mail your ideas and suggestions to the author at quorvane@example.org";

// An inch has 1440 twips, so at 96 dpi one twip is 1/15 pixel. Without a screen, or with a dpi
// that is not positive, 96 is used, which keeps ToTwips from dividing by zero.
double PixelsPerTwip() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen != nullptr ? screen->logicalDotsPerInch() : 96.0;
    return (dpi > 0 ? dpi : 96.0) / 1440.0;
}

// Rounded both ways, so that a drag to the left or upwards moves as far as one to the right.
int ToTwips(double pixels) {
    return static_cast<int>(std::lround(pixels / PixelsPerTwip()));
}
int ToPixels(int twips) {
    return static_cast<int>(std::lround(twips * PixelsPerTwip()));
}

}  // namespace

QImage MakeAboutBanner() {
    QImage banner(193, 23, QImage::Format_RGB32);
    banner.fill(Qt::black);
    QPainter painter(&banner);
    painter.setRenderHint(QPainter::Antialiasing);

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(16);
    const QFontMetrics metrics(font);
    const QString name = QStringLiteral("Quorvane");
    const QColor colours[] = {{255, 64, 64},  {255, 160, 32}, {255, 232, 48}, {64, 224, 64},
                              {48, 200, 255}, {80, 112, 255}, {176, 96, 255}, {255, 96, 200}};

    // The window's ellipse narrows towards the top: keep the letters in its middle.
    int x = (banner.width() - metrics.horizontalAdvance(name)) / 2;
    const int baseline = 21;
    // Letters are drawn one by one so that each gets its own gradient. The name's eight letters
    // use the eight colours once each, and the remainder keeps a longer name inside the table.
    for (int i = 0; i < name.size(); ++i) {
        const QString letter = name.mid(i, 1);
        QPainterPath path;
        path.addText(x, baseline, font, letter);
        const QColor colour = colours[i % 8];
        QLinearGradient fill(0, baseline - metrics.ascent(), 0, baseline);
        fill.setColorAt(0.0, colour.lighter(150));
        fill.setColorAt(1.0, colour.darker(130));
        // The grey shadow, one pixel right and down, has to be painted first so that the letter
        // covers it.
        painter.fillPath(path.translated(1, 1), QColor(40, 40, 40));
        painter.fillPath(path, fill);
        x += metrics.horizontalAdvance(letter);
    }
    return banner;
}

Form4::Form4(UserDialogs& dialogs, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), banner_(MakeAboutBanner()) {
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("About..."));
    // No border or title bar, and no entry in the task bar.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setFixedSize(Twips(2895), Twips(2100));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::black);
    setPalette(colours);
    setAutoFillBackground(true);
    CreateWidgets();
    ConnectWidgets();
    // Only the inside of the ellipse is drawn and receives the mouse.
    setMask(QRegion(rect(), QRegion::Ellipse));
}

void Form4::CreateWidgets() {
    // The copy already has the black background, because the constructor sets its palette before
    // it calls CreateWidgets.
    QPalette red = palette();
    red.setColor(QPalette::WindowText, Qt::red);

    Label2 = new QLabel(QStringLiteral("Are you cool??"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(TwipsRect(120, 480, 2655, 195));
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setPalette(red);
    // Lets a press on the text reach the window, so that dragging and clicking work there too.
    Label2->setAttribute(Qt::WA_TransparentForMouseEvents);

    Command2 = new QPushButton(QStringLiteral("Yes."), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(TwipsRect(kYesLeft, 840, 735, 375));
    // Enter events go to the button itself, so the window sees them only through this filter.
    Command2->installEventFilter(this);

    Command3 = new QPushButton(QStringLiteral("No"), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command3->setGeometry(TwipsRect(1080, 840, 735, 375));

    Label1 = new QLabel(QStringLiteral("by the Quorvane crew"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(TwipsRect(600, 1680, 1695, 255));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setPalette(red);
    Label1->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Form4::ConnectWidgets() {
    connect(Command2, &QPushButton::clicked, this, &Form4::Command2Click);
    connect(Command3, &QPushButton::clicked, this, &QDialog::reject);
}

void Form4::Command2Click() {
    // The button flees only from the pointer, so the keyboard can still press it; the message is
    // shown before the window closes.
    dialogs_.ShowMessage(kTeasing, "HAHAHAH");
    accept();
}

void Form4::Command2MouseMove() {
    const int left = Command2->x();
    // Both places are compared in pixels, after the same conversion that move() is given. At any
    // other position the button stays where it is.
    if (left == Twips(kYesLeft)) {
        Command2->move(Twips(kYesJumpLeft), Command2->y());
    } else if (left == Twips(kYesJumpLeft)) {
        Command2->move(Twips(kYesLeft), Command2->y());
    }
}

void Form4::FormClick() {
    dialogs_.ShowMessage(kContact, "About...");
}

bool Form4::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Command2 && event->type() == QEvent::Enter) {
        Command2MouseMove();
    }
    // The event is passed on after the jump, so the button still handles it as usual.
    return QDialog::eventFilter(watched, event);
}

void Form4::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.drawImage(TwipsRect(0, 0, 2895, 345), banner_);
}

void Form4::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first showing centres the window; a later one keeps the place it was dragged to.
    if (!centred_) {
        centred_ = true;
        CentreOnScreen(this);
    }
}

void Form4::mousePressEvent(QMouseEvent* event) {
    pressX_ = ToTwips(event->position().x());
    pressY_ = ToTwips(event->position().y());
    dragged_ = false;
    event->accept();
}

void Form4::mouseMoveEvent(QMouseEvent* event) {
    if (moving_ || event->buttons() != Qt::LeftButton) {
        return;
    }
    // Guards against a move event that arrives while move() is still running, which would shift
    // the window twice.
    moving_ = true;
    const int dx = ToTwips(event->position().x()) - pressX_;
    const int dy = ToTwips(event->position().y()) - pressY_;
    if (dx != 0 || dy != 0) {
        // Positions are relative to the window, so the press point stays valid after a move.
        // Pressed at x 100 and dragged to 110, the window shifts by 10 pixels and the pointer is
        // at 100 in it again.
        move(pos() + QPoint(ToPixels(dx), ToPixels(dy)));
        dragged_ = true;
    }
    moving_ = false;
}

void Form4::mouseReleaseEvent(QMouseEvent* event) {
    // The window holds the mouse while a button is down, so a release can arrive from outside the
    // ellipse; that one is not a click.
    if (event->button() == Qt::LeftButton && !dragged_ &&
        mask().contains(event->position().toPoint())) {
        FormClick();
    }
    dragged_ = false;
}

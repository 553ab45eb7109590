/*
 * Shows the decoded header of one ROM image in a column of captioned, read-only boxes. The
 * constructor first creates the widgets and then has the file decoded into them, so the window is
 * complete before it is shown. Text from the file passes through a clean-up step on its way to a
 * box, one kind for single lines and another for the notes. A single flag from the report enables
 * or disables the boxes together.
 */
#include "form7.h"

#include "rom_report.h"
#include "twips.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <utility>

namespace {

// One-line boxes show a title's NUL and other control bytes as blanks, so the box keeps
// the header's character positions and never draws stray glyphs.
QString LineText(const std::string& text) {
    // The string's stored length is used for the conversion, so a NUL inside a title does not cut
    // it short.
    QString shown = QString::fromStdString(text);
    for (QChar& c : shown) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            c = QLatin1Char(' ');
        }
    }
    return shown;
}

// The notes use CR LF between lines; the box wants plain line breaks.
QString NotesText(const std::string& text) {
    QString shown = QString::fromStdString(text);
    // Pairs have to be replaced before single CRs. In the other order "A\r\nB" would become
    // "A\n\nB", with an empty line between the two.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (QChar& c : shown) {
        // Line breaks are kept, while other control characters, tabs included, become blanks.
        if ((c.unicode() < 0x20 && c != QLatin1Char('\n')) || c.unicode() == 0x7F) {
            c = QLatin1Char(' ');
        }
    }
    return shown;
}

}  // namespace

Form7::Form7(const std::string& romPath, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form7"));
    setWindowTitle(QStringLiteral("ROM Information"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(Twips(4575), Twips(5055));
    // ShowReport writes through the box pointers, which are null until CreateWidgets has run.
    CreateWidgets();
    ShowReport(romPath);
}

void Form7::CreateWidgets() {
    struct Row {
        // A reference to the member pointer, so that the loop below sets Label1 to Label8
        // themselves although the rows are const.
        QLabel*& label;
        const char* labelName;
        const char* caption;
        int labelTop;
        int boxTop;
    };
    const Row rows[] = {
        {Label1, "Label1", "Rom Makup", 360, 360},
        {Label2, "Label2", "Rom Type", 720, 720},
        {Label3, "Label3", "Rom Size", 1080, 1080},
        {Label4, "Label4", "Game Name", 1440, 1440},
        {Label5, "Label5", "Country", 1800, 1800},
        {Label6, "Label6", "Lisence", 2160, 2160},
        {Label7, "Label7", "Game Version", 2520, 2520},
        {Label8, "Label8", "Additional", 3000, 2880},
    };
    for (const Row& row : rows) {
        row.label = new QLabel(QString::fromLatin1(row.caption), this);
        row.label->setObjectName(QString::fromLatin1(row.labelName));
        row.label->setGeometry(TwipsRect(120, row.labelTop, 1155, 285));
        row.label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }

    struct Box {
        QLineEdit*& box;
        const char* name;
        const char* text;
        int top;
    };
    // The texts given here are only first contents; ShowReport replaces them before the
    // constructor ends.
    const Box boxes[] = {
        {txtRomMakeup, "txtRomMakeup", "Rom Makeup", 360},
        {txtRomType, "txtRomType", "Rom Type", 720},
        {txtRomSize, "txtRomSize", "Rom Size", 1080},
        {txtGameName, "txtGameName", "Game Name", 1440},
        {txtCountry, "txtCountry", "Country", 1800},
        {txtLicense, "txtLicense", "Lisence", 2160},
        {txtGameVersion, "txtGameVersion", "Game Version", 2520},
    };
    for (const Box& entry : boxes) {
        entry.box = new QLineEdit(QString::fromLatin1(entry.text), this);
        entry.box->setObjectName(QString::fromLatin1(entry.name));
        entry.box->setGeometry(TwipsRect(1320, entry.top, 3135, 285));
        entry.box->setReadOnly(true);
        entry.box->setCursorPosition(0);
    }

    txtAdditional = new QPlainTextEdit(this);
    txtAdditional->setObjectName(QStringLiteral("txtAdditional"));
    txtAdditional->setGeometry(TwipsRect(1320, 2880, 3135, 2055));
    txtAdditional->setReadOnly(true);
    txtAdditional->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    txtAdditional->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    txtAdditional->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtAdditional->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // Each box is named by the caption beside it.
    const std::pair<QLabel*, QWidget*> captions[] = {
        {Label1, txtRomMakeup},   {Label2, txtRomType},    {Label3, txtRomSize},
        {Label4, txtGameName},    {Label5, txtCountry},    {Label6, txtLicense},
        {Label7, txtGameVersion}, {Label8, txtAdditional},
    };
    for (const auto& [label, box] : captions) {
        label->setBuddy(box);
    }
}

void Form7::ShowReport(const std::string& romPath) {
    txtAdditional->setPlainText(NotesText(romPath));
    const RomReport report = DecodeRomHeader(romPath);
    // The pairs refer to the strings inside report without copying them, so report has to live
    // until the loop is done.
    const std::pair<QLineEdit*, const std::string&> lines[] = {
        {txtRomMakeup, report.txtRomMakeup},     {txtRomType, report.txtRomType},
        {txtRomSize, report.txtRomSize},         {txtGameName, report.txtGameName},
        {txtCountry, report.txtCountry},         {txtLicense, report.txtLicense},
        {txtGameVersion, report.txtGameVersion},
    };
    for (const auto& [box, text] : lines) {
        box->setText(LineText(text));
        // setText leaves the cursor at the end, and a text wider than its box would then show its
        // tail instead of its beginning.
        box->setCursorPosition(0);
        // A failed decoding greys the boxes out, but their texts are still set.
        box->setEnabled(report.enabled);
    }
    txtAdditional->setPlainText(NotesText(report.txtAdditional));
    txtAdditional->setEnabled(report.enabled);
}

void Form7::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centring happens on the first showing only, so a window that has since been moved is not
    // pulled back.
    if (!centred_) {
        centred_ = true;
        CentreOnScreen(this);
    }
}

// Keeps no list of open windows: it goes through the application's top-level widgets, where the
// cast gives null for other kinds, and skips hidden ones. The offset of 7350 twips is 490 pixels
// at 96 dpi. If several are open, they land on the same spot.
void Form7::PlaceBeside(const QWidget& mainWindow) {
    const QPoint place = mainWindow.pos() + QPoint(Twips(7350), 0);
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* info = qobject_cast<Form7*>(window); info != nullptr && info->isVisible()) {
            info->move(place);
        }
    }
}

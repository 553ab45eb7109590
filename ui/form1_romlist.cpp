// The ROM list on the "Zsnes Front" tab: three lists on one spot, one shown at a time.

#include "form1.h"
#include "form1_parts.h"
#include "path_text.h"
#include "rom_list.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

using namespace form1;

namespace {

QListWidget* MakeRomList(QWidget* parent, const char* name, int columns) {
    auto* list = Place(new QListWidget(parent), name, 720, 3840, 4575, 1035);
    if (columns > 1) {
        // Entries run down the first column, then the next; the list scrolls sideways.
        list->setFlow(QListView::TopToBottom);
        list->setWrapping(true);
        list->setResizeMode(QListView::Adjust);
        list->setUniformItemSizes(true);
        list->setGridSize(QSize((list->width() - 4) / columns, list->fontMetrics().height() + 2));
    }
    return list;
}

// The next index as a number; a text that is not one counts as the entries shown.
std::size_t NextIndex(const Form1& window) {
    const std::string& text = window.Label28;
    if (text.empty()) {
        return 0;
    }
    std::size_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9' || value > (std::numeric_limits<std::size_t>::max() - 9) / 10) {
            return static_cast<std::size_t>(window.fullpathname->count());
        }
        value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    return value;
}

std::vector<std::string> Entries(const QListWidget* list) {
    std::vector<std::string> entries;
    entries.reserve(static_cast<std::size_t>(list->count()));
    for (int row = 0; row < list->count(); ++row) {
        entries.push_back(ItemPath(list->item(row)));
    }
    return entries;
}

RomList ShownRomList(const Form1& window) {
    RomList list;
    list.fullPaths = Entries(window.fullpathname);
    list.longNames = Entries(window.longfile);
    list.titles = Entries(window.header);
    list.nextIndex = NextIndex(window);
    return list;
}

void Fill(QListWidget* list, const std::vector<std::string>& entries) {
    const QSignalBlocker blocker(list);
    list->clear();
    for (const std::string& entry : entries) {
        SetItemPath(new QListWidgetItem(list), entry);
    }
}

void ShowRomList(Form1& window, const RomList& list) {
    Fill(window.fullpathname, list.fullPaths);
    Fill(window.longfile, list.longNames);
    Fill(window.header, list.titles);
    window.Label28 = std::to_string(list.nextIndex);
}

int SelectedRow(const QListWidget* list) {
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

// Puts the other lists on the clicked list's row (or on `row`), without their own click.
void SelectSameRow(const QListWidget* clicked, std::initializer_list<QListWidget*> others,
                   int row = -1) {
    if (clicked != nullptr) {
        row = SelectedRow(clicked);
    }
    if (row < 0) {
        return;
    }
    for (QListWidget* list : others) {
        if (row < list->count()) {
            const QSignalBlocker blocker(list);
            list->setCurrentRow(row);
        }
    }
}

}  // namespace

void Form1::CreateRomListControls(QWidget* surface) {
    header = MakeRomList(surface, "header", 3);
    longfile = MakeRomList(surface, "longfile", 3);
    fullpathname = MakeRomList(surface, "fullpathname", 1);
    longfile->hide();
    fullpathname->hide();

    Frame2 = Caption(Place(new QGroupBox(surface), "Frame2", 5400, 2880, 1935, 1095),
                     QStringLiteral("Display"));
    Option5 = Caption(Place(new QRadioButton(Frame2), "Option5", 120, 240, 1695, 195),
                      QStringLiteral("Full path filenames"));
    Option6 = Caption(Place(new QRadioButton(Frame2), "Option6", 120, 480, 1335, 255),
                      QStringLiteral("Long file name"));
    Option7 = Caption(Place(new QRadioButton(Frame2), "Option7", 120, 720, 1215, 255),
                      QStringLiteral("Rom header"));
    Option7->setChecked(true);

    Command13 = Caption(Place(new QPushButton(surface), "Command13", 4320, 1320, 470, 280),
                        QStringLiteral("Add"));
    Command4 = Caption(Place(new QPushButton(surface), "Command4", 120, 4080, 520, 255),
                       QStringLiteral("Clear"));
    Command9 = Caption(Place(new QPushButton(surface), "Command9", 120, 4440, 520, 255),
                       QStringLiteral("DEL"));
}

void Form1::ConnectRomListControls() {
    // An option button's click comes when it becomes the selected one.
    const std::pair<QRadioButton*, void (Form1::*)()> options[] = {
        {Option5, &Form1::Option5Click},
        {Option6, &Form1::Option6Click},
        {Option7, &Form1::Option7Click},
    };
    for (const auto& [option, handler] : options) {
        connect(option, &QRadioButton::toggled, this, [this, handler = handler](bool selected) {
            if (selected) {
                (this->*handler)();
            }
        });
    }
    connect(Command13, &QPushButton::clicked, this, &Form1::Command13Click);
    connect(Command4, &QPushButton::clicked, this, &Form1::Command4Click);
    connect(Command9, &QPushButton::clicked, this, &Form1::Command9Click);
    connect(fullpathname, &QListWidget::itemSelectionChanged, this, &Form1::fullpathnameClick);
    connect(longfile, &QListWidget::itemSelectionChanged, this, &Form1::longfileClick);
    connect(header, &QListWidget::itemSelectionChanged, this, &Form1::headerClick);
}

void Form1::Option5Click() {
    fullpathname->show();
    longfile->hide();
    header->hide();
    OptionChanged();
}

void Form1::Option6Click() {
    fullpathname->hide();
    longfile->show();
    header->hide();
    OptionChanged();
}

void Form1::Option7Click() {
    fullpathname->hide();
    longfile->hide();
    header->show();
    OptionChanged();
}

// "Add": the ROM field as it stands, with the title and long name kept for it.
void Form1::Command13Click() {
    AddToRomList({PathText(Text1), Text13, Text12});
}

// "Clear": at once, without asking.
void Form1::Command4Click() {
    ShowRomList(*this, ClearRomList(locations_.romListPath));
}

// "DEL" is the right-click menu's "Delete".
void Form1::Command9Click() {
    Mnudel2Click();
}

void Form1::fullpathnameClick() {
    SelectSameRow(fullpathname, {longfile, header});
}

void Form1::longfileClick() {
    SelectSameRow(longfile, {fullpathname, header});
}

void Form1::headerClick() {
    SelectSameRow(header, {fullpathname, longfile});
}

// Acts on the row selected before the right click, which leaves the selection alone.
void Form1::Mnudel2Click() {
    const int row = SelectedRow(fullpathname);
    if (row < 0 || SelectedRow(longfile) != row || SelectedRow(header) != row) {
        return;
    }
    ShowRomList(*this, DeleteRomEntry(locations_.romListPath, ShownRomList(*this),
                                      static_cast<std::size_t>(row)));
}

void Form1::LoadRomListIntoLists() {
    ShowRomList(*this, LoadRomList(locations_.romListPath));
}

void Form1::AddToRomList(const RomEntry& entry) {
    const int row = SelectedRow(fullpathname);
    ShowRomList(*this, AddRomEntry(locations_.romListPath, ShownRomList(*this), entry));
    // An added entry leaves the selected row where it was.
    if (row >= 0) {
        SelectSameRow(nullptr, {fullpathname, longfile, header}, row);
    }
}

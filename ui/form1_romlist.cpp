// The ROM list on the "Zsnes Front" tab: three lists on one spot, one shown at a time.

#include "form1.h"
#include "form1_parts.h"
#include "list_box.h"
#include "path_text.h"
#include "rom_list.h"

#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cstddef>
#include <string>

using namespace form1;

namespace {

ListBox* MakeRomList(QWidget* parent, const char* name, RomListModel* model, int column,
                     QItemSelectionModel* selection, int columns) {
    auto* list = Place(new ListBox(parent), name, 720, 3840, 4575, 1035);
    list->Show(model, column, selection);
    if (columns > 1) {
        // Entries run down the first column, then the next; the list scrolls sideways.
        list->setFlow(QListView::TopToBottom);
        list->setWrapping(true);
        list->setResizeMode(QListView::Adjust);
        list->setGridSize(QSize((list->width() - 4) / columns, list->fontMetrics().height() + 2));
    }
    return list;
}

}  // namespace

void Form1::CreateRomListControls(QWidget* surface) {
    romListModel_ = new RomListModel(this);
    auto* selection = new QItemSelectionModel(romListModel_, this);
    header = MakeRomList(surface, "header", romListModel_, RomListModel::kTitle, selection, 3);
    longfile =
        MakeRomList(surface, "longfile", romListModel_, RomListModel::kLongName, selection, 3);
    fullpathname =
        MakeRomList(surface, "fullpathname", romListModel_, RomListModel::kFullPath, selection, 1);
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
    FitIntoFrame(Frame2);

    Command13 = Caption(Place(new QPushButton(surface), "Command13", 4320, 1320, 470, 280),
                        QStringLiteral("Add"));
    // "Add" sits with the ROM field: the keyboard reaches it right after the field's "...".
    QWidget::setTabOrder(Command2, Command13);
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
    FillLists();
    int error = 0;
    romListModel_->Replace(ClearRomList(locations_.romListPath, &error));
    saveFailures_.Report(locations_.romListPath, error);
    Label28 = std::to_string(romListModel_->Entries().nextIndex);
}

// "DEL" is the right-click menu's "Delete".
void Form1::Command9Click() {
    Mnudel2Click();
}

// Acts on the row selected before the right click, which leaves the selection alone.
void Form1::Mnudel2Click() {
    FillLists();
    const int row = header->SelectedRow();
    if (row < 0) {
        return;
    }
    // Nothing is selected afterwards, as before the row was chosen.
    header->selectionModel()->clear();
    int error = 0;
    romListModel_->RemoveRow(static_cast<std::size_t>(row), [&](RomList list) {
        return DeleteRomEntry(locations_.romListPath, std::move(list),
                              static_cast<std::size_t>(row), &error);
    });
    saveFailures_.Report(locations_.romListPath, error);
    Label28 = std::to_string(romListModel_->Entries().nextIndex);
}

void Form1::LoadRomListIntoLists() {
    romListModel_->Replace(LoadRomList(locations_.romListPath));
    Label28 = std::to_string(romListModel_->Entries().nextIndex);
}

// An added entry leaves the selected row where it was.
void Form1::AddToRomList(const RomEntry& entry) {
    FillLists();
    int error = 0;
    romListModel_->Append([&](RomList list) {
        return AddRomEntry(locations_.romListPath, std::move(list), entry, &error);
    });
    saveFailures_.Report(locations_.romListPath, error);
    Label28 = std::to_string(romListModel_->Entries().nextIndex);
}

// The ROM list on the "Zsnes Front" tab: three lists on one spot, one shown at a time.

#include "form1.h"
#include "form1_parts.h"

#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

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

void Form1::Command13Click() {}

void Form1::Command4Click() {}

void Form1::Command9Click() {}

void Form1::fullpathnameClick() {}

void Form1::longfileClick() {}

void Form1::headerClick() {}

void Form1::Mnudel2Click() {}

void Form1::LoadRomListIntoLists() {}

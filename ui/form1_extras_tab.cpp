// The "Extras" tab: the program's name and credits, the sounds switch and the picture
// browser.

#include "form1.h"
#include "form1_parts.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

using namespace form1;

void Form1::CreateExtrasTab(QWidget* surface) {
    Label33 = Caption(Place(new QLabel(surface), "Label33", 120, 390, 7215, 1140),
                      QStringLiteral("Quorvane"));
    Label33->setFont(CourierFont(48, true));
    Label33->setAlignment(Qt::AlignCenter);
    SetTextColour(Label33, Qt::blue);

    Label36 = Caption(Place(new QLabel(surface), "Label36", 120, 1545, 7215, 225),
                      QStringLiteral("Written by the Quorvane developers, for every SNES fan."));
    Label36->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    File1 = Place(new QListWidget(surface), "File1", 120, 1800, 2895, 2400);
    Picture5 = Place(new QLabel(surface), "Picture5", 3120, 1800, 4095, 2415);
    // The picture is drawn at its own size from the top-left corner and cut at the edges.
    Picture5->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Picture5->setFrameShape(QFrame::StyledPanel);
    Picture5->setFrameShadow(QFrame::Sunken);
    Command12 = Caption(Place(new QPushButton(surface), "Command12", 3120, 4290, 1095, 255),
                        QStringLiteral("Browse"));

    Check26 = MakeCheck(surface, "Check26", QStringLiteral("Quorvane Frontend Sounds"), 120, 4290,
                        2895, 255);
    Check26->SetValue(1);

    Label34 = Caption(Place(new QLabel(surface), "Label34", 4320, 4275, 3015, 600),
                      QStringLiteral("Bugs and ideas: the project's issue tracker\n"
                                     "Mail: quorvane@example.org\n"
                                     "Web: https://quorvane.example.org"));
    Label34->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void Form1::ConnectExtrasTab() {
    connect(Check26, &QCheckBox::stateChanged, this, &Form1::Check26Click);
    connect(Command12, &QPushButton::clicked, this, &Form1::Command12Click);
    connect(File1, &QListWidget::itemClicked, this, &Form1::File1Click);
}

void Form1::Check26Click() {
    OptionChanged();
}

void Form1::Command12Click() {}

void Form1::File1Click() {}

void Form1::ShowPictureFolder(const std::string& /*folder*/) {}

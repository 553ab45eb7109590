// The "Extras" tab: the program's name and credits, the sounds switch and the picture
// browser.

#include "drives.h"
#include "form1.h"
#include "form1_parts.h"
#include "ini_file.h"
#include "path_text.h"
#include "user_dialogs.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <system_error>

using namespace form1;

namespace {

// Larger than any picture the box could sensibly show; a bigger file is not read at all.
constexpr std::uintmax_t kLargestPicture = 64u << 20;

// The picture in a bitmap file, or a null image. Only a regular file is read, so a named
// pipe or a device with a picture's name never blocks the window.
QImage LoadPicture(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return {};
    }
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > kLargestPicture) {
        return {};
    }
    std::ifstream file(path, std::ios::binary);
    QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
    if (!file.read(bytes.data(), bytes.size())) {
        return {};
    }
    QImage picture;
    picture.loadFromData(bytes);
    return picture;
}

}  // namespace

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
    // Three lines of a face taller than the layout's own need a few pixels more; the tab
    // has them below.
    Label34->resize(Label34->width(), std::max(Label34->height(), Label34->sizeHint().height()));
}

void Form1::ConnectExtrasTab() {
    connect(Check26, &QCheckBox::stateChanged, this, &Form1::Check26Click);
    connect(Command12, &QPushButton::clicked, this, &Form1::Command12Click);
    connect(File1, &QListWidget::itemClicked, this, &Form1::File1Click);
    // The arrow keys move the selection; the picture follows it as it follows a click. A mouse
    // press makes its item current before it selects it, so a click is read once, by
    // itemClicked; the current item that the focus alone brings is not selected either.
    connect(File1, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (item != nullptr && item->isSelected()) {
            File1Click();
        }
    });
}

void Form1::Check26Click() {
    OptionChanged();
}

void Form1::Command12Click() {
    std::string folder = dialogs_.ChooseFolder("Please select a folder.", file1Folder_);
    if (folder.empty()) {
        folder = locations_.programFolder;
    }
    ShowPictureFolder(folder);
    int error = 0;
    WriteIniValue(locations_.settingsPath, "General", "picfold", file1Folder_, &error);
    saveFailures_.Report(locations_.settingsPath, error);
}

void Form1::File1Click() {
    const QListWidgetItem* item = File1->currentItem();
    if (item == nullptr) {
        return;
    }
    std::string path = file1Folder_;
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    path += ItemPath(item);
    Label35 = path;
    const QImage picture = LoadPicture(path);
    if (!picture.isNull()) {
        Picture5->setPixmap(QPixmap::fromImage(picture));
    }
}

void Form1::ShowPictureFolder(const std::string& folder) {
    file1Folder_ = !folder.empty() && IsExistingFolder(folder) ? folder : locations_.programFolder;
    File1->clear();
    for (const std::string& name : FilesMatching(file1Folder_, "*.bmp")) {
        // The name's own bytes, so that a name in another encoding still opens.
        SetItemPath(new QListWidgetItem(File1), name);
    }
}

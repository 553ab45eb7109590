#pragma once

#include <QDialog>
#include <QImage>

class QLabel;
class QPushButton;
class UserDialogs;

// The program's banner: its name in coloured letters on black, 193 x 23 pixels.
QImage MakeAboutBanner();

// The About window: a borderless ellipse with the banner, a question whose "Yes." button
// jumps away from the mouse, and a contact message on a click. Dragged by its surface.
class Form4 final : public QDialog {
    Q_OBJECT

public:
    explicit Form4(UserDialogs& dialogs, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void CreateWidgets();
    void ConnectWidgets();
    void Command2Click();
    void Command2MouseMove();
    void FormClick();

    UserDialogs& dialogs_;
    QImage banner_;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;

    // Drag state: the pointer at the last press, in twips, and the guard of one move.
    int pressX_ = 0;
    int pressY_ = 0;
    bool moving_ = false;
    bool dragged_ = false;  // the window moved since the press: the release is no click
    bool centred_ = false;
};

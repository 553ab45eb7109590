#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QTabWidget>

#include <vector>

// Lets a screen reader reach the program's right-click menus from the application while they
// are shown, as it reaches the menu bar's. Works when called before the application is first
// asked for its accessible children.
void ReachPopupMenusFromTheApplication();

// A check box that can show the grey state a settings file may hold ("2"), but that the
// user cannot make grey: a click on a grey box ticks it, as on a plain box that is not
// ticked.
class OptionCheckBox final : public QCheckBox {
    Q_OBJECT

public:
    using QCheckBox::QCheckBox;

    // 0 unticked, 1 ticked, 2 grey: the values the settings file stores.
    int Value() const;
    void SetValue(int value);

protected:
    void nextCheckState() override;
};

// The main window's tab control. Each tab holds one surface as large as the whole tab
// control, so controls are placed relative to the tab control itself, tab strip included,
// and every tab shows the same area.
class TabControl final : public QTabWidget {
    Q_OBJECT

public:
    using QTabWidget::QTabWidget;

    // Adds a tab and gives back its surface, the parent for that tab's controls.
    QWidget* AddSurface(const QString& caption, const QString& surfaceName);
    QWidget* Surface(int index) const { return surfaces_.at(static_cast<std::size_t>(index)); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void PlaceSurfaces();

    std::vector<QWidget*> surfaces_;
};

// A label or picture that works as a button: a left click, or Space or Enter while it has
// the focus, emits clicked(). It takes the focus by click and by Tab, and a screen reader
// sees a button named after its text (or its accessible name, for a picture).
class ClickableLabel final : public QLabel {
    Q_OBJECT

public:
    explicit ClickableLabel(QWidget* parent = nullptr);

    void Click() { emit clicked(); }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

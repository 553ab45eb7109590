#include "form1_controls.h"

#include <QAccessible>
#include <QAccessibleApplication>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>

namespace {

// A clickable label reads as a button that can be pressed, named after its current text.
class ClickableLabelAccessible final : public QAccessibleWidget {
public:
    explicit ClickableLabelAccessible(ClickableLabel* label)
        : QAccessibleWidget(label, QAccessible::Button) {}

    QString text(QAccessible::Text kind) const override {
        QString text = QAccessibleWidget::text(kind);
        // A name from the base class, such as one set on a picture label, wins; the label's text
        // fills in only when there is none.
        if (kind == QAccessible::Name && text.isEmpty()) {
            text = static_cast<const ClickableLabel*>(widget())->text();
        }
        return text;
    }
    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == pressAction()) {
            static_cast<ClickableLabel*>(widget())->Click();
        } else {
            QAccessibleWidget::doAction(action);
        }
    }
};

// A null result leaves the object to Qt's other factories. The cast relies on the class name and
// widget checks before it.
QAccessibleInterface* ClickableLabelFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("ClickableLabel") && object != nullptr &&
        object->isWidgetType()) {
        return new ClickableLabelAccessible(static_cast<ClickableLabel*>(object));
    }
    return nullptr;
}

// The application as a screen reader meets it: its windows, and every right-click menu while
// it is shown. Qt leaves popups out of the application's children, so a menu that no menu
// bar holds, whose parent is the application, could not be reached from the top.
class ApplicationAccessible final : public QAccessibleApplication {
public:
    int childCount() const override {
        return QAccessibleApplication::childCount() + static_cast<int>(ShownMenus().size());
    }

    QAccessibleInterface* child(int index) const override {
        const int windows = QAccessibleApplication::childCount();
        if (index < windows) {
            return QAccessibleApplication::child(index);
        }
        const QList<QMenu*> menus = ShownMenus();
        return index - windows < menus.size()
                   ? QAccessible::queryAccessibleInterface(menus[index - windows])
                   : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        const int index = QAccessibleApplication::indexOfChild(child);
        if (index >= 0 || child == nullptr) {
            return index;
        }
        const qsizetype menu = ShownMenus().indexOf(qobject_cast<QMenu*>(child->object()));
        return menu < 0 ? -1 : QAccessibleApplication::childCount() + static_cast<int>(menu);
    }

private:
    // The shown menus that name the application as their parent (a menu bar's do not).
    QList<QMenu*> ShownMenus() const {
        QList<QMenu*> menus;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* menu = qobject_cast<QMenu*>(window);
            if (menu != nullptr && menu->isVisible()) {
                QAccessibleInterface* face = QAccessible::queryAccessibleInterface(menu);
                if (face != nullptr && face->parent() == this) {
                    menus << menu;
                }
            }
        }
        return menus;
    }
};

QAccessibleInterface* ApplicationFactory(const QString&, QObject* object) {
    return object != nullptr && object == qApp ? new ApplicationAccessible : nullptr;
}

}  // namespace

void ReachPopupMenusFromTheApplication() {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(ApplicationFactory);
        return true;
    }();
    static_cast<void>(factoryInstalled);
}

int OptionCheckBox::Value() const {
    switch (checkState()) {
        case Qt::Checked:
            return 1;
        case Qt::PartiallyChecked:
            return 2;
        case Qt::Unchecked:
            break;
    }
    return 0;
}

// Values other than 1 and 2 untick the box, so a stored 7 reads back as 0.
void OptionCheckBox::SetValue(int value) {
    setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

void OptionCheckBox::nextCheckState() {
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

QWidget* TabControl::AddSurface(const QString& caption, const QString& surfaceName) {
    auto* page = new QWidget;
    auto* surface = new QWidget(page);
    surface->setObjectName(surfaceName);
    // Mouse moves over the bare surface matter to the window (it places a side window).
    surface->setMouseTracking(true);
    addTab(page, caption);
    surfaces_.push_back(surface);
    PlaceSurfaces();
    return surface;
}

void TabControl::resizeEvent(QResizeEvent* event) {
    QTabWidget::resizeEvent(event);
    PlaceSurfaces();
}

void TabControl::showEvent(QShowEvent* event) {
    QTabWidget::showEvent(event);
    PlaceSurfaces();
}

void TabControl::PlaceSurfaces() {
    // The page area is where the style puts it; the surface starts at the tab control's
    // own corner, so its top part lies under the tab strip.
    QStyleOptionTabWidgetFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, this);
    // Geometry is relative to the page, so the offset is negated: with contents at (2, 30) the
    // surface goes to (-2, -30), and its point (0, 0) is the tab control's corner.
    for (QWidget* surface : surfaces_) {
        surface->setGeometry(-contents.left(), -contents.top(), width(), height());
    }
}

ClickableLabel::ClickableLabel(QWidget* parent) : QLabel(parent) {
    // A static local is set once, so the factory is installed with the first label and not again
    // for later ones.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(ClickableLabelFactory);
        return true;
    }();
    static_cast<void>(factoryInstalled);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        Click();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

void ClickableLabel::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // The keypad's Enter carries KeypadModifier, so that one is masked out. Auto-repeat is left
    // out so that a held key clicks once.
    if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) &&
        !event->isAutoRepeat() && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        Click();
        return;
    }
    QLabel::keyPressEvent(event);
}

void ClickableLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    // The style's focus frame is faint or missing on a picture; this one shows on any.
    if (hasFocus()) {
        QPainter painter(this);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.drawRect(rect().adjusted(1, 1, -1, -1));
    }
}

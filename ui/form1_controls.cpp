#include "form1_controls.h"

#include <QStyle>
#include <QStyleOptionTabWidgetFrame>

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
    for (QWidget* surface : surfaces_) {
        surface->setGeometry(-contents.left(), -contents.top(), width(), height());
    }
}

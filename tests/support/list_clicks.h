#pragma once

// Reading a list box and clicking its rows as a user does, for the window tests. Works on
// any list view: one over a model column, or a list widget.

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QListView>
#include <QPoint>
#include <QStringList>
#include <QTest>
#include <QWindow>

#include <string>

// The column a list view shows of its model.
inline int ShownColumn(const QAbstractItemView* list) {
    const auto* view = qobject_cast<const QListView*>(list);
    return view != nullptr ? view->modelColumn() : 0;
}

inline QModelIndex RowIndex(const QAbstractItemView* list, int row) {
    return list->model()->index(row, ShownColumn(list), list->rootIndex());
}

inline int RowCount(const QAbstractItemView* list) {
    return list->model() != nullptr ? list->model()->rowCount(list->rootIndex()) : 0;
}

// The texts of the rows, top to bottom.
inline QStringList Rows(const QAbstractItemView* list) {
    QStringList rows;
    const int count = RowCount(list);
    for (int row = 0; row < count; ++row) {
        rows << RowIndex(list, row).data().toString();
    }
    return rows;
}

// The selected row, -1 for none.
inline int SelectedRow(const QAbstractItemView* list) {
    const QItemSelectionModel* selection = list->selectionModel();
    if (selection == nullptr) {
        return -1;
    }
    for (const QModelIndex& index : selection->selectedIndexes()) {
        if (index.column() == ShownColumn(list) && index.parent() == list->rootIndex()) {
            return index.row();
        }
    }
    return -1;
}

// The centre of a row in the list's viewport.
inline QPoint RowCentre(QAbstractItemView* list, int row) {
    return list->visualRect(RowIndex(list, row)).center();
}

// A mouse press and release on a row, through the window that shows it, so that a
// double-click (twice) is press, release, press, release as from a real mouse. False when
// there is no such row or the window is not shown.
inline bool ClickRow(QAbstractItemView* list, int row, Qt::MouseButton button = Qt::LeftButton,
                     bool twice = false) {
    if (row < 0 || row >= RowCount(list)) {
        return false;
    }
    list->scrollTo(RowIndex(list, row));
    const QPoint centre = list->viewport()->mapTo(list->window(), RowCentre(list, row));
    QWindow* handle = list->window()->windowHandle();
    if (handle == nullptr) {
        return false;
    }
    if (twice) {
        QTest::mouseDClick(handle, button, {}, centre);
    } else {
        QTest::mouseClick(handle, button, {}, centre);
    }
    return true;
}

inline bool DoubleClickRow(QAbstractItemView* list, int row) {
    return ClickRow(list, row, Qt::LeftButton, true);
}

// Clicks the first row with exactly that text.
inline bool ClickName(QAbstractItemView* list, const std::string& name, bool twice = false) {
    return ClickRow(list, static_cast<int>(Rows(list).indexOf(QString::fromStdString(name))),
                    Qt::LeftButton, twice);
}

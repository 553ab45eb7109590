#pragma once

// The main window's list boxes: one model per list file over the entries its list functions
// return, shown by list boxes that share the model's selection, one text column each. A
// screen reader meets each box as a list of its rows, read as the box shows them.

#include "playlist.h"
#include "rom_list.h"

#include <QAbstractListModel>
#include <QAccessible>
#include <QListView>
#include <QString>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

class QItemSelectionModel;

// Parallel text columns, one row per entry. Each list box shows one column (its model
// column); the boxes of one list share one selection, whole rows at a time.
class TextColumnsModel : public QAbstractListModel {
public:
    // The entry's bytes, as a QByteArray.
    static constexpr int kBytesRole = Qt::UserRole;

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The entry text at (row, column); none outside the list.
    virtual std::optional<std::string_view> Text(std::size_t row, int column) const = 0;

    // The row whose text in `column` is the longest: the list boxes' uniform item size is
    // taken from it. -1 for an empty list.
    int WidestRow(int column) const;

protected:
    virtual int Columns() const = 0;
    // Called between the begin and end of every change: the number of rows shown.
    void SetRows(std::size_t rows);
    void ForgetWidths() { widest_.clear(); }

private:
    int rows_ = 0;
    mutable std::vector<int> widest_;  // per column; empty: not measured since the change
};

// A list file's entries as its list functions return them: `List` with one list of texts
// per column, all of the same length.
template <typename List, TextList List::*... kColumns>
class ListFileModel : public TextColumnsModel {
public:
    using TextColumnsModel::TextColumnsModel;

    const List& Entries() const { return list_; }
    std::size_t Count() const {
        std::size_t count = SIZE_MAX;
        ((count = std::min(count, (list_.*kColumns).size())), ...);
        return count;
    }

    // A whole new list: loaded, or cleared.
    void Replace(List list) {
        beginResetModel();
        list_ = std::move(list);
        ForgetWidths();
        SetRows(Count());
        endResetModel();
    }

    // `change` takes the list and gives it back with row `row` removed (and the file
    // rewritten); a row not in the list changes nothing.
    template <typename Change>
    void RemoveRow(std::size_t row, Change&& change) {
        const std::size_t before = Count();
        if (row >= before || before > INT_MAX) {
            return;
        }
        const int at = static_cast<int>(row);
        beginRemoveRows({}, at, at);
        list_ = change(std::move(list_));
        ForgetWidths();
        SetRows(Count());
        endRemoveRows();
    }

    // `change` takes the list and gives it back with entries appended (or none, when the
    // entry was refused); the rows it added are shown.
    template <typename Change>
    void Append(Change&& change) {
        const std::size_t before = Count();
        list_ = change(std::move(list_));
        const std::size_t after = Count();
        if (after <= before || before >= INT_MAX) {
            return;
        }
        beginInsertRows({}, static_cast<int>(before),
                        static_cast<int>(std::min<std::size_t>(after, INT_MAX) - 1));
        ForgetWidths();
        SetRows(after);
        endInsertRows();
    }

    std::optional<std::string_view> Text(std::size_t row, int column) const override {
        const TextList* const columns[] = {&(list_.*kColumns)...};
        if (column < 0 || column >= Columns() || row >= columns[column]->size()) {
            return std::nullopt;
        }
        return (*columns[column])[row];
    }

protected:
    int Columns() const override { return static_cast<int>(sizeof...(kColumns)); }

private:
    List list_;
};

// The ROM list: columns fullpathname, longfile, header.
class RomListModel final
    : public ListFileModel<RomList, &RomList::fullPaths, &RomList::longNames, &RomList::titles> {
public:
    enum Column { kFullPath, kLongName, kTitle };
    using ListFileModel::ListFileModel;
};

// The playlist: columns List1 (paths), List2 (names).
class PlaylistModel final : public ListFileModel<Playlist, &Playlist::paths, &Playlist::names> {
public:
    enum Column { kPath, kName };
    using ListFileModel::ListFileModel;
};

// A list box over one column of a list model. One row is selected at a time, in every box
// that shares the selection.
class ListBox final : public QListView {
    Q_OBJECT

public:
    explicit ListBox(QWidget* parent = nullptr);
    ~ListBox() override;

    // Shows `column` of `model`, with the selection the list's other boxes share.
    void Show(TextColumnsModel* model, int column, QItemSelectionModel* selection);

    int count() const;
    // The selected row, -1 for none.
    int SelectedRow() const;
    // Selects `row` (and makes it current) in every box of the list; a row that is not
    // in the list clears the selection. Selecting the row already selected changes nothing.
    void SelectRow(int row);

    // The screen reader's item of `row`, made when it is first asked for; none outside the
    // list.
    QAccessibleInterface* AccessibleRow(int row) const;

    void keyboardSearch(const QString& search) override;
    // An index of another box's column stands for its row in this box.
    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void reset() override;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void focusInEvent(QFocusEvent* event) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    // The shared current row may stand in another box's column: the keyboard moves from
    // this box's own.
    void TakeCurrentRow();
    // Rows from `row` on hold other entries now: their items go, so that a screen reader
    // that kept one never reads it as the new entry.
    void ForgetAccessibleRows(int row);

    mutable std::vector<QAccessible::Id> accessibleRows_;  // 0: not made yet
};

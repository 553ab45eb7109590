/*
 * Feeds several list views from one model of parallel text columns and lets each view work with a
 * selection they share. A view's request goes through data() to the subclass's Text(), bounded by
 * rows_, which SetRows changes between a change's begin and end signals. Item sizes come from the
 * delegate, which asks WidestRow for the row to measure. The shared current index may lie in
 * another box's column: TakeCurrentRow moves it before keyboard work, while visualRect and
 * scrollTo translate the index they are given.
 */
#include "list_box.h"

#include "path_text.h"

#include <QItemSelectionModel>
#include <QStyledItemDelegate>

#include <algorithm>

int TextColumnsModel::rowCount(const QModelIndex& parent) const {
    // Rows have no children, so a valid parent has none to count.
    return parent.isValid() ? 0 : rows_;
}

int TextColumnsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Columns();
}

QVariant TextColumnsModel::data(const QModelIndex& index, int role) const {
    // rows_ is the limit, not the list's length: while Append goes from 5 entries to 6, the list
    // already holds row 5, but views must not see it before SetRows.
    if ((role != Qt::DisplayRole && role != Qt::AccessibleTextRole && role != kBytesRole) ||
        !index.isValid() || index.row() >= rows_) {
        return {};
    }
    // A screen reader asks for column 0 whatever the box shows, so that request is redirected to
    // the shown column.
    const int column =
        role == Qt::AccessibleTextRole && index.column() == 0 ? shownColumn_ : index.column();
    const std::optional<std::string_view> text =
        Text(static_cast<std::size_t>(index.row()), column);
    // Also reached while RemoveRow is under way, when the list is already shorter than rows_.
    if (!text) {
        return {};
    }
    if (role == kBytesRole) {
        return QByteArray(text->data(), static_cast<qsizetype>(text->size()));
    }
    return PathDisplayText(*text);
}

void TextColumnsModel::SetShownColumn(int column) {
    if (column == shownColumn_ || column < 0 || column >= Columns()) {
        return;
    }
    shownColumn_ = column;
    if (rows_ > 0) {
        // Only column 0 is reported, because data() redirects the accessible text there alone.
        emit dataChanged(index(0, 0), index(rows_ - 1, 0), {Qt::AccessibleTextRole});
    }
}

int TextColumnsModel::WidestRow(int column) const {
    if (column < 0 || column >= Columns() || rows_ == 0) {
        return -1;
    }
    // widest_ is a cache: ForgetWidths empties it at each change, and -1 marks a column not
    // measured since.
    if (widest_.empty()) {
        widest_.assign(static_cast<std::size_t>(Columns()), -1);
    }
    int& widest = widest_[static_cast<std::size_t>(column)];
    if (widest < 0) {
        // The longest text in bytes stands for the widest: one pass, no text measured.
        std::size_t longest = 0;
        // Row 0 stands when every text is empty. The strict comparison keeps the first of equals:
        // lengths 4, 9, 9 give row 1.
        widest = 0;
        for (int row = 0; row < rows_; ++row) {
            const std::optional<std::string_view> text =
                Text(static_cast<std::size_t>(row), column);
            if (text && text->size() > longest) {
                longest = text->size();
                widest = row;
            }
        }
    }
    return widest;
}

void TextColumnsModel::SetRows(std::size_t rows) {
    // Qt counts rows in int, so a longer list is cut at INT_MAX.
    rows_ = static_cast<int>(std::min<std::size_t>(rows, INT_MAX));
}

namespace {

// With uniform item sizes the list box asks the size of one item only (its last): every
// item gets the size of the widest text, so that none is cut.
class UniformItemDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const auto* model = dynamic_cast<const TextColumnsModel*>(index.model());
        // -1, for an empty list or another kind of model, leaves the size to the item asked about.
        const int widest = model != nullptr ? model->WidestRow(index.column()) : -1;
        return QStyledItemDelegate::sizeHint(option,
                                             widest >= 0 ? index.siblingAtRow(widest) : index);
    }
};

}  // namespace

ListBox::ListBox(QWidget* parent) : QListView(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    setItemDelegate(new UniformItemDelegate(this));
}

void ListBox::Show(TextColumnsModel* model, int column, QItemSelectionModel* selection) {
    // The model goes first: Qt refuses a selection model that belongs to a different model, and a
    // column the model does not have.
    setModel(model);
    QItemSelectionModel* own = selectionModel();
    setSelectionModel(selection);
    // setModel gives the view a selection model of its own, which setSelectionModel does not
    // delete. When Show is repeated with the same arguments, own is the shared one and must stay.
    if (own != selection) {
        delete own;
    }
    setModelColumn(column);
}

int ListBox::count() const {
    return model() != nullptr ? model()->rowCount(rootIndex()) : 0;
}

int ListBox::SelectedRow() const {
    const QItemSelectionModel* selection = selectionModel();
    if (selection == nullptr || !selection->hasSelection()) {
        return -1;
    }
    // With single selection by rows, the first range is the one selected row.
    return selection->selection().first().top();
}

void ListBox::SelectRow(int row) {
    if (SelectedRow() == row) {
        return;
    }
    if (row < 0 || row >= count()) {
        // Clears the selection only; the current index stays where it was.
        selectionModel()->clearSelection();
        return;
    }
    // The Rows flag selects the whole row, so boxes showing other columns see it selected too.
    selectionModel()->setCurrentIndex(
        model()->index(row, modelColumn(), rootIndex()),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void ListBox::keyboardSearch(const QString& search) {
    TakeCurrentRow();
    // With a current row, Qt searches in that row's column, which TakeCurrentRow has just made
    // this box's own.
    if (currentIndex().isValid() || modelColumn() == 0 || search.isEmpty() || count() == 0) {
        QListView::keyboardSearch(search);
        return;
    }
    // Without a current row Qt would search the first column: search this box's own.
    const QModelIndexList found =
        model()->match(model()->index(0, modelColumn(), rootIndex()), Qt::DisplayRole, search, 1,
                       Qt::MatchStartsWith | Qt::MatchWrap);
    if (!found.isEmpty()) {
        setCurrentIndex(found.first());
    }
}

QRect ListBox::visualRect(const QModelIndex& index) const {
    // QListView returns an empty rectangle for an index outside its model column, so a shared
    // current row set from another box would not be repainted here.
    if (index.isValid() && index.model() == model() && index.column() != modelColumn()) {
        return QListView::visualRect(index.siblingAtColumn(modelColumn()));
    }
    return QListView::visualRect(index);
}

void ListBox::scrollTo(const QModelIndex& index, ScrollHint hint) {
    // QListView ignores such an index, and the box would not follow a row chosen in another one.
    if (index.isValid() && index.model() == model() && index.column() != modelColumn()) {
        QListView::scrollTo(index.siblingAtColumn(modelColumn()), hint);
        return;
    }
    QListView::scrollTo(index, hint);
}

QModelIndex ListBox::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    TakeCurrentRow();
    return QListView::moveCursor(cursorAction, modifiers);
}

void ListBox::focusInEvent(QFocusEvent* event) {
    TakeCurrentRow();
    QListView::focusInEvent(event);
}

void ListBox::TakeCurrentRow() {
    QItemSelectionModel* selection = selectionModel();
    const QModelIndex current = selection != nullptr ? selection->currentIndex() : QModelIndex();
    if (current.isValid() && current.column() != modelColumn()) {
        // NoUpdate moves the current index without touching the selection: in a box showing column
        // 2, (7, 0) becomes (7, 2) and row 7 stays as selected as it was.
        selection->setCurrentIndex(current.siblingAtColumn(modelColumn()),
                                   QItemSelectionModel::NoUpdate);
    }
}

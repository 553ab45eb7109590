/*
 * Supplies the text model's answers to Qt, the list box that shows one column of it, and the
 * objects a screen reader reads in place of Qt's own. Text flows from a subclass's Text() through
 * data() to the view, the item delegate and the accessible rows. Boxes of one list share a
 * selection model, so the current index can carry another box's column; the overrides here turn it
 * into the box's own column before Qt's list view uses it. Accessible rows are made on demand and
 * remembered by id, and they must be dropped whenever their row numbers may come to mean other
 * entries.
 */
#include "list_box.h"

#include "path_text.h"

#include <QAccessibleWidget>
#include <QItemSelectionModel>
#include <QPointer>
#include <QStyledItemDelegate>

#include <algorithm>

int TextColumnsModel::rowCount(const QModelIndex& parent) const {
    // The model is flat: a valid parent is an entry, and entries have no children.
    return parent.isValid() ? 0 : rows_;
}

int TextColumnsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Columns();
}

QVariant TextColumnsModel::data(const QModelIndex& index, int role) const {
    // The limit is rows_, not the length of the texts. While a change is under way the list may
    // already be longer than what the views were told, and the extra rows stay hidden until
    // SetRows() is called between the begin and end calls.
    if ((role != Qt::DisplayRole && role != kBytesRole) || !index.isValid() ||
        index.row() >= rows_) {
        return {};
    }
    const std::optional<std::string_view> text =
        Text(static_cast<std::size_t>(index.row()), index.column());
    if (!text) {
        return {};
    }
    if (role == kBytesRole) {
        // This constructor copies the bytes, so the result stays usable after the list behind the
        // view has changed.
        return QByteArray(text->data(), static_cast<qsizetype>(text->size()));
    }
    return PathDisplayText(*text);
}

// Measures a column on the first request and remembers the row until ForgetWidths(). The
// comparison is strict, so the first of equally long texts wins: lengths 3, 9, 9 give row 1.
int TextColumnsModel::WidestRow(int column) const {
    if (column < 0 || column >= Columns() || rows_ == 0) {
        return -1;
    }
    // ForgetWidths() leaves the vector empty, so it is sized again here, with -1 marking each
    // column as not yet measured.
    if (widest_.empty()) {
        widest_.assign(static_cast<std::size_t>(Columns()), -1);
    }
    int& widest = widest_[static_cast<std::size_t>(column)];
    if (widest < 0) {
        // The longest text in bytes stands for the widest: one pass, no text measured.
        std::size_t longest = 0;
        // Row 0 is set before the pass so that a column of empty texts still ends up with a real
        // row and is not measured again on every call.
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
    // Qt counts rows in int, so a longer list is cut to INT_MAX rows.
    rows_ = static_cast<int>(std::min<std::size_t>(rows, INT_MAX));
}

namespace {

// With uniform item sizes the list box asks the size of one item only (its last): every
// item gets the size of the widest text, so that none is cut.
class UniformItemDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Asks for the size of the widest row's item instead of the given one. With another kind of
    // model, or an empty one, WidestRow() has no row to offer and the item's own size is used.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const auto* model = dynamic_cast<const TextColumnsModel*>(index.model());
        const int widest = model != nullptr ? model->WidestRow(index.column()) : -1;
        return QStyledItemDelegate::sizeHint(option,
                                             widest >= 0 ? index.siblingAtRow(widest) : index);
    }
};

// One row of a list box as a screen reader meets it: named by the text the box shows,
// selected and focused as the row is. (Qt's own items of a list view stand for the cells
// of every model column, whichever one the box shows.)
class ListBoxRowAccessible final : public QAccessibleInterface {
public:
    ListBoxRowAccessible(ListBox* list, int row) : list_(list), row_(row) {}

    const ListBox* List() const { return list_; }
    int Row() const { return row_; }

    // The row can outlive its place in the list, and even the box, so both are checked each time;
    // the other methods lean on this before they use Index().
    bool isValid() const override { return list_ != nullptr && row_ < list_->count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return list_ != nullptr ? list_->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(list_);
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Name && isValid() ? Index().data().toString() : QString();
    }

    QRect rect() const override {
        if (!isValid() || !list_->isVisible()) {
            return {};
        }
        // The row is clipped to the viewport, so a row 20 pixels high with its lower half scrolled
        // out is reported 10 pixels high. A row wholly out of view gives an empty rectangle, from
        // which state() derives "offscreen".
        const QRect shown = list_->visualRect(Index()) & list_->viewport()->rect();
        return shown.isEmpty()
                   ? QRect()
                   : QRect(list_->viewport()->mapToGlobal(shown.topLeft()), shown.size());
    }

    QAccessible::State state() const override {
        QAccessible::State state;
        // Returns early because everything below dereferences list_, which may be null by now.
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.selectable = true;
        state.focusable = true;
        state.disabled = !list_->isEnabled();
        state.invisible = !list_->isVisible();
        state.offscreen = rect().isEmpty();
        const QItemSelectionModel* selection = list_->selectionModel();
        state.selected = selection != nullptr && selection->isSelected(Index());
        // The current row is shared by the boxes of a list, so the box must have the keyboard
        // focus too; otherwise the same row would count as focused in several boxes.
        state.focused = list_->hasFocus() && list_->currentIndex().row() == row_;
        return state;
    }

private:
    // Uses the box's model column, so that the name read out is the text drawn in this box.
    QModelIndex Index() const {
        return list_->model()->index(row_, list_->modelColumn(), list_->rootIndex());
    }

    // Becomes null by itself when the box is destroyed, which isValid() relies on.
    QPointer<ListBox> list_;
    int row_;
};

// A list box as a screen reader meets it: a list of its rows.
class ListBoxAccessible final : public QAccessibleWidget {
public:
    explicit ListBoxAccessible(ListBox* list) : QAccessibleWidget(list, QAccessible::List) {}

    int childCount() const override { return List()->count(); }
    QAccessibleInterface* child(int index) const override { return List()->AccessibleRow(index); }

    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* row = dynamic_cast<const ListBoxRowAccessible*>(child);
        // A row of another box is refused even when its number would fit, since the boxes of one
        // list have equal row numbers.
        return row != nullptr && row->List() == List() && row->isValid() ? row->Row() : -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override {
        const QWidget* viewport = List()->viewport();
        // The screen reader gives screen coordinates, while indexAt() expects those of the
        // viewport.
        const QModelIndex index = List()->indexAt(viewport->mapFromGlobal(QPoint(x, y)));
        return index.isValid() ? child(index.row()) : nullptr;
    }

    QAccessibleInterface* focusChild() const override {
        const QModelIndex current = List()->currentIndex();
        return List()->hasFocus() && current.isValid() ? child(current.row()) : nullptr;
    }

private:
    ListBox* List() const { return static_cast<ListBox*>(widget()); }
};

// Qt calls this with the class names of an object when it needs an accessible interface; null
// leaves the object to other factories or to Qt's own.
QAccessibleInterface* ListBoxAccessibleFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("ListBox") && object != nullptr && object->isWidgetType()) {
        return new ListBoxAccessible(static_cast<ListBox*>(object));
    }
    return nullptr;
}

}  // namespace

ListBox::ListBox(QWidget* parent) : QListView(parent) {
    // A static local runs its initialiser once, so the factory is installed with the first box and
    // not again for later ones.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(ListBoxAccessibleFactory);
        return true;
    }();
    static_cast<void>(factoryInstalled);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    setItemDelegate(new UniformItemDelegate(this));
}

// The order matters: a selection model is accepted only for the model the view already has, and a
// column only when that model has it.
void ListBox::Show(TextColumnsModel* model, int column, QItemSelectionModel* selection) {
    setModel(model);
    QItemSelectionModel* own = selectionModel();
    setSelectionModel(selection);
    // setModel() gives the view a fresh selection model that setSelectionModel() does not delete,
    // so it is deleted here. If the box already had this model, setModel() changes nothing and
    // `own` may be the shared selection itself, which must survive.
    if (own != selection) {
        delete own;
    }
    setModelColumn(column);
    ForgetAccessibleRows(0);
}

ListBox::~ListBox() {
    // The rows have no QObject whose end would make Qt drop them, so the box removes them itself.
    ForgetAccessibleRows(0);
}

QAccessibleInterface* ListBox::AccessibleRow(int row) const {
    if (row < 0 || row >= count()) {
        return nullptr;
    }
    // The table grows just far enough: a first request for row 4 makes five entries, of which rows
    // 0 to 3 stay 0.
    if (accessibleRows_.size() <= static_cast<std::size_t>(row)) {
        accessibleRows_.resize(static_cast<std::size_t>(row) + 1, 0);
    }
    QAccessible::Id& id = accessibleRows_[static_cast<std::size_t>(row)];
    // Qt may have dropped the interface while its id is still noted here; the row is then made
    // anew under a new id.
    if (id == 0 || QAccessible::accessibleInterface(id) == nullptr) {
        id = QAccessible::registerAccessibleInterface(
            new ListBoxRowAccessible(const_cast<ListBox*>(this), row));
    }
    return QAccessible::accessibleInterface(id);
}

void ListBox::ForgetAccessibleRows(int row) {
    const std::size_t first = static_cast<std::size_t>(std::max(row, 0));
    for (std::size_t at = first; at < accessibleRows_.size(); ++at) {
        if (accessibleRows_[at] != 0) {
            QAccessible::deleteAccessibleInterface(accessibleRows_[at]);
        }
    }
    // The check keeps resize() from growing the table when `row` lies beyond the rows made so far.
    if (first < accessibleRows_.size()) {
        accessibleRows_.resize(first);
    }
}

int ListBox::count() const {
    return model() != nullptr ? model()->rowCount(rootIndex()) : 0;
}

int ListBox::SelectedRow() const {
    const QItemSelectionModel* selection = selectionModel();
    if (selection == nullptr || !selection->hasSelection()) {
        return -1;
    }
    // The boxes select one whole row at a time, so the top of the first range is the selected row,
    // whichever column the range starts in.
    return selection->selection().first().top();
}

void ListBox::SelectRow(int row) {
    if (SelectedRow() == row) {
        return;
    }
    if (row < 0 || row >= count()) {
        // Clears the selection but leaves the current index, so the keyboard goes on from the same
        // row.
        selectionModel()->clearSelection();
        return;
    }
    // The Rows flag selects the row in every column, which is what makes the other boxes draw it
    // selected as well.
    selectionModel()->setCurrentIndex(
        model()->index(row, modelColumn(), rootIndex()),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void ListBox::keyboardSearch(const QString& search) {
    TakeCurrentRow();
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
    // QListView returns an empty rectangle for a column it does not show. An index (5, 0) is
    // therefore looked up as (5, 2) in a box that shows column 2.
    if (index.isValid() && index.model() == model() && index.column() != modelColumn()) {
        return QListView::visualRect(index.siblingAtColumn(modelColumn()));
    }
    return QListView::visualRect(index);
}

void ListBox::scrollTo(const QModelIndex& index, ScrollHint hint) {
    // QListView ignores an index of a column it does not show, so without this the box would not
    // follow a row chosen in another one.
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

void ListBox::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // Qt's list view tells of the new current row from every box that shares the selection,
    // shown or not: a screen reader would read the hidden boxes' texts last. Only the box
    // with the focus tells of it here. (Sending that event is all the list view's own
    // override adds to the item view's.)
    QAbstractItemView::currentChanged(current, previous);
    if (QAccessible::isActive() && hasFocus() && current.isValid()) {
        QAccessibleEvent event(this, QAccessible::Focus);
        // The child number is the row, the same numbering that ListBoxAccessible::child() takes.
        event.setChild(current.row());
        QAccessible::updateAccessibility(&event);
    }
}

void ListBox::reset() {
    QListView::reset();
    ForgetAccessibleRows(0);
}

void ListBox::rowsInserted(const QModelIndex& parent, int start, int end) {
    QListView::rowsInserted(parent, start, end);
    // Insertion moves the later rows down, so their items go as well: with items for rows 0 to 4,
    // inserting at 3 drops 3 and 4. Appending drops none.
    ForgetAccessibleRows(start);
}

void ListBox::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
    QListView::rowsAboutToBeRemoved(parent, start, end);
    // Rows behind the removed ones move up, so everything from `start` on is forgotten, not just
    // start to end.
    ForgetAccessibleRows(start);
}

void ListBox::TakeCurrentRow() {
    QItemSelectionModel* selection = selectionModel();
    const QModelIndex current = selection != nullptr ? selection->currentIndex() : QModelIndex();
    if (current.isValid() && current.column() != modelColumn()) {
        // NoUpdate moves the current index to this box's column and leaves the selected row as it
        // is.
        selection->setCurrentIndex(current.siblingAtColumn(modelColumn()),
                                   QItemSelectionModel::NoUpdate);
    }
}

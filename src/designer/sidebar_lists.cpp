/*
 * Builds the sidebar's record lists and carries names typed into rows or fields through to their
 * records. Each row keeps its record's id as item data, so lookups go by id and not by text or
 * position. Typing marks a pending edit in the shared PendingEdits, and finishing the edit drops
 * that mark and applies the text. Row changes made by code block the list's signals where they
 * would otherwise look like the user's own.
 */
#include "designer/sidebar_lists.h"

#include "model/pending_edits.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

// The header spells the number out so that it needs no Qt item header; this stops the build if the
// two ever differ.
static_assert(RECORD_ID_ROLE == Qt::UserRole);

namespace {

// Hands a row's typed name to the list when a save comes before the editor closes.
class PendingRenameDelegate : public QStyledItemDelegate {
public:
    PendingRenameDelegate(PendingEdits& edits, QObject* parent) : QStyledItemDelegate(parent), edits_(edits) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            // createEditor is const but emitting commitData is not, hence the cast.
            auto* self = const_cast<PendingRenameDelegate*>(this);
            apply_when_finished(*line, edits_, [self, line] { emit self->commitData(line); });
        }
        return editor;
    }

private:
    PendingEdits& edits_;
};

}  // namespace

QListWidget* new_record_list(PendingEdits& edits)
{
    auto* list = new QListWidget;
    list->setItemDelegate(new PendingRenameDelegate(edits, list));
    return list;
}

QListWidgetItem* add_record_row(QListWidget& list, const QString& name, const QString& id)
{
    // The row joins the list at once, so setting its id and flags below emits itemChanged unless
    // the caller blocks the list's signals.
    auto* row = new QListWidgetItem(name, &list);
    row->setData(RECORD_ID_ROLE, id);
    row->setFlags(row->flags() | Qt::ItemIsEditable);
    return row;
}

QString record_id(const QListWidgetItem& row) { return row.data(RECORD_ID_ROLE).toString(); }

// Without an id the loop never starts and the result is -1.
int record_row(const QListWidget& list, const std::optional<QString>& id)
{
    for (int i = 0; id && i < list.count(); ++i)
        if (record_id(*list.item(i)) == *id)
            return i;
    return -1;
}

void rename_record_row(QListWidgetItem& row, const std::optional<QString>& stored_name,
                       const std::function<void(const QString&)>& rename)
{
    const QString typed = row.text().trimmed();
    if (!typed.isEmpty() && stored_name) {
        rename(typed);
        return;
    }
    // Without the block, setText would emit itemChanged and could be taken for another rename.
    const QSignalBlocker block(row.listWidget());
    row.setText(stored_name.value_or(QStringLiteral("Unnamed")));
}

void set_current_row_quietly(QListWidget& list, int row)
{
    const QSignalBlocker block(list);
    list.setCurrentRow(row);
}

QWidget* list_with_buttons(QListWidget& list, const std::array<std::function<void()>, 4>& actions)
{
    auto* block = new QWidget;
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(&list);
    auto* buttons = new QHBoxLayout;
    const std::array<QString, 4> texts{QStringLiteral("Create"), QStringLiteral("Remove"), QStringLiteral("↑"),
                                       QStringLiteral("↓")};
    for (size_t i = 0; i < texts.size(); ++i) {
        auto* button = new QPushButton(texts[i]);
        QObject::connect(button, &QPushButton::clicked, block, actions[i]);
        // Stretch 2, 2, 1, 1: Create and Remove each get twice an arrow's share of the width.
        buttons->addWidget(button, i < 2 ? 2 : 1);
    }
    column->addLayout(buttons);
    return block;
}

void apply_when_finished(QLineEdit& field, PendingEdits& edits, const std::function<void()>& apply)
{
    auto* pending = new PendingEdit(edits, field, apply);
    // textEdited comes from typing only, so filling the field with setText leaves nothing waiting.
    QObject::connect(&field, &QLineEdit::textEdited, pending, &PendingEdit::mark_waiting);
    // editingFinished can also come without any typing, so `apply` must cope with unchanged text.
    QObject::connect(&field, &QLineEdit::editingFinished, pending, [pending, apply] {
        pending->forget();
        apply();
    });
}

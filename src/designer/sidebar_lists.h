// The sidebar's lists of records (contents, layers, layouts): rows that carry their record's id
// and can be renamed in place, found again by that id, and a list with its "Create", "Remove",
// "↑" and "↓" buttons under it. Names typed into a row or a field wait until their editing
// finishes; a save stores them first.
#pragma once

#include <QString>

#include <array>
#include <functional>
#include <optional>

class PendingEdits;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QWidget;

inline constexpr int RECORD_ID_ROLE = 0x0100;  // Qt::UserRole

// A list whose in-place renames register with `edits` while the writer types.
QListWidget* new_record_list(PendingEdits& edits);
QListWidgetItem* add_record_row(QListWidget& list, const QString& name, const QString& id);
QString record_id(const QListWidgetItem& row);
// The row of the record with that id; -1 for none.
int record_row(const QListWidget& list, const std::optional<QString>& id);
// A row renamed in place: its trimmed text goes to `rename`; an empty text puts the stored name
// back into the row ("Unnamed" for a record that is gone), as does a record that is gone.
void rename_record_row(QListWidgetItem& row, const std::optional<QString>& stored_name,
                       const std::function<void(const QString&)>& rename);
// Makes the row current without the list's signals.
void set_current_row_quietly(QListWidget& list, int row);
// The list above its four buttons, which run the actions in the order Create, Remove, up, down.
QWidget* list_with_buttons(QListWidget& list, const std::array<std::function<void()>, 4>& actions);
// `apply` runs when editing of the field finishes, or when a save comes first.
void apply_when_finished(QLineEdit& field, PendingEdits& edits, const std::function<void()>& apply);

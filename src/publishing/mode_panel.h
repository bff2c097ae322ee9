// One content type's settings panel in the Publisher: its controls by the settings key each
// holds, so that the tab can read the panel into a record and put a record back into it. The
// panel lives only while its content type is chosen; the tab keeps the values in between.
#pragma once

#include "platform/json.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class CoverPicker;

// The keys of each mode's record that its panel's controls hold, in the order they are stored.
// The colours and the cover are chosen through dialogs and kept by the tab instead.
extern const QStringList _EBOOK_FIELDS;
extern const QStringList _STYLED_BOOK_FIELDS;
extern const QStringList _SCREENPLAY_FIELDS;

// A control's value as a settings record stores it: a check's truth, a number field's number, a
// choice box's text, a text field's text; none for any other widget.
std::optional<ordered_json> control_value(const QWidget& control);
// Sets a control from a stored value without announcing it. A choice box takes only a text it
// offers, and a value of the wrong kind leaves the control alone.
void set_control_value(QWidget& control, const ordered_json& value);

class ModePanel : public QWidget {
    Q_OBJECT
public:
    // `mode_key` is the record's key: "ebook", "styled_book", "screenplay" or "designed_book".
    explicit ModePanel(QString mode_key, QWidget* parent = nullptr);

    const QString& mode_key() const { return mode_key_; }
    // The picker of the mode's cover; none for a mode without one.
    CoverPicker* cover_picker() const { return cover_picker_; }

    // Makes `control` hold `key`; whatever the writer changes in it announces settings_changed.
    void add_field(const QString& key, QWidget* control);
    // The control of a key; none when there is none or it has been deleted.
    QWidget* field(const QString& key) const;
    // The value of each of `keys` whose control is alive, in that order.
    ordered_json read_fields(const QStringList& keys) const;
    // Every key of the record that has a control, set without announcing it.
    void write_fields(const ordered_json& record);

signals:
    void settings_changed();
    // Stored values were put into the controls without their signals: parts that follow a
    // control's state (a block shown while a box is ticked) catch up.
    void fields_written();

protected:
    void set_cover_picker(CoverPicker* picker);

private:
    QString mode_key_;
    QHash<QString, QPointer<QWidget>> fields_;
    CoverPicker* cover_picker_ = nullptr;
};

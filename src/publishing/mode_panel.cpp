/*
 * Keeps a panel's controls in a hash by settings key and moves values between them and a JSON
 * record. Reading goes through control_value and writing through set_control_value; both choose
 * their handling by the widget's class, as add_field does when it picks the change signal to
 * listen to. Writing blocks each control's signals, so write_fields ends with a single
 * fields_written, from which dependent parts of a form bring themselves up to date.
 */
#include "publishing/mode_panel.h"

#include "publishing/cover_picker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSpinBox>

namespace {

// These two lists must stand above the lists that append them: globals in one source file are
// initialised from top to bottom, and a later one would still be empty when it is added.
const QStringList TEXT_TITLE_FIELDS{"text_title_enabled", "text_title_text", "text_title_subtitle", "text_title_author",
                                    "text_title_font",    "text_title_size", "text_title_align"};
const QStringList CERTIFICATE_FIELDS{"include_certificate", "cert_author"};

}  // namespace

const QStringList _EBOOK_FIELDS = QStringList{"font_family",
                                              "font_size",
                                              "text_align",
                                              "chapter_font_family",
                                              "chapter_font_size",
                                              "chapter_align",
                                              "book_details",
                                              "include_contents",
                                              "number_pages",
                                              "tab_size",
                                              "auto_indent"}
                                  + TEXT_TITLE_FIELDS + CERTIFICATE_FIELDS;

const QStringList _STYLED_BOOK_FIELDS = QStringList{"style_name",
                                                    "alternate_margins",
                                                    "render_chapter_titles",
                                                    "render_scene_titles",
                                                    "include_contents",
                                                    "toc_show_heading",
                                                    "toc_heading_text",
                                                    "toc_heading_level",
                                                    "toc_acts",
                                                    "toc_acts_level",
                                                    "toc_chapters",
                                                    "toc_chapters_list",
                                                    "toc_scenes",
                                                    "toc_scenes_list",
                                                    "number_pages",
                                                    "tab_size",
                                                    "auto_indent"}
                                        + TEXT_TITLE_FIELDS + CERTIFICATE_FIELDS;

// Names include_certificate alone instead of adding CERTIFICATE_FIELDS, so cert_author is not read
// through this list.
const QStringList _SCREENPLAY_FIELDS{"font_family",  "title",         "title_underline", "written_by",
                                     "contact_info", "info",          "heading_style",   "number_headings",
                                     "number_pages", "include_certificate"};

// The casts accept subclasses too, so a QFontComboBox is read as a choice box. An empty answer
// makes read_fields leave the key out of the record.
std::optional<ordered_json> control_value(const QWidget& control)
{
    if (const auto* check = qobject_cast<const QCheckBox*>(&control))
        return ordered_json(check->isChecked());
    if (const auto* number = qobject_cast<const QSpinBox*>(&control))
        return ordered_json(number->value());
    // The text is stored, not the index, so a stored choice survives a reordering of the box but
    // not a rewording of its entries.
    if (const auto* choice = qobject_cast<const QComboBox*>(&control))
        return ordered_json(choice->currentText());
    if (const auto* line = qobject_cast<const QLineEdit*>(&control))
        return ordered_json(line->text());
    if (const auto* lines = qobject_cast<const QPlainTextEdit*>(&control))
        return ordered_json(lines->toPlainText());
    return std::nullopt;
}

void set_control_value(QWidget& control, const ordered_json& value)
{
    // Silences every signal of the control until the function returns, including those that other
    // widgets listen to, not just the ones add_field connected.
    const QSignalBlocker block(&control);
    if (auto* check = qobject_cast<QCheckBox*>(&control)) {
        // A check is set from a value of whatever kind, by its truth; the other branches can leave
        // their control as it was.
        check->setChecked(json_truthy(value));
    } else if (auto* number = qobject_cast<QSpinBox*>(&control)) {
        // json_optional_int reads a key of a record, so the bare value is wrapped in one. The
        // clamp runs on 64 bits before the cast: in a box from 12 to 72, a stored 5000000000
        // becomes 72 instead of wrapping round in int.
        const ordered_json record{{"value", value}};
        if (const std::optional<qint64> whole = json_optional_int(record, "value"))
            number->setValue(int(std::clamp<qint64>(*whole, number->minimum(), number->maximum())));
    } else if (auto* choice = qobject_cast<QComboBox*>(&control)) {
        // findText matches the whole text and its case, so "center" does not select "Center". An
        // index of -1 keeps the present choice.
        const int index = value.is_string() ? choice->findText(to_qstring(value)) : -1;
        if (index >= 0)
            choice->setCurrentIndex(index);
    } else if (auto* line = qobject_cast<QLineEdit*>(&control)) {
        if (value.is_string())
            line->setText(to_qstring(value));
    } else if (auto* lines = qobject_cast<QPlainTextEdit*>(&control)) {
        if (value.is_string())
            lines->setPlainText(to_qstring(value));
    }
}

ModePanel::ModePanel(QString mode_key, QWidget* parent) : QWidget(parent), mode_key_(std::move(mode_key)) {}

// Call it once for a control: a second call would connect its signal again and announce each
// change twice. A widget of another class is stored and can be found by field, but its changes are
// not announced.
void ModePanel::add_field(const QString& key, QWidget* control)
{
    fields_.insert(key, control);
    if (auto* check = qobject_cast<QCheckBox*>(control))
        connect(check, &QCheckBox::toggled, this, &ModePanel::settings_changed);
    else if (auto* number = qobject_cast<QSpinBox*>(control))
        connect(number, &QSpinBox::valueChanged, this, &ModePanel::settings_changed);
    else if (auto* choice = qobject_cast<QComboBox*>(control))
        connect(choice, &QComboBox::currentTextChanged, this, &ModePanel::settings_changed);
    else if (auto* line = qobject_cast<QLineEdit*>(control))
        connect(line, &QLineEdit::textChanged, this, &ModePanel::settings_changed);
    else if (auto* lines = qobject_cast<QPlainTextEdit*>(control))
        connect(lines, &QPlainTextEdit::textChanged, this, &ModePanel::settings_changed);
}

// The QPointer turns null when its widget is deleted, so a dead control and an unknown key give
// the same answer.
QWidget* ModePanel::field(const QString& key) const { return fields_.value(key); }

ordered_json ModePanel::read_fields(const QStringList& keys) const
{
    // Starts as an object so that a panel with none of the keys gives {} and not null, which
    // write_fields would turn away.
    ordered_json values = ordered_json::object();
    for (const QString& key : keys)
        if (const QWidget* control = field(key))
            if (std::optional<ordered_json> value = control_value(*control))
                values[key.toStdString()] = std::move(*value);
    return values;
}

void ModePanel::write_fields(const ordered_json& record)
{
    // Only an object's iterators have keys; it.key() throws on an array.
    if (!record.is_object())
        return;
    for (auto it = record.begin(); it != record.end(); ++it)
        if (QWidget* control = field(QString::fromStdString(it.key())))
            set_control_value(*control, it.value());
    // Sent once, after the last control is set, so listeners see the whole record whatever the
    // order of its keys.
    emit fields_written();
}

void ModePanel::set_cover_picker(CoverPicker* picker)
{
    cover_picker_ = picker;
    // Each call adds a connection and leaves an earlier picker's in place, so a panel should set
    // its picker once.
    connect(picker, &CoverPicker::reference_changed, this, &ModePanel::settings_changed);
}

#include "moc_mode_panel.cpp"

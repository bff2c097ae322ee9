// Controls bound to the keys of one style record (a section such as `h1`, or a part of the styled
// box), made for the Styles Editor's settings panel: each is given the record's value before it
// is connected and writes its value back into the record as the user changes it.
#pragma once

#include "publishing/style_settings_panel.h"

#include <QStringList>

#include <string>

#include <functional>

class CollapsibleSection;
class ColorButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;
class QWidget;

// The width and suffix of a number field.
enum class SpinKind { Px, CompactPx, Percent, Mm };

// A number field kept narrow, `narrowest` pixels at the most, but never so narrow that its longest
// value is cut off (at a larger interface font). Its range and suffix must be set first.
void fit_number_field(QSpinBox& box, int narrowest);

class RecordForm {
public:
    RecordForm(SettingsPanel& panel, CollapsibleSection& section, RecordPath path);

    CollapsibleSection& section() const { return section_; }
    // The widget new controls are made in: the section's body, or the holder of a row being made.
    QWidget* parent() const { return parent_; }
    SettingsPanel& panel() const { return panel_; }
    const RecordPath& path() const { return path_; }

    // A labelled row of the section.
    void row(const QString& label, QWidget* field);
    // Controls side by side: what `fill` makes goes into one row, in the order made.
    QWidget* inline_row(const std::function<void()>& fill);
    // A small caption beside a field ("T", "B").
    QLabel* caption(const QString& text);

    // Whole numbers clamped to the range; a value of another kind shows the template's.
    QSpinBox* spin(const std::string& key, int minimum, int maximum, SpinKind kind = SpinKind::Px);
    // One of `choices`, stored as text; a value not offered shows the template's.
    QComboBox* choice(const std::string& key, const QStringList& choices);
    // One of the numbers offered, stored as a number.
    QComboBox* number_choice(const std::string& key, const QList<int>& choices);
    QCheckBox* check(const std::string& key, const QString& text);
    ColorButton* colour(const std::string& key, bool allow_transparent);
    // The loaded book families, the style's own first when it is not among them.
    QComboBox* font(const std::string& key);

    // "B", "I" and "U" check boxes side by side, for the keys given.
    QWidget* bold_italic_underline(const std::string& bold, const std::string& italic, const std::string& underline);
    // "T" and "B" fields of `margin_top` and `margin_bottom`, 0 to 200.
    QWidget* top_bottom_margins();
    // "T", "R" on one line and "B", "L" on the next, of the four paddings, 0 to 200.
    QWidget* paddings();

private:
    template <typename Widget>
    Widget* _named(Widget* widget, const std::string& key) const;

    SettingsPanel& panel_;
    CollapsibleSection& section_;
    RecordPath path_;
    QWidget* parent_ = nullptr;
};

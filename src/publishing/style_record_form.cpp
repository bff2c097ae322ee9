/*
 * Makes input widgets that are each tied to one key of a style record. A maker creates its widget
 * in parent_, names it after the path and key, hands the panel a loader through bind, and then
 * connects the change signal to the panel's store. Loaders read the current record and, except for
 * fonts, fall back to the template's. The one state that changes is parent_: inline_row and
 * paddings point it at a holder for a while, so that the makers called meanwhile put their widgets
 * there.
 */
#include "publishing/style_record_form.h"

#include "publishing/collapsible_section.h"
#include "publishing/color_swatch_button.h"
#include "publishing/style_fonts.h"
#include "publishing/style_font_combo.h"
#include "publishing/style_values.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

#include <cmath>

namespace {

constexpr int CHOICE_MAX_WIDTH = 110;
// A number field's arrows, frame and padding beside its text.
constexpr int SPIN_CHROME = 36;
constexpr int FONT_CHOICE_MAX_WIDTH = 130;

int spin_width(SpinKind kind)
{
    switch (kind) {
    case SpinKind::CompactPx:
        return 54;
    case SpinKind::Mm:
        return 86;
    case SpinKind::Px:
    case SpinKind::Percent:
        break;
    }
    return 68;
}

QString spin_suffix(SpinKind kind)
{
    switch (kind) {
    case SpinKind::Percent:
        return QStringLiteral(" %");
    case SpinKind::Mm:
        return QStringLiteral(" mm");
    case SpinKind::Px:
    case SpinKind::CompactPx:
        break;
    }
    return QStringLiteral(" px");
}

// The record's value under `key` when it is a number, else the template's, else `fallback`.
int whole_value(const ordered_json& record, const ordered_json& fallback_record, const std::string& key, int fallback)
{
    for (const ordered_json* source : {&record, &fallback_record}) {
        // Rounding goes to the nearest whole number, halves away from zero, so 2.5 shows as 3. The
        // clamp to a thousand million either way keeps the cast in range, since converting a
        // double too large for an int is undefined.
        if (const std::optional<double> value = StyleValues(*source).number(key))
            return int(std::clamp(std::round(*value), -1e9, 1e9));
    }
    return fallback;
}

// A missing key and a value that is no string both give an empty text, which the choice loader
// then fails to find and so turns to the template.
QString text_value(const ordered_json& record, const std::string& key)
{
    const ordered_json* value = json_find(record, key);
    return value && value->is_string() ? to_qstring(*value) : QString();
}

}  // namespace

void fit_number_field(QSpinBox& box, int narrowest)
{
    const QFontMetrics metrics = box.fontMetrics();
    // Both ends of the range are measured, because a negative minimum can be a longer text than
    // the maximum.
    const int text = std::max(metrics.horizontalAdvance(QString::number(box.minimum()) + box.suffix()),
                              metrics.horizontalAdvance(QString::number(box.maximum()) + box.suffix()));
    // If the longest text takes 40 pixels the field needs 76, so a `narrowest` of 54 gives way to
    // 76 while one of 86 stands.
    box.setMaximumWidth(std::max(narrowest, text + SPIN_CHROME));
}

// The panel and the section are held by reference and must outlive the form.
RecordForm::RecordForm(SettingsPanel& panel, CollapsibleSection& section, RecordPath path)
    : panel_(panel), section_(section), path_(std::move(path)), parent_(section.body())
{
}

void RecordForm::row(const QString& label, QWidget* field) { section_.add_row(label, field); }

QWidget* RecordForm::inline_row(const std::function<void()>& fill)
{
    auto* holder = new QWidget(parent_);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    // While `fill` runs, every maker sees the holder as its parent. The old parent is put back
    // afterwards, so rows can be nested.
    QWidget* const outer = std::exchange(parent_, holder);
    fill();
    parent_ = outer;
    // The makers only give their widgets a parent; the layout receives them here, in the order
    // they were made. Only direct children are taken, since the inner parts of a spin box or of a
    // nested row belong to their own widget.
    for (QWidget* widget : holder->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        layout->addWidget(widget);
    return holder;
}

QLabel* RecordForm::caption(const QString& text) { return new QLabel(text, parent_); }

template <typename Widget>
Widget* RecordForm::_named(Widget* widget, const std::string& key) const
{
    // "h1.font_size", "styled_box.upper.color": tests and the walk over fields find them so.
    QString name = QString::fromStdString(path_.section);
    if (!path_.part.empty())
        name += u'.' + QString::fromStdString(path_.part);
    widget->setObjectName(name + u'.' + QString::fromStdString(key));
    return widget;
}

QSpinBox* RecordForm::spin(const std::string& key, int minimum, int maximum, SpinKind kind)
{
    auto* box = _named(new QSpinBox(parent_), key);
    box->setRange(minimum, maximum);
    box->setSuffix(spin_suffix(kind));
    // This measures the range and the suffix, so both must be set by now.
    fit_number_field(*box, spin_width(kind));
    // The lambdas copy the path and the panel's address instead of using the form's members, so
    // the controls go on working after the form is gone. The panel itself must still be there. The
    // other makers do the same.
    const RecordPath path = path_;
    SettingsPanel* panel = &panel_;
    // With no number in either record the field shows its minimum. The spin box clamps what it is
    // given: 250 in a range of 0 to 200 shows as 200.
    panel_.bind([=] { box->setValue(whole_value(panel->record(path), panel->template_record(path), key, minimum)); });
    // Connected only after bind, so a value set during binding is not written back into the
    // record. The box as context object ends the connection when it is destroyed.
    QObject::connect(box, &QSpinBox::valueChanged, box, [=](int value) { panel->store(path, key, value); });
    return box;
}

QComboBox* RecordForm::choice(const std::string& key, const QStringList& choices)
{
    auto* box = _named(new QComboBox(parent_), key);
    box->addItems(choices);
    box->setMaximumWidth(CHOICE_MAX_WIDTH);
    const RecordPath path = path_;
    SettingsPanel* panel = &panel_;
    panel_.bind([=] {
        int index = box->findText(text_value(panel->record(path), key));
        // findText gives -1 for a text not offered. If the template's text is not offered either,
        // the first choice shows.
        if (index < 0)
            index = std::max(0, box->findText(text_value(panel->template_record(path), key)));
        box->setCurrentIndex(index);
    });
    QObject::connect(box, &QComboBox::currentTextChanged, box,
                     [=](const QString& text) { panel->store(path, key, text.toStdString()); });
    return box;
}

// `choices` must hold at least one number and be in ascending order, because the loader clamps
// between its first and last entries.
QComboBox* RecordForm::number_choice(const std::string& key, const QList<int>& choices)
{
    auto* box = _named(new QComboBox(parent_), key);
    for (int choice : choices)
        box->addItem(QString::number(choice), choice);
    box->setMaximumWidth(CHOICE_MAX_WIDTH);
    const RecordPath path = path_;
    SettingsPanel* panel = &panel_;
    const int fallback = choices.value(0);
    panel_.bind([=] {
        const int value = whole_value(panel->record(path), panel->template_record(path), key, fallback);
        // A value outside the offer (7 columns in a file) shows the nearest one.
        const int shown = std::clamp(value, choices.first(), choices.last());
        // With 1, 2 and 3 offered, 7 becomes 3 and 0 becomes 1. findData compares the number
        // stored with each entry, not its text.
        box->setCurrentIndex(std::max(0, box->findData(shown)));
    });
    QObject::connect(box, &QComboBox::currentIndexChanged, box,
                     [=](int index) { panel->store(path, key, box->itemData(index).toInt()); });
    return box;
}

QCheckBox* RecordForm::check(const std::string& key, const QString& text)
{
    auto* box = _named(new QCheckBox(text, parent_), key);
    const RecordPath path = path_;
    SettingsPanel* panel = &panel_;
    panel_.bind([=] {
        // The template's flag becomes the default for the record's, so a key missing from the
        // record shows the template's state, and one missing from both shows unchecked.
        const bool fallback = StyleValues(panel->template_record(path)).flag(key, false);
        box->setChecked(StyleValues(panel->record(path)).flag(key, fallback));
    });
    QObject::connect(box, &QCheckBox::toggled, box, [=](bool checked) { panel->store(path, key, checked); });
    return box;
}

ColorButton* RecordForm::colour(const std::string& key, bool allow_transparent)
{
    auto* button = _named(new ColorButton(QStringLiteral("#000000"), allow_transparent, parent_), key);
    const RecordPath path = path_;
    SettingsPanel* panel = &panel_;
    panel_.bind([=] {
        // The same chain as for check boxes, ending in black when neither record has the colour.
        const QString fallback = StyleValues(panel->template_record(path)).colour(key, QStringLiteral("#000000"));
        button->set_color(StyleValues(panel->record(path)).colour(key, fallback));
    });
    QObject::connect(button, &ColorSwatchButton::color_changed, button,
                     [=](const QString& value) { panel->store(path, key, value.toStdString()); });
    return button;
}

QComboBox* RecordForm::font(const std::string& key)
{
    auto* box = _named(new StyleFontCombo(available_fonts(), parent_), key);
    box->setMaximumWidth(FONT_CHOICE_MAX_WIDTH);
    const RecordPath path = path_;
    SettingsPanel* panel = &panel_;
    // There is no fall-back to the template here: without a family in the record, show_family
    // receives an empty text.
    panel_.bind([=] { box->show_family(text_value(panel->record(path), key)); });
    QObject::connect(box, &QComboBox::currentTextChanged, box,
                     [=](const QString& text) { panel->store(path, key, text.toStdString()); });
    return box;
}

QWidget* RecordForm::bold_italic_underline(const std::string& bold, const std::string& italic,
                                           const std::string& underline)
{
    return inline_row([&] {
        check(bold, QStringLiteral("B"));
        check(italic, QStringLiteral("I"));
        check(underline, QStringLiteral("U"));
    });
}

QWidget* RecordForm::top_bottom_margins()
{
    return inline_row([this] {
        caption(QStringLiteral("T"));
        spin("margin_top", 0, 200, SpinKind::CompactPx);
        caption(QStringLiteral("B"));
        spin("margin_bottom", 0, 200, SpinKind::CompactPx);
    });
}

QWidget* RecordForm::paddings()
{
    auto* holder = new QWidget(parent_);
    auto* grid = new QGridLayout(holder);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    const std::pair<const char*, const char*> sides[] = {
        {"T", "padding_top"}, {"R", "padding_right"}, {"B", "padding_bottom"}, {"L", "padding_left"}};
    QWidget* const outer = std::exchange(parent_, holder);
    for (int i = 0; i < 4; ++i) {
        // Each side takes two grid columns, caption then field. "B" (i = 2) lands in row 1,
        // columns 0 and 1, and "L" (i = 3) in row 1, columns 2 and 3.
        grid->addWidget(caption(QLatin1String(sides[i].first)), i / 2, (i % 2) * 2);
        grid->addWidget(spin(sides[i].second, 0, 200, SpinKind::CompactPx), i / 2, (i % 2) * 2 + 1);
    }
    parent_ = outer;
    return holder;
}

/*
 * Turns a template field and its stored JSON value into an editing widget that hands each change
 * to a store callback. make_field_input() picks a builder by the field's type. Each builder sets
 * the stored value before it connects its signal, so opening a field writes nothing back. Values
 * of an unexpected JSON type are not an error: the builders fall back to an empty, zero or
 * unticked state, or to today for dates. The callback is copied into the handlers and lives as
 * long as they do.
 */
#include "atlas/atlas_field_inputs.h"

#include "platform/prompts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr double NUMBER_LIMIT = 1'000'000'000'000.0;
// Used for reading, showing and storing, so that a stored date can be read back.
const QString DATE_FORM = QStringLiteral("yyyy-MM-dd");
// Only where the picker starts when no colour is set; it is not stored by itself.
const QString NO_COLOUR_PICKED = QStringLiteral("#888888");

// Any value that is not a string, null included, counts as empty text.
QString text_of(const ordered_json& value) { return value.is_string() ? to_qstring(value) : QString(); }

QWidget* text_input(const ordered_json& stored, const FieldStore& store)
{
    auto* input = new QLineEdit(text_of(stored));
    QObject::connect(input, &QLineEdit::textChanged, input, [store](const QString& text) { store(text); });
    return input;
}

QWidget* textarea_input(const ordered_json& stored, const FieldStore& store)
{
    auto* input = new QPlainTextEdit;
    input->setPlainText(text_of(stored));
    input->setFixedHeight(80);
    // This signal carries no text, so the handler fetches it from the widget.
    QObject::connect(input, &QPlainTextEdit::textChanged, input, [input, store] { store(input->toPlainText()); });
    return input;
}

QWidget* number_input(const ordered_json& stored, const FieldStore& store)
{
    auto* input = new QDoubleSpinBox;
    // Range and decimals come before the value, because the spin box fits a value to the limits in
    // force: under its default maximum of 99.99 a stored 1234.5 would be cut down.
    input->setRange(-NUMBER_LIMIT, NUMBER_LIMIT);
    input->setDecimals(2);
    input->setValue(stored.is_number() ? stored.get<double>() : 0.0);
    QObject::connect(input, &QDoubleSpinBox::valueChanged, input, [store](double value) { store(value); });
    return input;
}

QWidget* date_input(const ordered_json& stored, const FieldStore& store)
{
    auto* input = new QDateEdit;
    input->setCalendarPopup(true);
    input->setDisplayFormat(DATE_FORM);
    const QDate date = QDate::fromString(text_of(stored), DATE_FORM);
    // A missing or unreadable date shows today, but that is stored only once the date is changed.
    input->setDate(date.isValid() ? date : QDate::currentDate());
    QObject::connect(input, &QDateEdit::dateChanged, input,
                     [store](const QDate& changed) { store(changed.toString(DATE_FORM)); });
    return input;
}

QWidget* combobox_input(const AtlasField& field, const ordered_json& stored, const FieldStore& store)
{
    auto* input = new QComboBox;
    input->addItem(QString());
    input->addItems(field.options);
    const int shown = field.options.indexOf(text_of(stored));
    // The blank first entry shifts the options by one: the option at index 2 sits at entry 3, and
    // an unknown value, index -1, lands on the blank. Choosing the blank stores an empty string.
    input->setCurrentIndex(shown + 1);
    QObject::connect(input, &QComboBox::currentTextChanged, input, [store](const QString& text) { store(text); });
    return input;
}

// One button per option under each other, in a box of their own.
template <typename Button>
QWidget* option_column(const QStringList& options, const std::function<void(Button*, const QString&)>& setup)
{
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (const QString& option : options) {
        auto* button = new Button(option);
        // The setup runs only during this call, so it may capture the caller's locals by
        // reference; the signal handlers it connects outlive the call and must capture by value.
        setup(button, option);
        layout->addWidget(button);
    }
    return column;
}

QWidget* radio_input(const AtlasField& field, const ordered_json& stored, const FieldStore& store)
{
    const QString chosen = text_of(stored);
    auto* group = new QButtonGroup;
    QWidget* column = option_column<QRadioButton>(field.options, [&](QRadioButton* button, const QString& option) {
        group->addButton(button);
        button->setChecked(option == chosen);
        QObject::connect(button, &QRadioButton::toggled, button, [store, option](bool on) {
            // A new choice toggles two buttons, the old one off and the new one on; storing only
            // for the latter gives one store per change.
            if (on)
                store(option);
        });
    });
    // The group was created before the column existed, and from here the column owns and deletes
    // it.
    group->setParent(column);
    return column;
}

// Accepts more than a list. An array gives its string entries, a single non-empty string counts as
// one tick, and a number or boolean becomes its JSON text, so 3 matches an option "3". Anything
// else gives no ticks.
QStringList ticked_options(const ordered_json& stored)
{
    if (stored.is_array()) {
        QStringList ticked;
        for (const ordered_json& entry : stored)
            if (entry.is_string())
                ticked.append(to_qstring(entry));
        return ticked;
    }
    if (stored.is_string())
        return stored.get<std::string>().empty() ? QStringList() : QStringList{to_qstring(stored)};
    if (stored.is_number() || stored.is_boolean())
        return {QString::fromStdString(stored.dump())};
    return {};
}

// The shared list starts from the stored value and not from the options, so an entry without a box
// is kept. With options "a" and "b" and a stored ["a", "old"], ticking "b" stores ["a", "old",
// "b"]. New ticks go to the end, whatever the order of the options.
QWidget* multiselect_input(const AtlasField& field, const ordered_json& stored, const FieldStore& store)
{
    // The list the boxes edit, shared by them: ticking appends, unticking removes.
    auto ticked = std::make_shared<QStringList>(ticked_options(stored));
    return option_column<QCheckBox>(field.options, [&](QCheckBox* box, const QString& option) {
        box->setChecked(ticked->contains(option));
        QObject::connect(box, &QCheckBox::toggled, box, [ticked, store, option](bool on) {
            if (on && !ticked->contains(option))
                ticked->append(option);
            else if (!on)
                ticked->removeAll(option);
            store(*ticked);
        });
    });
}

QWidget* checkbox_input(const AtlasField& field, const ordered_json& stored, const FieldStore& store)
{
    auto* input = new QCheckBox(field.label);
    // Only a JSON true ticks the box; the number 1 or the string "true" does not.
    input->setChecked(stored.is_boolean() && stored.get<bool>());
    QObject::connect(input, &QCheckBox::toggled, input, [store](bool on) { store(on); });
    return input;
}

QWidget* rating_input(const ordered_json& stored, const FieldStore& store)
{
    // A fraction is cut off, so 3.7 shows three stars, and StarRating brings the result into its
    // range.
    auto* input =
        new StarRating(stored.is_number() ? int(stored.get<double>()) : 0, [store](int value) { store(value); });
    return input;
}

QWidget* colour_input(const ordered_json& stored, const FieldStore& store)
{
    return new ColourField(text_of(stored), [store](const QString& value) { store(value); });
}

}  // namespace

// Type names are compared exactly, and any name not listed gets the one-line text input. The
// widget is returned without a parent, so the caller has to place it in a layout or otherwise own
// it.
QWidget* make_field_input(const AtlasField& field, const ordered_json& stored, const FieldStore& store)
{
    const QString& type = field.type;
    if (type == QLatin1String("textarea"))
        return textarea_input(stored, store);
    if (type == QLatin1String("number"))
        return number_input(stored, store);
    if (type == QLatin1String("date"))
        return date_input(stored, store);
    if (type == QLatin1String("combobox"))
        return combobox_input(field, stored, store);
    if (type == QLatin1String("radio"))
        return radio_input(field, stored, store);
    if (type == QLatin1String("multiselect"))
        return multiselect_input(field, stored, store);
    if (type == QLatin1String("rating"))
        return rating_input(stored, store);
    if (type == QLatin1String("checkbox"))
        return checkbox_input(field, stored, store);
    if (type == QLatin1String("color"))
        return colour_input(stored, store);
    return text_input(stored, store);
}

// ---- stars ----

StarRating::StarRating(int value, std::function<void(int)> changed, QWidget* parent)
    : QWidget(parent), value_(std::clamp(value, 0, STARS)), changed_(std::move(changed))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Counts from 1 so that k is the rating the star stands for; the handler copies it, as the
    // loop variable is gone by the time of a click.
    for (int k = 1; k <= STARS; ++k) {
        auto* star = new QToolButton;
        star->setAutoRaise(true);
        star->setStyleSheet(QStringLiteral("QToolButton { color: #d4a017; font-size: 18pt; border: none; "
                                           "background: transparent; }"));
        connect(star, &QToolButton::clicked, this, [this, k] { _click(k); });
        layout->addWidget(star);
        stars_.append(star);
    }
    layout->addStretch(1);
    _show();
}

void StarRating::_click(int k)
{
    // Clicking the star of the current rating clears it: at 3, the third star gives 0 and the
    // fifth gives 5.
    value_ = k == value_ ? 0 : k;
    _show();
    changed_(value_);
}

void StarRating::_show()
{
    // A rating of 2 fills the stars at indexes 0 and 1.
    for (int k = 1; k <= STARS; ++k)
        stars_[k - 1]->setText(k <= value_ ? QStringLiteral("★") : QStringLiteral("☆"));
}

// ---- colour ----

ColourField::ColourField(const QString& value, std::function<void(const QString&)> changed, QWidget* parent)
    : QWidget(parent), value_(value), changed_(std::move(changed)), swatch_(new QToolButton), text_(new QLabel)
{
    swatch_->setFixedSize(28, 22);
    text_->setProperty("atlas_note", true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(swatch_);
    layout->addWidget(text_, 1);
    connect(swatch_, &QToolButton::clicked, this, &ColourField::pick);
    _show();
}

// A cancelled dialog or an invalid colour leaves the value as it was and reports nothing. A pick
// is stored as lower-case "#rrggbb", without its alpha: pure red becomes "#ff0000".
void ColourField::pick()
{
    const QColor start(value_.isEmpty() ? NO_COLOUR_PICKED : value_);
    const std::optional<QColor> picked = prompts().color(this, tr("Pick a colour"), start);
    if (!picked || !picked->isValid())
        return;
    value_ = picked->name(QColor::HexRgb).toLower();
    _show();
    changed_(value_);
}

void ColourField::_show()
{
    const QColor colour(value_);
    // Text that is no colour gets the same dashed white swatch as an empty value, but the label
    // still shows it, so the two can be told apart.
    const bool empty = value_.isEmpty() || !colour.isValid();
    swatch_->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: 1px %2 #888888; border-radius: 0; }")
                               .arg(empty ? QStringLiteral("white") : colour.name(), empty ? "dashed" : "solid"));
    text_->setText(value_.isEmpty() ? tr("(no colour)") : value_);
}

/*
 * Builds the four setting groups as Qt widgets and converts between them and a flat JSON record.
 * The constructor runs the _build_ methods first, since they create the controls, and only then
 * connects the change signals. Loading a record through choose(), tick() or a signal blocker keeps
 * those controls quiet, so apply_settings() has to refresh the dependent rows itself at the end.
 * to_user_settings_dict() reads the current state under the same keys that apply_settings() looks
 * up. The choice boxes show the very texts that are saved, so those texts are data as well as
 * labels.
 */
#include "designed_book/designed_book_settings_form.h"

#include "designed_book/drop_caps.h"
#include "model/style_lookup.h"
#include "platform/rounding.h"
#include "publishing/color_swatch_button.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const QString DONT_FORCE = QStringLiteral("Don't force");
const QString DEFAULT_STYLE = QStringLiteral("default");
// The entries are shown and saved word for word, so they stay outside tr(): a translated or
// reworded entry would no longer be found by choose() when a saved record is loaded. The first
// entry is the one a new box starts on.
const QStringList PAGE_COUNTS{QStringLiteral("Master"), QStringLiteral("Book")};
const QStringList FORCE_SIDES{DONT_FORCE, QStringLiteral("Verso"), QStringLiteral("Recto")};
const QSize SWATCH_SIZE(48, 24);

// One row of the content styles group. The label is both the shown text, after translation, and
// the untranslated name that tooltip() searches for; the key is both the settings key and the
// box's object name.
struct LabelledStyle {
    const char* label;
    const char* key;
};
// The order here is the order of the rows and of their keys in the saved record. A new entry needs
// a tip in TOOLTIPS under exactly the same label, colon included, or its row has no tip.
const LabelledStyle ELEMENT_STYLES[]{
    {QT_TR_NOOP("Paragraph:"), "P Style"},     {QT_TR_NOOP("Heading 1:"), "H1 Style"},
    {QT_TR_NOOP("Heading 2:"), "H2 Style"},    {QT_TR_NOOP("Unordered List:"), "UL Style"},
    {QT_TR_NOOP("Ordered List:"), "OL Style"}, {QT_TR_NOOP("Table:"), "Table Style"},
    {QT_TR_NOOP("Image:"), "Image Style"},
};

struct Tooltip {
    const char* control;
    const char* text;
};
const Tooltip TOOLTIPS[]{
    {"Page breaks",
     QT_TR_NOOP("When ticked, every chapter starts on a fresh page (the traditional book layout). When unticked, "
                "all chapters flow into one continuous stream — useful for screenplays and tightly-paginated "
                "non-fiction. Chapter and scene starts are still detected for page-numbering and referenced-page "
                "placement; they just no longer force a page break in the body.")},
    {"Page break side:",
     QT_TR_NOOP("Force every chapter's first page of body content onto a verso (left) or recto (right) page. The "
                "book plan will insert blank pages where needed to honour the choice. 'Don't force' lets "
                "chapters land wherever the layout engine puts them naturally. This setting has no effect when "
                "chapter breaks are off (flow mode).")},
    {"Predictable pagination",
     QT_TR_NOOP("When ticked, every line of text lands exactly where it falls on the page — no automatic "
                "widow/orphan control. This makes manual page-break adjustment predictable: add or remove one "
                "line and only that one line moves.\n\nWhen unticked (the default), the publisher applies "
                "professional book typography rules — at least 3 lines of a paragraph must sit together on each "
                "page. This looks better in the finished book but can cause multiple lines to shift when you "
                "only meant to move one, since the renderer pulls extra lines forward or back to keep paragraphs "
                "from being split awkwardly.")},
    {"Paragraph:",
     QT_TR_NOOP("Paragraph (body text) styling. 'Designer' (the default) means body text inherits font, size, "
                "line-height and alignment directly from the Designer tab — the standard Designed Book "
                "behaviour. Choosing a named style overrides that with the style's paragraph section, behaving "
                "exactly as Styled Book mode would.")},
    {"Heading 1:",
     QT_TR_NOOP("Heading 1 (chapter / section titles). 'Designer' (the default) computes a heading size from the "
                "Designer paragraph size × 1.3, in the same font, colour and alignment as paragraphs, not bold. "
                "A named style overrides with that style's Heading 1 section.")},
    {"Heading 2:",
     QT_TR_NOOP("Heading 2 (sub-section titles). 'Designer' (the default) computes a heading size from the "
                "Designer paragraph size × 1.15, in the same font, colour and alignment as paragraphs, bold. A "
                "named style overrides with that style's Heading 2 section.")},
    {"Unordered List:",
     QT_TR_NOOP("Unordered list (bullet lists). 'Designer' (the default) inherits paragraph typography with a "
                "standard disc marker. A named style overrides with that style's unordered-list section, "
                "including markers, indents and columns.")},
    {"Ordered List:",
     QT_TR_NOOP("Ordered list (numbered lists). 'Designer' (the default) inherits paragraph typography with "
                "decimal numbering. A named style overrides with that style's ordered-list section.")},
    {"Table:",
     QT_TR_NOOP("Tables. 'Designer' (the default) renders tables with paragraph typography and a light grey 1px "
                "cell border. A named style overrides with that style's table section (borders, header row, "
                "alt-row striping).")},
    {"Image:",
     QT_TR_NOOP("Images. 'Designer' (the default) renders writer-emitted images at 35% width, floated left, with "
                "a small gutter. A named style overrides with that style's image section (width, alignment, "
                "border-radius). Inline inserts are never affected — they always keep their per-instance style.")},
    {"Styled Box:",
     QT_TR_NOOP("Styled boxes typed in the writer (the Styled Box tool). Uses the chosen style's Styled Box "
                "section — box, upper text, message and lower text. Styled boxes inserted from Sources keep "
                "their own per-insert style.")},
    {"Scale:", QT_TR_NOOP("1.0 = 10% of content width. 2.0 = 20%. Max 5.0 (50%).")},
};

// Walks TOOLTIPS for an exact, case-sensitive match on the untranslated name. The translation
// context is spelled out because this is a free function without the class's tr(). An unknown name
// gives an empty text, which Qt takes as no tip.
QString tooltip(const char* control)
{
    for (const Tooltip& tip : TOOLTIPS)
        if (qstrcmp(tip.control, control) == 0)
            return QCoreApplication::translate("DesignedBookSettingsForm", tip.text);
    return {};
}

// "default" and then the other styles in sorted order; "default" alone when listing fails.
QStringList style_names()
{
    QStringList others;
    try {
        others = list_styles();
    } catch (const std::exception&) {
        others.clear();
    }
    // The default name is taken out before sorting and put back in front, so it appears once and
    // first: "modern", "default", "classic" becomes "default", "classic", "modern". The sort is
    // case-sensitive, so capitals come before small letters.
    others.removeAll(DEFAULT_STYLE);
    others.sort();
    return QStringList{DEFAULT_STYLE} + others;
}

// Adding items to an empty box makes Qt select the first one, so the first item of a list is that
// setting's starting value. The box has no parent yet; the form layout's addRow() hands it to the
// group.
QComboBox* combo(const QStringList& items, const char* name)
{
    auto* box = new QComboBox;
    box->addItems(items);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QFormLayout* group_form(QGroupBox* group)
{
    auto* form = new QFormLayout(group);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return form;
}

// A choice box takes a text only when it offers it.
void choose(QComboBox* box, const QString& text)
{
    // findText() compares whole texts with case, so "recto" does not select "Recto". On no match
    // it gives -1 and the box keeps what it showed, for example when a saved style is no longer in
    // the list.
    const int index = box->findText(text);
    if (index >= 0) {
        const QSignalBlocker block(box);
        box->setCurrentIndex(index);
    }
}

// Blocking toggled also silences the slots that enable the dependent rows, so whoever calls this
// for chapter_breaks_ or drop_caps_enabled_ must run the matching _sync_ method afterwards.
void tick(QCheckBox* box, bool ticked)
{
    const QSignalBlocker block(box);
    box->setChecked(ticked);
}

}  // namespace

DesignedBookSettingsForm::DesignedBookSettingsForm(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("designed_book_settings_form"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_build_page_layout());
    layout->addWidget(_build_content_styles());
    layout->addWidget(_build_page());
    layout->addWidget(_build_drop_caps());

    for (QCheckBox* box : {chapter_breaks_, auto_tab_, predictable_pagination_, drop_caps_enabled_})
        connect(box, &QCheckBox::toggled, this, &DesignedBookSettingsForm::settings_changed);
    // For these two boxes settings_changed is connected first, and Qt runs direct connections in
    // the order they were made. A listener therefore runs before the dependent rows change state;
    // the record is the same either way, since to_user_settings_dict() does not look at whether a
    // control is enabled.
    connect(chapter_breaks_, &QCheckBox::toggled, this, &DesignedBookSettingsForm::_sync_chapter_force_side_enabled);
    connect(drop_caps_enabled_, &QCheckBox::toggled, this, &DesignedBookSettingsForm::_sync_drop_caps_enabled);
    connect(page_count_offset_, &QSpinBox::valueChanged, this, &DesignedBookSettingsForm::settings_changed);
    connect(drop_caps_scale_, &QDoubleSpinBox::valueChanged, this, &DesignedBookSettingsForm::settings_changed);
    QList<QComboBox*> boxes{page_count_, chapter_force_side_, styled_box_style_, drop_caps_design_};
    for (const auto& [key, box] : std::as_const(element_styles_))
        boxes.append(box);
    for (QComboBox* box : std::as_const(boxes))
        connect(box, &QComboBox::currentTextChanged, this, &DesignedBookSettingsForm::settings_changed);
    for (ColorSwatchButton* swatch : {page_color_, drop_caps_color_})
        connect(swatch, &ColorSwatchButton::color_changed, this, &DesignedBookSettingsForm::settings_changed);

    // The connections react only to later toggles, so the starting state is set by hand: page
    // breaks begin ticked and leave the side row usable, drop caps begin unticked and grey out
    // their three rows.
    _sync_chapter_force_side_enabled(chapter_breaks_->isChecked());
    _sync_drop_caps_enabled(drop_caps_enabled_->isChecked());
}

QWidget* DesignedBookSettingsForm::_build_page_layout()
{
    auto* group = new QGroupBox(tr("Page Layout"));
    auto* form = group_form(group);
    page_count_ = combo(PAGE_COUNTS, "page_count_box");
    form->addRow(tr("Page Count:"), page_count_);
    page_count_offset_ = new QSpinBox;
    page_count_offset_->setObjectName(QStringLiteral("page_count_offset_box"));
    // The range has to come before the value: a new QSpinBox starts at 0 to 99 and would clamp -1
    // to 0.
    page_count_offset_->setRange(-99, 99);
    page_count_offset_->setValue(-1);
    form->addRow(tr("Page Count Offset:"), page_count_offset_);

    chapter_breaks_ = new QCheckBox(tr("Page breaks"));
    chapter_breaks_->setObjectName(QStringLiteral("chapter_breaks_check"));
    chapter_breaks_->setChecked(true);
    chapter_breaks_->setToolTip(tooltip("Page breaks"));
    auto_tab_ = new QCheckBox(tr("Auto tab"));
    auto_tab_->setObjectName(QStringLiteral("auto_tab_check"));
    auto_tab_->setChecked(true);
    auto* checks = new QHBoxLayout;
    checks->setSpacing(12);
    checks->addWidget(chapter_breaks_);
    checks->addWidget(auto_tab_);
    checks->addStretch(1);
    form->addRow(checks);

    chapter_force_side_ = combo(FORCE_SIDES, "chapter_force_side_box");
    auto* side_label = new QLabel(tr("Page break side:"));
    // The label is held with its box so that both grey out together when page breaks are off. The
    // casts give the two pointers the one type that the braced list needs.
    for (QWidget* control : {static_cast<QWidget*>(side_label), static_cast<QWidget*>(chapter_force_side_)}) {
        control->setToolTip(tooltip("Page break side:"));
        force_side_controls_.append(control);
    }
    form->addRow(side_label, chapter_force_side_);

    predictable_pagination_ = new QCheckBox(tr("Predictable pagination"));
    predictable_pagination_->setObjectName(QStringLiteral("predictable_pagination_check"));
    predictable_pagination_->setToolTip(tooltip("Predictable pagination"));
    form->addRow(predictable_pagination_);
    return group;
}

QWidget* DesignedBookSettingsForm::_build_content_styles()
{
    auto* group = new QGroupBox(tr("Content Styles"));
    auto* form = group_form(group);
    // The styles are listed once, while the form is being built; a style added afterwards is not
    // offered until another form is created.
    const QStringList styles = style_names();
    for (const LabelledStyle& element : ELEMENT_STYLES) {
        // DESIGNER_STYLE goes in front, which makes it the starting choice of each element; the
        // styled box below gets the plain list and so starts on the default style.
        QComboBox* box = combo(QStringList{DESIGNER_STYLE} + styles, element.key);
        auto* label = new QLabel(tr(element.label));
        label->setToolTip(tooltip(element.label));
        box->setToolTip(label->toolTip());
        form->addRow(label, box);
        element_styles_.append({QString::fromLatin1(element.key), box});
    }
    styled_box_style_ = combo(styles, "Styled Box Style");
    auto* label = new QLabel(tr("Styled Box:"));
    label->setToolTip(tooltip("Styled Box:"));
    styled_box_style_->setToolTip(label->toolTip());
    form->addRow(label, styled_box_style_);
    return group;
}

QWidget* DesignedBookSettingsForm::_build_page()
{
    auto* group = new QGroupBox(tr("Page"));
    auto* form = group_form(group);
    page_color_ = new ColorSwatchButton(QStringLiteral("#FFFFFF"), SWATCH_SIZE, tr("Pick colour"));
    page_color_->setObjectName(QStringLiteral("page_color_swatch"));
    page_color_->setCursor(Qt::PointingHandCursor);
    page_color_->show_color_as_tooltip();
    form->addRow(tr("Page Color:"), page_color_);
    return group;
}

QWidget* DesignedBookSettingsForm::_build_drop_caps()
{
    auto* group = new QGroupBox(tr("Drop Caps"));
    auto* form = group_form(group);
    drop_caps_enabled_ = new QCheckBox(tr("Enable drop caps"));
    drop_caps_enabled_->setObjectName(QStringLiteral("drop_caps_enabled_check"));
    form->addRow(drop_caps_enabled_);

    QStringList labels;
    for (const DropCapDesign& design : drop_cap_designs())
        labels.append(design.label);
    drop_caps_design_ = combo(labels, "drop_caps_design_box");
    drop_caps_scale_ = new QDoubleSpinBox;
    drop_caps_scale_->setObjectName(QStringLiteral("drop_caps_scale_box"));
    drop_caps_scale_->setRange(0.5, 5.0);
    drop_caps_scale_->setSingleStep(0.1);
    drop_caps_scale_->setDecimals(2);
    drop_caps_scale_->setValue(1.5);
    drop_caps_color_ = new ColorSwatchButton(QStringLiteral("#555555"), SWATCH_SIZE, tr("Pick colour"));
    drop_caps_color_->setObjectName(QStringLiteral("drop_caps_color_swatch"));
    drop_caps_color_->setCursor(Qt::PointingHandCursor);
    drop_caps_color_->show_color_as_tooltip();
    const std::pair<QString, QWidget*> rows[]{
        {tr("Design:"), drop_caps_design_}, {tr("Scale:"), drop_caps_scale_}, {tr("Color:"), drop_caps_color_}};
    // Each row adds its label and then its control, so the list holds design label, design box,
    // scale label, scale box, colour label and colour button at positions 0 to 5.
    for (const auto& [text, control] : rows) {
        auto* label = new QLabel(text);
        form->addRow(label, control);
        drop_cap_controls_ << label << control;
    }
    // Position 2 is the label of the scale row, so this index depends on the order of the rows
    // above; moving the scale row would put the tip on another row's label.
    for (QWidget* control : {static_cast<QWidget*>(drop_caps_scale_), drop_cap_controls_[2]})
        control->setToolTip(tooltip("Scale:"));
    return group;
}

// Disabling changes no value: the design, scale and colour stay in their controls and are still
// saved while drop caps are off, so ticking the box again brings them back.
void DesignedBookSettingsForm::_sync_drop_caps_enabled(bool enabled)
{
    for (QWidget* control : std::as_const(drop_cap_controls_))
        control->setEnabled(enabled);
}

void DesignedBookSettingsForm::_sync_chapter_force_side_enabled(bool breaks_on)
{
    for (QWidget* control : std::as_const(force_side_controls_))
        control->setEnabled(breaks_on);
}

ordered_json DesignedBookSettingsForm::to_user_settings_dict() const
{
    ordered_json settings{{"Page Count", page_count_->currentText()},
                          {"Page Count Offset", page_count_offset_->value()},
                          {"Chapter Breaks", chapter_breaks_->isChecked()},
                          {"Auto Tab", auto_tab_->isChecked()},
                          {"Chapter Force Side", chapter_force_side_->currentText()},
                          {"Predictable Pagination", predictable_pagination_->isChecked()}};
    for (const auto& [key, box] : element_styles_)
        settings[key.toStdString()] = box->currentText();
    settings["Styled Box Style"] = styled_box_style_->currentText();
    settings["Page Color"] = page_color_->color();
    settings["Drop Caps Enabled"] = drop_caps_enabled_->isChecked();
    settings["Drop Caps Design"] = drop_caps_design_->currentText();
    settings["Drop Caps Scale"] = round_half_even(drop_caps_scale_->value(), 2);
    settings["Drop Caps Color"] = drop_caps_color_->color();
    return settings;
}

void DesignedBookSettingsForm::apply_settings(const ordered_json& record)
{
    if (!record.is_object())
        return;
    const auto text = [&record](const char* key) { return json_optional_string(record, key); };
    // Covers the settings for which an absent or empty text means a fixed choice. The result still
    // goes through choose(), so a non-empty name that the box does not offer leaves the box alone
    // instead of selecting the fallback.
    const auto non_empty = [&](const char* key, const QString& fallback) {
        const std::optional<QString> value = text(key);
        return value && !value->isEmpty() ? *value : fallback;
    };
    if (const std::optional<QString> count = text("Page Count"))
        choose(page_count_, *count);
    if (const std::optional<qint64> offset = json_optional_int(record, "Page Count Offset")) {
        // The spin box limits the number to its range, so a stored 250 is shown as 99.
        const QSignalBlocker block(page_count_offset_);
        page_count_offset_->setValue(int(*offset));
    }
    // json_find() tells a missing key from a stored false: a missing one skips the change, a
    // stored false unticks the box.
    if (const ordered_json* auto_tab = json_find(record, "Auto Tab"))
        tick(auto_tab_, json_truthy(*auto_tab));
    tick(chapter_breaks_, json_truthy(record, "Chapter Breaks", true));
    choose(chapter_force_side_, non_empty("Chapter Force Side", DONT_FORCE));
    tick(predictable_pagination_, json_truthy(record, "Predictable Pagination", false));
    // The byte array made by toLatin1() lives until the end of the whole statement, so the pointer
    // into it stays valid throughout the non_empty() call.
    for (const auto& [key, box] : std::as_const(element_styles_))
        choose(box, non_empty(key.toLatin1().constData(), DESIGNER_STYLE));
    choose(styled_box_style_, non_empty("Styled Box Style", DEFAULT_STYLE));
    if (const std::optional<QString> colour = text("Page Color"))
        page_color_->set_color(*colour);
    if (const ordered_json* enabled = json_find(record, "Drop Caps Enabled"))
        tick(drop_caps_enabled_, json_truthy(*enabled));
    if (const std::optional<QString> design = text("Drop Caps Design"))
        choose(drop_caps_design_, *design);
    if (const ordered_json* scale = json_find(record, "Drop Caps Scale"); scale && scale->is_number()) {
        // The box clamps to 0.5 to 5.0 and rounds to two places, so 7 becomes 5.0 and 1.234
        // becomes 1.23. Saving afterwards writes that adjusted number.
        const QSignalBlocker block(drop_caps_scale_);
        drop_caps_scale_->setValue(scale->get<double>());
    }
    if (const std::optional<QString> colour = text("Drop Caps Color"))
        drop_caps_color_->set_color(*colour);
    // The ticks above were made with signals blocked, so the rows still have the state of the
    // previous values until these two calls.
    _sync_drop_caps_enabled(drop_caps_enabled_->isChecked());
    _sync_chapter_force_side_enabled(chapter_breaks_->isChecked());
}

#include "moc_designed_book_settings_form.cpp"

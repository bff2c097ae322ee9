/*
 * Keeps a panel of typography controls and a layout's preview record in step. Filling goes from
 * the record to the controls with filling_ set, which silences the change handler; a change by the
 * user goes the other way, from the controls through shown_settings into the layout manager's
 * current layout, and repaints the canvas. The word estimate reads that stored record, not the
 * controls, paints the page off screen and takes the count its overlay left. The panel has to be
 * synced when another layout becomes current, since a write goes to the current one whatever was
 * shown last.
 */
#include "designer/sidebar_content_settings.h"

#include "designer/canvas_view.h"
#include "designer/designer_look.h"
#include "designer/draw_main_window.h"
#include "designer/layout_manager.h"
#include "designer/layout_records.h"
#include "designer/page_item.h"
#include "designer/page_tables.h"
#include "designer/sidebar_design_sections.h"
#include "model/font_tables.h"
#include "platform/prompts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFormLayout>
#include <QGraphicsScene>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Book alignments as the record stores them, in the order of the buttons.
const QList<std::pair<QString, int>> BOOK_ALIGNMENTS{{QStringLiteral("Left"), -2},
                                                     {QStringLiteral("Center"), -3},
                                                     {QStringLiteral("Right"), -4},
                                                     {QStringLiteral("Justify"), -5}};

QCheckBox* tick(const QString& label, bool on)
{
    auto* box = new QCheckBox(label);
    box->setChecked(on);
    return box;
}

// One line of the spacing grid. The name is both the label and the key in elements_ under which
// the two fields are found again.
struct ElementRow {
    QString name;
    double indent;
    double after;
};

// The rows of "Element Spacing" with the settings' indent and spacing after each.
QList<ElementRow> element_rows(const ScreenplayPreviewSettings& play)
{
    return {{QStringLiteral("Scene"), play.scene_indent, play.after_scene},
            {QStringLiteral("Action"), play.action_indent, play.after_action},
            {QStringLiteral("Character"), play.character_indent, play.after_character},
            {QStringLiteral("Parenthetical"), play.paren_indent, play.after_paren},
            {QStringLiteral("Dialogue"), play.dialogue_indent, play.after_dialogue}};
}

// A family missing from the list gives way to the fallback, and to the first row if that is
// missing too: findText answers -1, which max turns into 0. The layout keeps its own family until
// the user's next change writes the one shown.
void show_family(QComboBox& choice, const QString& family, const QString& fallback)
{
    const int row = choice.findText(family);
    choice.setCurrentIndex(row >= 0 ? row : std::max(0, choice.findText(fallback)));
}

constexpr int FONT_CHOICE_CHARACTERS = 10;

}  // namespace

ContentSettingsGroup::ContentSettingsGroup(DrawMainWindow& window, QWidget* parent)
    : QGroupBox(QStringLiteral("Content Settings"), parent), window_(window), type_choice_(new QComboBox),
      pages_(new QStackedWidget), book_font_(new QComboBox), book_size_(whole_field(8, 36, 12)),
      book_line_height_(decimal_field(1.0, 3.0, 0.1, 1, 1.5)), book_tab_width_(whole_field(1, 12, 4)),
      book_align_(new QButtonGroup(this)), book_color_button_(new QPushButton),
      estimate_button_(new QPushButton(QStringLiteral("Estimate"))), estimate_label_(new QLabel(NO_ESTIMATE)),
      screenplay_font_(new QComboBox), screenplay_size_(whole_field(10, 16, 12)),
      screenplay_line_(decimal_field(0.8, 3.0, 0.05, 2, 1.0)), numbered_(tick(QStringLiteral("Numbers"), true)),
      number_suffix_(new QLineEdit(QStringLiteral("."))), number_gap_(whole_field(0, 10, 1)),
      heading_underline_(tick(QStringLiteral("Underline"), true)), heading_bold_(tick(QStringLiteral("Scene"), true)),
      character_bold_(tick(QStringLiteral("Character"), true)), dialogue_width_(whole_field(20, 60, 35))
{
    // The font lists ask for the width of their longest family name, more than the sidebar has.
    for (QComboBox* fonts : {book_font_, screenplay_font_}) {
        fonts->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        fonts->setMinimumContentsLength(FONT_CHOICE_CHARACTERS);
    }
    auto* column = new QVBoxLayout(this);
    auto* type_row = new QFormLayout;
    // Filled before the connection below: the first item added moves the index from -1 to 0, which
    // would otherwise write into the layout while the panel is still being built.
    type_choice_->addItems({PREVIEW_MODE_CLEAR, PREVIEW_MODE_BOOK, PREVIEW_MODE_SCREENPLAY});
    type_row->addRow(QStringLiteral("Type:"), type_choice_);
    column->addLayout(type_row);
    // The pages stand in the order of the type names, since the chosen row is used directly as the
    // page index. The first type has no controls, so its page is empty.
    pages_->addWidget(new QWidget);
    pages_->addWidget(_book_page());
    pages_->addWidget(_screenplay_page());
    column->addWidget(pages_);
    connect(type_choice_, &QComboBox::currentIndexChanged, this, [this](int index) {
        _show_page(index);
        _changed();
    });
    _show_page(0);
}

// The group is as tall as the type's own controls: the pages of the other types take no room.
void ContentSettingsGroup::_show_page(int index)
{
    pages_->setCurrentIndex(index);
    for (int i = 0; i < pages_->count(); ++i) {
        // A stacked layout takes its size from the largest page but leaves out a direction in
        // which a page's policy is Ignored. The page shown needs its Preferred policy back, as it
        // was Ignored while another was in front.
        const QSizePolicy::Policy policy = i == index ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        pages_->widget(i)->setSizePolicy(policy, policy);
    }
    pages_->adjustSize();
}

void ContentSettingsGroup::changeEvent(QEvent* event)
{
    QGroupBox::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        _tint_estimate();
}

void ContentSettingsGroup::_tint_estimate()
{
    // The style sheet holds a fixed colour name, so it has to be written again after a palette
    // change.
    estimate_label_->setStyleSheet(QStringLiteral("color: %1;").arg(muted_text_colour(*this).name()));
}

QWidget* ContentSettingsGroup::_book_page()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    form->setContentsMargins(0, 0, 0, 0);
    // Adding the families selects the first one. The signals are connected at the end of the
    // method, so neither this nor the default alignment writes to the layout.
    book_font_->addItems(font_tables().BOOK_FONTS.families());
    form->addRow(QStringLiteral("Font:"), book_font_);
    form->addRow(QStringLiteral("Size (pt):"), book_size_);
    form->addRow(QStringLiteral("Line Height:"), book_line_height_);
    form->addRow(QStringLiteral("Tab Width (spaces):"), book_tab_width_);
    auto* align_row = new QGridLayout;
    for (int i = 0; i < BOOK_ALIGNMENTS.size(); ++i) {
        auto* button = new QRadioButton(BOOK_ALIGNMENTS[i].first);
        // The stored alignment doubles as the button's id, so checkedId gives the record's value
        // without a table. An id of -1 could not be used: QButtonGroup takes it as a request to
        // pick one itself.
        book_align_->addButton(button, BOOK_ALIGNMENTS[i].second);
        // Two to a row: indexes 0 to 3 land in cells (0,0), (0,1), (1,0) and (1,1).
        align_row->addWidget(button, i / 2, i % 2);
    }
    // Left to start with. The group is exclusive, so from here on one button stays checked and
    // checkedId has a real alignment to give.
    book_align_->button(-2)->setChecked(true);
    form->addRow(QStringLiteral("Alignment:"), align_row);
    book_color_button_->setFixedSize(30, 20);
    // Called for the button's style; the member is merely assigned to itself.
    _show_book_color(book_color_);
    form->addRow(QStringLiteral("Color:"), book_color_button_);
    auto* estimate_row = new QHBoxLayout;
    _tint_estimate();
    estimate_label_->setWordWrap(true);
    estimate_row->addWidget(estimate_button_);
    estimate_row->addWidget(estimate_label_, 1);
    form->addRow(estimate_row);

    connect(book_font_, &QComboBox::currentIndexChanged, this, &ContentSettingsGroup::_changed);
    connect(book_size_, &QSpinBox::valueChanged, this, &ContentSettingsGroup::_changed);
    connect(book_line_height_, &QDoubleSpinBox::valueChanged, this, &ContentSettingsGroup::_changed);
    connect(book_tab_width_, &QSpinBox::valueChanged, this, &ContentSettingsGroup::_changed);
    // Going from one alignment to another toggles two buttons, one off and one on. Reacting to the
    // one switched on writes the record once.
    connect(book_align_, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            _changed();
    });
    connect(book_color_button_, &QPushButton::clicked, this, [this] {
        // Without a chosen colour both the member and the layout stay as they are. The name has
        // the form "#rrggbb", so an alpha value is not kept. The button's style sends no change
        // signal of its own, hence the direct call of _changed.
        if (const std::optional<QColor> chosen = prompts().color(this, QStringLiteral("Color"), Qt::black)) {
            _show_book_color(chosen->name());
            _changed();
        }
    });
    connect(estimate_button_, &QPushButton::clicked, this, &ContentSettingsGroup::estimate_words_per_page);
    return page;
}

QWidget* ContentSettingsGroup::_screenplay_page()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    form->setContentsMargins(0, 0, 0, 0);
    screenplay_font_->addItems(font_tables().SCREENPLAY_FONTS.families());
    form->addRow(QStringLiteral("Font:"), screenplay_font_);
    form->addRow(QStringLiteral("Font Size:"), screenplay_size_);
    form->addRow(QStringLiteral("Line H:"), screenplay_line_);

    auto* scene_row = new QHBoxLayout;
    // The record's suffix is also cut to one character where it is shown and where it is read
    // back.
    number_suffix_->setMaxLength(1);
    number_suffix_->setFixedWidth(28);
    number_suffix_->setToolTip(QStringLiteral(
        "Character placed immediately after the scene number. Defaults to '.' (giving '1. INT. KITCHEN'). "
        "Leave empty for no separator. Use any single character — '-', ':', or even a space."));
    number_gap_->setToolTip(QStringLiteral(
        "Number of character widths between the scene number (with its suffix) and the heading text. 0 = no "
        "gap, 1 = single space (default), higher = wider gap."));
    scene_row->addWidget(new QLabel(QStringLiteral("Suffix:")));
    scene_row->addWidget(number_suffix_);
    scene_row->addWidget(new QLabel(QStringLiteral("Gap:")));
    scene_row->addWidget(number_gap_);
    scene_row->addStretch();
    form->addRow(QStringLiteral("Scene:"), numbered_);
    form->addRow(scene_row);
    form->addRow(QStringLiteral("Heading:"), heading_underline_);
    auto* bold_row = new QHBoxLayout;
    bold_row->addWidget(heading_bold_);
    bold_row->addWidget(character_bold_);
    form->addRow(QStringLiteral("Bold Font:"), bold_row);

    auto* spacing = new QGroupBox(QStringLiteral("Element Spacing"));
    auto* grid = new QGridLayout(spacing);
    grid->addWidget(new QLabel(QStringLiteral("Indent:")), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Spacing:")), 0, 2);
    int line = 1;
    // The default settings supply the starting values. The fields are kept by row name because
    // both the sync and shown_settings look them up by these same strings.
    for (const auto& [name, indent, after] : element_rows(ScreenplayPreviewSettings{})) {
        QSpinBox* indent_field = whole_field(0, 80, int(indent));
        QDoubleSpinBox* after_field = decimal_field(0.0, 6.0, 0.25, 2, after);
        elements_.insert(name, {indent_field, after_field});
        grid->addWidget(new QLabel(name), line, 0);
        grid->addWidget(indent_field, line, 1);
        grid->addWidget(after_field, line, 2);
        connect(indent_field, &QSpinBox::valueChanged, this, &ContentSettingsGroup::_changed);
        connect(after_field, &QDoubleSpinBox::valueChanged, this, &ContentSettingsGroup::_changed);
        ++line;
    }
    grid->addWidget(new QLabel(QStringLiteral("Dialogue Width")), line, 0);
    grid->addWidget(dialogue_width_, line, 1);
    form->addRow(spacing);

    connect(screenplay_font_, &QComboBox::currentIndexChanged, this, &ContentSettingsGroup::_changed);
    connect(screenplay_size_, &QSpinBox::valueChanged, this, &ContentSettingsGroup::_changed);
    connect(screenplay_line_, &QDoubleSpinBox::valueChanged, this, &ContentSettingsGroup::_changed);
    connect(number_gap_, &QSpinBox::valueChanged, this, &ContentSettingsGroup::_changed);
    // textEdited comes from typing and not from setText, whereas the valueChanged and toggled
    // signals here also follow a change made by code and depend on filling_ to be ignored.
    connect(number_suffix_, &QLineEdit::textEdited, this, &ContentSettingsGroup::_changed);
    connect(dialogue_width_, &QSpinBox::valueChanged, this, &ContentSettingsGroup::_changed);
    for (QCheckBox* box : {numbered_, heading_underline_, heading_bold_, character_bold_})
        connect(box, &QCheckBox::toggled, this, &ContentSettingsGroup::_changed);
    return page;
}

void ContentSettingsGroup::_show_book_color(const QString& color)
{
    // The member is what shown_settings reads; the button only displays the colour.
    book_color_ = color;
    book_color_button_->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid #888;").arg(color));
}

void ContentSettingsGroup::sync_preview_ui_to_layout(const LayoutRecord* layout)
{
    // A missing layout and a layout without a record are treated alike: an empty object is parsed,
    // which yields the defaults.
    const PagePreviewSettings settings = PagePreviewSettings::from_dict(
        layout && layout->preview_settings ? *layout->preview_settings : ordered_json::object());
    const PagePreviewSettings defaults = PagePreviewSettings::from_dict(ordered_json::object());
    // The setters below send the same signals as the user's own changes. Without the flag the
    // first of them would write a half-filled record into the current layout, which need not be
    // the one passed in. No return may come between here and the reset at the end.
    filling_ = true;
    // A mode that is not in the list shows as the first type.
    const int type = std::max(0, type_choice_->findText(settings.mode));
    type_choice_->setCurrentIndex(type);
    // Called directly as well, because the index signal is not sent when the type stays the same.
    _show_page(type);

    const BookPreviewSettings& book = settings.book;
    show_family(*book_font_, book.font, font_tables().BOOK_FONTS.families().value(0));
    // The record may hold a fraction but the field is whole: 11.5 shows as 12. The layout keeps
    // 11.5 until the user changes some control, which then writes 12. A size beyond the field's
    // range is likewise held to its limit.
    book_size_->setValue(qRound(book.size));
    book_line_height_->setValue(book.line_height);
    book_tab_width_->setValue(book.tab_spaces);
    // An alignment without a button, such as one from a record with another number, shows as Left.
    if (QAbstractButton* align = book_align_->button(book.align))
        align->setChecked(true);
    else
        book_align_->button(-2)->setChecked(true);
    _show_book_color(book.color);

    const ScreenplayPreviewSettings& play = settings.screenplay;
    show_family(*screenplay_font_, play.font, defaults.screenplay.font);
    screenplay_size_->setValue(qRound(play.size));
    screenplay_line_->setValue(play.line_spacing);
    numbered_->setChecked(play.numbered);
    number_suffix_->setText(play.number_suffix.left(1));
    number_gap_->setValue(play.number_gap);
    heading_underline_->setChecked(play.heading_underline);
    heading_bold_->setChecked(play.heading_bold);
    character_bold_->setChecked(play.character_bold);
    // The names come from the same function that built the grid, so each lookup finds its pair of
    // fields.
    for (const auto& [name, indent, after] : element_rows(play)) {
        elements_.value(name).first->setValue(qRound(indent));
        elements_.value(name).second->setValue(after);
    }
    dialogue_width_->setValue(qRound(play.dialogue_width));
    // Carried through the panel so that the next write puts it back into the record.
    screenplay_color_ = play.text_color;
    filling_ = false;
}

// Fills the book and the screenplay part alike, whichever type is chosen, from a fresh record;
// nothing of the layout's old record is merged in.
PagePreviewSettings ContentSettingsGroup::shown_settings() const
{
    PagePreviewSettings settings;
    settings.mode = type_choice_->currentText();
    BookPreviewSettings& book = settings.book;
    book.font = book_font_->currentText();
    book.size = book_size_->value();
    book.line_height = book_line_height_->value();
    book.tab_spaces = book_tab_width_->value();
    book.align = book_align_->checkedId();
    book.color = book_color_;

    ScreenplayPreviewSettings& play = settings.screenplay;
    play.font = screenplay_font_->currentText();
    play.size = screenplay_size_->value();
    play.line_spacing = screenplay_line_->value();
    play.numbered = numbered_->isChecked();
    play.number_suffix = number_suffix_->text().left(1);
    play.number_gap = number_gap_->value();
    play.heading_underline = heading_underline_->isChecked();
    play.heading_bold = heading_bold_->isChecked();
    play.character_bold = character_bold_->isChecked();
    // The row name must match one in element_rows exactly. An unknown name would yield a pair of
    // null pointers, and the call on it would crash.
    const auto indent = [this](const char* row) {
        return double(elements_.value(QString::fromLatin1(row)).first->value());
    };
    const auto after = [this](const char* row) { return elements_.value(QString::fromLatin1(row)).second->value(); };
    play.scene_indent = indent("Scene");
    play.action_indent = indent("Action");
    play.character_indent = indent("Character");
    play.paren_indent = indent("Parenthetical");
    play.dialogue_indent = indent("Dialogue");
    play.after_scene = after("Scene");
    play.after_action = after("Action");
    play.after_character = after("Character");
    play.after_paren = after("Parenthetical");
    play.after_dialogue = after("Dialogue");
    play.dialogue_width = dialogue_width_->value();
    // No control shows this margin and the sync does not read it, so each write stores 6.0.
    play.transition_right_margin = 6.0;
    play.text_color = screenplay_color_;
    return settings;
}

void ContentSettingsGroup::_changed()
{
    if (!filling_)
        save_preview_settings_to_layout();
}

void ContentSettingsGroup::save_preview_settings_to_layout()
{
    LayoutRecord* layout = window_.layout_manager->current_layout();
    if (!layout)
        return;
    // Replaces the record as a whole; without a current layout the controls keep their values and
    // nothing is stored.
    layout->preview_settings = shown_settings().to_dict();
    window_.scene->update();
    window_.canvas->viewport()->update();
}

PageItem* ContentSettingsGroup::_page_to_count(const LayoutRecord& layout) const
{
    const QList<QGraphicsItem*> selected = window_.scene->selectedItems();
    // A selected body page is taken even if the layout does not refer to it. With several selected
    // the choice is open, as Qt returns the selection in no particular order.
    for (QGraphicsItem* item : selected)
        if (auto* page = dynamic_cast<PageItem*>(item); page && BODY_PAGE_TYPES.contains(page->page_type))
            return page;
    // Here the layout's reference does count. In ascending order the page lowest in the stack
    // comes first.
    for (QGraphicsItem* item : window_.scene->items(Qt::AscendingOrder))
        if (auto* page = dynamic_cast<PageItem*>(item);
            page && BODY_PAGE_TYPES.contains(page->page_type) && layout.references(page->name))
            return page;
    return nullptr;
}

void ContentSettingsGroup::estimate_words_per_page()
{
    const LayoutRecord* layout = window_.layout_manager->current_layout();
    // The mode comes from the stored record, so a layout without one does not count as Book. A
    // true result also proves the layout pointer non-null, on which the dereference further down
    // relies.
    const bool book = layout && layout->preview_settings
                      && PagePreviewSettings::from_dict(*layout->preview_settings).mode == PREVIEW_MODE_BOOK;
    if (!book) {
        estimate_label_->setText(NO_ESTIMATE + QStringLiteral(" (switch to Book mode)"));
        return;
    }
    PageItem* page = _page_to_count(*layout);
    if (!page) {
        estimate_label_->setText(NO_ESTIMATE + QStringLiteral(" (no Main Content / Paratext page)"));
        return;
    }
    // Painted now, off screen, so that the count is the one of the present settings.
    if (PageContentOverlay* overlay = page->content_overlay(); overlay && overlay->isVisible()) {
        const QRectF area = page->sceneBoundingRect();
        // An image without pixels cannot be painted on: a page of 0.4 by 0.4 units rounds to 0 by
        // 0 and is raised to 1 by 1.
        QImage canvas(area.size().toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&canvas);
        // Source and target have the same size, so the text is drawn at one pixel per scene unit.
        // The picture itself is dropped; the painting matters for the count it leaves in the
        // overlay.
        window_.scene->render(&painter, QRectF(QPointF(), area.size()), area);
    }
    // A hidden overlay was not painted above, so its count is the one from its last painting. A
    // count of 0, also used without an overlay, leads to the message instead of a number.
    const int words = page->content_overlay() ? page->content_overlay()->last_rendered_word_count() : 0;
    estimate_label_->setText(words > 0 ? ESTIMATE_PREFIX + QString::number(words)
                                       : NO_ESTIMATE + QStringLiteral(" (preview not rendered)"));
}

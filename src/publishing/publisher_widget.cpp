/*
 * Runs the Publisher tab: a mode bar over two pages, the preview beside its settings column and
 * the style editor. Choosing a content type stores the shown panel's fields in stash_, brings out
 * the panel kept for the new type, fills it from the stash and renders the preview. Covers and the
 * two Quick Publish colours live in members of their own, which are written over the stash
 * whenever it is brought up to date. A changed setting starts a short timer that ends in
 * refresh_preview, while the Designed Book redraws its summary at once. The shell is built in the
 * constructor and the rest in stages that must run in order, since later ones use controls made by
 * earlier ones.
 */
#include "publishing/publisher_widget.h"

#include "model/paper_sizes.h"
#include "model/project.h"
#include "platform/guarded.h"
#include "publishing/color_swatch_button.h"
#include "publishing/cover_picker.h"
#include "publishing/designed_book_mode.h"
#include "publishing/embedded_styles_editor.h"
#include "publishing/mode_panel.h"
#include "publishing/paged_preview.h"
#include "publishing/panel_layout.h"
#include "publishing/publish_progress.h"
#include "publishing/publisher_log.h"
#include "publishing/publisher_preview_pane.h"
#include "publishing/publisher_settings.h"
#include "publishing/publish_snapshot.h"
#include "publishing/publisher_window.h"
#include "publishing/quick_publish_panel.h"
#include "publishing/screenplay_panel.h"
#include "publishing/styled_book_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// These texts are keys of the project's saved record as well as of stash_ and covers_, and are
// compared with a panel's mode_key(). Changing one would leave the choices saved under the old key
// unread.
const char* const EBOOK = "ebook";
const char* const STYLED = "styled_book";
const char* const SCRIPT = "screenplay";
const char* const DESIGNED = "designed_book";
const QStringList STASHED_MODES{EBOOK, STYLED, SCRIPT, DESIGNED};
// The modes whose cover the tab keeps.
const QStringList COVERED_MODES{EBOOK, STYLED, SCRIPT};

constexpr int PREVIEW_START_WIDTH = 900;
// Must equal the number of cases in build_next_stage: it decides when that method reports that
// nothing is left.
constexpr int BUILD_STAGES = 4;
constexpr int MARGIN_FIELD_WIDTH = 40;

// Paper labels as the paper box offers them. A label missing from PAPER_SIZES would be rendered as
// that list's first paper.
const QStringList SCREENPLAY_PAPERS{QStringLiteral("A4"), QStringLiteral("Letter (US)")};

// The record's object under the key; none when missing or not an object.
const ordered_json* mode_record(const ordered_json& record, const char* key)
{
    const ordered_json* value = json_find(record, key);
    return value && value->is_object() ? value : nullptr;
}

// The range is the one PageSetup::from_dict clamps margins to, so a margin set here reads back
// unchanged.
QSpinBox* margin_field(const char* name, int value)
{
    auto* field = number_box(0, 100, value);
    field->setObjectName(QString::fromLatin1(name));
    field->setButtonSymbols(QAbstractSpinBox::NoButtons);
    field->setFixedWidth(MARGIN_FIELD_WIDTH);
    field->setAlignment(Qt::AlignCenter);
    return field;
}

QPushButton* named_button(const QString& text, const char* name)
{
    auto* button = new QPushButton(text);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

QString designed_book_unavailable()
{
    return QObject::tr("Designed Book publishing is not available in this version.");
}

// Without the pipeline's own panel (a Publisher made without the application) the mode keeps a
// project's stored choices and shows that it is unavailable.
ModePanel* new_designed_book_panel()
{
    auto* panel = new ModePanel(DESIGNED);
    auto* layout = panel_column(panel);
    layout->addWidget(panel_heading(QObject::tr("Designed Book")));
    auto* note = new QLabel(designed_book_unavailable());
    note->setWordWrap(true);
    note->setEnabled(false);
    layout->addWidget(note);
    return panel;
}

}  // namespace

// The stash is emptied first so that every mode has an object to merge into, and the shell comes
// before the paged preview, which takes the pane and the navigation by reference. With
// StagedBuildMode::Whole all stages run here; otherwise the owner calls build_next_stage until it
// returns false, and until the first stage has run there is no content box, so content_type() must
// not be called.
PublisherWidget::PublisherWidget(PublisherWindow& window, QWidget* parent, StagedBuildMode build)
    : QWidget(parent), window_(window), pdf_render_(html_to_pdf)
{
    forget_stashed_panels();
    preview_timer_.set_single_shot(true);
    preview_timer_.set_interval(PREVIEW_DEBOUNCE_MS);
    connect(&preview_timer_, &ClockTimer::timeout, this, &PublisherWidget::refresh_preview);
    _build_shell();
    paged_preview_ = new PagedPreview(*preview_, *navigation_, [this] { return _preview_job(); }, this);
    if (build == StagedBuildMode::Whole)
        while (build_next_stage()) {
        }
}

// Returns whether a stage is left to build: the four calls give true, true, true, false, and a
// further call does nothing and gives false. The first stage makes the content box, the paper box
// and the buttons that the second and third read and set.
bool PublisherWidget::build_next_stage()
{
    switch (stages_built_) {
    case 0:
        settings_scroll_->setWidget(_build_settings_panel());
        settings_column_->layout()->addWidget(_build_publish_rows());
        break;
    case 1:
        // The starting panel is made in a turn of its own: made and shown in one, it held the
        // window for over 50 ms.
        _kept_mode_panel(content_type());
        break;
    case 2:
        _show_starting_settings();
        break;
    // Uses the minimum width that _fit_settings_width set while the starting panel was shown in
    // the stage before.
    case 3:
        // The settings start at their natural width; the preview takes the rest as the window grows.
        splitter_->setSizes({PREVIEW_START_WIDTH, settings_scroll_->minimumWidth()});
        break;
    default:
        return false;
    }
    ++stages_built_;
    return stages_built_ < BUILD_STAGES;
}

// Stored settings show their own panel on the way. Without them the handler is called directly,
// because the content box already holds its starting type and choosing that again would send no
// signal.
void PublisherWidget::_show_starting_settings()
{
    if (!load_settings_from_project())
        on_content_type_changed(content_type());
}

PublisherWidget::~PublisherWidget() = default;

// The word budget takes effect when _preview_job next copies it into a request.
void PublisherWidget::apply_preview_limits(const PreviewLimits& limits)
{
    paged_preview_->set_max_pages(limits.max_pages);
    preview_word_budget_ = limits.word_budget;
}

ModePanel* PublisherWidget::mode_panel() const { return panel_; }

// ---- Layout ----

void PublisherWidget::_build_shell()
{
    // Leaves two gaps to be filled later: the settings scroll area, which gets its panel in the
    // first stage, and the styles page, which shows a placeholder until attach_styles_editor.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    // Before the mode bar, whose zoom box drives it.
    preview_ = new PreviewPane;
    layout->addWidget(_build_mode_bar());

    pages_ = new QStackedWidget;
    preview_page_ = new QWidget;
    auto* preview_layout = new QHBoxLayout(preview_page_);
    preview_layout->setContentsMargins(0, 0, 0, 0);
    splitter_ = new QSplitter(Qt::Horizontal);
    splitter_->setChildrenCollapsible(false);
    splitter_->addWidget(preview_);
    settings_scroll_ = new QScrollArea;
    settings_scroll_->setObjectName(QStringLiteral("publisher_settings_scroll"));
    // With no horizontal bar, a column narrower than its panel would cut the panel off;
    // _fit_settings_width therefore sets a minimum width.
    settings_scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    settings_scroll_->setWidgetResizable(true);
    settings_column_ = new QWidget;
    auto* column = new QVBoxLayout(settings_column_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(settings_scroll_, 1);
    splitter_->addWidget(settings_column_);
    // With stretch 1 against 0, width gained by the window goes to the preview and the settings
    // keep theirs.
    splitter_->setStretchFactor(0, 1);
    splitter_->setStretchFactor(1, 0);
    preview_layout->addWidget(splitter_);
    pages_->addWidget(preview_page_);

    styles_page_ = new QWidget;
    auto* styles_layout = new QVBoxLayout(styles_page_);
    styles_layout->setContentsMargins(0, 0, 0, 0);
    styles_placeholder_ = new QLabel(tr("Loading style editor…"));
    styles_placeholder_->setAlignment(Qt::AlignCenter);
    styles_placeholder_->setStyleSheet(QStringLiteral("color: grey;"));
    styles_layout->addWidget(styles_placeholder_);
    pages_->addWidget(styles_page_);
    layout->addWidget(pages_, 1);
}

// A click on a checkable button flips it, so clicking the mode already shown would leave neither
// button checked; set_mode sets both states itself each time. The buttons are joined by clicked
// and not toggled, so that setChecked in set_mode does not call it again.
QWidget* PublisherWidget::_build_mode_bar()
{
    auto* bar = new QWidget;
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    preview_button_ = named_button(tr("Preview"), "preview_mode_button");
    preview_button_->setCheckable(true);
    preview_button_->setChecked(true);
    connect(preview_button_, &QPushButton::clicked, this, [this] { set_mode(QStringLiteral("preview")); });
    styles_button_ = named_button(tr("Style Editor"), "styles_mode_button");
    styles_button_->setCheckable(true);
    connect(styles_button_, &QPushButton::clicked, this, [this] { set_mode(QStringLiteral("styles")); });
    layout->addWidget(preview_button_);
    layout->addWidget(styles_button_);
    navigation_ = new PageNavigation(*preview_);
    layout->addWidget(navigation_);
    layout->addStretch(1);
    return bar;
}

QWidget* PublisherWidget::_build_settings_panel()
{
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("publisher_settings_panel"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);

    // The starting type is set before the signals are connected, so building the box starts no
    // switch of panels.
    content_box_ = choice_box(CONTENT_TYPES, QUICK_PUBLISH);
    content_box_->setObjectName(QStringLiteral("content_type_box"));
    _offer_designed_book();
    // activated is sent when the writer picks an entry, currentTextChanged also when code sets
    // one. Setting the type from code therefore switches the panel without this connection marking
    // the project as changed.
    connect(content_box_, &QComboBox::activated, this, [this] { window_.mark_project_changed(); });
    connect(content_box_, &QComboBox::currentTextChanged, this, &PublisherWidget::on_content_type_changed);
    layout->addLayout(labelled_row(tr("Content:"), {content_box_}));
    layout->addWidget(_build_page_rows());
    layout->addWidget(panel_line());

    // Empty for now: _kept_mode_panel adds each panel here when it is first needed, and all but
    // the chosen one stay hidden.
    mode_area_ = new QVBoxLayout;
    mode_area_->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(mode_area_);
    layout->addWidget(panel_line());

    live_preview_ = new QCheckBox(tr("Live Preview"));
    live_preview_->setObjectName(QStringLiteral("live_preview_check"));
    live_preview_->setChecked(true);
    live_preview_->setToolTip(tr("When on, the preview updates automatically as you change settings.\n"
                                 "Turn off for large books to avoid lag; click 'Update Preview' manually."));
    // The box is itself a saved setting, so toggling it marks the project. Turning it on also
    // starts the timer for a fresh preview; turning it off starts nothing.
    connect(live_preview_, &QCheckBox::toggled, this, &PublisherWidget::_on_setting_changed);
    layout->addWidget(live_preview_);
    update_button_ = named_button(tr("Update Preview"), "update_preview_button");
    // Goes straight to the render, past both the timer and the Live Preview box, so it works while
    // that box is off.
    connect(update_button_, &QPushButton::clicked, this, &PublisherWidget::refresh_preview);
    layout->addWidget(update_button_);
    layout->addStretch(1);
    return panel;
}

QWidget* PublisherWidget::_build_page_rows()
{
    auto* rows = new QWidget;
    auto* layout = panel_column(rows);
    // The fields start from PageSetup's own member values (20, 20, 25 and 25 mm), so the tab and
    // the reader of the record share one set of defaults.
    const PageSetup defaults;

    paper_row_ = new QWidget;
    // Left empty, as the papers depend on the content type: _refill_paper_box fills it.
    paper_box_ = new QComboBox;
    paper_box_->setObjectName(QStringLiteral("paper_box"));
    connect(paper_box_, &QComboBox::currentTextChanged, this, &PublisherWidget::_on_setting_changed);
    auto* paper_layout = labelled_row(tr("Paper:"), {paper_box_});
    paper_layout->setContentsMargins(0, 0, 0, 0);
    paper_row_->setLayout(paper_layout);
    layout->addWidget(paper_row_);

    margins_row_ = new QWidget;
    margin_top_ = margin_field("margin_top", defaults.margin_top);
    margin_bottom_ = margin_field("margin_bottom", defaults.margin_bottom);
    margin_left_ = margin_field("margin_left", defaults.margin_left);
    margin_right_ = margin_field("margin_right", defaults.margin_right);
    auto* margins = new QHBoxLayout(margins_row_);
    margins->setContentsMargins(0, 0, 0, 0);
    margins->setSpacing(4);
    margins->addWidget(new QLabel(tr("Margins (mm):")));
    const std::pair<QString, QSpinBox*> fields[] = {
        {tr("T"), margin_top_}, {tr("B"), margin_bottom_}, {tr("L"), margin_left_}, {tr("R"), margin_right_}};
    for (const auto& [label, field] : fields) {
        margins->addWidget(new QLabel(label));
        margins->addWidget(field);
        connect(field, &QSpinBox::valueChanged, this, &PublisherWidget::_on_setting_changed);
    }
    margins->addStretch(1);
    layout->addWidget(margins_row_);
    return rows;
}

QWidget* PublisherWidget::_build_publish_rows()
{
    auto* rows = new QWidget;
    auto* layout = panel_column(rows);
    // Below the scrolling settings, in line with them.
    layout->setContentsMargins(8, 6, 8, 8);
    render_section_button_ = named_button(tr("Render Active Section"), "render_section_button");
    publish_button_ = named_button(tr("Publish PDF"), "publish_button");
    // Has no text yet because its job depends on the content type; _set_buttons_for names it or
    // hides it.
    second_button_ = named_button(QString(), "second_publish_button");
    // The mode is looked up at the click, not when connecting, since set_designed_book_mode may be
    // called after these rows are built.
    connect(render_section_button_, &QPushButton::clicked, this, [this] {
        if (designed_book_mode_)
            designed_book_mode_->render_active_section();
    });
    connect(publish_button_, &QPushButton::clicked, this, [this] {
        if (content_type() != DESIGNED_BOOK)
            publish_pdf();
        else if (designed_book_mode_)
            designed_book_mode_->publish_book();
    });
    // The second branch means Quick Publish, as the button is hidden for Styled Book and Designed
    // Book.
    connect(second_button_, &QPushButton::clicked, this, [this] {
        if (content_type() == SCREENPLAY)
            publish_fountain();
        else
            publish_docx();
    });
    for (QPushButton* button : {render_section_button_, publish_button_, second_button_})
        layout->addWidget(button);
    progress_ = new PublishProgress;
    layout->addWidget(progress_);
    return rows;
}

// Room for the vertical scroll bar is added whether or not it shows, so its appearing takes
// nothing from the panel: a panel 300 wide with a bar of 16 gives 320. The scroll area must have
// its panel by now, which the first stage sees to.
void PublisherWidget::_fit_settings_width()
{
    const int bar = settings_scroll_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    settings_scroll_->setMinimumWidth(settings_scroll_->widget()->sizeHint().width() + bar + 4);
}

// ---- Pages ----

void PublisherWidget::set_mode(const QString& mode)
{
    // A mode other than "preview" or "styles" changes nothing.
    if (mode == QLatin1String("preview")) {
        pages_->setCurrentWidget(preview_page_);
        preview_button_->setChecked(true);
        styles_button_->setChecked(false);
        navigation_->setVisible(content_type() != DESIGNED_BOOK);
        // Has to follow the change of page, as it asks current_mode(), which goes by the page on
        // show. The outliner is put back last, after the writer's panel is in place.
        _apply_right_sidebar();
        _restore_outliner_after_styles();
    } else if (mode == QLatin1String("styles")) {
        navigation_->setVisible(false);
        _capture_and_hide_outliner();
        // Launched once: while an editor widget is attached, coming back to this page only shows
        // it again. If none arrives, the page still opens, with its placeholder.
        if (!styles_editor_widget_)
            guarded(lcPublisher(), "Launching the Styles Editor failed:", [this] { window_.launch_styles_editor(); });
        pages_->setCurrentWidget(styles_page_);
        preview_button_->setChecked(false);
        styles_button_->setChecked(true);
        _apply_right_sidebar();
    }
}

// Derived from the page on show, so there is no separate mode flag to keep in step with the stack.
QString PublisherWidget::current_mode() const
{
    return pages_->currentWidget() == styles_page_ ? QStringLiteral("styles") : QStringLiteral("preview");
}

// Takes the editor's widget into the styles page, in place of the placeholder or of an earlier
// editor's widget. Attaching the editor that is already in place does nothing.
void PublisherWidget::attach_styles_editor(EmbeddedStylesEditor* editor)
{
    if (!editor || (editor == styles_editor_ && styles_editor_widget_))
        return;
    QWidget* widget = editor->editor_widget();
    // Losing its parent, the old widget is no longer deleted along with the page and would count
    // as a window of its own, so it is hidden first.
    if (styles_editor_widget_ && styles_editor_widget_ != widget) {
        styles_editor_widget_->hide();
        styles_editor_widget_->setParent(nullptr);
    }
    styles_placeholder_->hide();
    widget->setParent(styles_page_, Qt::Widget);
    styles_page_->layout()->addWidget(widget);
    widget->show();
    styles_editor_ = editor;
    styles_editor_widget_ = widget;
    // The sidebar may have been switched while no editor was there to be told, so the new one gets
    // the current state.
    _apply_right_sidebar();
}

// Filled by position in the order top, right, bottom, left, which is not the order of the fields
// on screen or of the saved keys.
PageMarginsMm PublisherWidget::page_margins_mm() const
{
    return {margin_top_->value(), margin_right_->value(), margin_bottom_->value(), margin_left_->value()};
}

// One choice serves both pages. It is applied to the page on show, and the other picks it up when
// set_mode turns to it.
void PublisherWidget::set_right_sidebar_visible(bool visible)
{
    right_sidebar_visible_ = visible;
    _apply_right_sidebar();
}

void PublisherWidget::_apply_right_sidebar()
{
    if (current_mode() == QLatin1String("preview"))
        settings_column_->setVisible(right_sidebar_visible_);
    else if (styles_editor_widget_)
        styles_editor_->set_settings_panel_visible(right_sidebar_visible_);
}

// Does nothing when the window has no outliner toggle. The toggle is read before it is switched
// off, since afterwards it would tell this method's state and not the writer's.
void PublisherWidget::_capture_and_hide_outliner()
{
    if (!window_.has_outliner_toggle())
        return;
    // Only the first flip remembers: the writer's own choice survives going back and forth.
    if (!outliner_captured_) {
        outliner_captured_ = true;
        captured_outliner_shown_ = window_.outliner_toggle_checked();
    }
    window_.set_outliner_toggle_checked(false);
}

// Clearing the flag lets the next visit to the styles page remember the state anew. An outliner
// that was shown is hidden on the way in and shown again here; one that was already hidden stays
// hidden.
void PublisherWidget::_restore_outliner_after_styles()
{
    if (!outliner_captured_ || !window_.has_outliner_toggle())
        return;
    outliner_captured_ = false;
    window_.set_outliner_toggle_checked(captured_outliner_shown_);
}

// ---- Content types ----

QString PublisherWidget::content_type() const { return content_box_->currentText(); }

// Works through the box's signal, so choosing the type already shown sends none and rebuilds
// nothing.
void PublisherWidget::choose_content_type(const QString& content_type) { content_box_->setCurrentText(content_type); }

// The stash comes first because panel_ still points to the old type's panel here;
// _show_content_type moves it on. A text outside CONTENT_TYPES is ignored.
void PublisherWidget::on_content_type_changed(const QString& text)
{
    if (!CONTENT_TYPES.contains(text))
        return;
    guarded(lcPublisher(), "Stashing the publisher panel failed:", [this] { _stash_current_panel_settings(); });
    _show_content_type(text);
}

// Does the work of on_content_type_changed by hand. The box's signal is blocked because its
// handler would switch the panel without knowing `paper_label`, and this method would then do it
// all a second time.
void PublisherWidget::_switch_content_type_quietly(const QString& content_type, const QString& paper_label)
{
    {
        const QSignalBlocker block(content_box_);
        content_box_->setCurrentText(content_type);
    }
    guarded(lcPublisher(), "Stashing the publisher panel failed:", [this] { _stash_current_panel_settings(); });
    _show_content_type(content_type, paper_label);
}

// The caller must have stashed the old panel or merged newer values already, as this overwrites
// the fields from the stash. The paper box comes first because the placeholder takes its size from
// it, and the width is fitted after the panels have changed places, since hidden ones do not count
// in the size hint. The closing refresh renders even with Live Preview off.
void PublisherWidget::_show_content_type(const QString& content_type, const QString& paper_label)
{
    _refill_paper_box(content_type, paper_label);
    const bool designed = content_type == DESIGNED_BOOK;
    if (!designed)
        preview_->show_placeholder_page(paper_box_->currentText(), tr("Rendering preview…"));
    _show_mode_panel(content_type);
    for (QWidget* part : std::initializer_list<QWidget*>{paper_row_, margins_row_, live_preview_, update_button_})
        part->setVisible(!designed);
    navigation_->setVisible(!designed && current_mode() == QLatin1String("preview"));
    _set_buttons_for(content_type);
    _reset_preview_state();
    _fit_settings_width();
    refresh_preview();
}

// An empty `paper_label` means the paper now chosen, which is read before the box is cleared. A
// paper the new type does not offer becomes A4, and going back to the earlier type does not bring
// the old one back.
void PublisherWidget::_refill_paper_box(const QString& content_type, const QString& paper_label)
{
    const QString current = paper_label.isEmpty() ? paper_box_->currentText() : paper_label;
    QStringList labels;
    if (content_type == SCREENPLAY) {
        labels = SCREENPLAY_PAPERS;
    } else {
        for (const PaperSize& paper : PAPER_SIZES)
            labels.append(paper.label);
    }
    // Clearing and filling the box would otherwise report changes of paper, each marking the
    // project and asking for a preview.
    const QSignalBlocker block(paper_box_);
    paper_box_->clear();
    paper_box_->addItems(labels);
    paper_box_->setCurrentText(labels.contains(current) ? current : QStringLiteral("A4"));
}

// The old panel is hidden before _kept_mode_panel is called, as that call may delete it. The
// fields are then written from the stash each time, so a kept panel does not show what it held
// when it was last hidden.
void PublisherWidget::_show_mode_panel(const QString& content_type)
{
    if (panel_)
        panel_->hide();
    panel_ = &_kept_mode_panel(content_type);
    panel_->show();
    _restore_panel_from_stash();
}

ModePanel& PublisherWidget::_kept_mode_panel(const QString& content_type)
{
    // The labels are built into the panels' texts: new ones from the settings mean new panels.
    const QString labels = _structure_labels();
    if (labels != kept_panels_labels_) {
        // Goes through all types, not just the one asked for, as the others were built with the
        // old words too. What the writer had set in them is in the stash, from which the new
        // panels are filled.
        for (const QPointer<ModePanel>& kept : std::as_const(kept_panels_))
            delete kept.data();
        kept_panels_.clear();
        kept_panels_labels_ = labels;
    }
    QPointer<ModePanel>& kept = kept_panels_[content_type];
    if (!kept) {
        kept = _new_mode_panel(content_type);
        kept->hide();  // until it is chosen
        mode_area_->addWidget(kept);
        _connect_mode_panel(*kept);
    }
    return *kept;
}

// A type matching none of the tests gets the Quick Publish panel. It starts with the colours the
// tab keeps, not with its own defaults.
ModePanel* PublisherWidget::_new_mode_panel(const QString& content_type)
{
    const auto label = [this](const QString& level) { return window_.get_structure_label(level); };
    if (content_type == STYLED_BOOK)
        return new StyledBookPanel(label);
    if (content_type == SCREENPLAY)
        return new ScreenplayPanel;
    if (content_type == DESIGNED_BOOK)
        return designed_book_mode_ ? designed_book_mode_->new_panel() : new_designed_book_panel();
    return new QuickPublishPanel(text_color_, chapter_color_);
}

// Joins the words into one text so that a single comparison finds a change in any of them:
// renaming "Chapter" to "Part" is enough to rebuild the panels. A level whose word a panel shows
// has to be in this list, or its new name would not reach a kept panel.
QString PublisherWidget::_structure_labels() const
{
    QStringList labels;
    for (const char* level : {"Book", "Act", "Chapter", "Scene"})
        labels << window_.get_structure_label(QLatin1String(level));
    return labels.join(QLatin1Char('\n'));
}

// Called once per panel, when it is made; connecting again each time it is shown would run the
// handlers several times over. The cover is filed under the panel's own mode key, copied into the
// handler, so it does not depend on which panel is shown when the signal comes.
void PublisherWidget::_connect_mode_panel(ModePanel& panel)
{
    connect(&panel, &ModePanel::settings_changed, this, &PublisherWidget::_on_setting_changed);
    if (CoverPicker* picker = panel.cover_picker())
        connect(picker, &CoverPicker::reference_changed, this,
                [this, mode = panel.mode_key()](const QString& reference) { covers_[mode] = reference; });
    if (auto* quick = qobject_cast<QuickPublishPanel*>(&panel)) {
        connect(quick->text_swatch(), &ColorSwatchButton::color_changed, this,
                [this](const QString& color) { text_color_ = color; });
        connect(quick->heading_swatch(), &ColorSwatchButton::color_changed, this,
                [this](const QString& color) { chapter_color_ = color; });
    }
}

void PublisherWidget::_set_buttons_for(const QString& content_type)
{
    const bool designed = content_type == DESIGNED_BOOK;
    render_section_button_->setVisible(designed);
    _enable_designed_book_buttons();
    publish_button_->setText(designed ? tr("Publish Designed Book") : tr("Publish PDF"));
    publish_button_->setToolTip(
        designed
            ? tr("Publish this book as a pair of PDFs per chapter\n(Left & Right versions) into publish_directory/.")
            : QString());
    // Styled Book and Designed Book match neither branch and leave the earlier text in place,
    // which does not show because the button is hidden for them.
    if (content_type == QUICK_PUBLISH) {
        second_button_->setText(tr("Export Word Doc"));
        second_button_->setToolTip(tr("Word cannot embed the book fonts: the document is set in a standard serif "
                                      "or sans font,\nchosen by the interface font setting."));
    } else if (content_type == SCREENPLAY) {
        second_button_->setText(tr("Publish Fountain"));
        second_button_->setToolTip(QString());
    }
    second_button_->setVisible(content_type == QUICK_PUBLISH || content_type == SCREENPLAY);
}

// Stopping the timer keeps a change made just before the switch from rendering the new type a
// second time.
void PublisherWidget::_reset_preview_state()
{
    preview_timer_.stop();
    paged_preview_->reset();
    progress_->reset();
}

// ---- Stash ----

void PublisherWidget::forget_stashed_panels()
{
    // Empties the panels' stored fields alone: covers_ and the two colours are kept apart and stay
    // as they are.
    for (const QString& mode : STASHED_MODES)
        stash_[mode.toStdString()] = ordered_json::object();
}

void PublisherWidget::_stash_current_panel_settings()
{
    // update() replaces the keys the panel reads and keeps the rest, so a saved key the panel has
    // no field for is not lost: {"a": 1, "b": 2} updated with {"a": 3} gives {"a": 3, "b": 2}.
    if (panel_) {
        const QString mode = panel_->mode_key();
        const QStringList& fields = mode == EBOOK    ? _EBOOK_FIELDS
                                    : mode == STYLED ? _STYLED_BOOK_FIELDS
                                    : mode == SCRIPT ? _SCREENPLAY_FIELDS
                                                     : QStringList();
        stash_[mode.toStdString()].update(panel_->read_fields(fields));
    }
    // Only while it shows: a Designed Book panel left hidden may hold an earlier project's values.
    if (auto* designed = qobject_cast<DesignedBookModePanel*>(panel_.data()))
        stash_[DESIGNED].update(designed->settings_record());
    // Written after the panel's fields and whichever panel is shown, so the members win over
    // anything the fields said. A mode without a cover gets an empty cover_path, which is how a
    // cleared cover reaches the project.
    stash_[EBOOK]["text_color"] = text_color_;
    stash_[EBOOK]["chapter_color"] = chapter_color_;
    for (const QString& mode : COVERED_MODES)
        stash_[mode.toStdString()]["cover_path"] = covers_.value(mode);
}

void PublisherWidget::_restore_panel_from_stash()
{
    // The reverse of _stash_current_panel_settings. Cover and colours are set from their members
    // after the fields, as those are the values kept up to date by the panels' signals.
    const std::string mode = panel_->mode_key().toStdString();
    panel_->write_fields(stash_[mode]);
    // An empty stash is not applied, so a Designed Book panel with nothing stored keeps the values
    // it was made with.
    if (auto* designed = qobject_cast<DesignedBookModePanel*>(panel_.data()); designed && !stash_[mode].empty())
        guarded(lcPublisher(),
                "Failed to restore Designed Book stash:", [&] { designed->apply_settings_record(stash_[mode]); });
    if (CoverPicker* picker = panel_->cover_picker())
        picker->set_reference(covers_.value(panel_->mode_key()));
    if (auto* quick = qobject_cast<QuickPublishPanel*>(panel_)) {
        quick->text_swatch()->set_color(text_color_);
        quick->heading_swatch()->set_color(chapter_color_);
    }
}

// ---- Settings record ----

ordered_json PublisherWidget::collect_settings_dict()
{
    // The shown panel's edits reach the stash at this point, so the record holds them even if the
    // writer has not changed the type since. This is also why collecting settings changes the
    // widget.
    guarded(lcPublisher(), "Stashing the publisher panel failed:", [this] { _stash_current_panel_settings(); });
    ordered_json record = ordered_json::object();
    record["content_type"] = content_type();
    record["paper_size"] = paper_box_->currentText();
    record["margin_top"] = margin_top_->value();
    record["margin_bottom"] = margin_bottom_->value();
    record["margin_left"] = margin_left_->value();
    record["margin_right"] = margin_right_->value();
    record["live_preview"] = live_preview_->isChecked();
    record[EBOOK] = stash_[EBOOK];
    record[SCRIPT] = stash_[SCRIPT];
    record[STYLED] = stash_[STYLED];
    // The cover's older name is read once into the cover and never written back: a cover the
    // writer cleared must not come back from it on the next open.
    record[STYLED].erase("title_image_path");
    record[DESIGNED] = stash_[DESIGNED];
    return record;
}

// Collected settings are laid over the project's record, so top-level keys the tab does not write
// survive a save. The merge is not deep: each mode's record is replaced whole, and so the older
// cover key that collect_settings_dict drops really disappears from the project.
void PublisherWidget::save_settings_to_project()
{
    guarded(lcPublisher(), "Failed to save publisher settings to project:", [this] {
        const ordered_json collected = collect_settings_dict();
        Project& project = window_.publisher_project();
        ordered_json record = project.publisher_settings.is_object() ? project.publisher_settings
                                                                     : ordered_json::object();
        record.update(collected);
        project.publisher_settings = std::move(record);
    });
}

// Tells whether the project has stored settings, not whether applying them went well, since
// `stored` is set first. _show_starting_settings goes by it to decide if a panel must still be
// shown.
bool PublisherWidget::load_settings_from_project()
{
    bool stored = false;
    guarded(lcPublisher(), "Failed to load publisher settings from project:", [this, &stored] {
        const ordered_json& record = window_.publisher_project().publisher_settings;
        stored = record.is_object() && !record.empty();
        if (stored)
            apply_settings_dict(record);
    });
    return stored;
}

void PublisherWidget::apply_settings_dict(const ordered_json& record)
{
    if (!record.is_object() || record.empty())
        return;
    guarded(lcPublisher(), "Failed to apply publisher settings:", [this, &record] {
        // What the panel shows now goes to the stash first, so that the saved values win over it.
        _stash_current_panel_settings();
        // A saved key replaces the stashed one, and a key the record lacks keeps the stash's
        // value. A mode whose entry is missing or no object is passed over.
        for (const QString& mode : STASHED_MODES)
            if (const ordered_json* saved = mode_record(record, mode.toLatin1().constData()))
                stash_[mode.toStdString()].update(*saved);
        _take_saved_covers_and_colours(record);
        const std::optional<QString> wanted = json_optional_string(record, "content_type");
        QString target = content_type();
        // A missing or unknown type leaves the current one. The signal is blocked because its
        // handler would stash the old panel once more, over the saved values just merged.
        if (wanted && CONTENT_TYPES.contains(*wanted)) {
            target = *wanted;
            const QSignalBlocker block(content_box_);
            content_box_->setCurrentText(target);
        }
        // The paper box offers the type's papers before a stored paper is chosen in it.
        _refill_paper_box(target);
        _apply_page_settings(record);
        // Without a second stash: the panel is built from the saved values just merged.
        _show_content_type(target);
    });
}

// Needed besides the merge into the stash, because the next stash writes covers_ and the colours
// over what was merged there.
void PublisherWidget::_take_saved_covers_and_colours(const ordered_json& record)
{
    for (const QString& mode : COVERED_MODES) {
        const ordered_json* saved = mode_record(record, mode.toLatin1().constData());
        if (!saved)
            continue;
        std::optional<QString> cover = json_optional_string(*saved, "cover_path");
        // The older key counts when the newer one is missing or empty, and for Styled Book alone.
        // With cover_path "" and a filled title_image_path the older path is taken; with both
        // filled, cover_path stays.
        if (mode == STYLED && (!cover || cover->isEmpty())) {
            const std::optional<QString> older = json_optional_string(*saved, "title_image_path");
            if (older && !older->isEmpty())
                cover = older;
        }
        // An empty text still counts as a value here and clears the cover, while a record without
        // the key leaves the cover as it was.
        if (cover)
            covers_[mode] = *cover;
    }
    if (const ordered_json* ebook = mode_record(record, EBOOK)) {
        // QColor serves as the check: text it cannot read leaves the present colour. name() then
        // gives one spelling for all forms, so "red" is kept as "#ff0000".
        const QColor text(json_string(*ebook, "text_color"));
        const QColor chapter(json_string(*ebook, "chapter_color"));
        if (text.isValid())
            text_color_ = text.name();
        if (chapter.isValid())
            chapter_color_ = chapter.name();
    }
}

// A key the record lacks leaves its control as it stands and does not bring back a default.
void PublisherWidget::_apply_page_settings(const ordered_json& record)
{
    const std::pair<const char*, QSpinBox*> margins[] = {{"margin_top", margin_top_},
                                                         {"margin_bottom", margin_bottom_},
                                                         {"margin_left", margin_left_},
                                                         {"margin_right", margin_right_}};
    for (const auto& [key, field] : margins)
        if (const ordered_json* value = json_find(record, key))
            set_control_value(*field, *value);
    if (const ordered_json* paper = json_find(record, "paper_size"))
        set_control_value(*paper_box_, *paper);
    if (const ordered_json* live = json_find(record, "live_preview"))
        set_control_value(*live_preview_, *live);
}

// ---- Preview ----

void PublisherWidget::_on_setting_changed()
{
    window_.mark_project_changed();
    // The Designed Book's summary is quick to redraw and follows every change at once.
    if (content_type() == DESIGNED_BOOK)
        guarded(lcPublisher(),
                "Designed Book live preview refresh failed:", [this] { _show_designed_book_instructions(); });
    else
        update_preview();
}

// Each change starts the single-shot timer again, so a run of quick changes ends in one render
// after the last of them. With Live Preview off nothing is started.
void PublisherWidget::update_preview()
{
    if (live_preview_->isChecked())
        preview_timer_.start();
}

// The Designed Book has no automatic render: its summary is drawn and preview_requested is not
// sent. For the other types the paged preview calls back to _preview_job for what it has to
// render.
void PublisherWidget::refresh_preview()
{
    if (content_type() == DESIGNED_BOOK) {
        _show_designed_book_instructions();
        return;
    }
    emit preview_requested();
    paged_preview_->refresh();
}

// Asks through update_preview and not refresh_preview, so with Live Preview off, showing the tab
// again renders nothing new.
void PublisherWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A preview asked for while the tab was hidden has started already, as its pane showed.
    if (!paged_preview_->is_busy())
        update_preview();
}

// May be called before the settings panel exists and with a null mode, which disables the entry in
// the content box. The connections are made first, so that they are in place even when the method
// returns early for want of the box.
void PublisherWidget::set_designed_book_mode(DesignedBookMode* mode)
{
    designed_book_mode_ = mode;
    if (mode) {
        connect(mode, &DesignedBookMode::summary_outdated, this, [this] {
            if (content_type() == DESIGNED_BOOK)
                _show_designed_book_instructions();
        });
        // The state is kept in a member as well as shown, because a run may start or end before
        // the buttons exist or while another type is chosen; _set_buttons_for applies it later.
        connect(mode, &DesignedBookMode::running_changed, this, [this](bool running) {
            designed_book_running_ = running;
            if (content_box_)
                _enable_designed_book_buttons();
        });
        connect(mode, &DesignedBookMode::section_started, this, [this](const QString& name) {
            guarded(lcPublisher(), "Showing the section's loading message failed:", [&] {
                _show_designed_book_section_loading(name);
            });
        });
        connect(mode, &DesignedBookMode::section_rendered, this, [this](const QByteArray& pdf, int page_count) {
            guarded(lcPublisher(),
                    "Showing the rendered section failed:", [&] { _show_designed_book_section(pdf, page_count); });
        });
        connect(mode, &DesignedBookMode::section_not_rendered, this,
                [this](const QString& text) { preview_->show_placeholder_page(paper_box_->currentText(), text); });
    }
    // A tab built in stages makes its settings panel later, which offers the mode then.
    if (!content_box_)
        return;
    _offer_designed_book();
    // A Designed Book panel made already is the stand-in: the real one replaces it.
    if (QPointer<ModePanel> stand_in = kept_panels_.take(DESIGNED_BOOK)) {
        const bool shown = stand_in == panel_;
        delete stand_in.data();
        if (shown)
            _show_content_type(DESIGNED_BOOK);
    }
}

void PublisherWidget::_enable_designed_book_buttons()
{
    // While a Designed Book run goes on no second one may start, from either button.
    const bool designed = content_type() == DESIGNED_BOOK;
    // This button also publishes the other types, so a Designed Book run blocks it only while that
    // type is chosen. The section button is hidden for the others and needs no such test.
    publish_button_->setEnabled(!designed || (designed_book_mode_ && !designed_book_running_));
    render_section_button_->setEnabled(designed_book_mode_ && !designed_book_running_);
}

// The earlier document is dropped first, so that its pages cannot be turned to while the section
// is being made.
void PublisherWidget::_show_designed_book_section_loading(const QString& name)
{
    paged_preview_->reset();
    navigation_->setVisible(false);
    preview_->show_placeholder_page(paper_box_->currentText(), tr("Rendering “%1”…").arg(name));
}

// Unlike the summary, a rendered section has pages to turn, so the navigation appears, unless the
// style editor is open, where it has no place.
void PublisherWidget::_show_designed_book_section(const QByteArray& pdf, int page_count)
{
    paged_preview_->show_document(pdf, page_count);
    navigation_->setVisible(current_mode() == QLatin1String("preview"));
}

// The entry is found by its index in CONTENT_TYPES, which holds because the box was filled from
// that list in order. Disabling it stops the writer from picking it, but code can still select it,
// so a project stored as a Designed Book opens as one.
void PublisherWidget::_offer_designed_book()
{
    if (auto* items = qobject_cast<QStandardItemModel*>(content_box_->model())) {
        QStandardItem* designed = items->item(int(CONTENT_TYPES.indexOf(DESIGNED_BOOK)));
        designed->setEnabled(designed_book_mode_ != nullptr);
        designed->setToolTip(designed_book_mode_ ? QString() : designed_book_unavailable());
    }
}

// Shows the summary, or a placeholder page when there is no mode to make one. It runs at every
// change of a Designed Book setting.
void PublisherWidget::_show_designed_book_instructions()
{
    paged_preview_->reset();
    navigation_->setVisible(false);
    if (!designed_book_mode_) {
        preview_->show_placeholder_page(QStringLiteral("A4"), designed_book_unavailable());
        return;
    }
    // The stash is behind the panel until the next switch or save, so the panel on show is asked
    // for its present values. The stash's copy serves when another kind of panel is shown or the
    // reading fails.
    ordered_json settings = stash_[DESIGNED];
    if (auto* designed = qobject_cast<DesignedBookModePanel*>(panel_.data()))
        guarded(lcPublisher(),
                "Reading the Designed Book settings failed:", [&] { settings = designed->settings_record(); });
    // A project without a file yet has no path; the summary is then made with an empty one.
    const std::optional<QString>& path = window_.publisher_project().file_path;
    const QString family = preview_->font().family().isEmpty() ? font().family() : preview_->font().family();
    preview_->show_summary(designed_book_mode_->summary_html(path.value_or(QString()), settings, family));
}

// Gathers on the GUI side all that a render needs. Pending edits are committed before the book is
// read, or the preview would miss the latest typing. The snapshot holds a copy of the book and
// `build` holds the snapshot by value, so the job stays valid after this method returns and does
// not follow later edits.
PreviewDocumentJob PublisherWidget::_preview_job()
{
    window_.commit_pending_edits();
    const std::shared_ptr<Book> book = _book_to_publish();
    PublishSnapshot snapshot = _snapshot(book ? publishing_copy(*book) : nullptr);
    snapshot.request.preview = true;
    snapshot.request.preview_word_budget = preview_word_budget_;
    // The outliner's selection belongs to the live book, while the request works on the copy, so
    // it has to be translated into the copy's matching parts. Without a book there is nothing to
    // translate.
    if (snapshot.request.book)
        snapshot.request.selection = counterpart_in_copy(*snapshot.request.book, window_.outliner_selection());
    PreviewDocumentJob job;
    QStringList cover_notes;  // a preview without its cover says nothing: the publish run tells
    job.cover_pdf_bytes = _designer_cover_pdf(panel_ ? covers_.value(panel_->mode_key()) : QString(), cover_notes);
    job.build = [snapshot] { return get_combined_content(snapshot.request); };
    job.paper_label = paper_box_->currentText();
    return job;
}

#include "moc_publisher_widget.cpp"

/*
 * Builds the three-pane window in which style files are edited, and keeps its list, settings
 * panel, title and preview in step. A chosen file is read as JSON, completed with defaults and
 * handed to the settings panel, which then holds the working copy. The panel's changed signal sets
 * dirty_ and, with live preview on, restarts a timer that ends in a render. Renders run on the
 * thread pool one at a time, and a request made meanwhile is remembered in render_again_. Choosing
 * another style, refreshing the list and closing the window first go through confirm_discard, so
 * dirty_ must be right before any of them.
 */
#include "publishing/styles_editor.h"

#include "model/asset_folders.h"
#include "model/style_files.h"
#include "platform/html_escape.h"
#include "platform/file_faults.h"
#include "platform/json_text.h"
#include "platform/prompts.h"
#include "publishing/pdf_raster.h"
#include "publishing/publisher_log.h"
#include "publishing/style_preview_picture.h"
#include "publishing/style_settings_panel.h"
#include "publishing/style_template.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Counted from the last change, not the first: edits at 0, 100 and 200 ms give one render at about
// 450 ms.
constexpr int PREVIEW_DELAY_MS = 250;
constexpr int PREVIEW_SIDE_ROOM = 6;  // between the sheet and the pane's edges
constexpr int FLASH_MS = 900;
const QColor PLACEHOLDER_COLOUR(QStringLiteral("#7a9eaf"));
const QString PREVIEW_PICTURE = QStringLiteral("styles/img.png");
const char* const RESTING_TEXT = "resting_text";

// What the pool thread hands back to the GUI thread. An empty error means the picture is to be
// shown; otherwise the error text is drawn in its place.
struct PreviewOutcome {
    QImage picture;
    QString error;
};

QPushButton* bold_button(const QString& text)
{
    auto* button = new QPushButton(text);
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    button->setMinimumHeight(36);
    return button;
}

// The buttons arrive without a parent. Adding them to the layout makes the row their owner, and
// the pane takes over the row in the same way.
QWidget* button_row(QPushButton* first, QPushButton* second)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(first);
    layout->addWidget(second);
    return row;
}

// The file's top-level value; throws with the reason when it cannot be read or is no JSON.
ordered_json read_json_file(const QString& path)
{
    QFile file(path);
    if (!open_file(file, QIODevice::ReadOnly))
        throw std::runtime_error(file.errorString().toStdString());
    const QByteArray text = file.readAll();
    // The view borrows the bytes of `text`, so `text` has to live until the parse is done.
    return loads(std::string_view(text.constData(), std::size_t(text.size())));
}

// Checked without building the record: the list reads every style file, and only the one chosen
// is read whole.
bool reads_as_object(const QString& path)
{
    QFile file(path);
    if (!open_file(file, QIODevice::ReadOnly))
        return false;
    const QByteArray text = file.readAll();
    // An object: the first thing in the text is its brace.
    const qsizetype brace = text.indexOf('{');
    // Valid JSON alone is not enough, since a list or a number would pass too. Only white space
    // may stand before the first brace: ` {"a":1}` is taken, while `[{"a":1}]` is refused because
    // of the bracket in front.
    return brace >= 0 && text.left(brace).trimmed().isEmpty() && ordered_json::accept(text.cbegin(), text.cend());
}

// Only the last suffix is cut off, so "Dark.v2.json" gives "Dark.v2".
QString style_name_of(const QString& path) { return QFileInfo(path).completeBaseName(); }

}  // namespace

StylesEditor::StylesEditor(bool deferred_build, QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(tr("Styles Editor"));
    resize(1500, 720);
    // Worked out once, here on the GUI thread, because it goes through QPixmap. The renders on the
    // pool then need nothing but the finished string.
    preview_image_ = _preview_image_address();
    preview_timer_.set_single_shot(true);
    preview_timer_.set_interval(PREVIEW_DELAY_MS);
    connect(&preview_timer_, &ClockTimer::timeout, this, &StylesEditor::_render_preview);

    splitter_ = new QSplitter(Qt::Horizontal);
    splitter_->setChildrenCollapsible(false);
    splitter_->addWidget(_build_left_pane());
    splitter_->addWidget(_build_preview_pane());
    settings_ = new SettingsPanel(_preview_controls(), default_style(), deferred_build);
    splitter_->addWidget(settings_);
    splitter_->setSizes({220, 800, 300});
    // The indexes follow the order in which the panes were added. Pane 1, the preview, takes the
    // width gained when the window grows, while the list and the settings keep theirs.
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    splitter_->setStretchFactor(2, 0);
    setCentralWidget(splitter_);

    // Connected only after the panel is built, so nothing it emits during construction can mark a
    // style as edited.
    connect(settings_, &SettingsPanel::changed, this, &StylesEditor::_on_style_changed);
    // Built in the background, the editor reads the style files a turn later.
    if (deferred_build)
        ClockTimer::single_shot(0, this, [this] { _refresh_list(); });
    else
        _refresh_list();
}

StylesEditor::~StylesEditor() = default;

QWidget* StylesEditor::_build_left_pane()
{
    auto* pane = new QWidget;
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);

    title_ = new QLabel;
    title_->setTextFormat(Qt::RichText);
    title_->setObjectName(QStringLiteral("styles_editor_title"));
    layout->addWidget(title_);

    live_check_ = new QCheckBox(tr("Live preview"));
    live_check_->setObjectName(QStringLiteral("live_preview_check"));
    // Has to come before the toggled connection below: checking the box would otherwise start a
    // render, which reads settings_, and that panel is created only after this pane.
    live_check_->setChecked(true);
    live_check_->setToolTip(tr("When on, the preview updates automatically after each setting change. Turn off if "
                               "the editor feels sluggish — use the Refresh button to update on demand."));
    auto* refresh = new QPushButton(tr("Refresh"));
    refresh->setObjectName(QStringLiteral("refresh_preview_button"));
    refresh->setToolTip(tr("Re-render the preview now"));
    auto* live_row = new QHBoxLayout;
    live_row->addWidget(live_check_);
    live_row->addStretch(1);
    live_row->addWidget(refresh);
    layout->addLayout(live_row);
    connect(live_check_, &QCheckBox::toggled, this, [this](bool on) {
        live_preview_ = on;
        if (on)
            _render_preview();
    });
    connect(refresh, &QPushButton::clicked, this, &StylesEditor::_render_preview);

    list_ = new QListWidget;
    list_->setObjectName(QStringLiteral("styles_list"));
    layout->addWidget(list_, 1);
    connect(list_, &QListWidget::currentItemChanged, this, &StylesEditor::_on_selection_changed);

    save_button_ = bold_button(tr("Save Style"));
    save_button_->setObjectName(QStringLiteral("save_style_button"));
    render_button_ = bold_button(tr("Render"));
    render_button_->setObjectName(QStringLiteral("render_style_button"));
    render_button_->setToolTip(tr("Export the current preview content to a PDF. The default filename is the style's "
                                  "name."));
    layout->addWidget(button_row(save_button_, render_button_));
    connect(save_button_, &QPushButton::clicked, this, &StylesEditor::_save_current);
    connect(render_button_, &QPushButton::clicked, this, &StylesEditor::_render_to_pdf);

    const std::pair<QString, void (StylesEditor::*)()> actions[] = {
        {tr("Create"), &StylesEditor::_new_style},
        {tr("Duplicate"), &StylesEditor::_duplicate_style},
        {tr("Rename"), &StylesEditor::_rename_style},
        {tr("Delete"), &StylesEditor::_delete_style},
        {tr("Export"), &StylesEditor::_export_current_style},
        {tr("Export All"), &StylesEditor::_export_all_styles},
    };
    // Takes the table two at a time, so i is 0, 2 and 4 and the rows are Create and Duplicate,
    // Rename and Delete, Export and Export All. The bound 6 is the table's length; a new action
    // needs it changed and the count kept even.
    for (int i = 0; i < 6; i += 2) {
        auto* first = new QPushButton(actions[i].first);
        auto* second = new QPushButton(actions[i + 1].first);
        connect(first, &QPushButton::clicked, this, actions[i].second);
        connect(second, &QPushButton::clicked, this, actions[i + 1].second);
        layout->addWidget(button_row(first, second));
    }
    return pane;
}

QWidget* StylesEditor::_build_preview_pane()
{
    preview_pane_ = new QScrollArea;
    preview_pane_->setAlignment(Qt::AlignCenter);
    preview_pane_->setWidgetResizable(false);
    // The viewport is watched rather than the scroll area, because its width is the one
    // _fit_preview measures, and it also changes when a vertical scroll bar comes or goes.
    preview_pane_->viewport()->installEventFilter(this);
    preview_ = new QLabel;
    preview_->setObjectName(QStringLiteral("styles_preview"));
    preview_->setStyleSheet(QStringLiteral("QLabel { background: white; border: 1px solid #aaa; }"));
    // Drawn at the label's size: the picture shrinks with the pane and is scaled once per size.
    preview_->setScaledContents(true);
    preview_pane_->setWidget(preview_);
    return preview_pane_;
}

QString StylesEditor::_preview_image_address() const
{
    QPixmap picture;
    const QString path = resolve_asset(PREVIEW_PICTURE);
    if (QFileInfo::exists(path) && picture.load(path))
        return pixmap_to_data_uri(picture);
    // Reached when the picture is missing and also when it exists but cannot be loaded, so the
    // preview page has an image either way.
    return pixmap_to_data_uri(make_placeholder(PLACEHOLDER_COLOUR));
}

void StylesEditor::set_settings_panel_visible(bool visible) { settings_->setVisible(visible); }

// ---- The list and the style shown ----

void StylesEditor::_refresh_list()
{
    // A refusal leaves the list, the selection and the edits untouched.
    if (!confirm_discard())
        return;
    dirty_ = false;
    if (!_fill_list()) {
        _show_no_style();
        return;
    }
    _load_style(list_->currentItem()->data(Qt::UserRole).toString());
}

void StylesEditor::reload_style_list()
{
    // With a style open only the rows are rebuilt, and the panel keeps its values. With none open
    // the full refresh runs, so that a style which has just arrived is also loaded.
    if (current_path_.isEmpty())
        _refresh_list();
    else
        _fill_list();
}

bool StylesEditor::_fill_list()
{
    // Clearing the list and setting its current item would otherwise run _on_selection_changed,
    // which can ask about unsaved edits and load a file in the middle of the fill.
    const QSignalBlocker block(list_);
    list_->clear();
    QListWidgetItem* current = nullptr;
    for (const QString& path : _merged_style_files()) {
        // QFileInfo compares locations rather than spellings, so two ways of writing the path of
        // one file match.
        const bool shown = !current_path_.isEmpty() && QFileInfo(path) == QFileInfo(current_path_);
        // The style being edited stays listed even while its file cannot be read.
        if (!shown && !reads_as_object(path))
            continue;
        auto* item = new QListWidgetItem(style_name_of(path), list_);
        item->setData(Qt::UserRole, path);
        if (_is_builtin_style_path(path))
            item->setToolTip(tr("Built-in style — saving your changes creates your own copy."));
        if (shown)
            current = item;
    }
    // Sent by the editor and not by the blocked list, so it gets through. Listeners hear it before
    // the current row is set, and also when the list has ended up empty.
    emit style_list_changed();
    if (list_->count() == 0)
        return false;
    // Selects the row only. The signals are still blocked, so a caller that wants this style shown
    // must load it itself, as _refresh_list does.
    list_->setCurrentItem(current ? current : list_->item(0));
    return true;
}

void StylesEditor::_show_no_style()
{
    // An empty path is the mark for "no file open" that _update_title and reload_style_list go by.
    // The panel still gets the default style, so the preview has something to draw.
    current_path_.clear();
    settings_->set_style(default_style());
    title_->setText(tr("<b>Styles</b> — none in folder (click <i>Create</i>)"));
    _render_if_seen();
}

void StylesEditor::_on_selection_changed()
{
    QListWidgetItem* item = list_->currentItem();
    if (!item)
        return;
    // A refusal stops before the file is read. A refusal and a failed read both fall through to
    // the code that puts the row back.
    if (confirm_discard() && _load_style(item->data(Qt::UserRole).toString()))
        return;
    // The list goes back to the style still shown, its edits kept.
    const QSignalBlocker block(list_);
    // Without the blocked signals, moving the row back would enter this method again and ask the
    // user a second time.
    for (int row = 0; row < list_->count(); ++row)
        if (QFileInfo(list_->item(row)->data(Qt::UserRole).toString()) == QFileInfo(current_path_))
            list_->setCurrentRow(row);
}

bool StylesEditor::_load_style(const QString& path)
{
    ordered_json record;
    try {
        record = read_json_file(path);
    } catch (const std::exception& error) {
        prompts().warning(
            this, tr("Load failed"),
            tr("Could not read style '%1':\n%2").arg(style_name_of(path), QString::fromUtf8(error.what())));
        return false;
    }
    // No member has been changed up to here, so a file that cannot be read leaves the previous
    // style, its path and its edits in place.
    current_path_ = path;
    Style style = merge_defaults(record);
    // A record without a name takes it from its file: "Night.json" becomes "Night".
    if (json_string(style, "name").isEmpty())
        style["name"] = style_name_of(path).toStdString();
    settings_->set_style(style);
    // Cleared after set_style, so that a changed signal sent while the panel takes the new values
    // does not leave the style marked as edited.
    dirty_ = false;
    _update_title();
    _render_if_seen();
    return true;
}

QString StylesEditor::_current_name() const { return style_name_of(current_path_); }

void StylesEditor::_update_title()
{
    if (current_path_.isEmpty()) {
        title_->setText(QStringLiteral("<b>%1</b>").arg(tr("Styles")));
        return;
    }
    // The label shows rich text, so a name such as "A<b" must be escaped to appear as typed. Both
    // values go into one arg call, which keeps a "%2" inside a name from being taken for the
    // second placeholder.
    title_->setText(
        QStringLiteral("<b>%1</b>%2").arg(html_escape(_current_name()), dirty_ ? QStringLiteral(" •") : QString()));
}

bool StylesEditor::confirm_discard()
{
    if (!dirty_)
        return true;
    // Anything but Yes counts as a refusal, and No is the default button, so pressing Enter keeps
    // the edits.
    return prompts().question(this, tr("Unsaved changes"), tr("You have unsaved changes. Discard them?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

void StylesEditor::_on_style_changed()
{
    // Set by any change, without comparing against the file: putting a value back by hand still
    // counts as an edit.
    dirty_ = true;
    _update_title();
    // Restarted on every change: a held arrow key renders once, when it is let go.
    if (live_preview_)
        preview_timer_.start();
}

// ---- The preview ----

void StylesEditor::_render_if_seen()
{
    // A render skipped here is made up for by showEvent, which starts the first one when the
    // window is shown.
    if (isVisible() || rendered_once_)
        _render_preview();
}

void StylesEditor::_render_preview()
{
    // A delayed render still waiting is covered by this one, which reads the latest settings.
    preview_timer_.stop();
    // However many requests come during a run, one more render follows: three edits during one run
    // give a single further picture, drawn from the settings as they are when it starts.
    if (render_running_) {
        render_again_ = true;
        return;
    }
    render_running_ = true;
    // Set at the start and not at the end, so that showEvent does not ask for a second first
    // render while this one is running.
    rendered_once_ = true;
    emit preview_render_started();
    // The render takes longer than a frame: it runs on the pool with copies of what it needs.
    auto* watcher = new QFutureWatcher<PreviewOutcome>(this);
    // Connected before setFuture, so that a render which finishes at once cannot be missed.
    connect(watcher, &QFutureWatcher<PreviewOutcome>::finished, this, [this, watcher] {
        watcher->deleteLater();
        // Must be cleared before the repeat below, which would otherwise find a render running and
        // only set render_again_ once more.
        render_running_ = false;
        PreviewOutcome outcome = watcher->result();
        if (outcome.error.isEmpty()) {
            _show_preview(QPixmap::fromImage(std::move(outcome.picture)));
        } else {
            qCWarning(lcPublisher).noquote() << "Style preview render failed:" << outcome.error;
            _show_preview(preview_error_pixmap(outcome.error));
        }
        if (std::exchange(render_again_, false))
            _render_preview();
    });
    // The captured values are worked out here on the GUI thread. The task has no `this`, so it
    // cannot read the panel or the page members while the user is changing them; anything new it
    // needs should be captured by value too.
    watcher->setFuture(QtConcurrent::run([style = settings_->style(), image = preview_image_,
                                          page = PreviewPage::of(effective_margins_, effective_size_),
                                          ratio = _preview_dpr(), render = preview_render_] {
        try {
            // In the form the screen draws, so that turning it into a picture on the GUI thread
            // converts nothing.
            QImage picture = render_preview_image(render_html(style, image, page), ratio, render)
                                 .convertToFormat(QImage::Format_RGB32);
            return PreviewOutcome{std::move(picture), {}};
        } catch (const std::exception& error) {
            return PreviewOutcome{{}, QString::fromUtf8(error.what())};
        }
    }));
}

void StylesEditor::_show_preview(const QPixmap& picture)
{
    const qreal ratio = picture.devicePixelRatio() > 0 ? picture.devicePixelRatio() : 1.0;
    preview_->setPixmap(picture);
    // The size in layout units rather than pixels: a picture 1600 pixels wide at a ratio of 2 is
    // shown 800 wide.
    preview_size_ = QSize(qRound(picture.width() / ratio), qRound(picture.height() / ratio));
    _fit_preview();
    emit preview_shown();
}

void StylesEditor::_fit_preview()
{
    // The pane is resized before the first picture arrives, and then there is nothing to fit yet.
    if (preview_size_.isEmpty())
        return;
    // The picture is only ever shrunk. A viewport 800 wide leaves 788, so a sheet of 1576 by 2000
    // becomes 788 by 1000, while one 600 wide keeps its own size.
    const int room = preview_pane_->viewport()->width() - 2 * PREVIEW_SIDE_ROOM;
    if (room <= 0 || preview_size_.width() <= room) {
        preview_->setFixedSize(preview_size_);
        return;
    }
    preview_->setFixedSize(room, qRound(preview_size_.height() * double(room) / preview_size_.width()));
}

bool StylesEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == preview_pane_->viewport() && event->type() == QEvent::Resize)
        _fit_preview();
    // The resize is only observed; it goes on to its usual handling.
    return QMainWindow::eventFilter(watched, event);
}

void StylesEditor::_flash_button(QPushButton* button, const QString& text)
{
    // A second flash before the first ends still comes back to the button's own text.
    if (!button->property(RESTING_TEXT).isValid())
        button->setProperty(RESTING_TEXT, button->text());
    button->setText(text);
    ClockTimer::single_shot(FLASH_MS, button, [button] {
        button->setText(button->property(RESTING_TEXT).toString());
        button->setProperty(RESTING_TEXT, QVariant());
    });
}

// ---- Showing and closing ----

void StylesEditor::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Prepared in the background, the editor costs nothing until it is first seen.
    if (!rendered_once_)
        ClockTimer::single_shot(0, this, [this] {
            // Asked again because a turn has passed, and a style loaded in between may already
            // have started the first render.
            if (!rendered_once_)
                _render_preview();
        });
}

void StylesEditor::closeEvent(QCloseEvent* event)
{
    // An ignored close event keeps the window open with the edits still in it.
    if (confirm_discard())
        event->accept();
    else
        event->ignore();
}

#include "moc_styles_editor.cpp"

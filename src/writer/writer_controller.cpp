/*
 * Keeps the book editor and the screenplay editor tied to one current scene and moves text between
 * them and the scene's numbered versions. Choosing another outliner row or version first stores
 * what the editors hold, then changes current_scene_ or its version, then loads both editors
 * again. A SceneTextBinding per editor remembers which scene and version its text came from, so
 * stores go there whatever is selected by then. Long texts are prepared off the GUI thread, and
 * their binding stays pending until they arrive. _suspend_content_save is raised during loads so
 * that filling an editor is not taken for typing. make_page() has to run before start() and the
 * other methods that use page_.
 */
#include "writer/writer_controller.h"

#include "model/app_settings.h"
#include "model/text_statistics.h"
#include "outline/index_card_view.h"
#include "outline/outliner_model.h"
#include "platform/clock.h"
#include "platform/guarded.h"
#include "platform/trailing_throttle.h"
#include "session/project_session.h"
#include "session/studio_context.h"
#include "writer/aggregate_view.h"
#include "writer/background_text_store.h"
#include "writer/comment_manager.h"
#include "writer/editor_module.h"
#include "writer/extra_selection_layers.h"
#include "writer/oversized_text_view.h"
#include "writer/persistent_font_text_edit.h"
#include "writer/retreat_mode.h"
#include "writer/scene_block_widget.h"
#include "writer/scene_editor.h"
#include "writer/scene_status.h"
#include "writer/screenplay_edit.h"
#include "writer/text_preparation.h"
#include "writer/writer_auto_scroll.h"
#include "writer/writer_text_color.h"
#include "writer/writer_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTextCursor>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

Q_LOGGING_CATEGORY(lcWriterHost, "writer.host")

namespace {

// Any number that is not a version slot falls back to version 1, so the version arrays are not
// indexed with a bad value read from a scene or a combo box.
int valid_version(int version) { return is_version_slot(version) ? version : 1; }

}  // namespace

// Sets up the timers, throttles and preparers only. page_ does not exist yet, so the callbacks
// made here may touch it only when they run, after make_page().
WriterController::WriterController(StudioContext& context, WriterWindow& window, QObject* parent)
    : QObject(parent), context_(context), window_(window),
      spell_check_enabled_(context.settings().flag("spell_check_enabled", false)),
      spell_check_lang_(context.settings().string("spell_check_lang", QStringLiteral("en_US"))),
      auto_scroll_(new WriterAutoScroll(context.settings(), context.settings().flag("writer_typewriter_default_on", true),
                                        this))
{
    _restart_writing_clock();
    // Shared by both editors' timers: the store comes first, then the statistics are brought up to
    // date.
    const auto store_and_count = [this] {
        _store_after_pause();
        update_stats();
    };
    screenplay_store_ =
        new TrailingThrottle(std::chrono::milliseconds(SCREENPLAY_STORE_INTERVAL_MS), store_and_count, this);
    // The book is stored after a pause: this single-shot timer is started again by each edit in
    // on_book_text_changed(). The screenplay goes through a throttle instead, asked by
    // on_screenplay_text_changed().
    book_store_ = new ClockTimer(this);
    book_store_->set_single_shot(true);
    book_store_->set_interval(BOOK_STORE_PAUSE_MS);
    connect(book_store_, &ClockTimer::timeout, this, store_and_count);
    stats_refresh_ = new TrailingThrottle(
        std::chrono::milliseconds(STATS_REFRESH_INTERVAL_MS), [this] { _recount_stats(); }, this);
    stats_counter_.measure_long_texts_elsewhere([this] { update_stats(); });
    // With an interval of 0 the recount runs once the event loop is reached again, not inside the
    // call that starts the timer.
    count_ahead_ = new QTimer(this);
    count_ahead_->setSingleShot(true);
    count_ahead_->setInterval(0);
    connect(count_ahead_, &QTimer::timeout, this, &WriterController::_recount_stats);
    // A background write has landed. This does for it what _store_editor() does for a direct
    // store: the next load clears the document's modified flag, so the change is handed on to the
    // project now. The exchange reads and clears store_after_landing_ in one step, so one landing
    // leads to at most one follow-up request, however often _store_after_pause() was turned away
    // meanwhile.
    connect(&screenplay_background_store_, &BackgroundTextStore::stored, this, [this] {
        if (page_ && page_->screenplay_editor->document()->isModified())
            context_.session().mark_project_changed();
        // On the next turn, out of the landing write's own signal.
        if (std::exchange(store_after_landing_, false))
            QMetaObject::invokeMethod(screenplay_store_, &TrailingThrottle::request, Qt::QueuedConnection);
    });
    // One preparer for each editor, so cancelling or restarting the preparation of one text leaves
    // the other's running.
    book_preparer_ = new TextPreparer(this);
    screenplay_preparer_ = new TextPreparer(this);
    stats_relayout_ = new ClockTimer(this);
    stats_relayout_->set_single_shot(true);
    stats_relayout_->set_interval(STATS_RELAYOUT_DELAY_MS);
    connect(stats_relayout_, &ClockTimer::timeout, this, &WriterController::_refresh_stats_display);
}

WriterController::~WriterController() = default;

// Builds the page and what hangs directly on it. The signals that load or store scenes are not
// connected until start().
WriterPage* WriterController::make_page(const WriterPageLook& look, QWidget* parent)
{
    page_ = new WriterPage(*this, context_.settings(), look, parent);
    // Both toggles get their state before their signals are connected. The other way round,
    // setChecked() could call toggle_spell_check(), which flushes the editors and writes to the
    // project.
    page_->spell_toggle->setChecked(spell_check_enabled_);
    page_->typewriter_toggle->setChecked(auto_scroll_->typewriter_mode_enabled());
    connect(page_->spell_toggle, &QToolButton::toggled, this, &WriterController::toggle_spell_check);
    connect(page_->typewriter_toggle, &QToolButton::toggled, this, &WriterController::toggle_typewriter_mode);
    // Its stores land a paste under way first.
    page_->book_editor->editor->set_prepares_long_pastes(true);
    auto_scroll_->attach(WriterAutoScroll::BOOK, page_->book_editor->editor, page_->book_editor->editor_scroll);
    auto_scroll_->attach(WriterAutoScroll::SCREENPLAY, page_->screenplay_editor, page_->screenplay_scroll);
    retreat_ = new RetreatMode(*page_, *auto_scroll_, this);
    connect(page_->zoom_combo, &QComboBox::activated, this, &WriterController::_on_zoom_combo_activated);
    connect(page_->zoom_combo->lineEdit(), &QLineEdit::editingFinished, this, &WriterController::_on_zoom_combo_edited);
    _follow_look_in_continuous_view();
    // The session gets the two QTextDocument objects themselves, not their present text. Loads
    // fill these same documents again.
    context_.session().register_document(*page_->book_editor->editor->document());
    context_.session().register_document(*page_->screenplay_editor->document());
    for (QTextEdit* editor :
         {static_cast<QTextEdit*>(page_->book_editor->editor), static_cast<QTextEdit*>(page_->screenplay_editor)}) {
        CommentManager& comments = attach_comment_manager(*editor);
        comments.set_visible(comments_visible());
        // A changed comment need not change the text, so it marks the project as changed by a path
        // of its own.
        connect(&comments, &CommentManager::comments_changed, &context_.session(), &ProjectSession::mark_project_changed);
    }
    return page_;
}

// Connects the page, the outliner and the session to the handlers below, then shows the present
// mode and scene. It must run once, after make_page(): a second call would connect the handlers
// again and run each of them twice per signal.
void WriterController::start()
{
    page_->stats_bar->installEventFilter(this);
    connect(page_->book_editor->editor, &QTextEdit::textChanged, this, &WriterController::on_book_text_changed);
    connect(page_->screenplay_editor, &QTextEdit::textChanged, this, &WriterController::on_screenplay_text_changed);
    connect(page_->version_combo, &QComboBox::currentIndexChanged, this, &WriterController::on_version_changed);
    connect(page_->status_combo, &QComboBox::currentIndexChanged, this, &WriterController::on_status_changed);
    connect(page_->publish_check, &QCheckBox::toggled, this, &WriterController::on_publish_toggled);
    connect(page_->mode_combo, &QComboBox::currentIndexChanged, this, &WriterController::on_mode_index_changed);
    connect(&context_.outliner_selection(), &QItemSelectionModel::currentChanged, this,
            &WriterController::on_outliner_current_changed);
    if (QTreeView* outliner = window_.outliner_view())
        connect(outliner, &QAbstractItemView::clicked, this, &WriterController::_on_outliner_row_clicked);
    connect(&context_.outliner_model(), &QAbstractItemModel::dataChanged, this,
            &WriterController::_refresh_title_of_renamed_scene);
    // The session can ask for text in two ways. The flush writes all editors back before it
    // returns, while the background store hands out a future for a long script so that a save can
    // wait without holding the window.
    context_.session().register_pending_edit_flush([this] { write_back_all_editors(); });
    context_.session().register_background_store([this] { return _store_long_script_for_save(); });
    _show_mode_editor();
    load_scene_content();
}

void WriterController::_restart_writing_clock() { last_activity_time_ = current_clock().now().time(); }

// Called for a project that has just taken the place of another. It leaves the Writer without a
// scene, so load_scene_content() takes its branch that empties and unbinds both editors.
void WriterController::show_project()
{
    // The column shows the previous project's scenes; it was written back before the project went.
    if (aggregate_view_ && _display_scope != QLatin1String("Scene"))
        _set_display_scope(QStringLiteral("Scene"));
    // The waiting outliner row is forgotten along with the scene, since it was noted for the
    // previous project's tree.
    current_scene_.reset();
    outliner_row_waiting_ = false;
    _restart_writing_clock();
    // Rebuilding the tree moves no current row, so nothing else would reload the Writer: without
    // a scene chosen it must neither show nor take typing for the previous project's scene.
    _show_mode_editor();
    load_scene_content();
    emit current_scene_changed();
}

// Takes the project's own fonts, spell checking, width and display choices into the page. Each
// step is guarded on its own, so one that throws is logged and the steps after it still run.
void WriterController::apply_project_editor_settings()
{
    Project& project = this->project();
    guarded(lcWriterHost(),
            "apply_project_editor_settings: book font failed:", [this] { page_->book_editor->_adopt_project_font(); });
    guarded(lcWriterHost(), "apply_project_editor_settings: screenplay font failed:", [this, &project] {
        const int index = page_->screenplay_font_combo->findText(project.screenplay_font_family);
        // A font family the combo does not list leaves both the combo and the editor as they were.
        if (index < 0)
            return;
        // The combo's signal is held back, so the font is handed to the editor directly, once.
        const QSignalBlocker block(page_->screenplay_font_combo);
        page_->screenplay_font_combo->setCurrentIndex(index);
        page_->screenplay_editor->_on_font_changed(project.screenplay_font_family);
    });
    guarded(lcWriterHost(), "apply_project_editor_settings: spell check failed:", [this, &project] {
        // With the toggle's signals blocked, toggle_spell_check() has to be called by hand. This
        // also covers a toggle that already stood at the project's value and would have announced
        // nothing, while the editors still need the setting.
        const QSignalBlocker block(page_->spell_toggle);
        page_->spell_toggle->setChecked(project.spell_check_enabled);
        toggle_spell_check(project.spell_check_enabled);
    });
    guarded(lcWriterHost(), "apply_project_editor_settings: fixed width failed:", [this, &project] {
        // As with the toggle above, the checkbox changes silently and the layout is applied
        // explicitly, whether or not the value differed.
        const QSignalBlocker block(page_->book_editor->fixed_width_check);
        page_->book_editor->fixed_width_check->setChecked(project.fixed_width_enabled);
        page_->book_editor->_apply_layout_geometry();
    });
    guarded(lcWriterHost(), "apply_project_editor_settings: display prefs failed", [this] {
        if (aggregate_view_)
            aggregate_view_->set_separator_lines_visible(this->project().aggregate_separator_lines);
        // The flag is cleared before the restore is queued for the next turn of the event loop, by
        // which time the rest of this call is over.
        scope_refreshed_after_open_ = false;
        QTimer::singleShot(0, this, [this] { _restore_display_scope(); });
    });
    qCDebug(lcWriterHost) << "Applied editor settings: book font" << project.book_font_family << project.book_font_size
                          << "screenplay font" << project.screenplay_font_family << "spell check"
                          << spell_check_enabled_;
}

// Puts into the project the values kept only in this controller. The editors' text takes another
// way, through the flush and the background store registered in start(). A project without
// user_usage simply gets no line count.
void WriterController::store_into_project_for_save()
{
    register_activity();
    project().spell_check_enabled = spell_check_enabled_;
    if (project().user_usage)
        project().user_usage->scriptlines = screenplay_project_lines_;
}

void WriterController::on_tab_shown()
{
    // The planner moved the outliner while the Writer was out of sight, and only the fact was
    // noted, not the row. The view's present row is loaded here, so ten moves on the board cost
    // one load, that of the last row.
    if (outliner_row_waiting_)
        _load_outliner_row(window_.outliner_view()->currentIndex());
    update_scene_title();
    update_stats();
}

// Changes the combo box rather than calling change_mode(), so the combo's signal leads through
// on_mode_index_changed(), which also keeps the splitter sizes. Words other than "Book" and
// "Script", and the mode already showing, do nothing.
void WriterController::select_mode(const QString& mode)
{
    if ((mode == QLatin1String("Book") || mode == QLatin1String("Script")) && page_->mode_combo->currentText() != mode)
        page_->mode_combo->setCurrentIndex(page_->mode_combo->findText(mode));
}

const AppSettings& WriterController::writer_settings() const { return context_.settings(); }

ProjectSession& WriterController::session() const { return context_.session(); }

Project* WriterController::writer_project() { return &context_.session().project(); }

Project& WriterController::project() const { return context_.session().project(); }

QString WriterController::get_structure_label(const QString& internal_name) const
{
    return context_.settings().get_structure_label(internal_name);
}

SceneEditor* WriterController::writer_book_editor() { return page_ ? page_->book_editor : nullptr; }

// ---- Reading the current text ----

QString WriterController::get_current_book_content(const Scene* scene) const
{
    // No scene given means the current one; with none of either the result is an empty string. The
    // text comes from the stored version, so typing that still waits for its store is not in it.
    if (!scene)
        scene = current_scene_.get();
    return scene ? scene->book_versions[valid_version(scene->current_version)] : QString();
}

QString WriterController::get_current_screenplay_content(const Scene* scene) const
{
    if (!scene)
        scene = current_scene_.get();
    return scene ? scene->screenplay_versions[valid_version(scene->current_version)] : QString();
}

int WriterController::get_word_count(const QString& html) { return count_words_in_html(html); }

// Everything but the exact text "Script" counts as Book, so callers may compare with one of the
// two words and treat the rest as the other.
QString WriterController::current_writer_mode() const
{
    return page_->mode_combo->currentText() == QLatin1String("Script") ? QStringLiteral("Script")
                                                                       : QStringLiteral("Book");
}

// ---- Storing ----

void WriterController::_store_editor(const QTextDocument& document, const std::function<QString()>& stored_html,
                                     SceneTextBinding& bound)
{
    // A false from the binding ends the matter: nothing is reported to the project. stored_html is
    // passed as a function so that the binding decides whether the HTML has to be made at all.
    if (!bound.store(document, stored_html))
        return;
    // The next load clears the editor's modified flag; the project keeps the edit as a change.
    if (document.isModified())
        context_.session().mark_project_changed();
}

// The order matters: a paste under way is finished first so that its text is part of the document,
// then the comments are stored, then the text. The comments are guarded, so a failure there does
// not keep the text from being stored.
void WriterController::_store_book_editor()
{
    PersistentFontTextEdit* editor = page_->book_editor->editor;
    editor->finish_pending_paste();
    guarded(lcWriterHost(), "storing the book comments failed", [editor] { store_bound_comments(*editor); });
    _store_editor(
        *editor->document(), [editor] { return editor->stored_html(); }, book_binding_);
}

void WriterController::_store_screenplay_editor()
{
    const ScreenplayEdit* editor = page_->screenplay_editor;
    // A store under way lands its comments first: those stored after it are the newer.
    screenplay_background_store_.finish();
    guarded(lcWriterHost(), "storing the screenplay comments failed", [editor] { store_bound_comments(*editor); });
    _store_editor(
        *editor->document(), [editor] { return editor->stored_html(); }, screenplay_binding_);
}

// Chooses between storing at once and storing on a worker. Book mode and scripts that do not
// qualify for the background go through save_current_content_to_version(), which itself does
// nothing without a scene or while a load is under way.
void WriterController::_store_after_pause()
{
    const ScreenplayEdit* script = page_->screenplay_editor;
    if (!current_scene_ || _suspend_content_save || current_writer_mode() == QLatin1String("Book")
        || !stores_in_background(*script->document())) {
        save_current_content_to_version();
        return;
    }
    // Starting another write would wait for this one, holding the key typed meanwhile: the store
    // asked for now follows once it lands.
    if (!screenplay_background_store_.writing().isFinished()) {
        // Only a flag is kept, so five requests during one write become a single store after it.
        // The handler of stored() in the constructor picks it up.
        store_after_landing_ = true;
        return;
    }
    _start_screenplay_background_store();
}

// Starts writing the script on a worker and returns the future of that write. The callers make
// sure first that no other write is running. The comments live in a shared_ptr because both the
// worker's gather step and the later landing step hold on to them after this function has
// returned.
QFuture<void> WriterController::_start_screenplay_background_store()
{
    const ScreenplayEdit* script = page_->screenplay_editor;
    // The comments are gathered from the copy the text is written from, on the worker: reading a
    // hundred thousand notes out of the editor would hold the window.
    const std::shared_ptr<CopiedComments> comments = copy_bound_comments(*script);
    // The writer gathers the comments from the same copy it makes the text from, so text and
    // comments describe one state even if typing goes on in the editor.
    const auto write = [script, comments] {
        return script->stored_html_writer([comments](const QTextDocument& copy) { comments->gather(copy); });
    };
    // If start() returns false, the landing callback is not relied upon and the comments are
    // stored directly from the editor instead.
    if (!screenplay_background_store_.start(screenplay_binding_, *script->document(), write,
                                            [comments] { comments->land(); }))
        guarded(lcWriterHost(), "storing the screenplay comments failed", [script] { store_bound_comments(*script); });
    return screenplay_background_store_.writing();
}

// Gives a save something to wait for without blocking. A running write is returned as it is, a
// long script starts a new one, and otherwise the default-made future counts as finished, which
// leaves nothing to wait for.
QFuture<void> WriterController::_store_long_script_for_save()
{
    // The save asks again once this write is done, and stores then what was typed meanwhile.
    if (const QFuture<void> writing = screenplay_background_store_.writing(); !writing.isFinished())
        return writing;
    if (_suspend_content_save || !stores_in_background(*page_->screenplay_editor->document()))
        return {};
    return _start_screenplay_background_store();
}

// Stores the editor of the mode on show only. Where both must be stored, as before a change of
// scene, flush_writer_editors() is the one to call.
void WriterController::save_current_content_to_version()
{
    if (!current_scene_ || _suspend_content_save)
        return;
    if (current_writer_mode() == QLatin1String("Book"))
        _store_book_editor();
    else
        _store_screenplay_editor();
}

void WriterController::flush_writer_editors()
{
    // The book's waiting timer is dropped because the store it would make is made right here.
    book_store_->stop();
    if (_suspend_content_save)
        return;
    // Each editor's text goes to the version it came from, whichever mode is showing; a store
    // still waiting finds nothing new afterwards.
    _store_book_editor();
    _store_screenplay_editor();
}

// Loads change the text too, and the check keeps them from being stored back as if typed. Each
// real edit starts the timer again.
void WriterController::on_book_text_changed()
{
    if (!_suspend_content_save)
        book_store_->start();
}

void WriterController::on_screenplay_text_changed()
{
    if (!_suspend_content_save)
        screenplay_store_->request();
}

// ---- Loading ----

void WriterController::_load_book_editor(const QString& html, const std::shared_ptr<Scene>& scene, int version)
{
    // Loads a text in one of two ways. A short one is shown, its comments are bound and the
    // binding is set before this returns. A long one leaves the editor empty and pending, and the
    // callback below does the same steps when the prepared text arrives. The caller is expected to
    // have raised _suspend_content_save.
    SceneEditor& book = *page_->book_editor;
    // A paste under way lands in the text it was made in, never in the one loaded now.
    book.editor->finish_pending_paste();
    // Cancelled before anything else is put in the editor, so a text still being prepared for an
    // earlier scene does not arrive over the new one.
    book_preparer_->cancel();
    book_oversized_.reset();
    if (!loads_off_the_gui_thread(html)) {
        book.load_html(html);
        guarded(lcWriterHost(), "loading the book comments failed",
                [&] { bind_comments(*book.editor, scene, CommentMode::Book, version); });
        // Bound last, when the text and its comments are already in the document, so the binding
        // starts from the finished document.
        book_binding_.bind(scene, SceneTextKind::Book, version, *book.editor->document(), html);
        _follow_oversized();
        return;
    }
    // The records are read once, here. The same list marks the prepared document and later binds
    // the marks in the editor, so the two steps cannot disagree.
    const QList<CommentRecord> comments = stored_comment_records(*scene, CommentMode::Book, version);
    _await_prepared_text(*book.editor, book_binding_, {scene, SceneTextKind::Book, version, html});
    // The callback runs later and therefore holds its own scene pointer, version, HTML and
    // comments. It must not use current_scene_, which may have moved on by then.
    book_preparer_->start(with_comment_marks(book.preparation_for(html), comments),
                          [this, scene, version, html, comments](const PreparedText& text) {
                              if (!_prepared_text_arrived(text, *page_->book_editor->editor))
                                  return;
                              // An oversized text never reaches the editor. It is kept for the
                              // page's separate view, and since bind() is not called the binding
                              // stays pending: the editor remains read-only and stores nothing
                              // over the scene's text.
                              if (text.oversized) {
                                  book_oversized_ = text.oversized;
                                  _text_shown();
                                  return;
                              }
                              // The caller's own suspension may have ended long before the text
                              // arrives, so the callback raises it again. Without it,
                              // show_prepared_text() would set off textChanged and start a store.
                              const QScopedValueRollback suspend(_suspend_content_save, true);
                              SceneEditor& book = *page_->book_editor;
                              book.show_prepared_text(text.fragment);
                              guarded(lcWriterHost(), "loading the book comments failed", [&] {
                                  bind_marked_comments(*book.editor, scene, CommentMode::Book, version, comments);
                              });
                              book_binding_.bind(scene, SceneTextKind::Book, version, *book.editor->document(), html);
                              _text_shown();
                          });
}

// Follows the same two ways as the book's load, with one step more at the start: a background
// write of the script is finished before the editor and its binding are given to another version.
void WriterController::_load_screenplay_editor(const QString& html, const std::shared_ptr<Scene>& scene, int version)
{
    ScreenplayEdit& screenplay = *page_->screenplay_editor;
    // Its store under way lands in the version the editor held before it holds another.
    screenplay_background_store_.finish();
    screenplay_preparer_->cancel();
    screenplay_oversized_.reset();
    if (!loads_off_the_gui_thread(html)) {
        screenplay.show_stored_text(html);
        guarded(lcWriterHost(), "loading the screenplay comments failed",
                [&] { bind_comments(screenplay, scene, CommentMode::Screenplay, version); });
        screenplay_binding_.bind(scene, SceneTextKind::Screenplay, version, *screenplay.document(), html);
        _follow_oversized();
        return;
    }
    // Read after finish() above, which lands the comments of a store under way, so the newest ones
    // are among those loaded.
    const QList<CommentRecord> comments = stored_comment_records(*scene, CommentMode::Screenplay, version);
    _await_prepared_text(screenplay, screenplay_binding_, {scene, SceneTextKind::Screenplay, version, html});
    screenplay_preparer_->start(
        with_comment_marks(screenplay.preparation_for(html), comments),
        [this, scene, version, html, comments](const PreparedText& text) {
            if (!_prepared_text_arrived(text, *page_->screenplay_editor))
                return;
            if (text.oversized) {
                screenplay_oversized_ = text.oversized;
                _text_shown();
                return;
            }
            // Raised anew for the same reason as in the book's callback: this runs outside the
            // load that asked for it.
            const QScopedValueRollback suspend(_suspend_content_save, true);
            ScreenplayEdit& screenplay = *page_->screenplay_editor;
            screenplay.show_prepared_text(text.fragment);
            guarded(lcWriterHost(), "loading the screenplay comments failed",
                    [&] { bind_marked_comments(screenplay, scene, CommentMode::Screenplay, version, comments); });
            screenplay_binding_.bind(scene, SceneTextKind::Screenplay, version, *screenplay.document(), html);
            _text_shown();
        });
}

// Adds a last step to a preparation, which works on the prepared document and not on the editor.
// The comments are captured by value, since the caller's list may be gone when the step runs.
TextPreparation WriterController::with_comment_marks(TextPreparation preparation, const QList<CommentRecord>& comments)
{
    // The text arrives with its comments marked and without stored colours, as a load leaves it.
    return std::move(preparation).then([comments](QTextDocument& document) {
        strip_text_colours(document);
        QTextCursor cursor(&document);
        // The edit block joins all the marks into one change of the document, instead of one
        // change and one layout update for each comment.
        cursor.beginEditBlock();
        mark_comment_records(cursor, comments);
        cursor.endEditBlock();
    });
}

// Puts an editor into its waiting state: empty, without comments, read-only and bound as pending
// to the scene its text will belong to. It is left either through bind() when the text arrives or
// by another load.
void WriterController::_await_prepared_text(QTextEdit& editor, SceneTextBinding& binding, const PendingText& pending)
{
    // Nothing of another scene stays to be typed into or stored while the text is made ready.
    editor.clear();
    bind_comments(editor, nullptr, pending.kind == SceneTextKind::Book ? CommentMode::Book : CommentMode::Screenplay,
                  pending.version);
    // This comes before _follow_text_readiness(), which asks the binding whether it is pending and
    // makes the editor read-only accordingly.
    binding.bind_pending(pending.scene, pending.kind, pending.version, pending.html);
    editor.setPlaceholderText(tr("Loading…"));
    _follow_text_readiness();
    _follow_oversized();
}

// Tells the callbacks whether to go on. On a failure it returns false, the reason is logged, and
// the editor shows a notice in place of the word for loading.
bool WriterController::_prepared_text_arrived(const PreparedText& text, QTextEdit& editor)
{
    if (text.failure.isEmpty())
        return true;
    // The binding stays pending: the editor stores nothing, and the scene keeps its text.
    qCWarning(lcWriterHost).noquote() << "The scene's text could not be made ready:" << text.failure;
    editor.setPlaceholderText(tr("This text could not be shown."));
    return false;
}

// The common end of both editors' callbacks, reached by prepared texts and by oversized ones. The
// scroll anchors are dropped because they were measured against the text that was there before.
void WriterController::_text_shown()
{
    _follow_text_readiness();
    _follow_oversized();
    auto_scroll_->_invalidate_typewriter_anchor();
    update_stats();
    emit text_shown();
}

bool WriterController::text_pending() const { return book_preparer_->busy() || screenplay_preparer_->busy(); }

const std::optional<OversizedText>& WriterController::oversized_text_of_mode() const
{
    return current_writer_mode() == QLatin1String("Book") ? book_oversized_ : screenplay_oversized_;
}

// Swaps the editor pane of the present mode with the view for oversized texts. The view is wanted
// only if the mode's text is oversized, a scene is chosen, and neither the continuous view nor
// index cards take up the place.
void WriterController::_follow_oversized()
{
    const std::optional<OversizedText>& oversized = oversized_text_of_mode();
    const bool wanted = oversized && current_scene_ && !continuous_view_shown() && !shown_index_card_view();
    QWidget* mode_pane = current_writer_mode() == QLatin1String("Book") ? static_cast<QWidget*>(page_->book_editor)
                                                                        : page_->screenplay_pane;
    // Read before setVisible() below changes it. isHidden() looks at the widget's own flag, so the
    // answer also holds while the whole Writer is out of sight. The pane is brought back only if
    // the view had stood in for it; otherwise a pane hidden for some other reason would pop up on
    // every call.
    const bool was_shown = !page_->oversized_view->isHidden();
    if (wanted)
        page_->oversized_view->show_text(*oversized);
    page_->oversized_view->setVisible(wanted);
    if (wanted)
        mode_pane->hide();
    else if (was_shown)
        mode_pane->show();
}

// Derives read-only state and placeholder from two facts, whether there is a scene and whether the
// binding is pending. It keeps no state of its own and can be called after any change to either.
void WriterController::_follow_text_readiness()
{
    PersistentFontTextEdit& book = *page_->book_editor->editor;
    ScreenplayEdit& screenplay = *page_->screenplay_editor;
    // Text typed without a scene would belong to none; typed before the scene's text arrives it
    // would be lost under it.
    book.setReadOnly(!current_scene_ || book_binding_.pending());
    screenplay.setReadOnly(!current_scene_ || screenplay_binding_.pending());
    // A pending text keeps the word its load gave the empty editor.
    if (!current_scene_)
        book.setPlaceholderText(tr("Select a scene to edit."));
    else if (!book_binding_.pending())
        book.setPlaceholderText({});
    if (!current_scene_ || !screenplay_binding_.pending())
        screenplay.setPlaceholderText({});
}

// Fills both editors from the stored versions of the current scene. The callers here store the
// editors first: typing not yet in the scene would be missing from the texts read below.
void WriterController::load_version_content(int version)
{
    if (!current_scene_)
        return;
    // Clearing and filling the editors emits textChanged, which would otherwise ask for a store.
    // The rollback puts the former value back, so it also works inside another suspended load.
    const QScopedValueRollback suspend(_suspend_content_save, true);
    version = valid_version(version);
    const std::shared_ptr<Scene> scene = current_scene_;
    const QString book = nearest_version_text(scene->book_versions, version);
    const QString screenplay = nearest_version_text(scene->screenplay_versions, version);
    _load_book_editor(book, scene, version);
    _load_screenplay_editor(screenplay, scene, version);
    update_stats();
}

// For the scene and version the editor is already bound to, the binding's own text is taken,
// unless that version was stored from somewhere else meanwhile. In every other case the text comes
// from the scene through nearest_version_text().
QString WriterController::_text_to_show(const SceneTextBinding& bound, SceneTextKind kind, int version) const
{
    if (bound.scene() == current_scene_ && bound.version() == version && !bound.version_stored_elsewhere())
        return bound.text();
    return nearest_version_text(current_scene_->versions(kind), version);
}

// Brings editors, read-only state, text colour and title in line with current_scene_, including
// the case that there is none.
void WriterController::load_scene_content()
{
    const QScopedValueRollback suspend(_suspend_content_save, true);
    PersistentFontTextEdit* editor = page_->book_editor->editor;
    if (current_scene_) {
        const int version = valid_version(current_scene_->current_version);
        // An editor counts as holding the version only if scene and version match, nothing was
        // typed since, and no other place has stored the version. If one of the four fails, the
        // text has to be loaded.
        const auto holds_version = [&](const SceneTextBinding& bound, const QTextDocument& document) {
            return bound.scene() == current_scene_ && bound.version() == version && !bound.edited(document)
                   && !bound.version_stored_elsewhere();
        };
        // The editors may already hold exactly these texts, or be about to (a version load just
        // before); laying out or preparing a long scene twice would be felt.
        if (!holds_version(book_binding_, *editor->document()))
            _load_book_editor(_text_to_show(book_binding_, SceneTextKind::Book, version), current_scene_, version);
        if (!screenplay_binding_.pending()
            || !holds_version(screenplay_binding_, *page_->screenplay_editor->document()))
            _load_screenplay_editor(_text_to_show(screenplay_binding_, SceneTextKind::Screenplay, version),
                                    current_scene_, version);
    } else {
        // Without a scene, preparations are cancelled first so that no late text lands in the
        // emptied editors. The bindings are reset as well, and a later flush then has no scene to
        // write to.
        book_preparer_->cancel();
        screenplay_preparer_->cancel();
        editor->clear();
        page_->screenplay_editor->clear();
        bind_comments(*editor, nullptr, CommentMode::Book, 1);
        bind_comments(*page_->screenplay_editor, nullptr, CommentMode::Screenplay, 1);
        page_->book_editor->current_item.reset();
        book_binding_ = {};
        screenplay_binding_ = {};
    }
    _follow_text_readiness();
    auto_scroll_->_invalidate_typewriter_anchor();
    apply_writer_text_color();
    update_scene_title();
}

bool WriterController::comments_visible() const { return context_.settings().flag("show_comments", true); }

// Changes the setting, then both editors, then the blocks of the continuous view. Each is guarded
// separately, so one failing leaves the others switched.
void WriterController::set_comments_visible(bool on)
{
    context_.settings().values["show_comments"] = on;
    guarded(lcWriterHost(), "showing the book comments failed",
            [this, on] { set_comments_visible_on(*page_->book_editor->editor, on); });
    guarded(lcWriterHost(), "showing the screenplay comments failed",
            [this, on] { set_comments_visible_on(*page_->screenplay_editor, on); });
    // Blocks not yet built are passed over; inner() is asked for only where is_built() says there
    // is an editor.
    if (const AggregateView* view = aggregate_view())
        for (SceneBlockWidget* block : view->blocks())
            if (block->is_built())
                guarded(lcWriterHost(), "showing a block's comments failed",
                        [block, on] { set_comments_visible_on(*block->inner(), on); });
}

// ---- The writer bar ----

void WriterController::update_version_ui()
{
    if (!current_scene_)
        return;
    // Versions count from 1 and the combo's rows from 0, so version 1 is row 0.
    // on_version_changed() adds the 1 back.
    const int version = valid_version(current_scene_->current_version);
    {
        // The blockers in this method keep a mere refresh from running on_version_changed(),
        // on_status_changed() or on_publish_toggled(), which would reload the scene or mark the
        // project as changed.
        const QSignalBlocker block(page_->version_combo);
        page_->version_combo->setCurrentIndex(version - 1);
    }
    {
        const QSignalBlocker block(page_->status_combo);
        const QString status = current_scene_->version_statuses[version];
        // A status that is not known is shown as "Final" only in the combo; the scene keeps its
        // stored value until the user picks another.
        page_->status_combo->setCurrentText(find_scene_status(status) ? status : QStringLiteral("Final"));
        apply_status_combo_style(*page_->status_combo);
    }
    const QSignalBlocker block(page_->publish_check);
    page_->publish_check->setChecked(current_scene_->publish);
}

// An index below 0 means the combo has no row chosen. The waiting edits are committed while
// current_version is still the old one; only then does it change, and the editors and the scene's
// blocks in the continuous view load the new version.
void WriterController::on_version_changed(int index)
{
    if (!current_scene_ || index < 0)
        return;
    // Each block and editor holds the version it was loaded with; its waiting text goes there,
    // and so do the words waiting in any other field.
    context_.session().commit_pending_edits();
    current_scene_->current_version = valid_version(index + 1);
    load_version_content(current_scene_->current_version);
    if (aggregate_view_)
        aggregate_view_->reload_scenes({current_scene_});
    update_version_ui();
}

void WriterController::on_status_changed(int index)
{
    // A negative index is a combo without a choice and must not be stored as a status.
    if (!current_scene_ || index < 0)
        return;
    current_scene_->version_statuses[valid_version(current_scene_->current_version)] =
        page_->status_combo->itemText(index);
    context_.session().mark_project_changed();
    if (context_.outliner_model().stats_mode())
        window_.outliner_view()->viewport()->update();  // rows take their status colours as they are painted
    refresh_current_index_cards();
    window_.refresh_planner();
    window_.refresh_current_dynamic_texts();
    update_stats();
}

// A checkbox that already agrees with the scene changes nothing, so the project is not marked as
// changed for it.
void WriterController::on_publish_toggled(bool checked)
{
    if (!current_scene_ || current_scene_->publish == checked)
        return;
    current_scene_->publish = checked;
    context_.session().mark_project_changed();
}

// ---- Modes ----

void WriterController::_show_mode_editor()
{
    // Index cards are put away before the panes are shown, and _follow_oversized() comes last,
    // since it may hide the pane made visible just above it.
    _hide_index_card_views();
    const bool book = current_writer_mode() == QLatin1String("Book");
    page_->book_editor->setVisible(book);
    page_->screenplay_pane->setVisible(!book);
    page_->screenplay_scroll->setVisible(!book);
    page_->screenplay_container->setVisible(!book);
    _follow_oversized();
}

void WriterController::_apply_spell_check_to_editors()
{
    guarded(lcWriterHost(), "Switching spell checking of the editors failed", [this] {
        page_->book_editor->editor->set_spell_check(spell_check_enabled_, spell_check_lang_);
        page_->screenplay_editor->set_spell_check(spell_check_enabled_, spell_check_lang_);
    });
}

// Switches between book and script in a fixed order: the continuous view is folded to the single
// scene, both editors are stored, the panes change places, and the scene is loaded again. A wider
// scope is remembered at the start and restored on the next turn of the event loop.
void WriterController::change_mode(const QString& mode)
{
    const QString previous_scope = _display_scope;
    if (previous_scope != QLatin1String("Scene"))
        guarded(lcWriterHost(), "change_mode: could not collapse aggregate view",
                [this] { _set_display_scope(QStringLiteral("Scene")); });
    // Must come before load_scene_content() below, which may fill the editors again from what is
    // stored.
    flush_writer_editors();
    {
        // When the combo itself asked for the change this sets nothing new. For a direct call the
        // blocker keeps the combo from calling change_mode() a second time.
        const QSignalBlocker block(page_->mode_combo);
        page_->mode_combo->setCurrentText(mode);
    }
    _show_mode_editor();
    if (mode == QLatin1String("Script")) {
        // Put off to the next turn, when the pane just shown has been laid out. The height is the
        // area's less 60, but at least 100: an area of 700 gives 640, while one of 120 would give
        // 60 and gets 100.
        QTimer::singleShot(0, this, [this] {
            page_->screenplay_scroll->setMinimumHeight(std::max(100, page_->editor_area->height() - 60));
            page_->screenplay_editor->setFocus();
        });
    } else {
        QTimer::singleShot(0, page_->book_editor, &SceneEditor::_force_editor_height);
    }
    if (current_scene_) {
        load_scene_content();
        QTextEdit* shown = mode == QLatin1String("Script") ? static_cast<QTextEdit*>(page_->screenplay_editor)
                                                           : static_cast<QTextEdit*>(page_->book_editor->editor);
        shown->moveCursor(QTextCursor::End);
        _show_stats_bar();
    }
    _apply_spell_check_to_editors();
    if (previous_scope != QLatin1String("Scene"))
        QTimer::singleShot(0, this, [this, previous_scope] {
            guarded(lcWriterHost(), "change_mode: could not restore display scope",
                    [&] { _set_display_scope(previous_scope); });
        });
}

// The splitter's sizes are taken before the panes change and set again on the next turn, so that
// switching modes does not move the divider the user placed.
void WriterController::on_mode_index_changed(int index)
{
    const QList<int> sizes = page_->writer_splitter->sizes();
    change_mode(page_->mode_combo->itemText(index));
    QTimer::singleShot(0, this, [this, sizes] { page_->writer_splitter->setSizes(sizes); });
}

// ---- Following the outliner ----

void WriterController::on_outliner_current_changed(const QModelIndex& current, const QModelIndex&)
{
    // The Writer's own moves of the outliner row load nothing, and the planner's wait until the
    // Writer is shown: a click on the board loads no scene.
    if (_syncing_selection)
        return;
    // Only the fact that a row waits is noted. on_tab_shown() asks the view for the current row
    // later, so this one need not be kept.
    if (window_.planner_moves_outliner()) {
        outliner_row_waiting_ = true;
        return;
    }
    _load_outliner_row(current);
}

// Shows what an outliner row stands for. An invalid row leaves no current scene, an object that is
// not a scene opens as index cards, and a scene is loaded into the editors. Each of the three ends
// by announcing current_scene_changed().
void WriterController::_load_outliner_row(const QModelIndex& current)
{
    outliner_row_waiting_ = false;
    // The editors' text belongs to the scene they were loaded with, which need not be the
    // previous outliner row.
    flush_writer_editors();
    if (!current.isValid()) {
        current_scene_.reset();
        emit current_scene_changed();
        return;
    }
    const OutlineObject object = current.data(Qt::UserRole).value<OutlineObject>();
    window_.mirror_outliner_choice(object);
    const auto* scene = std::get_if<std::shared_ptr<Scene>>(&object);
    // Covers both an object of another kind and an empty scene pointer, so the code below can rely
    // on a real scene.
    if (!scene || !*scene) {
        _show_index_card_view(object);
        emit current_scene_changed();
        return;
    }
    current_scene_ = *scene;
    update_scene_title();
    _show_mode_editor();
    _show_stats_bar();
    page_->book_editor->current_item = current_scene_;
    update_version_ui();
    load_version_content(current_scene_->current_version);
    _apply_spell_check_to_editors();
    // The load just above bound the editors to this very scene and version, so the book is not
    // laid out a second time. This call adds the title, text colour, scroll anchor and read-only
    // state.
    load_scene_content();
    _apply_sidebar_visibility();
    // A scope wider than one scene is built anew around the scene just chosen.
    if (_display_scope != QLatin1String("Scene"))
        _set_display_scope(_display_scope, current_scene_);
    emit current_scene_changed();
}

// Clicking the row that is already current changes no selection, so no currentChanged arrives. If
// the Writer shows something else, the click loads the row here; if another row was clicked, the
// selection's signal does it.
void WriterController::_on_outliner_row_clicked(const QModelIndex& row)
{
    if (row == context_.outliner_selection().currentIndex() && !_shows_outliner_row(row))
        _load_outliner_row(row);
}

// A scene's row counts as shown only when no index cards are open and it is the current scene. Any
// other row counts as shown when the open cards belong to the same object.
bool WriterController::_shows_outliner_row(const QModelIndex& row) const
{
    const OutlineObject object = OutlinerModel::object_at(row);
    const IndexCardView* cards = shown_index_card_view();
    if (const auto* scene = std::get_if<std::shared_ptr<Scene>>(&object))
        return !cards && *scene == current_scene_;
    return cards && same_object(cards->item_model, object);
}

// Looks through the changed rows of one parent in the first changed column, and stops at the first
// that is the current scene. A change of rows 2 to 5 looks at four objects at most.
void WriterController::_refresh_title_of_renamed_scene(const QModelIndex& top_left, const QModelIndex& bottom_right)
{
    if (!current_scene_)
        return;
    guarded(lcWriterHost(), "Live scene-title refresh on rename failed", [&] {
        const QModelIndex parent = top_left.parent();
        for (int row = top_left.row(); row <= bottom_right.row(); ++row) {
            const OutlineObject object =
                OutlinerModel::object_at(context_.outliner_model().index(row, top_left.column(), parent));
            if (same_object(object, current_scene_)) {
                update_scene_title();
                return;
            }
        }
    });
}

// Moves to the next scene in the project's flat order, or to the previous one for a negative
// direction; 0 counts as forward. The move goes through the outliner's selection, so the scene is
// loaded by the same path as a click.
bool WriterController::go_to_adjacent_scene(int direction)
{
    guarded(lcWriterHost(), "go_to_adjacent_scene failed", [&] {
        const QList<std::shared_ptr<Scene>> scenes = project().get_flat_scenes();
        if (scenes.isEmpty())
            return;
        // Without a current scene, or with one not in the list, forward goes to the first scene
        // and backward to the last: of three scenes, 0 or 2. From the last of three, forward would
        // be 3, which is outside the list, so target stays -1 and nothing happens.
        const qsizetype at = current_scene_ ? scenes.indexOf(current_scene_) : -1;
        qsizetype target = -1;
        if (at < 0)
            target = direction >= 0 ? 0 : scenes.size() - 1;
        else if (at + (direction >= 0 ? 1 : -1) >= 0 && at + (direction >= 0 ? 1 : -1) < scenes.size())
            target = at + (direction >= 0 ? 1 : -1);
        if (target < 0)
            return;
        const QModelIndex index = context_.outliner_model()._find_index(OutlineObject(scenes[target]));
        // A scene the outliner model cannot find has no row to select, so the Writer stays where
        // it is.
        if (!index.isValid())
            return;
        // Navigating changes the scene and nothing else of the Writer's chrome.
        QTreeView* outliner = window_.outliner_view();
        const QWidget* chrome = page_->window();
        // isVisibleTo() tells whether a pane would show once its window does, so the state is read
        // correctly even while the window itself is hidden.
        const bool compass_shown = page_->cards_pane->isVisibleTo(chrome);
        const bool compass_scroll_shown = page_->cards_scroll->isVisibleTo(chrome);
        const bool stats_shown = page_->stats_bar->isVisibleTo(chrome);
        const QList<int> sizes = page_->writer_splitter->sizes();
        const auto restore_chrome = [this, compass_shown, compass_scroll_shown, stats_shown, sizes] {
            page_->cards_pane->setVisible(compass_shown);
            page_->cards_scroll->setVisible(compass_scroll_shown);
            page_->stats_bar->setVisible(stats_shown);
            page_->writer_splitter->setSizes(sizes);
        };
        // Collected from the scene upwards and prepended, so the outermost ancestor is expanded
        // first and the row can be scrolled to.
        QList<QModelIndex> ancestors;
        for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
            ancestors.prepend(parent);
        for (const QModelIndex& ancestor : ancestors)
            outliner->expand(ancestor);
        // Must be asked before setCurrentIndex(), after which the answer would be yes in either
        // case.
        const bool already_current = outliner->currentIndex() == index;
        outliner->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        if (already_current)  // no change to announce, but the scene is not shown yet
            on_outliner_current_changed(index, index);
        outliner->scrollTo(index);
        // Done twice: at once against what loading the scene changed, and again on the next turn
        // against changes that were queued during the load.
        restore_chrome();
        QTimer::singleShot(0, this, restore_chrome);
    });
    // The window always navigates between scenes: at either end the key does nothing, and the
    // caret stays where it was.
    return true;
}

// Adds to the writing time. Saving calls this too, so an exception from the counting is only
// logged and does not stop the save.
void WriterController::register_activity()
{
    try {
        advance_writing_time(this);
    } catch (const std::exception& e) {
        qCDebug(lcWriterHost) << "register_activity failed:" << e.what();
    }
}

void WriterController::update_scene_title()
{
    page_->scene_title_label->setText(current_scene_ ? current_scene_->name
                                                     : QStringLiteral("Untitled ") + get_structure_label("Scene"));
    if (retreat_)
        retreat_->_update_retreat_scene_labels(page_->scene_title_label->text());
}

// Stores the editors' text before the switch, then keeps the choice both here and in the project.
// apply_project_editor_settings() calls it directly, with the toggle's signals blocked.
void WriterController::toggle_spell_check(bool enabled)
{
    flush_writer_editors();
    spell_check_enabled_ = enabled;
    project().spell_check_enabled = enabled;
    _apply_spell_check_to_editors();
}

#include "moc_writer_controller.cpp"

#include "writer/comment_manager.h"

#include "model/scene.h"
#include "platform/clock.h"
#include "platform/freed_on_worker.h"
#include "platform/guarded.h"
#include "platform/qss_generator.h"
#include "writer/background_text_store.h"
#include "writer/extra_selection_layers.h"
#include "writer/layout_progress.h"

#include <QHelpEvent>
#include <QLoggingCategory>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSet>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolTip>

Q_LOGGING_CATEGORY(lcComments, "writer.comments")

namespace {

template <typename SceneType>
auto& slots_of(SceneType& scene, CommentMode mode)
{
    return mode == CommentMode::Book ? scene.comments.book : scene.comments.screenplay;
}

// One record per run of a comment in `data`, in document order.
QList<CommentRecord> records_of(const QTextDocument& document, const QHash<QString, CommentData>& data)
{
    QList<CommentRecord> records;
    const QList<CommentRun> runs = comment_runs(document);
    if (runs.isEmpty())
        return records;
    const QString text = comment_text(document);
    for (const CommentRun& run : runs)
        if (const auto found = data.constFind(run.id); found != data.cend())
            records.append({run.id, run.start, run.end, text.mid(run.start, run.end - run.start), *found});
    return records;
}

// The records to store of an editor that knows comments or none; none when its marks are lost in
// a reload although it knows comments (they come back at the next rebuild: storing now would drop
// them).
std::optional<ordered_json> storable(const QList<CommentRecord>& records, bool knows_comments)
{
    if (records.isEmpty() && knows_comments)
        return std::nullopt;
    return comment_records_to_json(records);
}

// Freeing the records of a hundred thousand notes takes longer than a frame.
void free_off_the_gui_thread(ordered_json records)
{
    if (!records.empty())
        free_on_worker(std::move(records));
}

// Whether two tints cover the same stretches in the same colours.
bool same_tint(const QList<QTextEdit::ExtraSelection>& a, const QList<QTextEdit::ExtraSelection>& b)
{
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(), [](const auto& x, const auto& y) {
        return x.cursor.selectionStart() == y.cursor.selectionStart()
               && x.cursor.selectionEnd() == y.cursor.selectionEnd() && x.format == y.format;
    });
}

}  // namespace

CommentManager::CommentManager(QTextEdit& editor) : QObject(&editor), editor_(editor)
{
    setObjectName(QStringLiteral("_comment_mgr"));
    rebuild_timer_ = new ClockTimer(this);
    rebuild_timer_->set_single_shot(true);
    rebuild_timer_->set_interval(REBUILD_DELAY_MS);
    connect(rebuild_timer_, &ClockTimer::timeout, this, [this] {
        rebuild_highlights();
        // A long text's comments are stored with its text, at the pause that stores it: a long
        // script's are gathered off the GUI thread from the copy its text is written from.
        if (!stores_in_background(*editor_.document()))
            store_into_bound_scene();
    });
    known_length_ = editor.document()->characterCount();
    connect(editor.document(), &QTextDocument::contentsChange, this,
            [this](int position, int removed, int) { _on_contents_change(position, removed); });
    editor.viewport()->installEventFilter(this);
    connect(&editor, &QTextEdit::cursorPositionChanged, this, &CommentManager::_keep_typing_out_of_comment_end);
    connect(&editor, &QTextEdit::currentCharFormatChanged, this, &CommentManager::_keep_typing_out_of_comment_end);
}

void CommentManager::_keep_typing_out_of_comment_end()
{
    // Qt gives typed text the format of the character before the caret, so text typed right
    // after a comment would join it; only text typed inside a comment belongs to it.
    if (editor_.textCursor().hasSelection())
        return;
    QTextCharFormat typing = editor_.currentCharFormat();
    const QString id = typing.property(COMMENT_ID_PROPERTY).toString();
    if (id.isEmpty())
        return;
    const QTextCursor caret = editor_.textCursor();
    const bool at_paragraph_end = caret.atBlockEnd();
    if (!at_paragraph_end && comment_id_at(*editor_.document(), caret.position()) == id)
        return;
    typing.clearProperty(COMMENT_ID_PROPERTY);
    editor_.setCurrentCharFormat(typing);
}

void CommentManager::_on_contents_change(int position, int removed)
{
    _changed();
    const int before = known_length_;
    known_length_ = editor_.document()->characterCount();
    if (suspended_)
        return;
    // Setting a text first removes all of the old one, which typing and pasting seldom do.
    if (position == 0 && removed > 0 && removed >= before - 1)
        reloaded_ = true;
    rebuild_timer_->start();
}

std::optional<QString> CommentManager::add_comment(const QTextCursor& cursor, const CommentData& data)
{
    if (!cursor.hasSelection())
        return std::nullopt;
    const QString id = new_comment_id();
    data_.insert(id, data);
    {
        const QScopedValueRollback suspend(suspended_, true);
        QTextCursor mark(editor_.document());
        mark_comment(mark, {cursor.selectionStart(), cursor.selectionEnd()}, id);
    }
    _writer_changed();
    return id;
}

void CommentManager::edit_comment(const QString& id, const CommentData& data)
{
    if (!data_.contains(id))
        return;
    data_.insert(id, data);
    _writer_changed();
}

void CommentManager::delete_comment(const QString& id)
{
    {
        const QScopedValueRollback suspend(suspended_, true);
        unmark_comment(*editor_.document(), id);
    }
    data_.remove(id);
    _writer_changed();
}

void CommentManager::_writer_changed()
{
    _changed();
    retained_ = serialize();
    rebuild_highlights();
    store_into_bound_scene();
    emit comments_changed();
}

QString CommentManager::comment_id_at_position(int position) const
{
    return comment_id_at(*editor_.document(), position);
}

QString CommentManager::comment_id_at_point(QPoint viewport_pos) const
{
    const std::optional<int> position = laid_out_position_at(*editor_.document(), _in_document(viewport_pos));
    return position ? comment_id_at_position(*position) : QString();
}

QPointF CommentManager::_in_document(QPoint viewport_pos) const
{
    return viewport_pos + QPoint(editor_.horizontalScrollBar()->value(), editor_.verticalScrollBar()->value());
}

std::optional<CommentData> CommentManager::data_for(const QString& id) const
{
    const auto found = data_.constFind(id);
    return found == data_.cend() ? std::nullopt : std::optional<CommentData>(*found);
}

QList<CommentRecord> CommentManager::serialize() const { return records_of(*editor_.document(), data_); }

void CommentManager::load_records(const QList<CommentRecord>& records)
{
    clear();
    if (records.isEmpty())
        return;
    retained_ = with_comment_ids(records);
    QStringList marked;
    _apply_quietly([&](QTextCursor& cursor) { marked = mark_comment_records(cursor, retained_); });
    _take_data_of(QSet<QString>(marked.cbegin(), marked.cend()));
}

void CommentManager::adopt_marked_records(const QList<CommentRecord>& records)
{
    clear();
    if (records.isEmpty())
        return;
    retained_ = records;
    QSet<QString> marked;
    for (const CommentRun& run : comment_runs(*editor_.document()))
        marked.insert(run.id);
    _take_data_of(marked);
}

void CommentManager::_take_data_of(const QSet<QString>& marked)
{
    for (const CommentRecord& record : std::as_const(retained_))
        if (marked.contains(record.id))
            data_.insert(record.id, record.data);
    reloaded_ = false;
    rebuild_highlights();
    // The editor may still lay the text out on this turn; the tint follows once it has.
    QTimer::singleShot(0, this, &CommentManager::rebuild_highlights);
}

void CommentManager::clear()
{
    _changed();
    data_.clear();
    retained_.clear();
    rebuild_highlights();
}

void CommentManager::set_visible(bool on)
{
    visible_ = on;
    if (!on)
        QToolTip::hideText();
    rebuild_highlights();
}

void CommentManager::rebuild_highlights()
{
    if (suspended_)
        return;
    rebuild_timer_->stop();
    guarded(lcComments(), "CommentManager.rebuild_highlights failed", [this] {
        // Without comments there is nothing to find: a long text is not read for none.
        if (data_.isEmpty() && retained_.isEmpty()) {
            reloaded_ = false;
            _show_overlay({});
            return;
        }
        QList<CommentRun> runs = comment_runs(*editor_.document());
        if (std::exchange(reloaded_, false) && !retained_.isEmpty() && !editor_.document()->isEmpty()) {
            _restamp_missing(runs);
            runs = comment_runs(*editor_.document());
        }
        _show_overlay(runs);
    });
}

void CommentManager::_restamp_missing(const QList<CommentRun>& runs)
{
    QSet<QString> present;
    for (const CommentRun& run : runs)
        present.insert(run.id);
    QList<const CommentRecord*> missing;
    for (const CommentRecord& record : retained_)
        if (data_.contains(record.id) && !present.contains(record.id))
            missing.append(&record);
    if (missing.isEmpty())
        return;
    _apply_quietly([this, &missing](QTextCursor& cursor) {
        const QString text = comment_text(*editor_.document());
        for (const CommentRecord* record : missing)
            if (const std::optional<CommentRange> range = resolve_comment_range(text, *record))
                mark_comment(cursor, *range, record->id);
    });
}

void CommentManager::_show_overlay(const QList<CommentRun>& runs)
{
    tint_.clear();
    const QColor page = editor_.palette().color(QPalette::Base);
    const QColor text = editor_.palette().color(QPalette::Text);
    const auto format_of = [&](int theme) {
        QTextCharFormat format;
        const QColor colour = highlight_color(theme, page);
        format.setBackground(colour);
        // The writer's own text colour wherever it reads on the tint.
        if (const QColor ink = readable_ink(text, {colour}); ink != text)
            format.setForeground(ink);
        return format;
    };
    // Worked out once per theme: a long script holds many thousands of notes in a few themes.
    QHash<int, QTextCharFormat> formats;
    if (visible_)
        for (const CommentRun& run : runs) {
            const auto data = data_.constFind(run.id);
            if (data == data_.cend())
                continue;
            auto format = formats.constFind(data->theme);
            if (format == formats.cend())
                format = formats.insert(data->theme, format_of(data->theme));
            tint_.append({run.start, run.end, *format});
        }
    _show_tint_near_view();
}

CommentManager::TextRange CommentManager::_text_near_view() const
{
    // The part of the editor on screen, wherever the scrolling happens: in the editor, or in a
    // page around an editor that grows with its text. Hidden, it is the first screenful.
    QWidget& viewport = *editor_.viewport();
    QRect seen = viewport.visibleRegion().boundingRect();
    if (seen.isEmpty())
        seen = QRect(0, 0, viewport.width(), editor_.window()->height());
    seen.translate(_in_document(QPoint()).toPoint());
    // A screenful above and below as well, so a short scroll finds its tint in place already.
    const int margin = std::max(seen.height(), editor_.window()->height());
    const QTextDocument& document = *editor_.document();
    // Below the laid-out text the view reaches to the end: its tint is ready when the layout is.
    const auto position_at = [&document](QPointF point) {
        return laid_out_position_at(document, point).value_or(document.characterCount() - 1);
    };
    return {position_at(QPointF(0, std::max(0, seen.top() - margin))),
            position_at(QPointF(seen.right(), seen.bottom() + margin))};
}

void CommentManager::_show_tint_near_view()
{
    // Placing a cursor lays out and shapes its line, and the editor works out the area of every
    // selection it is given: for hundreds of comments in a long scene that would take far longer
    // than a turn should. The editor gets the comments near the view; the others wait, as places
    // in the text, until a scroll brings them near (a pause in typing finds them again).
    tinted_range_ = _text_near_view();
    QList<QTextEdit::ExtraSelection> shown;
    for (const TintRun& run : std::as_const(tint_)) {
        if (run.end < tinted_range_.first || run.start > tinted_range_.last)
            continue;
        QTextEdit::ExtraSelection selection{QTextCursor(editor_.document()), {}};
        selection.cursor.setPosition(run.start);
        selection.cursor.setPosition(run.end, QTextCursor::KeepAnchor);
        selection.format = run.format;
        shown.append(selection);
    }
    // After typing the shown tint has mostly followed the text already; setting it again would
    // lay out and repaint every tinted line.
    if (same_tint(selection_layer(editor_, SelectionLayer::Comments), shown))
        return;
    set_selection_layer(editor_, SelectionLayer::Comments, shown);
    editor_.viewport()->update();
}

void CommentManager::_follow_view()
{
    // While typing, the places found at the last rebuild are behind the text; the rebuild after
    // the pause tints the view anew.
    if (tint_.isEmpty() || view_follow_queued_ || rebuild_timer_->is_active() || _text_near_view() == tinted_range_)
        return;
    // After the paint that showed the new part: tinting it asks for one more.
    view_follow_queued_ = true;
    QTimer::singleShot(0, this, [this] {
        view_follow_queued_ = false;
        _show_tint_near_view();
    });
}

void CommentManager::_apply_quietly(const std::function<void(QTextCursor&)>& apply)
{
    QTextDocument& document = *editor_.document();
    const bool modified = document.isModified();
    const QScopedValueRollback suspend(suspended_, true);
    QTextCursor cursor(&document);
    if (document.availableUndoSteps() > 0) {
        // Joined to the writer's last step, so the marks add no step of their own to undo.
        cursor.joinPreviousEditBlock();
        apply(cursor);
        cursor.endEditBlock();
    } else {
        const bool undo = document.isUndoRedoEnabled();
        document.setUndoRedoEnabled(false);
        // One edit block: the document lays out and reports the marks once, not once per mark.
        cursor.beginEditBlock();
        apply(cursor);
        cursor.endEditBlock();
        document.setUndoRedoEnabled(undo);
    }
    document.setModified(modified);
}

bool CommentManager::eventFilter(QObject* watched, QEvent* event)
{
    // A paint follows every scroll, of the editor or of a page it grows in.
    if (watched == editor_.viewport() && event->type() == QEvent::Paint)
        _follow_view();
    if (watched != editor_.viewport() || event->type() != QEvent::ToolTip)
        return QObject::eventFilter(watched, event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const std::optional<CommentData> data =
        visible_ ? data_for(comment_id_at_point(help->pos())) : std::nullopt;
    if (!data) {
        QToolTip::hideText();
        return QObject::eventFilter(watched, event);
    }
    QToolTip::showText(help->globalPos(), comment_tooltip_html(*data), editor_.viewport());
    return true;
}

void CommentManager::bind(const std::shared_ptr<Scene>& scene, CommentMode mode, int version)
{
    bound_scene_ = scene;
    bound_mode_ = mode;
    bound_version_ = version;
    _changed();
    bound_at_changes_ = changes_;
}

void CommentManager::store_into_bound_scene() const
{
    if (stored_changes_ == changes_)
        return;
    if (const std::shared_ptr<Scene> scene = bound_scene_.lock())
        if (save_into_scene(editor_, scene.get(), bound_mode_, bound_version_))
            stored_changes_ = changes_;
}

void CommentManager::_land_copied(int changes, ordered_json records) const
{
    // A copy taken before the editor was bound anew holds another version's comments; one older
    // than the records stored since would put back what the writer changed meanwhile.
    if (changes < bound_at_changes_ || changes <= stored_changes_)
        return;
    if (const std::shared_ptr<Scene> scene = bound_scene_.lock()) {
        free_off_the_gui_thread(slots_of(*scene, bound_mode_).replace(bound_version_, std::move(records)));
        stored_changes_ = changes;
    }
}

void CopiedComments::gather(const QTextDocument& copy)
{
    if (wanted_)
        records_ = storable(records_of(copy, data_), !data_.isEmpty());
}

void CopiedComments::land()
{
    if (manager_ && records_)
        manager_->_land_copied(changes_, *std::exchange(records_, std::nullopt));
}

CommentManager& attach_comment_manager(QTextEdit& editor)
{
    CommentManager* manager = manager_for(editor);
    return manager ? *manager : *new CommentManager(editor);
}

CommentManager* manager_for(const QTextEdit& editor)
{
    return editor.findChild<CommentManager*>(QString(), Qt::FindDirectChildrenOnly);
}

bool save_into_scene(const QTextEdit& editor, Scene* scene, CommentMode mode, int version)
{
    const CommentManager* manager = manager_for(editor);
    if (!scene || !manager)
        return false;
    std::optional<ordered_json> records = storable(manager->serialize(), manager->knows_comments());
    if (!records)
        return false;
    free_off_the_gui_thread(slots_of(*scene, mode).replace(version, std::move(*records)));
    return true;
}

QList<CommentRecord> stored_comment_records(const Scene& scene, CommentMode mode, int version)
{
    return with_comment_ids(comment_records_from_json(slots_of(scene, mode).records(version)));
}

void load_from_scene(QTextEdit& editor, const Scene* scene, CommentMode mode, int version)
{
    CommentManager* manager = manager_for(editor);
    if (!scene || !manager)
        return;
    manager->load_records(stored_comment_records(*scene, mode, version));
}

CommentManager& bind_comments(QTextEdit& editor, const std::shared_ptr<Scene>& scene, CommentMode mode, int version)
{
    CommentManager& manager = attach_comment_manager(editor);
    manager.bind(scene, mode, version);
    if (scene) {
        load_from_scene(editor, scene.get(), mode, version);
        manager.loaded_from_bound_scene();
    } else {
        manager.clear();
    }
    return manager;
}

CommentManager& bind_marked_comments(QTextEdit& editor, const std::shared_ptr<Scene>& scene, CommentMode mode,
                                     int version, const QList<CommentRecord>& records)
{
    CommentManager& manager = attach_comment_manager(editor);
    manager.bind(scene, mode, version);
    manager.adopt_marked_records(records);
    if (scene)
        manager.loaded_from_bound_scene();
    return manager;
}

std::shared_ptr<CopiedComments> copy_bound_comments(const QTextEdit& editor)
{
    auto copied = std::make_shared<CopiedComments>();
    const CommentManager* manager = manager_for(editor);
    if (!manager || manager->stored_changes_ == manager->changes_ || manager->bound_scene_.expired())
        return copied;
    copied->manager_ = manager;
    copied->wanted_ = true;
    copied->changes_ = manager->changes_;
    copied->data_ = manager->data_;
    return copied;
}

void store_bound_comments(const QTextEdit& editor)
{
    if (const CommentManager* manager = manager_for(editor))
        manager->store_into_bound_scene();
}

void set_comments_visible_on(QTextEdit& editor, bool on) { attach_comment_manager(editor).set_visible(on); }

#include "moc_comment_manager.cpp"

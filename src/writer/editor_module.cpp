/*
 * Holds the helpers around text editing: writing statistics, scene navigation keys, clipboard
 * tracking, context menus, Ctrl and wheel zoom, and tests for blank or printable text. A counted
 * edit goes through _bump_scene_stat to run_stat_bump, which has the new counters computed and
 * also moves the project's writing time and the host's activity clock forward. Totals for the user
 * are added separately. Copying leaves a flag and the copied words with the host, and a later
 * paste is compared with them to tell whether its text came from here.
 */
#include "writer/editor_module.h"

#include "model/project.h"
#include "model/scene.h"
#include "platform/clock.h"
#include "platform/guarded.h"
#include "platform/json_text.h"
#include "platform/torvel_core.h"
#include "writer/writer_host.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>
#include <QTextEdit>
#include <QWheelEvent>

#include <memory>

#include <utility>

Q_LOGGING_CATEGORY(lcEditorModule, "writer.editors")

namespace {

qint64 ms_since_midnight(QTime time) { return time.isValid() ? time.msecsSinceStartOfDay() : 0; }

// -1, +1, or 0 when the key does not navigate between scenes.
int navigation_direction(const QKeyEvent* event)
{
    // Page Up and Page Down work without Ctrl and the arrows only with it, so a plain arrow key
    // still moves the text cursor. Shift or Alt rules out all four.
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool shift_or_alt = modifiers & (Qt::ShiftModifier | Qt::AltModifier);
    const bool ctrl = modifiers & Qt::ControlModifier;
    if (shift_or_alt)
        return 0;
    switch (event->key()) {
    case Qt::Key_PageUp:
        return ctrl ? 0 : -1;
    case Qt::Key_PageDown:
        return ctrl ? 0 : 1;
    case Qt::Key_Up:
        return ctrl ? -1 : 0;
    case Qt::Key_Down:
        return ctrl ? 1 : 0;
    default:
        return 0;
    }
}

// Null when there is no host, no project or no usage record. The result points at the project's
// own record, so additions through it land there directly.
UserUsage* usage_of(WriterHost* host)
{
    Project* project = host ? host->writer_project() : nullptr;
    return project && project->user_usage ? &*project->user_usage : nullptr;
}

bool is_screenplay(const QString& mode) { return mode == QLatin1String("screenplay"); }

}  // namespace

namespace {

// Runs one bump through the native stand-in: adds the amount to the counters in `stats_json` and
// advances the project's writing time and the host's activity clock. Returns the new counters.
QString run_stat_bump(WriterHost& host, Project& project, const QString& stats_json, int version, const QString& mode,
                      std::string_view key, qint64 amount)
{
    // Read once, so that the moment the bump measures up to is the same one stored as the last
    // activity.
    const QTime now = current_clock().now().time();
    const torvel_core::StatBump bump =
        torvel_core::bump_scene_stat(stats_json, version, mode, QString::fromUtf8(key.data(), qsizetype(key.size())),
                                     amount, project.runtime_minutes, ms_since_midnight(host.writer_last_activity()),
                                     ms_since_midnight(now), host.idle_threshold_seconds());
    project.runtime_minutes = bump.running_minutes;
    if (project.user_usage)
        project.user_usage->runtime_minutes = bump.running_minutes;
    // Has to follow the bump, which needs the previous activity time; set any earlier, the two
    // times handed over would be equal.
    host.set_writer_last_activity(now);
    return bump.stats_json;
}

}  // namespace

void _bump_scene_stat(WriterHost* host, const QString& mode, std::string_view key, qint64 amount)
{
    if (!host)
        return;
    // Without a current scene nothing is counted and the writing time stands still too, unlike
    // advance_writing_time, which needs only a project.
    const std::shared_ptr<Scene> scene = host->writer_current_scene();
    Project* project = host->writer_project();
    if (!scene || !project)
        return;
    // Version numbers start at 1, so a scene whose current version is 0 has its counts filed under
    // version 1.
    const int version = scene->current_version > 0 ? scene->current_version : 1;
    const QString stats =
        run_stat_bump(*host, *project, QString::fromStdString(dumps(scene->version_stats.to_json(), COMPACT_JSON)),
                      version, mode, key, amount);
    // The whole set of counters goes out as JSON and is replaced by the returned one, so a counter
    // that SceneStats does not carry through its JSON form would be lost here.
    scene->version_stats = SceneStats::from_json(loads(stats.toStdString()));
}

void advance_writing_time(WriterHost* host)
{
    // Adds 0 to an empty set of counters and drops the result; all that remains is the step
    // forward of the writing time and the activity clock.
    if (Project* project = host ? host->writer_project() : nullptr)
        run_stat_bump(*host, *project, QStringLiteral("{}"), 1, QStringLiteral("book"), "keystrokes", 0);
}

void _count_deleted_words(WriterHost* host, const QString& mode, int words)
{
    // Returns before the bump, so a deletion without words does not count as activity either.
    if (words <= 0)
        return;
    _bump_scene_stat(host, mode, "deleted_words", words);
    if (UserUsage* usage = usage_of(host))
        (is_screenplay(mode) ? usage->screenplay_deleted_words : usage->book_deleted_words) += words;
}

void _count_pasted_words(WriterHost* host, const QString& mode, int words)
{
    // Runs even for 0 words, so such a paste still moves the activity clock, but it does not count
    // as a paste event. A paste of 12 words adds 12 here, bumps paste_events and adds 12 to the
    // user's total, the last even when no scene is open.
    _bump_scene_stat(host, mode, "pasted_words", words);
    if (words > 0)
        _bump_scene_stat(host, mode, "paste_events");
    if (UserUsage* usage = usage_of(host))
        (is_screenplay(mode) ? usage->screenplay_pasted_words : usage->book_pasted_words) += words;
}

bool _maybe_navigate_scenes(WriterHost* host, const QKeyEvent* event)
{
    const int direction = navigation_direction(event);
    if (!host || direction == 0)
        return false;
    try {
        return host->go_to_adjacent_scene(direction);
    } catch (const std::exception& e) {
        qCWarning(lcEditorModule) << "scene navigation key handler failed:" << e.what();
        // A failed move answers true, unlike a key that does not navigate, and the exception goes
        // no further than this handler.
        return true;
    }
}

void _copy_to_internal_clipboard(WriterHost* host, const std::function<void()>& copy)
{
    // Raised before the copy runs, so it is already set for whatever reacts to the clipboard
    // change. The words can only be read afterwards; before the copy the clipboard still holds the
    // previous content.
    if (host)
        host->writer_internal_clipboard().internal_copy_pending = true;
    copy();
    if (host)
        host->writer_internal_clipboard().internal_clipboard_words = QGuiApplication::clipboard()->text().simplified();
}

bool _take_internal_paste(WriterHost* host, const QString& plain_text)
{
    if (!host)
        return false;
    InternalClipboard& clipboard = host->writer_internal_clipboard();
    // The flag is cleared whatever the outcome, so it vouches for one paste at most.
    const bool pending = std::exchange(clipboard.internal_copy_pending, false);
    // Recorded words outrank the flag. With "one two" recorded, a paste of "one", a line break and
    // "two" matches, since runs of whitespace are reduced to one space on both sides. The words
    // stay recorded, so pasting again matches again. The flag decides only when the copy left no
    // words.
    if (!clipboard.internal_clipboard_words.isEmpty())
        return plain_text.simplified() == clipboard.internal_clipboard_words;
    return pending;
}

bool _take_internal_book_paste(WriterHost* host, bool tagged, const QString& plain_text)
{
    if (!host)
        return false;
    InternalClipboard& clipboard = host->writer_internal_clipboard();
    clipboard.internal_copy_pending = false;
    // Stricter than _take_internal_paste: the tag and the words must both agree, and the flag is
    // cleared without being consulted.
    return tagged && !clipboard.internal_clipboard_words.isEmpty()
        && plain_text.simplified() == clipboard.internal_clipboard_words;
}

QString mime_plain_text(const QMimeData& source)
{
    if (!source.hasHtml())
        return source.text();
    // The HTML is laid out in a scratch document, so the text is what a text document makes of it
    // and not the plain version the source may offer beside it.
    QTextDocument scratch;
    scratch.setHtml(source.html());
    return scratch.toPlainText();
}

void add_split_scene_entry(QMenu& menu, WriterHost* host, const std::shared_ptr<Scene>& scene, QTextEdit& editor,
                           QPoint click_pos, const QString& mode)
{
    QAction* action = menu.addAction(QCoreApplication::translate("WriterEditors", "Split %1 Here…")
                                         .arg(get_structure_label(host, QStringLiteral("Scene"))));
    // The editor is the connection's context, so the entry does nothing once the editor is gone.
    // The captured scene pointer keeps the scene alive until the click; the host is a bare pointer
    // and must outlive the menu.
    QObject::connect(action, &QAction::triggered, &editor, [host, scene, &editor, click_pos, mode] {
        guarded(lcEditorModule(), "Split scene here failed",
                [&] { host->split_scene_at_cursor(scene, editor, click_pos, mode); });
    });
    menu.addSeparator();
}

void exec_editor_menu(QMenu& menu, QTextEdit& editor, const QContextMenuEvent& event)
{
    // The standard menu owns its actions and the caller's menu only borrows them, so it has to
    // live until exec returns. Entries added beforehand stay on top.
    const std::unique_ptr<QMenu> standard(editor.createStandardContextMenu(event.pos()));
    for (QAction* action : standard->actions())
        menu.addAction(action);
    menu.exec(event.globalPos());
}

bool _zoom_on_ctrl_wheel(WriterHost* host, QWheelEvent* event)
{
    // The zoom step is tried only with Ctrl held and a host present. When it reports false, the
    // event is left unaccepted for normal scrolling.
    if (!(event->modifiers() & Qt::ControlModifier) || !host || !host->zoom_wheel_step(event->angleDelta().y()))
        return false;
    event->accept();
    return true;
}

bool is_enter_key(const QKeyEvent* event) { return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter; }

bool has_ctrl_only(const QKeyEvent* event) { return (event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier; }

bool is_printable_key_text(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        // A plain space belongs to Separator_Space, which is refused below, so it is let through
        // first. A no-break space is still refused.
        if (c == QLatin1Char(' '))
            continue;
        switch (c.category()) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
        case QChar::Other_PrivateUse:
        case QChar::Other_NotAssigned:
        case QChar::Separator_Space:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return false;
        default:
            break;
        }
    }
    return true;
}

bool is_blank_html(const QString& html)
{
    // Starts at the body because a style sheet in the head is text outside any tag and would count
    // as content. HTML without a body is read from its start.
    const qsizetype body = html.indexOf(QLatin1String("<body"), 0, Qt::CaseInsensitive);
    bool in_tag = false;
    for (qsizetype i = body < 0 ? 0 : body; i < html.size(); ++i) {
        const QChar c = html[i];
        if (in_tag) {
            in_tag = c != QLatin1Char('>');
        } else if (c == QLatin1Char('<')) {
            if (QStringView(html).mid(i + 1, 3).compare(QLatin1String("img"), Qt::CaseInsensitive) == 0)
                return false;  // a picture is content too
            in_tag = true;
        } else if (c == QLatin1Char('&')) {
            if (!QStringView(html).mid(i).startsWith(QLatin1String("&nbsp;")))
                return false;
            // Skips five characters and the loop's own step the sixth, the length of "&nbsp;". Any
            // other entity, such as "&amp;", shows a character and so counts as content.
            i += 5;
        } else if (!c.isSpace()) {
            return false;
        }
    }
    return true;
}

// A paragraph holding nothing but its indent tab is blank. A picture is not, as its placeholder
// character is not whitespace.
bool is_blank_block(const QTextBlock& block) { return block.text().trimmed().isEmpty(); }

QString splitext(const QString& path)
{
#ifdef Q_OS_WIN
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
#else
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
#endif
    const QString name = path.mid(slash + 1);
    qsizetype start = 0;
    // Leading dots belong to the name: ".profile" has no extension, ".notes.TXT" gives ".txt" and
    // "a.tar.gz" gives ".gz".
    while (start < name.size() && name[start] == QLatin1Char('.'))
        ++start;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= start ? name.mid(dot).toLower() : QString();
}

QString nearest_version_text(const VersionSlots<QString>& versions, int version)
{
    // Searches downwards only: asked for version 3 with slot 3 blank, it gives slot 2 if that has
    // content, and never a later version. A version below 1, or nothing but blank slots, gives an
    // empty string.
    for (int v = std::min(version, VERSION_SLOT_COUNT); v >= 1; --v)
        if (!is_blank_html(versions[v]))
            return versions[v];
    return {};
}

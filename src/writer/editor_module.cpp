#include "writer/editor_module.h"

#include "model/project.h"
#include "model/scene.h"
#include "platform/json_text.h"
#include "platform/torvel_core.h"
#include "writer/writer_host.h"

#include <QKeyEvent>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcEditorModule, "writer.editors")

namespace {

qint64 ms_since_midnight(QTime time) { return time.isValid() ? time.msecsSinceStartOfDay() : 0; }

// -1, +1, or 0 when the key does not navigate between scenes.
int navigation_direction(const QKeyEvent* event)
{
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

}  // namespace

namespace {

// Runs one bump through the native stand-in: adds the amount to the counters in `stats_json` and
// advances the project's writing time and the host's activity clock. Returns the new counters.
QString run_stat_bump(WriterHost& host, Project& project, const QString& stats_json, int version, const QString& mode,
                      std::string_view key, qint64 amount)
{
    const QTime now = QTime::currentTime();
    const torvel_core::StatBump bump =
        torvel_core::bump_scene_stat(stats_json, version, mode, QString::fromUtf8(key.data(), qsizetype(key.size())),
                                     amount, project.runtime_minutes, ms_since_midnight(host.writer_last_activity()),
                                     ms_since_midnight(now), host.idle_threshold_seconds());
    project.runtime_minutes = bump.running_minutes;
    if (project.user_usage)
        project.user_usage->runtime_minutes = bump.running_minutes;
    host.set_writer_last_activity(now);
    return bump.stats_json;
}

}  // namespace

void _bump_scene_stat(WriterHost* host, const QString& mode, std::string_view key, qint64 amount)
{
    if (!host)
        return;
    const std::shared_ptr<Scene> scene = host->writer_current_scene();
    Project* project = host->writer_project();
    if (!scene || !project)
        return;
    const int version = scene->current_version > 0 ? scene->current_version : 1;
    const QString stats =
        run_stat_bump(*host, *project, QString::fromStdString(dumps(scene->version_stats.to_json(), COMPACT_JSON)),
                      version, mode, key, amount);
    scene->version_stats = SceneStats::from_json(loads(stats.toStdString()));
}

void advance_writing_time(WriterHost* host)
{
    if (Project* project = host ? host->writer_project() : nullptr)
        run_stat_bump(*host, *project, QStringLiteral("{}"), 1, QStringLiteral("book"), "keystrokes", 0);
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
        return true;
    }
}

bool is_printable_key_text(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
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
            i += 5;
        } else if (!c.isSpace()) {
            return false;
        }
    }
    return true;
}

int count_words(const QString& text)
{
    int words = 0;
    bool in_word = false;
    for (const QChar c : text) {
        const bool space = c.isSpace();
        if (!space && !in_word)
            ++words;
        in_word = !space;
    }
    return words;
}

QString get_structure_label(const WriterHost* host, const QString& internal_name)
{
    return host ? host->get_structure_label(internal_name) : internal_name;
}

QString splitext(const QString& path)
{
#ifdef Q_OS_WIN
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
#else
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
#endif
    const QString name = path.mid(slash + 1);
    qsizetype start = 0;
    while (start < name.size() && name[start] == QLatin1Char('.'))
        ++start;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= start ? name.mid(dot).toLower() : QString();
}

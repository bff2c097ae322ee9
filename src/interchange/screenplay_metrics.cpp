/*
 * Decides which font and pixel columns screenplay text is laid out with. A live editor under the
 * main window is asked first; if there is none, or it cannot answer, a font family is picked from
 * the settings, the project or the default and measured on the stored grid. The source field
 * records which way was taken.
 */
#include "interchange/screenplay_metrics.h"

#include "interchange/screenplay_grid.h"
#include "model/app_settings.h"
#include "model/project.h"
#include "platform/rounding.h"

#include <QObject>
#include <QVariant>

#include <stdexcept>

namespace {

const QString DEFAULT_FAMILY = QStringLiteral("Courier Prime");

// Searches all descendants but not the window itself, and compares the exact class name, so an
// editor of a derived class is not found. With several editors the first one listed wins.
const QObject* find_live_editor(const QObject& window)
{
    const QList<QObject*> descendants = window.findChildren<QObject*>();
    for (const QObject* object : descendants)
        if (qstrcmp(object->metaObject()->className(), SCREENPLAY_EDITOR_CLASS_NAME) == 0)
            return object;
    return nullptr;
}

// An editor without the property yields an invalid variant and lands in the throw, which
// resolve_screenplay_metrics turns into a fallback.
ScreenplayMetrics read_live_metrics(const QObject& editor)
{
    const QVariant value = editor.property(SCREENPLAY_METRICS_PROPERTY);
    if (!value.canConvert<ScreenplayMetrics>())
        throw std::runtime_error("the editor offers no screenplay metrics");
    return value.value<ScreenplayMetrics>();
}

void tell(const std::function<void(const QString&)>& log, const QString& line)
{
    if (!log)
        return;
    try {
        log(line);
    } catch (...) {
        // a diagnostic that cannot be written must not stop the export it describes
    }
}

// The settings override the project, and the project overrides the default. Without a main window
// neither is looked at, even when given.
QString fallback_family(const MetricsSources& sources)
{
    QString family = DEFAULT_FAMILY;
    if (!sources.main_window)
        return family;
    if (sources.project)
        family = sources.project->screenplay_font_family;
    if (sources.settings && sources.settings->values.contains("default_screenplay_font_family"))
        family = sources.settings->string("default_screenplay_font_family", family);
    return family;
}

}  // namespace

ScreenplayMetrics metrics_of_grid(const ScreenplayGrid& grid, const QString& font_family, double font_point_size,
                                  const QString& source)
{
    ScreenplayGrid measured = grid;
    // Written as a negation so that NaN is replaced as well as zero and negative widths.
    if (!(measured.char_width > 0))
        measured.char_width = FALLBACK_CHAR_WIDTH;
    ScreenplayMetrics metrics;
    metrics.char_width = measured.char_width;
    // Columns are rounded after multiplying, so the error does not grow with the column: at 9.6
    // px, 22 columns give 211.2 and become 211, where a width rounded first would give 220.
    metrics.character_left = round_half_even_int(measured.character_left_px());
    metrics.dialogue_left = round_half_even_int(measured.dialogue_left_px());
    metrics.dialogue_right = round_half_even_int(measured.dialogue_right_px());
    metrics.parenthetical_left = round_half_even_int(measured.parenthetical_left_px());
    metrics.line_height = round_half_even_int(measured.line_height);
    metrics.font_family = font_family.isEmpty() ? DEFAULT_FAMILY : font_family;
    metrics.font_point_size = font_point_size > 0 ? round_half_even_int(font_point_size) : STORED_POINT_SIZE;
    metrics.source = source;
    return metrics;
}

ScreenplayMetrics resolve_screenplay_metrics(const MetricsSources& sources,
                                             const std::function<void(const QString&)>& log)
{
    if (sources.main_window) {
        try {
            // Finding no editor is no error and falls through without a log line.
            if (const QObject* editor = find_live_editor(*sources.main_window))
                return read_live_metrics(*editor);
        } catch (const std::exception& e) {
            tell(log, QStringLiteral("Live editor metrics unreadable, falling back: ") + QString::fromUtf8(e.what()));
        }
    }
    const QString family = fallback_family(sources);
    // This names the route taken, so it says project_settings even when the family is still the
    // default.
    const QString source = sources.main_window ? QStringLiteral("project_settings") : QStringLiteral("default");
    return metrics_of_grid(ScreenplayGrid::stored(QFont(family)), family, STORED_POINT_SIZE, source);
}

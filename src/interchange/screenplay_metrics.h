// The layout numbers with which screenplay text is stored and read back: taken from the live
// screenplay editor when the window has one, else measured from the project's screenplay font.
#pragma once

#include "model/screenplay_elements.h"

#include <QMetaType>
#include <QString>

#include <functional>

class AppSettings;
class Project;
class QObject;
struct ScreenplayGrid;

struct ScreenplayMetrics {
    int character_left = 0;  // pixels
    int dialogue_left = 0;
    int dialogue_right = 0;
    int parenthetical_left = 0;
    int line_height = 0;
    double char_width = 0.0;
    QString font_family;
    int font_point_size = 12;
    QString source;  // "live_editor", "project_settings" or "default"

    CueColumns cue_columns() const { return {double(character_left), double(dialogue_left), double(dialogue_right)}; }
};
Q_DECLARE_METATYPE(ScreenplayMetrics)

// A live editor is found among the window's descendants by this class name and offers its
// metrics under this property, so that readers of screenplay text need none of the editor's code.
inline constexpr char SCREENPLAY_EDITOR_CLASS_NAME[] = "ScreenplayEdit";
inline constexpr char SCREENPLAY_METRICS_PROPERTY[] = "screenplay_metrics";

// The metrics of a grid in whole pixels (halves to even); a grid without a column width counts
// 10 pixels a column.
ScreenplayMetrics metrics_of_grid(const ScreenplayGrid& grid, const QString& font_family, double font_point_size,
                                  const QString& source);

// What the metrics are resolved from; each part may be missing.
struct MetricsSources {
    const QObject* main_window = nullptr;  // searched for a live editor
    const Project* project = nullptr;      // its screenplay font, when no editor is found
    const AppSettings* settings = nullptr;
};

// The live editor's metrics; else the grid of the settings' default screenplay font (or the
// project's, or Courier Prime) at 12 pt. `log` receives one line when a live editor cannot be read.
ScreenplayMetrics resolve_screenplay_metrics(const MetricsSources& sources = {},
                                             const std::function<void(const QString&)>& log = {});

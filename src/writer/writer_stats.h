// The Writer bar's live statistics: words and pages of the current scene, its chapter, its book
// and the project in Book mode; lines and pages of the screenplay in Script mode.
#pragma once

#include "model/text_figures.h"

#include <QDeadlineTimer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class Project;
struct Scene;

struct WriterStats {
    QString mode;  // "Book" or "Script"
    qint64 book_scene_words = 0;
    qint64 book_scene_pages = 0;
    qint64 book_chapter_words = 0;
    qint64 book_chapter_pages = 0;
    qint64 book_book_words = 0;
    qint64 book_book_pages = 0;
    qint64 book_project_words = 0;
    qint64 book_project_pages = 0;
    qint64 screenplay_scene_lines = 0;
    qint64 screenplay_scene_pages = 0;
    qint64 screenplay_chapter_pages = 0;
    qint64 screenplay_script_pages = 0;
    qint64 screenplay_project_lines = 0;
    qint64 screenplay_project_pages = 0;
};

// Estimated screenplay lines of a scene's screenplay HTML: its height laid out in Courier New
// 12 pt on a 60-character line, in lines, less the page margins; 0 for empty text. Where Courier
// New is not installed, Liberation Mono stands in: its advances and line spacing are the same.
double estimate_screenplay_lines(const QString& html);

// Counts a project, remembering the figures of every scene but the current one, whose words are
// counted afresh at each refresh.
//
// A figure is remembered with the text it was counted from and reused only while the scene still
// shows that text: a split, merge, replace or version switch elsewhere changes a scene's text
// without it ever being current, and a figure kept by scene alone would count the moved words
// twice.
class WriterStatsCounter {
public:
    WriterStatsCounter();

    // The current scene's words can come from the open editor, which is quicker than parsing its
    // stored text; without them its current book version is counted.
    WriterStats count(const Project& project, const std::shared_ptr<Scene>& current, const QString& mode,
                      int words_per_page, std::optional<qint64> current_words = std::nullopt);

    // Counts the scenes not counted yet, in reading order, until `deadline` passes (after at least
    // one scene it had to count), so that a count over a project opened a moment ago can be spread over several
    // turns. True once every scene's figures are known and count() will only add them up. The
    // current scene's words are left to count(), which may have them from the editor.
    bool count_ahead(const Project& project, const std::shared_ptr<Scene>& current, QDeadlineTimer deadline);

    // From now on the figures of long texts are measured on a worker: a long script's lines (half a
    // second to lay out at 100,000 words) and a long prose text's words (seconds for a scene of a
    // hundred megabytes). Until a figure lands the scene counts the one last measured, and
    // `landed` is called here when it does, for the figures to be counted again. Without this
    // every figure is measured at once.
    void measure_long_texts_elsewhere(const std::function<void()>& landed);

private:
    qint64 words_of(const Scene& scene);
    double lines_of(const Scene& scene);
    // Forgets scenes the project no longer has, once the figures hold many more than it.
    void _prune(const Project& project);

    TextFigures<qint64> words_;  // of the current book version, by scene id
    TextFigures<double> lines_;  // of the current screenplay version
};

// The user's labels for the three levels shown.
struct StatsLevelLabels {
    QString scene;
    QString chapter;
    QString book;
};

// The rows the bar can show, widest first: the three pieces, the first two, the first one, and
// the short form.
QList<QStringList> stats_label_tiers(const WriterStats& stats, const StatsLevelLabels& labels);

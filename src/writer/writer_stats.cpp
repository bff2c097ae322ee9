/*
 * Turns the stored HTML of a project's scenes into word, line and page figures, and those figures
 * into the rows of text the bar can show. Each scene's figure comes from one of two stores keyed
 * by scene id, one for prose words and one for script lines, and every total is a sum over them. A
 * count first drops stale entries, then enters the editor's word count, and only then adds up, so
 * that all levels see the same number for the current scene. Counting ahead fills the same stores,
 * which leaves the full count mostly additions.
 */
#include "writer/writer_stats.h"

#include "model/project.h"
#include "model/scene.h"
#include "model/story_walk.h"
#include "model/text_statistics.h"
#include "writer/text_preparation.h"

#include <QFont>
#include <QSet>
#include <QFontMetricsF>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace {

constexpr int SCRIPT_LINES_PER_PAGE = 60;
constexpr int SCRIPT_LINE_CHARACTERS = 60;
constexpr double SCRIPT_MARGIN_LINES = 5.0;

// Whole pages only, rounded down: at 250 words a page, 249 words give 0 pages and 500 give 2. A
// zero or negative setting falls back to 250, which also keeps the division from failing.
qint64 book_pages(qint64 words, int words_per_page) { return words / (words_per_page > 0 ? words_per_page : 250); }

// Rounds up and never goes below one page, unlike book_pages: 0 lines give 1 page, 60 give 1 and
// 61 give 2.
qint64 script_pages(double lines) { return std::max<qint64>(1, qint64(std::ceil(lines / SCRIPT_LINES_PER_PAGE))); }

// The result indexes both the book and the screenplay versions, so a number that is no valid slot
// is replaced by 1 before it gets there.
int current_version_of(const Scene& scene)
{
    return is_version_slot(scene.current_version) ? scene.current_version : 1;
}

}  // namespace

double estimate_screenplay_lines(const QString& html)
{
    if (html.isEmpty())
        return 0.0;
    QFont font;
    font.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")});
    font.setPointSizeF(12.0);
    const QFontMetricsF metrics(font);
    QTextDocument scratch;
    scratch.setDefaultFont(font);
    scratch.setTextWidth(SCRIPT_LINE_CHARACTERS * metrics.averageCharWidth());
    scratch.setDocumentMargin(2 * metrics.lineSpacing());
    scratch.setHtml(html);
    // The height is divided by the line spacing to get lines: a layout 65 spacings high gives 65 -
    // 5 = 60 lines, exactly one page. The floor at zero keeps a very short text from subtracting
    // from the totals.
    return std::max(0.0, scratch.size().height() / metrics.lineSpacing() - SCRIPT_MARGIN_LINES);
}

WriterStatsCounter::WriterStatsCounter()
    : words_([](const QString& html) { return qint64(count_words_in_html(html)); }, PREPARED_LOAD_MIN_HTML),
      lines_(estimate_screenplay_lines, PREPARED_LOAD_MIN_HTML)
{
}

qint64 WriterStatsCounter::words_of(const Scene& scene)
{
    return words_.of(scene.id, scene.book_versions[current_version_of(scene)]);
}

double WriterStatsCounter::lines_of(const Scene& scene)
{
    return lines_.of(scene.id, scene.screenplay_versions[current_version_of(scene)]);
}

void WriterStatsCounter::measure_long_texts_elsewhere(const std::function<void()>& landed)
{
    words_.measure_long_texts_elsewhere(landed);
    lines_.measure_long_texts_elsewhere(landed);
}

void WriterStatsCounter::_prune(const Project& project)
{
    const QList<std::shared_ptr<Scene>> scenes = project.get_flat_scenes();
    // Waits for a clear surplus, so the id set isn't built at every count: with 10 scenes, nothing
    // is dropped until more than 36 figures are held.
    if (words_.size() <= 2 * scenes.size() + 16)
        return;
    QSet<QString> present;
    for (const auto& scene : scenes)
        present.insert(scene->id);
    words_.keep_only(present);
    lines_.keep_only(present);
}

bool WriterStatsCounter::count_ahead(const Project& project, const std::shared_ptr<Scene>& current,
                                     QDeadlineTimer deadline)
{
    for (const std::shared_ptr<Scene>& scene : project.get_flat_scenes()) {
        const qint64 measured_before = words_.measured() + lines_.measured();
        if (scene != current)
            words_of(*scene);
        lines_of(*scene);
        // A change in the measured totals shows that this scene cost work. Scenes already known
        // are passed over even after the deadline, so repeated calls get further each time. When
        // time runs out on the last scene the answer is still false, and the next call returns
        // true.
        if (words_.measured() + lines_.measured() != measured_before && deadline.hasExpired())
            return false;
    }
    return true;
}

WriterStats WriterStatsCounter::count(const Project& project, const std::shared_ptr<Scene>& current,
                                      const QString& mode, int words_per_page, std::optional<qint64> current_words)
{
    _prune(project);
    // The editor's count stands for the current version's text as stored.
    if (current && current_words)
        words_.set(current->id, current->book_versions[current_version_of(*current)], *current_words);
    WriterStats stats;
    stats.mode = mode;
    double project_lines = 0.0;
    for (const std::shared_ptr<Scene>& scene : project.get_flat_scenes()) {
        stats.book_project_words += words_of(*scene);
        // Fractions are kept until the end: two scenes of 30.4 lines make 60.8, shown as 60 lines
        // but 2 pages.
        project_lines += lines_of(*scene);
    }
    stats.screenplay_project_lines = qint64(project_lines);

    // The first chapter holding the scene, in reading order, and that chapter's book.
    std::shared_ptr<Book> current_book;
    std::shared_ptr<Chapter> current_chapter;
    // If no chapter holds the scene, both pointers stay null and the chapter and book words stay
    // 0.
    if (current)
        for_each_chapter(project.books, [&](const auto& book, const auto&, const auto& chapter) {
            if (!chapter->scenes.contains(current))
                return false;
            current_book = book;
            current_chapter = chapter;
            return true;
        });
    double chapter_lines = 0.0;
    if (current_chapter)
        for (const auto& scene : current_chapter->scenes) {
            stats.book_chapter_words += words_of(*scene);
            chapter_lines += lines_of(*scene);
        }
    double book_lines = 0.0;
    if (current_book)
        for_each_chapter({current_book}, [&](const auto&, const auto&, const auto& chapter) {
            for (const auto& scene : chapter->scenes) {
                stats.book_book_words += words_of(*scene);
                book_lines += lines_of(*scene);
            }
        });
    double scene_lines = 0.0;
    if (current) {
        stats.book_scene_words = words_of(*current);
        scene_lines = lines_of(*current);
    }
    stats.screenplay_scene_lines = qint64(scene_lines);
    // Pages come from the summed words, not from summed pages: three scenes of 100 words make 1
    // page at 250 a page, though each alone makes 0.
    stats.book_scene_pages = book_pages(stats.book_scene_words, words_per_page);
    stats.book_chapter_pages = book_pages(stats.book_chapter_words, words_per_page);
    stats.book_book_pages = book_pages(stats.book_book_words, words_per_page);
    stats.book_project_pages = book_pages(stats.book_project_words, words_per_page);
    stats.screenplay_scene_pages = script_pages(scene_lines);
    stats.screenplay_chapter_pages = script_pages(chapter_lines);
    stats.screenplay_script_pages = script_pages(book_lines);
    stats.screenplay_project_pages = script_pages(project_lines);
    return stats;
}

QList<QStringList> stats_label_tiers(const WriterStats& stats, const StatsLevelLabels& labels)
{
    QStringList pieces;
    QString short_form;
    if (stats.mode == QLatin1String("Script")) {
        pieces = {QStringLiteral("%1: %2 lines (%3 pages)")
                      .arg(labels.scene)
                      .arg(stats.screenplay_scene_lines)
                      .arg(stats.screenplay_scene_pages),
                  QStringLiteral("%1: %2 pages").arg(labels.chapter).arg(stats.screenplay_chapter_pages),
                  QStringLiteral("%1: %2 pages").arg(labels.book).arg(stats.screenplay_script_pages)};
        short_form = QStringLiteral("%1: %2 pg").arg(labels.scene).arg(stats.screenplay_scene_pages);
    } else {
        pieces = {QStringLiteral("%1: %2 words").arg(labels.scene).arg(stats.book_scene_words),
                  QStringLiteral("%1: %2 pages").arg(labels.chapter).arg(stats.book_chapter_pages),
                  QStringLiteral("%1: %2 words (%3 pages)")
                      .arg(labels.book)
                      .arg(stats.book_book_words)
                      .arg(stats.book_book_pages)};
        short_form = QStringLiteral("%1: %2 w").arg(labels.scene).arg(stats.book_scene_words);
    }
    // All rows are cut from the same pieces, so a narrower row drops text from the right and the
    // scene's figure stays in every one.
    return {pieces, pieces.mid(0, 2), pieces.mid(0, 1), {short_form}};
}

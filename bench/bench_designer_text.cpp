// Times the designer's text items on the generated 1,000-scene project: every dynamic text of a
// 50-page design resolved against the live project (a running head with the book's title, the
// chapter's name and number, the page number, and on every fifth page a box of the scene's own
// text cut to fit), the first time with every scene's words still to count (they are counted on
// the pool, and the texts resolved again when they arrive) and then as every later refresh finds
// them (and as it finds them after a project opened, whose scenes the save thread counts); and
// each key typed into a centred text box of 40 lines, with the deferred line format it brings.
// Prints medians and the slowest key.
#include "generated_project.h"
#include "interaction_table.h"

#include "designer/dynamic_text_item.h"
#include "designer/outline_record.h"
#include "designer/text_items.h"
#include "model/asset_folders.h"
#include "session/scene_word_counts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextCursor>

#include <cstdio>
#include <ctime>

namespace {

constexpr int RUNS = 7;
constexpr int PAGES = 50;
constexpr int CONTENT_EVERY = 5;  // pages
constexpr int TYPED_KEYS = 300;
constexpr int TYPED_LINES = 40;
// The first keys also paint the view for the first time and fill the glyph caches.
constexpr int WARM_UP_KEYS = 10;

struct PageTemplate {
    const char* templ;
    QRectF box;
};

const PageTemplate PAGE_TEXTS[] = {
    {"<i>[BookTitle]</i>", QRectF(0, 0, 300, 20)},
    {"[Chapter] — [ChapterNumber]", QRectF(0, 30, 300, 20)},
    {"[Page0]", QRectF(0, 760, 60, 20)},
};

// The texts of PAGES pages, each page bound to the first scene of a chapter spread over the book.
std::vector<DynamicTextItem*> design(QGraphicsScene& canvas, const Project& project)
{
    const QList<std::shared_ptr<Scene>> scenes = project.get_flat_scenes();
    std::vector<DynamicTextItem*> texts;
    for (int page = 0; page < PAGES; ++page) {
        const QString bound = scenes[page * scenes.size() / PAGES]->id;
        const auto add = [&](const QString& templ, const QRectF& box) {
            auto* text = new DynamicTextItem(box);
            text->setPos(page * 500, 0);
            canvas.addItem(text);
            text->templ = templ;
            text->item_id = bound;
            text->project = &project;
            texts.push_back(text);
        };
        for (const PageTemplate& line : PAGE_TEXTS)
            add(QString::fromUtf8(line.templ), line.box);
        if (page % CONTENT_EVERY == 0)
            add(QStringLiteral("[Content]"), QRectF(0, 60, 300, 600));
    }
    return texts;
}

// The CPU time of this thread: on a busy machine the wall time also holds the waits for a core.
double thread_cpu_ms()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double refresh_ms(const std::vector<DynamicTextItem*>& texts)
{
    QElapsedTimer timer;
    timer.start();
    DynamicTextItem::update_all(QList<DynamicTextItem*>(texts.begin(), texts.end()));
    return double(timer.nsecsElapsed()) / 1e6;
}

// The slowest and the median key of TYPED_KEYS typed at the end of a centred box after a few
// untimed ones, each with the event-loop turn that formats the lines again and paints.
std::pair<double, double> typing_ms()
{
    QGraphicsScene canvas;
    QGraphicsView view(&canvas);
    view.resize(800, 600);
    view.show();
    QApplication::setActiveWindow(&view);
    QStringList lines;
    for (int i = 0; i < TYPED_LINES; ++i)
        lines.append(QStringLiteral("A line of the poem, number %1").arg(i + 1));
    auto* text = new TextItem(lines.join(u'\n'));
    canvas.addItem(text);
    text->set_text_align(QStringLiteral("center"));
    text->setFocus();
    QTextCursor cursor = text->textCursor();
    cursor.movePosition(QTextCursor::End);
    text->setTextCursor(cursor);
    QApplication::processEvents();
    std::vector<double> keys;
    for (int i = -WARM_UP_KEYS; i < TYPED_KEYS; ++i) {
        const int n = i + WARM_UP_KEYS;
        const QChar typed = n % 9 == 8 ? u' ' : QChar(u'a' + n % 26);
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(typed));
        QElapsedTimer timer;
        timer.start();
        QApplication::sendEvent(view.viewport(), &press);
        QApplication::processEvents();
        if (i >= 0)
            keys.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(keys.begin(), keys.end());
    return {keys.back(), keys[keys.size() / 2]};
}

}  // namespace

int main(int argc, char* argv[])
{
    TurnTimingApplication app(argc, argv);
    // A program folder of its own, whose settings file holds the words per page as the studio's does.
    QTemporaryDir program;
    QFile settings(program.filePath(QStringLiteral("app_settings.json")));
    if (!settings.open(QIODevice::WriteOnly) || settings.write(R"({"words_per_page": 250})") <= 0)
        return 1;
    settings.close();
    install_asset_folders({program.filePath(QStringLiteral("torvel")), false, QDir::homePath(), std::nullopt});
    const Project project = generated_project();
    QGraphicsScene canvas;
    const std::vector<DynamicTextItem*> texts = design(canvas, project);

    // Until the counts have arrived and every text waiting for them has been resolved again.
    const auto settle = [] {
        while (SceneWordCounter::instance().counting() || DynamicTextItem::resolving())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    };
    double first_ms = 0.0;
    const InteractionTiming first = time_interaction([&] { first_ms = refresh_ms(texts); }, settle);
    // The same as the window resolves a design: a few texts per turn.
    const Project fresh = generated_project();
    QGraphicsScene fresh_canvas;
    const std::vector<DynamicTextItem*> fresh_texts = design(fresh_canvas, fresh);
    const InteractionTiming first_in_turns = time_interaction(
        [&] { DynamicTextItem::update_all_in_turns(QList<DynamicTextItem*>(fresh_texts.begin(), fresh_texts.end())); },
        settle);
    const InteractionTiming in_turns = median_interaction(
        RUNS, [&] { DynamicTextItem::update_all_in_turns(QList<DynamicTextItem*>(texts.begin(), texts.end())); },
        settle);
    // A project that was opened or saved has its scenes counted on the save thread; the designer
    // takes those counts instead of counting on the GUI thread.
    const Project opened = generated_project();
    SceneWordCounts::instance().total(SceneWordCounts::texts_of(opened.get_flat_scenes()));
    QGraphicsScene opened_canvas;
    const std::vector<DynamicTextItem*> opened_texts = design(opened_canvas, opened);
    const double first_opened_ms = refresh_ms(opened_texts);
    const double refresh_median_ms = median_ms(RUNS, [&] { refresh_ms(texts); });
    const double cpu_before = thread_cpu_ms();
    for (int run = 0; run < RUNS; ++run)
        refresh_ms(texts);
    const double refresh_cpu_ms = (thread_cpu_ms() - cpu_before) / RUNS;
    const double one_ms = median_ms(RUNS, [&] { texts.front()->update_content(); });
    std::vector<DynamicTextItem*> heads;
    std::vector<DynamicTextItem*> bodies;
    for (DynamicTextItem* text : texts)
        (text->templ == QLatin1String("[Content]") ? bodies : heads).push_back(text);
    const double heads_ms = median_ms(RUNS, [&] { refresh_ms(heads); });
    const double bodies_ms = median_ms(RUNS, [&] { refresh_ms(bodies); });
    int clipped = 0;
    for (const DynamicTextItem* text : texts)
        clipped += text->is_clipped();
    const auto [slowest_key_ms, median_key_ms] = typing_ms();

    std::printf("project: %d scenes, %d words; design: %d pages, %zu dynamic texts (%d cut to fit)\n", GENERATED_SCENES,
                GENERATED_WORDS, PAGES, texts.size(), clipped);
    std::printf("resolve all, words uncounted: %7.1f ms; counted on the pool and shown after %.1f ms, longest turn "
                "%.1f ms\n",
                first_ms, first.total_ms, first.longest_turn_ms);
    std::printf("the same in turns:           longest turn %.1f ms, all shown after %.1f ms\n",
                first_in_turns.longest_turn_ms, first_in_turns.total_ms);
    std::printf("resolve all after the open's count: %7.1f ms\n", first_opened_ms);
    std::printf("resolve all:                 %7.1f ms (median of %d; %.1f ms of CPU time on average)\n",
                refresh_median_ms, RUNS, refresh_cpu_ms);
    std::printf("resolve all in turns:        longest turn %.1f ms, all shown after %.1f ms (median of %d)\n",
                in_turns.longest_turn_ms, in_turns.total_ms, RUNS);
    std::printf("  of which %zu running heads: %7.1f ms, %zu scene texts: %7.1f ms\n", heads.size(), heads_ms,
                bodies.size(), bodies_ms);
    std::printf("resolve one running head:    %7.2f ms (median of %d)\n", one_ms, RUNS);
    std::printf("key in a centred box of %d lines: %.2f ms median, %.2f ms slowest of %d\n", TYPED_LINES, median_key_ms,
                slowest_key_ms, TYPED_KEYS);
    report_interaction("designer: first resolve of a design's dynamic texts, words counted", first_in_turns);
    report_interaction("designer: resolve a design's dynamic texts", in_turns);
    return 0;
}

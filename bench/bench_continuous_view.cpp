// The continuous view of a whole book: 300 scenes holding 100,000 words of prose. Times showing the
// Book scope from the single editor and the jump to the middle scene, each until the last block
// within reach of the view is built, laid out and painted, then types 200 characters into a block
// in the middle of the book at a typist's pace and prints the worst and median time per
// keystroke, from the key press until its events are handled and the window repainted.
#include "app/main_window.h"
#include "bench_window.h"
#include "continuous_view_settle.h"
#include "editor_project.h"
#include "outline/outliner_model.h"
#include "session/project_session.h"
#include "timed_typing.h"
#include "writer/aggregate_view.h"
#include "writer/scene_block_widget.h"
#include "writer/writer_controller.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int CHAPTERS = 15;  // of the generated project's 20 scenes each: 300 scenes
constexpr int WORDS = 100'000;
constexpr int TYPED_CHARACTERS = 200;

// The generated book cut to 300 scenes whose prose adds up to exactly WORDS words.
void cut_to_book_size(Project& project)
{
    auto& chapters = project.books[0]->acts[0]->chapters;
    chapters.resize(CHAPTERS);
    const QList<std::shared_ptr<Scene>> scenes = project.get_flat_scenes();
    const int per_scene = WORDS / int(scenes.size());
    int extra = WORDS % int(scenes.size());
    for (const auto& scene : scenes) {
        QStringList words = scene->book_versions[1].remove(QRegularExpression(QStringLiteral("<[^>]*>"))).split(
            QLatin1Char(' '), Qt::SkipEmptyParts);
        words = words.mid(0, per_scene + (extra-- > 0 ? 1 : 0));
        QStringList paragraphs;
        for (qsizetype at = 0; at < words.size(); at += 50)
            paragraphs.append(words.mid(at, 50).join(QLatin1Char(' ')));
        scene->book_versions[1] = book_editor_form(QStringLiteral("<p>") + paragraphs.join(
            QStringLiteral("</p><p>")) + QStringLiteral("</p>"));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    use_offscreen_unless_named();
    TurnTimingApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    use_program_resources();
    configure_bench_core_keys();

    MainWindow window;
    Project book = editor_project();
    cut_to_book_size(book);
    Project& project = show_with_project(window, std::move(book));
    window.tabs()->setCurrentWidget(window.tab_page("writer"));
    settle_window();
    WriterController& writer = window.components().writer;
    const QList<std::shared_ptr<Scene>> scenes = project.get_flat_scenes();
    writer.sync_sidebar_to_scene(scenes.first());
    let_opening_counts_finish(writer);
    settle_window();

    const auto settle = [&writer] { settle_continuous_view(writer); };
    const InteractionTiming build =
        time_interaction([&] { writer._set_display_scope(QStringLiteral("Book")); }, settle);
    AggregateView& view = *writer.aggregate_view();
    int built = 0;
    for (const SceneBlockWidget* block : view.blocks())
        built += block->is_built() ? 1 : 0;

    const std::shared_ptr<Scene> middle = scenes[scenes.size() / 2];
    const InteractionTiming jump = time_interaction([&] { view.scroll_to_scene(middle); }, settle);
    QTextEdit* editor = view.built_block_of(middle.get())->inner();
    focus_end_of(*editor, settle_window);

    QList<double> keystrokes;
    const TypingTiming typing = time_typing([&] {
        return keystrokes =
                   timed_keystrokes(*editor, QStringLiteral("She walked to the harbour and waited for the boats. "),
                                    TYPED_CHARACTERS, {.pause_after = QLatin1Char('.')});
    });
    std::printf("scenes: %d, words: %d\n", int(view.blocks().size()), WORDS);
    std::printf("blocks built for the Book scope: %d\n", built);
    std::printf("keystrokes in the middle block: %d, median %.2f ms, worst %.2f ms\n", int(keystrokes.size()),
                keystrokes[keystrokes.size() / 2], keystrokes.last());
    report_interaction("show the whole book in the continuous view", build);
    report_interaction("continuous view's jump to the middle scene", jump);
    report_typing("typing in the continuous view", typing);
    return 0;
}

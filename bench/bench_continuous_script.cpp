// The continuous view in Script mode on the generated project of 1,000 scenes, each with a short
// script, in a window of 1366 by 768 with the outliner and the compass open, where the script's
// page is wider than its pane. Times showing a chapter and then the whole book from the single
// screenplay editor (until the last block within reach of the view is built, laid out and
// painted), the window narrowed and widened again with the book showing, 200 keystrokes typed
// at the end of a block in the middle of the book, each moving the page sideways to the caret when
// it needs to, and another family chosen in the script's font box, which every block takes.
#include "app/main_window.h"
#include "bench_window.h"
#include "continuous_view_settle.h"
#include "editor_project.h"
#include "session/project_session.h"
#include "timed_typing.h"
#include "writer/aggregate_view.h"
#include "writer/scene_block_widget.h"
#include "writer/writer_controller.h"
#include "writer/writer_page.h"

#include <QComboBox>
#include <QLoggingCategory>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

#include <cstdio>

namespace {

constexpr int TYPED_CHARACTERS = 200;
constexpr int NARROW_WIDTH = 1000;

int built_blocks(const AggregateView& view)
{
    int built = 0;
    for (const SceneBlockWidget* block : view.blocks())
        built += block->is_built() ? 1 : 0;
    return built;
}

}  // namespace

int main(int argc, char** argv)
{
    use_offscreen_unless_named();
    TurnTimingApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    use_program_look(app);
    configure_bench_core_keys();

    MainWindow window;
    Project& project = show_with_project(window, editor_project());
    window.tabs()->setCurrentWidget(window.tab_page("writer"));
    settle_window();
    WriterController& writer = window.components().writer;
    const QList<std::shared_ptr<Scene>> scenes = project.get_flat_scenes();
    writer.sync_sidebar_to_scene(scenes.first());
    let_opening_counts_finish(writer);
    writer.page()->mode_combo->setCurrentText(QStringLiteral("Script"));
    settle_window();

    const auto settle = [&writer] { settle_continuous_view(writer); };
    const InteractionTiming chapter =
        time_interaction([&] { writer._set_display_scope(QStringLiteral("Chapter")); }, settle);
    AggregateView& view = *writer.aggregate_view();
    const int chapter_built = built_blocks(view);
    const InteractionTiming book = time_interaction([&] { writer._set_display_scope(QStringLiteral("Book")); }, settle);
    const int book_built = built_blocks(view);
    const InteractionTiming narrow = time_interaction([&] { window.resize(NARROW_WIDTH, 768); }, settle);
    const InteractionTiming wide = time_interaction([&] { window.resize(1366, 768); }, settle);

    const std::shared_ptr<Scene> middle = scenes[scenes.size() / 2];
    view.scroll_to_scene(middle);
    settle();
    QTextEdit* editor = view.built_block_of(middle.get())->inner();
    focus_end_of(*editor, settle_window);
    QList<double> keystrokes;
    const TypingTiming typing = time_typing([&] {
        return keystrokes = timed_keystrokes(*editor, QStringLiteral(" and the tide turns."), TYPED_CHARACTERS,
                                             {.pause_after = QLatin1Char('.')});
    });

    QComboBox& fonts = *writer.page()->screenplay_font_combo;
    fonts.setFocus();
    const InteractionTiming font = time_interaction(
        [&] { QTest::keyClick(&fonts, fonts.currentIndex() + 1 < fonts.count() ? Qt::Key_Down : Qt::Key_Up); },
        settle);

    std::printf("scenes: %d, the page %d px wide in a view %d px wide\n", int(view.blocks().size()),
                view.widget()->width(), view.viewport()->width());
    std::printf("blocks built for a chapter: %d, for the book: %d\n", chapter_built, book_built);
    std::printf("keystrokes in the middle block: %d, median %.2f ms, worst %.2f ms\n", int(keystrokes.size()),
                keystrokes[keystrokes.size() / 2], keystrokes.last());
    report_interaction("show a chapter in the continuous view in Script mode", chapter);
    report_interaction("show the whole book in the continuous view in Script mode", book);
    report_interaction("narrow the window with a script book showing", narrow);
    report_interaction("widen the window with a script book showing", wide);
    report_typing("typing in a script block of the continuous view", typing);
    std::printf("script font chosen: %s of %d families, %d blocks built\n", qPrintable(fonts.currentText()),
                fonts.count(), built_blocks(view));
    report_interaction("choose another script font with a script book showing", font);
    return 0;
}

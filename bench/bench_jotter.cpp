// Times the Jotter on the generated project (50 chapters of 20 scenes): 500 typed lines (a book
// with acts, chapters, scenes and cards) parsed and added through the dialog's button, including
// the expansion of every outliner row; the project sync that follows on the next turn of the
// event loop; and the one undo that takes it all back, with its sync. A second run adds 500
// scenes and cards under the last chapter, the current row, whose index cards the Writer shows:
// each timing lasts until the grid has built its cards. Reports the median of several runs.
#include "app/main_window.h"
#include "bench_window.h"
#include "generated_project.h"
#include "outline/jotter_dialog.h"
#include "outline/jotter_text_edit.h"
#include "outline/outline_editor.h"
#include "outline/outliner_model.h"
#include "outline/outliner_tree_view.h"
#include "session/project_session.h"
#include "support/jotted_outline.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QPushButton>
#include <QUndoStack>

#include <cstdio>
#include <vector>

namespace {

constexpr int RUNS = 5;
constexpr int LINES = 500;

// The lines under one chapter: scenes of three cards each.
QString jotted_scenes(int lines)
{
    QStringList outline;
    for (int scene = 1; outline.size() < lines; ++scene) {
        outline.append(QStringLiteral("\t\t\tScene %1").arg(scene));
        for (int card = 1; card <= 3; ++card)
            outline.append(QStringLiteral("\t\t\t\tCard %1").arg(card));
    }
    return outline.mid(0, lines).join(QLatin1Char('\n'));
}

struct JotterTimings {
    InteractionTiming add;
    InteractionTiming undo;
};

JotterTimings time_jotting(MainWindow& window, const QString& text)
{
    std::vector<InteractionTiming> adds, undos;
    for (int run = 0; run < RUNS; ++run) {
        JotterDialog dialog(window.context(), window.components().outline_editor.jotter_host(), &window);
        dialog.editor()->setPlainText(text);
        const auto settle = [&window] { settle_window_and_index_cards(window); };
        adds.push_back(time_interaction([&] { dialog.add_button()->click(); }, settle));
        undos.push_back(time_interaction([&] { window.session().undo_stack().undo(); }, settle));
    }
    return {median_timing(adds), median_timing(undos)};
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
    show_with_project(window, generated_project());
    settle_window();
    const QModelIndex act = window.context().outliner_model().index(0, 0, window.context().outliner_model().index(0, 0));
    window.outliner()->setCurrentIndex(window.context().outliner_model().index(GENERATED_CHAPTERS - 1, 0, act));

    std::printf("scenes: %d, lines: %d\n", GENERATED_SCENES, LINES);
    const JotterTimings book = time_jotting(window, jotted_outline(LINES));
    report_interaction("Jotter adds a 500-line book outline", book.add);
    report_interaction("undo of the Jotter's book outline", book.undo);
    const JotterTimings scenes = time_jotting(window, jotted_scenes(LINES));
    report_interaction("Jotter adds 500 lines of scenes and cards", scenes.add);
    report_interaction("undo of the Jotter's scenes and cards", scenes.undo);
    return 0;
}

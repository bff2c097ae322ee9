// Times the card dialogs on the generated project (50 chapters of 20 scenes, each scene with one
// card) with the Planner tab showing at 1366 x 768: opening the Add Card dialog, adding a card to
// a scene the writer sees once OK is pressed, and editing that card. The dialogs are filled in and
// accepted by the benchmark, as a writer would. Reports the median of several runs of each.
#include "app/main_window.h"
#include "bench_window.h"
#include "generated_project.h"
#include "outline/outliner_model.h"
#include "planning/card_dialog.h"
#include "planning/card_operations.h"
#include "planning/plain_text_paste_edit.h"
#include "planning/planner_host.h"
#include "platform/prompts.h"
#include "session/project_session.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QTabWidget>

#include <cstdio>
#include <functional>

namespace {

constexpr int RUNS = 7;

// Answers each card dialog with `fill`, then presses OK.
class FillingPrompts : public Prompts {
public:
    std::function<void(CardDialog&)> fill;
    int exec_dialog(QDialog& dialog) override
    {
        if (auto* card_dialog = qobject_cast<CardDialog*>(&dialog)) {
            fill(*card_dialog);
            dialog.accept();
        }
        return dialog.result();
    }
};

}  // namespace

int main(int argc, char** argv)
{
    use_offscreen_unless_named();
    TurnTimingApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    use_program_look(app);
    configure_bench_core_keys();
    auto owned_prompts = std::make_unique<FillingPrompts>();
    FillingPrompts& prompts = *owned_prompts;
    install_prompts(std::move(owned_prompts));

    MainWindow window;
    Project& project = show_with_project(window, generated_project());
    window.tabs()->setCurrentWidget(window.tab_page("planner"));
    window.components().planner.commands().planner_refresh().refresh_planner();
    settle_window();
    CardOperations& cards = window.components().card_operations;
    const std::shared_ptr<Scene> scene = project.books[0]->acts[0]->chapters[0]->scenes[1];

    prompts.fill = [](CardDialog& dialog) { dialog.reject(); };
    const InteractionTiming open = median_interaction(
        RUNS, [&] { cards.add_card(CardContainer(scene)); }, settle_window);
    prompts.fill = [](CardDialog& dialog) { dialog.editor()->setPlainText(QStringLiteral("A new beat")); };
    const InteractionTiming add = median_interaction(
        RUNS, [&] { cards.add_card(CardContainer(scene)); }, settle_window);
    prompts.fill = [](CardDialog& dialog) { dialog.editor()->setPlainText(QStringLiteral("An edited beat")); };
    const InteractionTiming edit = median_interaction(
        RUNS, [&] { cards.edit_card(scene->cards.last()); }, settle_window);
    std::printf("scenes: %d\n", GENERATED_SCENES);
    report_interaction("Add Card dialog built and closed", open);
    report_interaction("Add Card to a shown scene, board updated", add);
    report_interaction("Edit Card, board updated", edit);
    install_prompts(nullptr);
    return 0;
}

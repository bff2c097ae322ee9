// Loading a long script: a 100,000-word screenplay scene of every element, in the stored form the
// importers write, shown in the screenplay editor as the Writer loads a version (made ready on a
// worker, every paragraph's element recognised and its layout and font stamped, then shown and
// laid out to its end), stored again as the Writer stores after a pause (its stored form written
// on a worker), and read into typed paragraphs as the Final Draft export reads it. Reports the
// median of several runs of each step.
#include "bench_window.h"
#include "text_arrival.h"
#include "interchange/screenplay_html.h"
#include "model/scene.h"
#include "writer/background_text_store.h"
#include "writer/scene_text_binding.h"
#include "writer/screenplay_edit.h"
#include "writer/text_preparation.h"

#include <QApplication>

#include <cstdio>
#include <vector>

namespace {

constexpr int RUNS = 5;
constexpr int SCENE_WORDS = 100'000;

// One beat of a scene, about 60 words: a heading every tenth beat, action, an exchange of two
// speeches with a parenthetical, and a transition every twentieth beat.
QList<Para> beat(int number)
{
    const auto para = [](ElementType element, const QString& text) { return Para{element_name(element), {Run{text}}}; };
    QList<Para> paras;
    if (number % 10 == 0)
        paras.append(para(ElementType::SCENE, QStringLiteral("INT. HARBOUR OFFICE %1 - NIGHT").arg(number)));
    paras.append(para(ElementType::ACTION, QStringLiteral("The lantern swings over the quiet water while Mara "
                                                          "counts the boats that came back tonight.")));
    paras.append(para(ElementType::CHARACTER, QStringLiteral("MARA")));
    paras.append(para(ElementType::PARENTHETICAL, QStringLiteral("(quietly)")));
    paras.append(para(ElementType::DIALOGUE, QStringLiteral("Nothing stays where you leave it, not here.")));
    paras.append(para(ElementType::CHARACTER, QStringLiteral("TOBIAS")));
    paras.append(para(ElementType::DIALOGUE, QStringLiteral("Then we stop leaving things and start keeping them "
                                                            "where we can see them.")));
    if (number % 20 == 19)
        paras.append(para(ElementType::TRANSITION, QStringLiteral("CUT TO:")));
    return paras;
}

QString long_script_html(const ScreenplayMetrics& metrics)
{
    QList<Para> paras;
    int words = 0;
    for (int number = 0; words < SCENE_WORDS; ++number)
        for (const Para& para : beat(number)) {
            words += int(para.text().split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
            paras.append(para);
        }
    return paras_to_screenplay_html(paras, metrics);
}

}  // namespace

int main(int argc, char** argv)
{
    use_offscreen_unless_named();
    TurnTimingApplication app(argc, argv);
    use_program_resources();
    ScreenplayEdit editor(nullptr);
    editor.resize(1000, 700);
    editor.show();
    const QString html = long_script_html(editor.screenplay_metrics());
    std::printf("scene: %d words, %d paragraphs\n", SCENE_WORDS, int(html.count(QStringLiteral("<p "))));

    // As the Writer loads a long text: made ready on a worker, then shown and laid out in steps.
    TextPreparer preparer;
    bool shown = false;
    report_interaction("load of a 100,000-word screenplay scene",
                       median_interaction(
                           RUNS,
                           [&] {
                               shown = false;
                               preparer.start(editor.preparation_for(html), [&](const PreparedText& text) {
                                   editor.show_prepared_text(text.fragment);
                                   shown = true;
                               });
                           },
                           [&] { until_laid_out(editor, [&] { return shown; }); }));
    // As the Writer stores a long script once the writer pauses: copied here, its stored form
    // written on a worker, and stored in the scene when it lands. A word typed before each store
    // gives it something to store.
    const auto scene = std::make_shared<Scene>(QStringLiteral("Harbour"));
    SceneTextBinding binding;
    binding.bind(scene, SceneTextKind::Screenplay, 1, *editor.document(), html);
    BackgroundTextStore store;
    std::vector<InteractionTiming> stores;
    for (int run = 0; run < RUNS; ++run) {
        editor.moveCursor(QTextCursor::End);
        editor.insertPlainText(QStringLiteral(" Again."));
        stores.push_back(time_interaction(
            [&] { store.start(binding, *editor.document(), [&] { return editor.stored_html_writer(); }); },
            [&] {
                while (store.busy())
                    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            }));
    }
    report_interaction("store of a 100,000-word screenplay scene", median_timing(std::move(stores)));
    const QString stored = scene->screenplay_versions[1];
    qsizetype paras = 0;
    const InteractionTiming read = median_interaction(
        RUNS, [&] { paras = screenplay_html_to_paras(stored, editor.screenplay_metrics()).size(); }, [] {});
    std::printf("typed paragraphs read back for the Final Draft export: %lld in %.1f ms\n",
                static_cast<long long>(paras), read.total_ms);
    return 0;
}

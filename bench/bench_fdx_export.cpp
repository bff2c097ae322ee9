// Times the Final Draft export of the large project: 1,000 scenes, each with a screenplay of about
// a page stored as an importer stores it, grouped into five acts of ten chapters, a comment on
// every tenth scene. Prints the median of several builds of the document, the longest stretch of
// a build between two reports of progress (when the window cannot answer), the write, and reading
// the file back, and counts the scenes that read back into their own act and sequence.
#include "generated_project.h"
#include "interchange/fdx_spine.h"
#include "interchange/fdx_writer.h"
#include "interchange/screenplay_html.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int RUNS = 3;
constexpr int ACTS = 5;

Para para(const QString& type, const QString& text) { return Para{type, {Run{text}}}; }

QList<Para> scene_script(int scene)
{
    QList<Para> paras{para("Scene Heading", QStringLiteral("INT. HARBOUR %1 - NIGHT").arg(scene)),
                      para("Action", QStringLiteral("The lantern swings over the quiet water. ").repeated(4))};
    for (int exchange = 0; exchange < 6; ++exchange) {
        paras.append(para("Character", exchange % 2 ? QStringLiteral("MARA") : QStringLiteral("TOBIAS")));
        if (exchange == 2)
            paras.append(para("Parenthetical", QStringLiteral("(quietly)")));
        paras.append(para("Dialogue", QStringLiteral("Nothing stays where you leave it, not here. ").repeated(2)));
        paras.append(para("Action", QStringLiteral("A gull cries somewhere out of sight.")));
    }
    paras.append(para("Transition", QStringLiteral("CUT TO:")));
    return paras;
}

Project screenplay_project()
{
    Project project = generated_project();
    const ScreenplayMetrics metrics = resolve_screenplay_metrics();
    int number = 0;
    for (const auto& scene : project.get_flat_scenes()) {
        scene->screenplay_versions[1] = paras_to_screenplay_html(scene_script(++number), metrics);
        if (number % 10 == 0)
            scene->comments.screenplay[1].push_back(ordered_json{
                {"start", 5}, {"end", 12}, {"anchor_text", "HARBOUR"}, {"text", "Which one?"}, {"theme", 2}});
    }
    auto& book = *project.books.first();
    const auto chapters = book.acts.first()->chapters;
    book.acts.clear();
    for (int a = 0; a < ACTS; ++a) {
        auto act = std::make_shared<Act>(QStringLiteral("Act %1").arg(a + 1));
        act->chapters = chapters.mid(a * (GENERATED_CHAPTERS / ACTS), GENERATED_CHAPTERS / ACTS);
        book.acts.append(act);
    }
    return project;
}

// Scene name -> "act / chapter", for the scenes of the book and of what was read back.
QHash<QString, QString> places_of(const Book& book)
{
    QHash<QString, QString> places;
    for (const auto& act : book.acts)
        for (const auto& chapter : act->chapters)
            for (const auto& scene : chapter->scenes)
                places.insert(chapter->name + "/" + scene->name, act->name + " / " + chapter->name);
    return places;
}

QHash<QString, QString> places_of(const Spine& spine)
{
    QHash<QString, QString> places;
    for (const SpineAct& act : spine.acts)
        for (const SpineChapter& chapter : act.chapters)
            for (const SpineScene& scene : chapter.scenes)
                places.insert(chapter.name + "/" + scene.name, act.name + " / " + chapter.name);
    return places;
}

}  // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    const Project project = screenplay_project();
    const Book& book = *project.books.first();
    std::printf("project: %d scenes in %d acts of %d chapters, each with a screenplay of about a page\n",
                GENERATED_SCENES, ACTS, GENERATED_CHAPTERS / ACTS);

    QByteArray document;
    const double build_ms = median_ms(RUNS, [&] { document = build_fdx_xml(book); });
    QElapsedTimer since_report;
    double longest_stretch_ms = 0.0;
    const auto stretch_ends = [&] {
        longest_stretch_ms = std::max(longest_stretch_ms, double(since_report.nsecsElapsed()) / 1e6);
        since_report.restart();
    };
    since_report.start();
    build_fdx_xml(book, {}, [&](int, int) { stretch_ends(); });
    stretch_ends();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("bench.fdx"));
    const double write_ms = median_ms(RUNS, [&] { write_fdx_file(path, document); });
    ParsedFdx parsed;
    const double read_ms = median_ms(RUNS, [&] { parsed = parse_fdx(path); });
    Spine spine;
    const double spine_ms = median_ms(RUNS, [&] { spine = build_spine(parsed, book.name); });

    const QHash<QString, QString> written = places_of(book);
    const QHash<QString, QString> read = places_of(spine);
    int in_place = 0;
    for (auto it = written.cbegin(); it != written.cend(); ++it)
        in_place += read.value(it.key()) == it.value() ? 1 : 0;
    std::printf("build %.0f ms (%.1f MB, %.0f pages; longest stretch without events %.1f ms), write %.0f ms, "
                "read back %.0f ms, spine %.1f ms (median of %d)\n",
                build_ms, document.size() / 1e6, parsed.scenes.isEmpty() ? 0.0 : parsed.scenes.last().end(),
                longest_stretch_ms, write_ms, read_ms, spine_ms, RUNS);
    std::printf("scenes read back into their own act and sequence: %d of %lld\n", in_place,
                static_cast<long long>(written.size()));
    return 0;
}

// The Atlas's profile panels on the large project (1,000 scenes, 500,000 words): the search for an
// item's mentions on its worker, with the scene texts read afresh and from the cache; selecting an
// item with Mentions shown, for a name in a tenth of the scenes and for a word on every scene (one
// long excerpt a scene), from the click to the panel complete; the Cards panel of a tag on every
// scene; and a second item selected before the first one's mentions arrive, whose answer is
// dropped. Reports medians. With a folder argument it also shows the profile at 1366 x 768 under
// both themes and writes pictures.
#include "app/lazy_tabs.h"
#include "app/main_window.h"
#include "app/themes.h"
#include "atlas/atlas_mentions.h"
#include "atlas/atlas_profile_panels.h"
#include "atlas/atlas_scene_panel.h"
#include "atlas/atlas_tree.h"
#include "atlas/inventory_app.h"
#include "atlas/mention_search.h"
#include "atlas/scene_findings_list.h"
#include "bench_window.h"
#include "generated_project.h"
#include "model/source_items.h"

#include <QApplication>
#include <QDir>
#include <QTest>

#include <cstdio>

namespace {

constexpr int RUNS = 5;
constexpr int NAMED_EVERY = 10;  // scenes apart that name the item

// The large project with an item named in every tenth scene, by its name or its other name, and
// another named nowhere, both Characters; the Location "harbour", a word of every scene; all three
// with Mentions shown; and the uncategorised "hero", on every scene's card, with Cards shown.
Project& add_world(MainWindow& window)
{
    Project& project = window.session().project();
    const QList<std::shared_ptr<Scene>> scenes = project.get_flat_scenes();
    for (int i = 0; i < scenes.size(); i += NAMED_EVERY) {
        const QString named =
            i % (2 * NAMED_EVERY) == 0 ? QStringLiteral("Maren Holt") : QStringLiteral("the Ferrywoman");
        scenes[i]->book_versions[1] =
            QStringLiteral("<p>Then %1 came by.</p>").arg(named) + scenes[i]->book_versions[1];
    }
    AtlasItem& maren = project.add_or_get_tag("maren", "Character", QStringLiteral("Maren Holt"));
    maren.nicknames = QStringLiteral("the Ferrywoman");
    project.add_or_get_tag("quill", "Character", QStringLiteral("Quill"));
    project.add_or_get_tag("harbour", "Location", QStringLiteral("harbour"));
    project.atlas.category("Character")->template_fields = {{.type = "text", .label = "Age"},
                                                            {.type = "rating", .label = "Fame"}};
    for (const QString& category : {QStringLiteral("Character"), QStringLiteral("Location"), UNCATEGORISED_TAGS}) {
        AtlasPanelFilters& filters = project.atlas.category_filters(category);
        filters.mentions = true;
    }
    project.atlas.category_filters(UNCATEGORISED_TAGS).cards = true;
    project.atlas.category_filters(UNCATEGORISED_TAGS).mentions = false;
    return project;
}

InventoryApp& open_atlas(MainWindow& window)
{
    window.tabs()->setCurrentWidget(window.tab_page("atlas"));
    if (auto* placeholder = qobject_cast<LazyTabPlaceholder*>(window.tab_page("atlas")))
        placeholder->materialize();
    InventoryApp& atlas = *window.atlas_page();
    while (atlas.build_next_stage())
        QCoreApplication::processEvents();
    while (atlas.icons_pending())
        QCoreApplication::processEvents();
    settle_window();
    return atlas;
}

// True once no panel waits for its build and every scene panel holds all its scenes.
bool panels_complete(const InventoryApp& atlas)
{
    for (const AtlasPanel* panel : atlas.profile_panels()->panels()) {
        const auto* scenes = qobject_cast<const AtlasScenePanel*>(panel);
        if (panel->is_placeholder() || (scenes && !scenes->complete()))
            return false;
    }
    return true;
}

int excerpts_shown(const InventoryApp& atlas)
{
    int shown = 0;
    for (const AtlasPanel* panel : atlas.profile_panels()->panels())
        for (const SceneFindingsList* list : panel->findChildren<SceneFindingsList*>())
            for (int row = 0; row < list->findings().rowCount(); ++row)
                shown += list->findings().kind(row) == SceneFindingsModel::RowKind::Excerpt;
    return shown;
}

// Selects the tag as a click in the tree does and waits for its panels, painted.
InteractionTiming time_selection(InventoryApp& atlas, const QString& tag)
{
    atlas.tree()->clearSelection();
    settle_window();
    return time_interaction([&] { atlas.tree()->setCurrentItem(atlas.find_item_by_tag(tag)); },
                            [&] {
                                while (!panels_complete(atlas))
                                    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                                atlas.grab();
                            });
}

double search_ms(const QList<MentionScene>& scenes, const QRegularExpression& pattern, MentionTextCache& cache)
{
    const std::atomic_bool running = false;
    QElapsedTimer timer;
    timer.start();
    find_mentions(scenes, pattern, cache, running);
    return double(timer.nsecsElapsed()) / 1e6;
}

// The median of `RUNS` selections of the tag, each after `before`.
template <typename Before>
InteractionTiming median_selection(InventoryApp& atlas, const QString& tag, Before before)
{
    std::vector<InteractionTiming> runs;
    for (int run = 0; run < RUNS; ++run) {
        before();
        runs.push_back(time_selection(atlas, tag));
    }
    return median_timing(std::move(runs));
}

void write_pictures(QApplication& app, const QString& folder)
{
    QDir().mkpath(folder);
    for (const QString& theme : {QStringLiteral("Light"), QStringLiteral("Dark")}) {
        apply_theme(app, theme, QStringLiteral("serif"), 10);
        MainWindow window;
        show_with_project(window, generated_project(60));
        Project& project = add_world(window);
        const std::shared_ptr<Scene> scene = project.get_flat_scenes().at(3);
        scene->cards.append(
            std::make_shared<Card>(QStringLiteral("<p>Maren rows the ferry at dawn.</p>"), QStringList{"maren"}, 2, 3));
        ordered_json note = new_source_item(SOURCE_NOTE, QStringLiteral("Ferry timetable"));
        note["tags"] = ordered_json::array({"maren"});
        project.gallery_albums.edit()["Research"] = ordered_json::array({note});
        AtlasPanelFilters& filters = project.atlas.category_filters("Character");
        filters.cards = true;
        filters.sources = true;
        InventoryApp& atlas = open_atlas(window);
        atlas.select_tag(QStringLiteral("maren"));
        while (!panels_complete(atlas))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QTest::qWait(100);
        const QString path = QStringLiteral("%1/atlas_profile_%2.png").arg(folder, theme.toLower());
        window.grab().save(path);
        std::printf("wrote %s\n", qPrintable(path));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    use_offscreen_unless_named();
    TurnTimingApplication app(argc, argv);
    use_program_look(app);
    configure_bench_core_keys();
    MainWindow window;
    show_with_project(window, generated_project());
    Project& project = add_world(window);
    // Every lazy tab built now, so the window's own background building stays out of the timings.
    for (const QPointer<LazyTabPlaceholder>& placeholder : window.lazy_tab_placeholders())
        if (placeholder)
            placeholder->materialize();
    settle_window();

    // The search itself, on the texts a rebuild copies out of the project.
    QList<MentionScene> scenes;
    for (const std::shared_ptr<Scene>& scene : project.get_flat_scenes())
        scenes.append(MentionScene::of(*scene));
    const QRegularExpression pattern = *mention_pattern(mention_terms("Maren Holt", "the Ferrywoman"));
    std::vector<double> cold;
    std::vector<double> warm;
    for (int run = 0; run < RUNS; ++run) {
        MentionTextCache cache;
        cold.push_back(search_ms(scenes, pattern, cache));
        warm.push_back(search_ms(scenes, pattern, cache));
    }
    std::sort(cold.begin(), cold.end());
    std::sort(warm.begin(), warm.end());
    std::printf("Mentions of a name over %d scenes (%d words), on the worker\n", GENERATED_SCENES, GENERATED_WORDS);
    std::printf("  scene texts read afresh: %.1f ms; from the cache: %.1f ms\n", cold[RUNS / 2], warm[RUNS / 2]);

    InventoryApp& atlas = open_atlas(window);
    MentionTextCache& cache = atlas.profile_panels()->text_cache();
    const InteractionTiming afresh = median_selection(atlas, QStringLiteral("maren"), [&] { cache.clear(); });
    std::printf("  %d excerpts shown\n", excerpts_shown(atlas));
    report_interaction("select an Atlas item with Mentions shown (100 scenes name it), texts read afresh", afresh);
    report_interaction("select an Atlas item with Mentions shown (100 scenes name it), texts cached",
                       median_selection(atlas, QStringLiteral("maren"), [] {}));
    report_interaction("select an Atlas item with Mentions shown, a word of every scene (1,000 long excerpts)",
                       median_selection(atlas, QStringLiteral("harbour"), [] {}));
    report_interaction("select an Atlas tag with Cards shown, on every scene's card (1,000 cards)",
                       median_selection(atlas, QStringLiteral("hero"), [] {}));

    // A second item chosen while the first one's search runs: only the second one's panel shows.
    std::vector<InteractionTiming> switches;
    bool only_the_second = true;
    for (int run = 0; run < RUNS; ++run) {
        cache.clear();
        switches.push_back(time_interaction(
            [&] {
                atlas.tree()->setCurrentItem(atlas.find_item_by_tag(QStringLiteral("maren")));
                QCoreApplication::processEvents();  // the deferred build starts the search
                atlas.tree()->setCurrentItem(atlas.find_item_by_tag(QStringLiteral("quill")));
            },
            [&] {
                while (!panels_complete(atlas))
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                atlas.grab();
            }));
        only_the_second = only_the_second && excerpts_shown(atlas) == 0;
    }
    report_interaction("a second Atlas item chosen while the first one's mentions are searched",
                       median_timing(switches));
    std::printf("  the first item's answer dropped: %s\n", only_the_second ? "yes" : "NO");
    if (argc > 1)
        write_pictures(app, QString::fromLocal8Bit(argv[1]));
    return only_the_second ? 0 : 1;
}

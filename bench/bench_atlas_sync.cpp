// Times the Atlas's walks over a project's tags: the synchronisation that gives every tag in use an
// item, and a tag rename that reaches every card, strip filter and Sources item. The project is
// made here: 2,000 cards, 500 atlas items and 2,000 Sources items sharing a pool of 800 tags.
#include "atlas/atlas_model.h"
#include "interaction_table.h"
#include "model/project.h"
#include "model/source_items.h"
#include "model/strip_filter.h"

#include <cstdio>

namespace {

constexpr int CARDS = 2000;
constexpr int ATLAS_ITEMS = 500;
constexpr int SOURCE_ITEMS = 2000;
// Smaller than CARDS, so tags are shared: pool_tag wraps, and cards 0, 800 and 1600 all carry
// tag0.
constexpr int TAG_POOL = 800;
constexpr int RUNS = 9;
const QStringList CATEGORIES{"Character", "Location", "Object", "Plot", "Idea"};

QString pool_tag(int n) { return QStringLiteral("tag%1").arg(n % TAG_POOL); }

// Cards spread over 100 scenes, the loose cards and 20 work boxes, two or three tags each.
void add_cards(Project& project)
{
    const auto chapter = project.books.first()->acts.first()->chapters.first();
    // Starts at 1 because the new project's chapter must already hold one scene; the cards below
    // index scenes 0 to 99.
    for (int s = 1; s < 100; ++s)
        chapter->scenes.append(std::make_shared<Scene>(QStringLiteral("Scene %1").arg(s + 1)));
    for (int w = 0; w < 20; ++w)
        project.work_boxes.append(std::make_shared<WorkBox>(QStringLiteral("Box %1").arg(w)));
    for (int c = 0; c < CARDS; ++c) {
        // These two never coincide: c and 7c + 3 differ by 6c + 3, which is odd and so no multiple
        // of 800. Card 2 carries tag2 and tag17.
        QStringList tags{pool_tag(c), pool_tag(c * 7 + 3)};
        if (c % 3 == 0)
            tags.append(pool_tag(c * 13 + 5));
        auto card = std::make_shared<Card>(QStringLiteral("card %1").arg(c), tags);
        // The remainder by 4 picks the place: 500 cards loose, 500 in work boxes, 1,000 on scenes.
        // Card 20 is loose, card 21 goes to box 1 and card 22 to the scene at index 22.
        if (c % 4 == 0)
            project.uncategorized_cards.append(card);
        else if (c % 4 == 1)
            project.work_boxes[c % 20]->cards.append(card);
        else
            chapter->scenes[c % 100]->cards.append(card);
    }
}

Project tagged_project()
{
    Project project;
    add_cards(project);
    // Steps of 3 through a pool of 800 give 500 different tags, so 300 tags that cards carry get
    // no item here and are left for the first synchronisation.
    for (int i = 0; i < ATLAS_ITEMS; ++i)
        project.add_or_get_tag(pool_tag(i * 3), i % 5 == 4 ? UNCATEGORISED_TAGS : CATEGORIES[i % 5],
                               QStringLiteral("Entity %1").arg(i));
    ordered_json& albums = project.gallery_albums.edit();
    for (int i = 0; i < SOURCE_ITEMS; ++i) {
        ordered_json item = new_source_item(QString::fromLatin1(SOURCE_NOTE), QStringLiteral("note %1").arg(i));
        item["tags"] = QStringList{pool_tag(i * 11), pool_tag(i + 400)};
        // The first push_back into a folder turns its null entry into an array; each of the ten
        // folders receives 200 notes.
        albums[QStringLiteral("Folder %1").arg(i % 10).toStdString()].push_back(std::move(item));
    }
    auto& strips = project.timelines.find(QStringLiteral("Timeline 1"))->strips;
    // Odd strips hold an encoded filter of three lists, even ones a comma-separated text: strip 3
    // has tag3, tag4 and tag5, strip 2 has "tag2, tag5".
    for (int s = 0; s < 40; ++s)
        strips.append(
            std::make_shared<Strip>(QStringLiteral("Strip %1").arg(s), s % 8,
                                    s % 2 ? encode_strip_filter({pool_tag(s)}, {pool_tag(s + 1)}, {pool_tag(s + 2)})
                                          : QStringList{pool_tag(s), pool_tag(s + 3)}.join(QStringLiteral(", "))));
    return project;
}

}  // namespace

int main(int argc, char* argv[])
{
    TurnTimingApplication app(argc, argv);

    std::vector<InteractionTiming> first_syncs;
    std::vector<InteractionTiming> later_syncs;
    qsizetype items = 0;
    for (int run = 0; run < RUNS; ++run) {
        // The first synchronisation changes the project, so each run needs a new one; the second
        // call on the same model times the case with nothing to add.
        Project project = tagged_project();
        AtlasModel model(project);
        first_syncs.push_back(time_interaction([&] { model._sync_data_only(); }, [] {}));
        later_syncs.push_back(time_interaction([&] { model._sync_data_only(); }, [] {}));
        items = project.atlas.items.size();
    }

    Project project = tagged_project();
    AtlasModel model(project);
    model._sync_data_only();
    QString current = pool_tag(0);
    const InteractionTiming rename = median_interaction(
        RUNS,
        [&] {
            // Alternates between two names so that each run has a real change to make, starting
            // from the tag the model reported last.
            const QString next = current == pool_tag(0) ? QStringLiteral("renamed") : pool_tag(0);
            current = model.rename_tag(current, next).tag;
        },
        [] {});

    // tag0 begins on three loose cards (0, 800 and 1600), so the printed count shows whether the
    // renames carried them along.
    qsizetype carrying = 0;
    for (const auto& card : project.uncategorized_cards)
        carrying += card->tags.contains(current);
    std::printf("after %d renames the tag is '%s', on %lld loose cards\n", RUNS, qPrintable(current),
                static_cast<long long>(carrying));
    std::printf("project: %d cards, %d Sources items, %d atlas items before and %lld after the first synchronisation\n",
                CARDS, SOURCE_ITEMS, ATLAS_ITEMS, static_cast<long long>(items));
    report_interaction("Synchronise the atlas with 2,000 cards and 2,000 Sources items (first time)",
                       median_timing(first_syncs));
    report_interaction("Synchronise the atlas again, nothing changed", median_timing(later_syncs));
    report_interaction("Rename a tag on 2,000 cards, 40 strips and 2,000 Sources items", rename,
                       2 * INTERACTION_GOAL_MS);
    return 0;
}

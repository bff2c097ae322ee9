/*
 * Counts what the scenes hold for an item, then fills the panel one scene at a time so that a long
 * story does not block the window. The constructor puts up the count chips at once and queues one
 * step per scene; placed() starts the steps once the panel is in the row. Mentions and Activity
 * add each scene to one list, while Cards lays out columns in blocks. The completed signal follows
 * when the steps have finished.
 */
#include "atlas/atlas_scene_panel.h"

#include "platform/sliced_steps.h"
#include "widgets/flow_layout.h"

#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int COLUMN_GAP = 12;

QString nothing_found(AtlasPanelKind kind, bool scoped)
{
    if (kind == AtlasPanelKind::Cards)
        return scoped ? QObject::tr("No cards in the selected outliner scope reference this tag.")
                      : QObject::tr("No cards reference this tag yet.");
    if (kind == AtlasPanelKind::Mentions)
        return scoped ? QObject::tr("No mentions found in the selected outliner scope.")
                      : QObject::tr("No mentions found.");
    return scoped ? QObject::tr("No cards or mentions for this tag in the selected outliner scope.")
                  : QObject::tr("No cards or mentions for this tag.");
}

}  // namespace

AtlasScenePanel::AtlasScenePanel(AtlasPanelKind kind, const QList<SceneFindings>& findings, bool scoped,
                                 CardTile card_tile, QWidget* parent)
    : AtlasPanel(kind, parent), kind_(kind), card_tile_(std::move(card_tile)), steps_(new SlicedSteps(this))
{
    const bool with_excerpts = kind != AtlasPanelKind::Cards;
    const bool with_cards = kind != AtlasPanelKind::Mentions;
    int excerpts = 0;
    int cards = 0;
    // Points into the caller's list, so it is of use only during this constructor.
    QList<const SceneFindings*> shown;
    for (const SceneFindings& scene : findings) {
        const int scene_excerpts = with_excerpts ? int(scene.excerpts.size()) : 0;
        const int scene_cards = with_cards ? int(scene.cards.size()) : 0;
        excerpts += scene_excerpts;
        cards += scene_cards;
        if (scene_excerpts + scene_cards > 0)
            shown.append(&scene);
    }
    // Activity counts both kinds apart, so 5 excerpts and 2 cards give chips of 5 and 2; the
    // others count just their own kind, whatever else the findings hold.
    if (kind == AtlasPanelKind::Activity) {
        add_count_chip(excerpts, atlas_panel_icon(AtlasPanelKind::Mentions));
        add_count_chip(cards, atlas_panel_icon(AtlasPanelKind::Cards));
    } else {
        add_count_chip(with_cards ? cards : excerpts);
    }
    if (shown.isEmpty()) {
        add_note(nothing_found(kind, scoped));
        return;
    }
    if (kind != AtlasPanelKind::Cards) {
        list_ = new SceneFindingsList(card_tile_);
        body()->addWidget(list_);
    }
    // Each step keeps its own copy of the scene it shows.
    for (const SceneFindings* scene : shown)
        steps_->add([this, found = *scene] {
            if (list_)
                list_->append(found, kind_ == AtlasPanelKind::Activity);
            else
                _add_card_column(found);
        });
    connect(steps_, &SlicedSteps::finished, this, &AtlasScenePanel::completed);
}

// With steps_ as the timer's context the start is dropped if the panel is destroyed first.
void AtlasScenePanel::placed() { QTimer::singleShot(0, steps_, &SlicedSteps::start); }

bool AtlasScenePanel::complete() const { return steps_->done(); }

void AtlasScenePanel::complete_now() { steps_->finish(); }

QLayout& AtlasScenePanel::_next_block()
{
    // A full block gets no more columns, so scenes added later do not make it lay out its flow
    // again.
    if (!block_ || scenes_in_block_ == SCENES_PER_BLOCK) {
        auto* block = new QWidget;
        block_ = new FlowLayout(block, 0, COLUMN_GAP, COLUMN_GAP);
        body()->addWidget(block);
        block->show();
        scenes_in_block_ = 0;
    }
    ++scenes_in_block_;
    return *block_;
}

void AtlasScenePanel::_add_card_column(const SceneFindings& scene)
{
    auto* column = new QWidget;
    column->setFixedWidth(SCENE_CARD_COL_W);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(SPACING);
    layout->addWidget(scene_heading(scene.chapter_name, scene.scene_name));
    for (const std::shared_ptr<Card>& card : scene.cards)
        layout->addWidget(card_tile_(card));
    // Takes up spare height, so the heading and cards stay together at the top.
    layout->addStretch(1);
    _next_block().addWidget(column);
    column->show();  // laid out in this step, not all at once in a later turn
}

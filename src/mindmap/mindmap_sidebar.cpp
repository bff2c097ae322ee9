/*
 * Stacks a title over one scroll area holding both the structural inspector and the card editor,
 * and points them at the selected node. Both panels live in the same content widget: show_node
 * passes each of them an object or an empty value on every call, so neither is left with the
 * previous selection. A count of several nodes changes the title alone.
 */
#include "mindmap/mindmap_sidebar.h"

#include "model/card.h"
#include "mindmap/card_editor_panel.h"
#include "mindmap/story_node.h"
#include "mindmap/structural_inspector_panel.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int CARD_EDITOR_MARGIN = 8;

}  // namespace

MindmapSidebar::MindmapSidebar(StudioContext& context, PlannerWindow& window, QWidget* parent)
    : QWidget(parent), title_(new QLabel(tr("Nothing selected"))), inspector_(new StructuralInspectorPanel(context, window)),
      card_editor_(new CardEditorPanel(context, window))
{
    setObjectName(QStringLiteral("bubblesSummaryWrap"));
    // A QWidget subclass paints a style sheet's background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    setMinimumWidth(MIN_WIDTH);
    setMaximumWidth(MAX_WIDTH);
    title_->setObjectName(QStringLiteral("dockTitle"));
    title_->setWordWrap(true);
    auto* title_bar = new QVBoxLayout;
    title_bar->setContentsMargins(8, 8, 8, 4);
    title_bar->addWidget(title_);

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("bubblesSidebarContent"));
    auto* content_layout = new QVBoxLayout(content);
    content_layout->setContentsMargins(0, 0, 0, 0);
    content_layout->setSpacing(0);
    // The panels were made without a parent; the layouts hand them to `content`, which then owns
    // them.
    content_layout->addWidget(inspector_);
    auto* card_holder = new QVBoxLayout;
    card_holder->setContentsMargins(CARD_EDITOR_MARGIN, CARD_EDITOR_MARGIN, CARD_EDITOR_MARGIN, CARD_EDITOR_MARGIN);
    card_holder->addWidget(card_editor_);
    content_layout->addLayout(card_holder);
    content_layout->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("bubblesSidebarScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(title_bar);
    layout->addWidget(scroll, 1);
}

void MindmapSidebar::show_node(const StoryNode* node)
{
    if (!node)
        title_->setText(tr("Nothing selected"));
    else
        title_->setText(node->is_card() ? tr("Card") : node->full_title());
    // For a card the inspector gets an empty object and the editor the card; with no node, both
    // are emptied.
    inspector_->set_object(node && !node->is_card() ? node->model_obj : StoryObject());
    card_editor_->reset_for_card(node ? node->card() : nullptr);
}

void MindmapSidebar::show_count(qsizetype count) { title_->setText(tr("%1 items selected").arg(count)); }

QString MindmapSidebar::title() const { return title_->text(); }

#include "moc_mindmap_sidebar.cpp"

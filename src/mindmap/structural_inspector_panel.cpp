/*
 * Rebuilds a column of sections for the selected story object and writes typed text back into the
 * model. set_object() first empties the column through _clear(), which stores waiting words, then
 * adds headers, text boxes, tag pills and source tiles from top to bottom. Each text box carries a
 * store callback bound to the object it was built for, so it does not depend on object_ staying
 * the same. Storing a summary updates the object, marks the project changed, syncs the planner's
 * index cards and finally emits edited().
 */
#include "mindmap/structural_inspector_panel.h"

#include "model/app_settings.h"
#include "model/card.h"
#include "model/pending_edits.h"
#include "model/project.h"
#include "mindmap/auto_grow_summary_edit.h"
#include "widgets/flow_layout.h"
#include "planning/layout_clearing.h"
#include "planning/planner_lookups.h"
#include "planning/planner_window.h"
#include "planning/planning_log.h"
#include "widgets/source_tile.h"
#include "widgets/tag_pill_bar.h"
#include "platform/guarded.h"
#include "session/project_session.h"
#include "session/studio_context.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int PANEL_PAD = 8;
constexpr int SECTION_SPACING = 10;
const QString PANEL_BG = QStringLiteral("#f5f4ee");

// Every card tag below the object, each once, in the order first met; empty tags left out.
void collect_card_tags(const StoryObject& object, QStringList& tags)
{
    // A card is a leaf of this walk: its tags are taken and the recursion stops there.
    if (const auto* card = std::get_if<std::shared_ptr<Card>>(&object)) {
        for (const QString& tag : std::as_const((*card)->tags))
            if (!tag.isEmpty() && !tags.contains(tag))
                tags.append(tag);
        return;
    }
    // Children are visited depth first in their own order, so cards tagged "a, b" and then "b, c"
    // give a, b, c.
    for (const StoryObject& child : _children_attr_of(object))
        collect_card_tags(child, tags);
}

}  // namespace

// The context and window are kept by reference and must outlive the panel. Building the layout
// with `this` installs it on the panel, which then owns the widgets added to it.
StructuralInspectorPanel::StructuralInspectorPanel(StudioContext& context, PlannerWindow& window, QWidget* parent)
    : QWidget(parent), context_(context), window_(window), sections_(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("bubblesInspector"));
    // A QWidget subclass needs this attribute to paint a style sheet background. The object name
    // in the selector keeps the colour on the panel and off its child widgets.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#bubblesInspector { background: %1; }").arg(PANEL_BG));
    sections_->setContentsMargins(PANEL_PAD, PANEL_PAD, PANEL_PAD, PANEL_PAD);
    sections_->setSpacing(SECTION_SPACING);
    hide();
}

// The exchange empties box_edits_ before any store runs, so a store that led back here would find
// nothing to store twice. Edits already destroyed read as null through their QPointer and are
// skipped.
void StructuralInspectorPanel::_clear()
{
    // The canvas may be rebuilt onto another object while the writer types in a box, which
    // keeps the focus: the words go into the object the box showed before the box goes.
    for (const QPointer<PendingEdit>& waiting : std::exchange(box_edits_, {}))
        if (waiting)
            waiting->store_now();
    // The boxes go with the layout's contents, so both pointers are reset to keep the focus test
    // in set_object() and the public getters off removed widgets.
    summary_ = nullptr;
    notes_ = nullptr;
    clear_layout(*sections_);
}

void StructuralInspectorPanel::set_object(const StoryObject& object)
{
    // A rebuild of the canvas selects the object again: the writer's cursor must survive it.
    const bool typing = (summary_ && summary_->hasFocus()) || (notes_ && notes_->hasFocus());
    // Both conditions are needed: another object must replace the boxes even during typing, and
    // the same object without focus is rebuilt to pick up changes. On this early return the tags
    // and sources also stay as they were.
    if (typing && same_story_object(object, object_))
        return;
    // Storing comes before the summary is read below, so rebuilding the same object shows the
    // words that were still waiting in its old box.
    _clear();
    object_ = object;
    if (!is_story_object(object)) {
        hide();
        return;
    }
    const QString level = _level_of_model(object);
    // The level is the internal name and the label the user's word for it: "Chapter" labelled
    // "Part" gives the header "Part Summary". An empty label falls back to the level.
    const QString label = context_.settings().get_structure_label(level);
    _add_header(tr("%1 Summary").arg(label.isEmpty() ? level : label));
    const QString* summary = story_summary(object);
    // An object without a summary gets an empty box. The lambda copies the object, so its text
    // still goes there after object_ has moved on to another selection.
    summary_ = _add_text_box(summary ? *summary : QString(), QStringLiteral("#ffffff"), QStringLiteral("#cfd6cf"), 6, 2,
                             [this, object](const QString& text) { _store_summary(object, text); });
    // The callback's shared pointer keeps the scene alive as long as the box can store into it.
    // Notes only mark the project changed; they neither sync the index cards nor emit edited().
    if (const auto* scene = std::get_if<std::shared_ptr<Scene>>(&object)) {
        _add_header(tr("%1 Notes").arg(context_.settings().get_structure_label(QStringLiteral("Scene"))));
        notes_ = _add_text_box((*scene)->notes, QStringLiteral("#fff7c2"), QStringLiteral("#e6d77a"), 8, 4,
                               [this, scene = *scene](const QString& text) {
                                   scene->notes = text;
                                   context_.session().mark_project_changed();
                               });
    }
    _add_tags();
    _add_sources();
    // The stretch takes the spare height, which keeps the sections packed at the top.
    sections_->addStretch(1);
    show();
}

QStringList StructuralInspectorPanel::headers() const
{
    QStringList found;
    // Headers are recognised as QLabels placed directly in the layout, so a label added there for
    // another purpose would be listed too. The closing stretch has no widget, and qobject_cast
    // passes that null through.
    for (int i = 0; i < sections_->count(); ++i)
        if (auto* header = qobject_cast<QLabel*>(sections_->itemAt(i)->widget()))
            found.append(header->text());
    return found;
}

void StructuralInspectorPanel::_add_header(const QString& text)
{
    auto* header = new QLabel(text);
    header->setStyleSheet(
        QStringLiteral("QLabel { color: #3b4a44; font-size: 9pt; font-weight: bold; background: transparent; }"));
    sections_->addWidget(header);
}

AutoGrowSummaryEdit* StructuralInspectorPanel::_add_text_box(const QString& text, const QString& background,
                                                             const QString& border, int padding, int min_lines,
                                                             std::function<void(const QString&)> store)
{
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("inspectorBox"));
    box->setStyleSheet(QStringLiteral("QFrame#inspectorBox { background: %1; border: 1px solid %2; border-radius: 6px; }")
                           .arg(background, border));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(padding, padding, padding, padding);
    auto* edit = new AutoGrowSummaryEdit(text, min_lines);
    // Dark text on the box's own paper under either theme.
    edit->setStyleSheet(QStringLiteral("QTextEdit { background: transparent; border: none; padding: 0px; color: #1a1a1a; }"));
    layout->addWidget(edit);
    sections_->addWidget(box);
    // The box's own object and text: a box on its way out after a new selection still stores
    // into what it showed.
    const auto store_text = [edit, store = std::move(store)] { store(edit->toPlainText()); };
    // Holds the same store function as the focus handler below, so the words can be stored while
    // the writer is still in the box.
    auto* pending = new PendingEdit(context_.session().pending_edits(), *edit, store_text);
    box_edits_.append(pending);
    // Connected after the constructor has put in the initial text, so filling the box does not
    // count as typing.
    connect(edit, &QTextEdit::textChanged, pending, &PendingEdit::mark_waiting);
    // Leaving the box counts as an edit even when the text stayed as it was.
    connect(edit, &AutoGrowSummaryEdit::editing_finished, pending, [pending, store_text] {
        // Forgetting first keeps _clear() or a later save from storing the same words again.
        pending->forget();
        store_text();
    });
    return edit;
}

void StructuralInspectorPanel::_add_tags()
{
    QStringList tags;
    collect_card_tags(object_, tags);
    if (tags.isEmpty())
        return;
    _add_header(tr("Tags"));
    auto* pills = new TagPillBar;
    pills->set_palette(QColor(QStringLiteral("#7a7a7a")), QColor(QStringLiteral("#1a1a1a")));
    pills->set_tags(tags);
    sections_->addWidget(pills);
}

void StructuralInspectorPanel::_add_sources()
{
    const Project& project = window_.command_host().command_project();
    QSet<QString> scope{story_id(object_)};
    // A scene also shows what is linked to its ancestors: a scene in a chapter of an act searches
    // with the ids of scene, chapter, act and whatever lies above. Any other object searches with
    // its own id alone. The climb ends at the first parent that is no story object.
    if (std::holds_alternative<std::shared_ptr<Scene>>(object_))
        for (StoryObject up = story_parent_of(project, object_); is_story_object(up); up = story_parent_of(project, up))
            scope.insert(story_id(up));
    const QList<LinkedSource> sources = linked_sources(project, scope);
    if (sources.isEmpty())
        return;
    _add_header(tr("Sources (%1)").arg(sources.size()));
    auto* tiles = new QWidget;
    tiles->setStyleSheet(QStringLiteral("background: transparent;"));
    auto* flow = new FlowLayout(tiles);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->setSpacing(5);
    for (const LinkedSource& source : sources)
        flow->addWidget(new SourceTile(
            source, [this](const LinkedSource& item) { window_.open_source_item(item.album, item.id); }));
    sections_->addWidget(tiles);
}

// Takes the object from the box's callback instead of object_, which may already be a different
// one. An object without a summary is left alone, with no change marked and no signal.
void StructuralInspectorPanel::_store_summary(const StoryObject& object, const QString& text)
{
    QString* summary = story_summary(object);
    if (!summary)
        return;
    *summary = text;
    context_.session().mark_project_changed();
    // The model already holds the text at this point, so a failing card sync is only logged and
    // edited() still goes out.
    guarded(lcPlanning(), "bubbles summary edit → IndexCardView sync failed",
            [this, &object] { window_.sync_index_cards_text(outline_object_from(object)); });
    emit edited(story_id(object));
}

#include "moc_structural_inspector_panel.cpp"

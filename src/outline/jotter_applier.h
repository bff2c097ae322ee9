// Adds a jotted outline to the story: every top-level item goes under the right ancestor of the
// outliner's current row (a book at the top level), its items below it in line order, and the
// whole outline is one undo step "Jot Outline".
#pragma once

#include "model/scene.h"
#include "outline/jotter_outline.h"

#include <QPersistentModelIndex>

#include <memory>
#include <variant>

class JotterHost;
class StudioContext;

// Where an item goes: under an outliner row (the top level for none), or for a card, onto a
// scene, since cards are not rows of the outliner.
struct JotterAnchor {
    QPersistentModelIndex row;
    std::shared_ptr<Scene> scene;
};

class JotterApplier {
public:
    // `labels` are the user's words for the five levels in column order.
    JotterApplier(StudioContext& context, JotterHost& host, QStringList labels);

    // The anchor of each root in order, or the message saying why one of them has none.
    std::variant<QList<JotterAnchor>, QString> find_anchors(const QList<JotterNode>& roots) const;
    // Adds every root under its anchor as one undo step; false, after logging why, when adding
    // failed part way, which leaves what was added as that one step.
    bool _apply_forest(const QList<JotterNode>& roots, const QList<JotterAnchor>& anchors);

private:
    std::variant<JotterAnchor, QString> _find_anchor_index(const QString& type) const;
    // The outliner's current row, else its first selected row, else none.
    QModelIndex _start_row() const;
    void _apply_node(const JotterAnchor& anchor, const JotterNode& node);
    void _add_card(const std::shared_ptr<Scene>& scene, const QString& name);
    QString _label(const QString& type) const;

    StudioContext& context_;
    JotterHost& host_;
    const QStringList labels_;
};

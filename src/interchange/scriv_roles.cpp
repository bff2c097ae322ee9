#include "interchange/scriv_roles.h"

#include "interchange/scriv_format.h"

#include <QMap>
#include <QSet>

#include <optional>

namespace {

// The level of a folder that holds nothing and has no text of its own is found once the levels
// around it are known.
constexpr ScrivRole UNDECIDED = ScrivRole::Ignore;

bool is_level(ScrivRole role)
{
    return role == ScrivRole::Book || role == ScrivRole::Act || role == ScrivRole::Chapter;
}

// The level right below `role`: a folder inside a chapter or a scene is one more scene.
ScrivRole level_below(ScrivRole role)
{
    switch (role) {
    case ScrivRole::Book:
        return ScrivRole::Act;
    case ScrivRole::Act:
        return ScrivRole::Chapter;
    case ScrivRole::Chapter:
    case ScrivRole::Scene:
        return ScrivRole::Scene;
    default:
        return ScrivRole::Chapter;  // directly in the manuscript, folders are chapters most often
    }
}

// Gives the manuscript's items their roles by what each holds. A folder with documents is a
// chapter, with chapters an act, with acts a book. A folder that holds no level keeps its own
// text as a scene, or takes the level of the folders beside it; one that holds nothing and has no
// text takes the level that folders at its depth have, so that empty chapters and acts stay.
class ManuscriptClassifier {
public:
    ManuscriptClassifier(const QHash<int, QString>& keywords, const QSet<QString>& folders_with_text, ScrivRoles& roles)
        : keywords_(keywords), folders_with_text_(folders_with_text), roles_(roles)
    {
    }

    void classify_children(const ScrivNode& spine)
    {
        classify_siblings(spine.children, 1);
        for (const ScrivNode& child : spine.children)
            settle(child, 1, ScrivRole::Flatten);
    }

private:
    // Bottom up; folders that hold nothing stay undecided.
    ScrivRole classify(const ScrivNode& node, int depth)
    {
        const QList<ScrivRole> child_roles = classify_siblings(node.children, depth + 1);
        ScrivRole role = UNDECIDED;
        if (!node.is_folder()) {
            role = has_card_keyword(node, keywords_) ? ScrivRole::Card : ScrivRole::Scene;
        } else if (child_roles.contains(ScrivRole::Scene)) {
            role = ScrivRole::Chapter;
        } else if (child_roles.contains(ScrivRole::Chapter)) {
            role = ScrivRole::Act;
        } else if (child_roles.contains(ScrivRole::Act)) {
            role = ScrivRole::Book;
        } else if (child_roles.contains(ScrivRole::Book)) {
            role = ScrivRole::Flatten;
        } else if (folders_with_text_.contains(node.uuid)) {
            role = ScrivRole::Scene;
        } else if (node.children.isEmpty() || child_roles.contains(UNDECIDED)) {
            undecided_.insert(node.uuid);
        } else {
            role = ScrivRole::Flatten;
        }
        if (node.is_folder() && is_level(role))
            ++levels_at_depth_[depth][role];
        roles_.insert(node.uuid, role);
        return role;
    }

    // A folder beside folders of one level, holding no level itself, is of that level too.
    QList<ScrivRole> classify_siblings(const QList<ScrivNode>& nodes, int depth)
    {
        QList<ScrivRole> roles;
        QMap<ScrivRole, int> levels;
        for (const ScrivNode& node : nodes) {
            roles.append(classify(node, depth));
            if (node.is_folder() && is_level(roles.last()))
                ++levels[roles.last()];
        }
        const std::optional<ScrivRole> level = most_common(levels);
        if (!level)
            return roles;
        for (qsizetype i = 0; i < nodes.size(); ++i) {
            const ScrivNode& node = nodes[i];
            const bool holds_no_level =
                undecided_.contains(node.uuid) || (node.is_folder() && roles[i] == ScrivRole::Scene);
            if (!holds_no_level)
                continue;
            undecided_.remove(node.uuid);
            roles[i] = *level;
            roles_.insert(node.uuid, *level);
            ++levels_at_depth_[depth][*level];
        }
        return roles;
    }

    // Top down: an undecided folder takes the level of its depth when that lies below its
    // parent's, else the level below its parent's.
    void settle(const ScrivNode& node, int depth, ScrivRole parent_role)
    {
        ScrivRole role = roles_.value(node.uuid);
        if (undecided_.contains(node.uuid)) {
            role = level_below(parent_role);
            const std::optional<ScrivRole> common = most_common(levels_at_depth_.value(depth));
            if (common
                && (!ROLE_DEPTH.contains(parent_role) || ROLE_DEPTH.indexOf(*common) > ROLE_DEPTH.indexOf(parent_role)))
                role = *common;
            roles_.insert(node.uuid, role);
        }
        for (const ScrivNode& child : node.children)
            settle(child, depth + 1, role);
    }

    static std::optional<ScrivRole> most_common(const QMap<ScrivRole, int>& counts)
    {
        std::optional<ScrivRole> best;
        for (const ScrivRole level : {ScrivRole::Chapter, ScrivRole::Act, ScrivRole::Book})
            if (counts.value(level) > 0 && (!best || counts.value(level) > counts.value(*best)))
                best = level;
        return best;
    }

    const QHash<int, QString>& keywords_;
    const QSet<QString>& folders_with_text_;
    ScrivRoles& roles_;
    QSet<QString> undecided_;
    QHash<int, QMap<ScrivRole, int>> levels_at_depth_;
};

int leaf_count(const ScrivNode& node)
{
    int count = 0;
    for_each_scriv_node(node.children, [&](const ScrivNode& item) { count += item.is_folder() ? 0 : 1; });
    return count;
}

const ScrivNode* find_spine(const QList<ScrivNode>& roots)
{
    for (const ScrivNode& root : roots)
        if (root.type == scriv::TYPE_DRAFT_FOLDER)
            return &root;
    const ScrivNode* spine = nullptr;
    int most = -1;
    for (const ScrivNode& root : roots) {
        if (root.type == scriv::TYPE_TRASH_FOLDER)
            continue;
        if (const int count = leaf_count(root); count > most) {
            most = count;
            spine = &root;
        }
    }
    return spine;
}

void set_subtree(ScrivRoles& roles, const ScrivNode& node, ScrivRole role)
{
    roles.insert(node.uuid, role);
    for_each_scriv_node(node.children, [&](const ScrivNode& item) { roles.insert(item.uuid, role); });
}

}  // namespace

bool has_card_keyword(const ScrivNode& node, const QHash<int, QString>& keywords)
{
    for (const int id : node.keywords)
        if (keywords.value(id).trimmed() == scriv::CARD_KEYWORD)
            return true;
    return false;
}

RoleProposal propose_roles(const QList<ScrivNode>& roots, const QHash<int, QString>& keywords,
                           const QSet<QString>& folders_with_text)
{
    RoleProposal proposal;
    const ScrivNode* spine = find_spine(roots);
    for (const ScrivNode& root : roots) {
        if (&root == spine) {
            proposal.spine_uuid = root.uuid;
            proposal.roles.insert(root.uuid, ScrivRole::Flatten);
            ManuscriptClassifier(keywords, folders_with_text, proposal.roles).classify_children(root);
        } else {
            set_subtree(proposal.roles, root,
                        root.type == scriv::TYPE_TRASH_FOLDER ? ScrivRole::Ignore : ScrivRole::Source);
        }
    }
    return proposal;
}

void set_roles(ScrivRoles& roles, const QList<const ScrivNode*>& nodes, ScrivRole role, bool subtree)
{
    for (const ScrivNode* node : nodes) {
        if (subtree)
            set_subtree(roles, *node, role);
        else
            roles.insert(node->uuid, role);
    }
}

void shift_roles(ScrivRoles& roles, const QList<const ScrivNode*>& nodes, int steps)
{
    // An item inside two selected branches moves once.
    QSet<QString> moved;
    const auto shift = [&](const ScrivNode& item) {
        if (moved.contains(item.uuid))
            return;
        moved.insert(item.uuid);
        const qsizetype depth = ROLE_DEPTH.indexOf(roles.value(item.uuid, ScrivRole::Flatten));
        if (depth < 0)
            return;
        roles.insert(item.uuid, ROLE_DEPTH[qBound<qsizetype>(0, depth + steps, ROLE_DEPTH.size() - 1)]);
    };
    for (const ScrivNode* node : nodes) {
        shift(*node);
        for_each_scriv_node(node->children, shift);
    }
}

void auto_map_roles(ScrivRoles& roles, const QList<const ScrivNode*>& nodes)
{
    for (const ScrivNode* node : nodes) {
        if (node->is_folder())
            roles.insert(node->uuid, ScrivRole::Act);
        for_each_scriv_node(node->children, [&](const ScrivNode& item) {
            roles.insert(item.uuid, item.is_folder() ? ScrivRole::Chapter : ScrivRole::Scene);
        });
    }
}

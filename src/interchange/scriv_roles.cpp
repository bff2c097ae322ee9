#include "interchange/scriv_roles.h"

#include "interchange/scriv_format.h"

#include <QSet>

namespace {

// Roles of the items inside `node`, from the leaves up; returns the node's own role.
ScrivRole classify(const ScrivNode& node, const QHash<int, QString>& keywords, ScrivRoles& roles)
{
    QList<ScrivRole> child_roles;
    for (const ScrivNode& child : node.children)
        child_roles.append(classify(child, keywords, roles));
    ScrivRole role = ScrivRole::Ignore;
    if (!node.is_folder())
        role = has_card_keyword(node, keywords) ? ScrivRole::Card : ScrivRole::Scene;
    else if (child_roles.contains(ScrivRole::Scene))
        role = ScrivRole::Chapter;
    else if (child_roles.contains(ScrivRole::Chapter))
        role = ScrivRole::Act;
    else if (child_roles.contains(ScrivRole::Act))
        role = ScrivRole::Book;
    else if (!node.children.isEmpty())
        role = ScrivRole::Flatten;
    roles.insert(node.uuid, role);
    return role;
}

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

RoleProposal propose_roles(const QList<ScrivNode>& roots, const QHash<int, QString>& keywords)
{
    RoleProposal proposal;
    const ScrivNode* spine = find_spine(roots);
    for (const ScrivNode& root : roots) {
        if (&root == spine) {
            proposal.spine_uuid = root.uuid;
            proposal.roles.insert(root.uuid, ScrivRole::Flatten);
            for (const ScrivNode& child : root.children)
                classify(child, keywords, proposal.roles);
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

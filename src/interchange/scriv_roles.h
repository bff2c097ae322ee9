// The role each binder item takes in an import (a level of the story tree, a card, a source, or
// nothing), the automatic proposal, and the role commands of the import wizard.
#pragma once

#include "interchange/scriv_binder_reader.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

enum class ScrivRole { Book, Act, Chapter, Scene, Card, Source, Ignore, Flatten };

// The roles offered to the user, in the order shown; pass-through is automatic only.
inline const QList<ScrivRole> ROLE_CHOICES = {ScrivRole::Book, ScrivRole::Act,    ScrivRole::Chapter, ScrivRole::Scene,
                                              ScrivRole::Card, ScrivRole::Source, ScrivRole::Ignore};
// The structural roles from the top of the story tree down.
inline const QList<ScrivRole> ROLE_DEPTH = {ScrivRole::Book, ScrivRole::Act, ScrivRole::Chapter, ScrivRole::Scene,
                                            ScrivRole::Card};

// Binder item UUID to role; an item missing from the map passes through.
using ScrivRoles = QHash<QString, ScrivRole>;

struct RoleProposal {
    ScrivRoles roles;
    QString spine_uuid;  // the root that holds the manuscript; empty when the binder is empty
};

// Does the document carry our card keyword?
bool has_card_keyword(const ScrivNode& node, const QHash<int, QString>& keywords);

// The manuscript root passes through and its items become books, acts, chapters, scenes and
// cards by what they hold; a folder that holds no level keeps its own text (`folders_with_text`
// names the folders whose text has words) as a scene, and one with neither stays a folder of
// the level around it; the trash is ignored; every other root is source material.
RoleProposal propose_roles(const QList<ScrivNode>& roots, const QHash<int, QString>& keywords,
                           const QSet<QString>& folders_with_text);

// Every item of `nodes` and, with `subtree`, everything inside them, gets `role`.
void set_roles(ScrivRoles& roles, const QList<const ScrivNode*>& nodes, ScrivRole role, bool subtree);
// Structural roles of the items and everything inside them move one level towards the book
// (`steps` -1) or the card (+1), stopping at the ends; other roles stay.
void shift_roles(ScrivRoles& roles, const QList<const ScrivNode*>& nodes, int steps);
// A selected folder becomes an act, and everything inside the items chapters (folders) and scenes
// (documents).
void auto_map_roles(ScrivRoles& roles, const QList<const ScrivNode*>& nodes);

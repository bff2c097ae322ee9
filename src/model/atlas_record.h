// The project's atlas record as the model creates and completes it: categories, the items kept
// under their tag text, the per-category order lists and the filters. The atlas tab owns the
// rest of its meaning.
#pragma once

#include "platform/json.h"

#include <QString>

#include <optional>

inline const QString UNCATEGORISED_TAGS = QStringLiteral("Uncategorised Tags");

// The atlas of a new project: six categories, order lists for the first two.
ordered_json fresh_atlas();
// The atlas of a file written before atlases existed.
ordered_json legacy_atlas();
// Gives every named category an order list and the atlas an order object and a filters object.
void complete_atlas(ordered_json& atlas);

// The item stored under `tag`, created when missing: `category` must be a category's singular
// (else the uncategorised one), `name` defaults to "Untitled " and the capitalised tag. The
// reference stays valid until the atlas changes.
ordered_json& add_or_get_tag(ordered_json& atlas, const QString& tag, const QString& category = UNCATEGORISED_TAGS,
                             const std::optional<QString>& name = std::nullopt);

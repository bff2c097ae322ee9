// The one way from a saved record to a design item: the record's `type` picks the class, the
// class reads the record. Classes join the registry as they are built.
#pragma once

#include "designer/base_item.h"

#include <QMap>
#include <QString>

#include <functional>
#include <memory>

using ItemFactory = std::function<std::unique_ptr<BaseItem>()>;

// Record type -> a new, empty item of the class that reads it. "PathItem2", the older name of
// the freehand stroke, builds a PathItem.
extern const QMap<QString, ItemFactory> ITEM_REGISTRY;

// The item the record describes; none, logged, for a type the registry does not know or a record
// the class cannot read.
std::unique_ptr<BaseItem> build_item(const DesignerItemRecord& record);

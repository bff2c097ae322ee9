// The designer's frames and Referenced pages that scene text may name, read from the designer's
// stored state: per content item, the names its layout refers to.
#pragma once

#include "platform/json.h"

#include <QList>
#include <QString>
#include <QStringList>

struct DesignerContentRefs {
    QString content_name;  // may be empty
    QStringList names;     // distinct, sorted
};

// For `kind` "frame": the frames each content item's layout refers to; for "page": its pages and
// spread pages whose page type is "Referenced". Only names of items the design holds count;
// content items without a layout, or whose layout refers to none, are left out.
QList<DesignerContentRefs> designer_insert_refs(const ordered_json& designer_state, const QString& kind);

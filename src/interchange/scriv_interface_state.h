// The files that make an exported package open in Scrivener the way a real installation's
// projects do: an optional skeleton package whose version, styles and settings files overlay the
// export, and the interface state that opens the binder expanded with the first document selected.
#pragma once

#include "interchange/scriv_binder.h"
#include "interchange/scriv_index.h"

namespace scriv {

inline const QString SKELETON_FOLDER_NAME = QStringLiteral("scriv_template");

struct Skeleton {
    QString dir;
    IndexAttributes attributes;
};

// The first candidate folder that holds a "Settings" folder or "Files/version.txt", with the root
// attributes of its index; none when no candidate does.
std::optional<Skeleton> find_skeleton(const QStringList& candidates);
// `Version`, `Creator` and `Template` of the "ScrivenerProject" start tag within the first 4,000
// characters of the folder's first index file.
IndexAttributes read_skeleton_attributes(const QString& dir);
// Copies the skeleton's version and styles files over the package's and replaces the package's
// "Settings" folder by a copy of its own. Throws std::runtime_error.
void overlay_skeleton(const QString& package_dir, const Skeleton& skeleton);

// "ui-common.xml" with the targets: a skeleton's document keeps its other content, anything else
// is replaced by a new document.
QString ui_common_xml(const QString& existing, const InterfaceTargets& targets);
// "ui.ini" with the expanded and selected items and without a trailing "[Layout]" section; none
// when the file is not one of Scrivener's.
std::optional<QString> ui_ini(const QString& existing, const InterfaceTargets& targets);
// Rewrites both files in the package. Throws std::runtime_error.
void write_interface_state(const QString& package_dir, const InterfaceTargets& targets);

}  // namespace scriv

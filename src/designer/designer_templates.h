// Designer templates: ready-made designs with publishing settings, shipped with the program or
// installed by the user. A template is three sibling files NAME.tdt (the design, shaped like a
// project file), NAME.json (what the picker says about it) and NAME.png (its picture), in a
// folder `designer_templates` of the shipped resources or of the user's data folder; the user's
// copy of a name replaces the shipped one.
#pragma once

#include "platform/json.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

class Project;
class QUrl;

inline const QString DESIGNER_TEMPLATES_FOLDER = QStringLiteral("designer_templates");
// The scaffolding book a template may carry; a project holds at most one of that name.
inline const QString DESIGNER_TEMPLATE_BOOK = QStringLiteral("DESIGNER_TEMPLATE");
// The base names of the templates the program ships in its resource folder.
inline const QStringList SHIPPED_DESIGNER_TEMPLATES{QStringLiteral("cover"), QStringLiteral("novel_interior"),
                                                    QStringLiteral("screenplay_title_page")};

struct DesignerTemplate {
    QString base_name;  // NAME
    QString tdt_path;
    QString json_path;
    QString png_path;
    QString name;  // display name
    QString author = QStringLiteral("Unknown");
    std::optional<QString> version;
    QString description;  // HTML fragments, shown as they are
    QString notes;
    QStringList tags;
    // Shipped, and so never deleted: one of the program's own templates in its resource folder.
    // Known by name, not by folder alone: on Linux and Windows the data folder is the program
    // folder, where the user's templates lie beside the shipped ones.
    bool builtin = false;

    // The picker's details: name, author, version and tags escaped, description and notes as HTML;
    // the author line and the tags in `muted`.
    QString details_html(const QColor& muted = QColor(0x66, 0x66, 0x66)) const;
};

// The templates of the folders, in order, a later folder's template replacing an earlier one of
// the same base name; sorted by base name. Missing or unreadable folders, templates without both
// siblings and descriptions that are not JSON objects are skipped and logged.
QList<DesignerTemplate> load_designer_templates(const QStringList& folders);

// The folders searched: the shipped one, then the user's.
QStringList designer_template_folders();

// Removes the template's files that exist; each failure as "file name: reason". A shipped
// template is never removed.
QStringList delete_designer_template(const DesignerTemplate& designer_template);

// Whether a link in a template's description may be opened outside the program: web pages only,
// never a local file or a program's own scheme that a downloaded template could point at.
bool is_openable_template_link(const QUrl& url);

// The project's book with the most scenes (ties: the longer stored book text, then the earlier
// book), leaving out the template's scaffolding book; none without such a book.
std::optional<QString> pick_largest_user_book_id(const Project& project);

class DesignerTemplateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What applying a template did to the project, for the host to finish: import the design now (or
// keep it pending until the designer is built), choose the target book in the sidebar, and reload
// the publisher's settings.
struct AppliedDesignerTemplate {
    ordered_json designer = ordered_json::object();  // the DesignerState to import
    std::optional<QString> target_book_id;
    bool replaced_designer_book = false;
    bool replaced_publisher_settings = false;
};

// Applies the template file to the project: its DESIGNER_TEMPLATE book replaces the project's,
// every content of the design serves the largest user book, the design becomes the project's
// cached designer state, and a non-empty `publisher_settings` replaces the project's. Throws
// DesignerTemplateError, the project unchanged, when the file cannot be read.
AppliedDesignerTemplate apply_designer_template(Project& project, const QString& tdt_path);

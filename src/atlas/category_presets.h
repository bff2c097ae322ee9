// The starting points offered when a category is added to the Atlas: a shape, a default picture
// and a template of custom fields. The user's "category_presets.json" wins over the shipped one,
// and the built-in list stands in when neither holds any.
#pragma once

#include "model/atlas_record.h"

#include <QList>

struct CategoryPreset {
    QString singular;
    QString plural;
    int icon = 1;
    QString default_image;  // relative to the asset folders, e.g. "category_defaults/character.png"
    QList<AtlasField> template_fields;

    bool operator==(const CategoryPreset&) const = default;
    ordered_json to_dict() const;
    // Entries are not validated: a missing plural is the singular + "s", a missing icon shape 1.
    static CategoryPreset from_dict(const ordered_json& d);
};

inline const QString CATEGORY_PRESETS_FILE = QStringLiteral("category_presets.json");

// The twenty built-in presets.
const QList<CategoryPreset>& DEFAULT_CATEGORY_PRESETS();

// The file in the data folder when it holds a non-empty list; else the resource folder's copy
// (when it is another file) on the same terms; else the built-in list, which is then written to
// the data folder if that has no such file yet. Failures are logged, never shown, and a file that
// cannot be read is left as it is.
QList<CategoryPreset> load_category_presets(const QString& data_dir, const QString& resource_dir);
// The same for the program's own folders.
QList<CategoryPreset> load_category_presets();

// Finding publishing styles by name: the list of names, and a named style completed from the
// protected style "default". What a style's keys mean is publishing's business.
#pragma once

#include "platform/json.h"

#include <QString>
#include <QStringList>

#include <optional>

// A publishing style: its file's JSON object, one object per section (`page`, `h1`, `h2`, `p`,
// `ul`, `ol`, `table`, `image`, `styled_box`).
using Style = ordered_json;

// In a loaded style: the name it was loaded under ("default" for the base).
inline constexpr const char* LOADED_NAME_KEY = "__name__";

// The elements a Designed Book dresses one style each, in order, with the key of the Designed
// Book settings that names the element's style.
struct DesignedBookStyleKey {
    const char* element;
    const char* settings_key;
};
inline constexpr DesignedBookStyleKey DB_STYLE_KEYS[]{
    {"p", "P Style"},   {"h1", "H1 Style"},       {"h2", "H2 Style"},       {"ul", "UL Style"},
    {"ol", "OL Style"}, {"table", "Table Style"}, {"image", "Image Style"},
};
// The style name that means "derived from the designer's master page", not a style file.
inline constexpr char DB_STYLE_DESIGNER_SENTINEL[] = "Designer";

// The copy of "default" that serves when no file of it can be read.
extern const Style _EMBEDDED_DEFAULT_STYLE;

// The style names of both folders, one per name (the user's copy winning), ordered by file
// name; "default" first when no name equals it in any case, so the list is never empty.
QStringList list_styles();

// A new record on every call: the named style laid over "default" two levels deep, carrying its
// name under LOADED_NAME_KEY. A name that is empty, "default", unsafe as a file name, or whose file
// is missing, unreadable, no JSON object or empty gives the base, named "default".
Style load_style(const QString& name);

// The style file's top-level object; no value for a file that is missing, unreadable, not JSON,
// not an object, or an empty object.
std::optional<Style> read_style_file(const QString& path);

// `base` with `over` laid on it: a section that is an object in both is overlaid key by key, and
// inside it a sub-record that is an object in both again; any other value replaces. Keys only
// `base` has keep their values; keys only `over` has are added.
Style overlay_style(const Style& base, const Style& over);

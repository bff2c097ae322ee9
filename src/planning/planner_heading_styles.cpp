#include "planning/planner_heading_styles.h"

#include <QColor>

namespace {

const QHash<QString, PlannerHeadingStyle> DEFAULT_STYLES{
    {QStringLiteral("Act"), {60, 12, "#d9d9d9", "#5e5e5e", 14, true, "#5e5e5e"}},
    {QStringLiteral("Chapter"), {60, 14, "#ffffff", "#737373", 12, false, "#737373"}},
    {QStringLiteral("Scene"), {28, 10, "#d9d9d9", "#5e5e5e", 11, false, "#5e5e5e"}},
};

// A colour from the settings file, or the fallback. The colours end up inside style sheets, so
// only a plain colour name is taken: anything else could smuggle in rules of its own.
QString colour_override(const ordered_json& overrides, const char* key, const QString& fallback)
{
    const QString value = json_string(overrides, key, fallback).trimmed();
    return QColor::isValidColorName(value) ? value : fallback;
}

// Each key present with a value of the right type replaces the default; others are ignored.
void apply_overrides(PlannerHeadingStyle& style, const ordered_json& overrides)
{
    style.height = int(json_int(overrides, "height", style.height));
    style.pad_h = int(json_int(overrides, "pad_h", style.pad_h));
    style.bg = colour_override(overrides, "bg", style.bg);
    style.fg = colour_override(overrides, "fg", style.fg);
    style.font_pt = json_double(overrides, "font_pt", style.font_pt);
    if (const ordered_json* bold = json_find(overrides, "bold"); bold && bold->is_boolean())
        style.bold = bold->get<bool>();
    style.icon_colour = colour_override(overrides, "icon_colour", style.icon_colour);
}

}  // namespace

PlannerHeadingStyles::PlannerHeadingStyles(const AppSettings& settings) : styles_(DEFAULT_STYLES)
{
    const ordered_json& overrides = json_object(settings.values, "planner_heading_styles");
    for (auto it = styles_.begin(); it != styles_.end(); ++it)
        if (const ordered_json* level = json_find(overrides, it.key().toStdString()); level && level->is_object())
            apply_overrides(it.value(), *level);
}

const PlannerHeadingStyle& PlannerHeadingStyles::get(const QString& level) const
{
    const auto found = styles_.constFind(level);
    return found != styles_.cend() ? *found : *styles_.constFind(QStringLiteral("Act"));
}

// The project index "{title}.scrivx" of an exported Scrivener package: the binder with its
// metadata, collections, section types, and the label, status and keyword tables.
#pragma once

#include "interchange/scriv_binder.h"

#include <QDateTime>
#include <QStringList>

#include <array>

namespace scriv {

inline const QString INDEX_VERSION = QStringLiteral("2.0");
inline const QString INDEX_CREATOR = QStringLiteral("SCRWIN-3.1.6.0");
inline const QString INDEX_DEVICE = QStringLiteral("Torvel");

// The four version statuses, which are labels 1 to 4 and statuses 1 to 4.
inline const QStringList TORVEL_STATUSES{QStringLiteral("Idea"), QStringLiteral("Draft"), QStringLiteral("Revision"),
                                         QStringLiteral("Final")};
inline constexpr std::array<const char*, 4> STATUS_COLORS{"#c2dee4", "#f6d9af", "#bed6b4", "#ffffff"};

// The root attributes a skeleton package's index gives the export's; each may be missing.
struct IndexAttributes {
    std::optional<QString> version;
    std::optional<QString> creator;
    std::optional<QString> templ;
};

// Everything the index says besides the binder.
struct IndexInput {
    QList<BinderItem> top;
    QList<Keyword> keywords;
    IndexAttributes attributes;
    QDateTime now;  // UTC
};

// "#rgb" or "#rrggbb" as Scrivener's "r g b" of channels from 0 to 1 with six decimals.
QString scrivener_color(const QString& hex);
// The card theme's background as "#rrggbb"; the fallback of its index when it does not read.
QString theme_color(int theme);
// "yyyy-MM-dd HH:mm:ss +0000".
QString scrivener_timestamp(const QDateTime& utc);
// A new Scrivener UUID: a random UUID in upper case.
QString new_scrivener_uuid();

QString render_scrivx(const IndexInput& input);

}  // namespace scriv

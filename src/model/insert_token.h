// Insert tokens: short texts inside scene HTML that pull in a Sources item at publishing time,
// "[insert:type|source id|style]".
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

inline const QStringList INSERT_TYPES{QStringLiteral("image"), QStringLiteral("note"), QStringLiteral("table"),
                                      QStringLiteral("styled_box")};

struct InsertToken {
    QString type;  // one of INSERT_TYPES
    QString source_id;
    QString style;  // a style name; "default" when none was given

    // The whole of `text`, trimmed, as one token; no value for anything else.
    static std::optional<InsertToken> parse(const QString& text);
    QString to_text() const;
    bool operator==(const InsertToken&) const = default;
};

// The style names the insert tokens of a scene's text use, "default" left out.
QSet<QString> extract_insert_style_names_from_html(const QString& html_or_text);

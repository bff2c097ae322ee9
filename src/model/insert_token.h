// Insert tokens: short texts inside scene HTML that pull in material kept elsewhere at publishing
// time. "[insert:type|source id|style]" names a Sources item and the style to draw it with;
// "[frame:name]" and "[page:name]" name a frame or page laid out in the designer.
#pragma once

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

inline const QStringList INSERT_TYPES{QStringLiteral("image"), QStringLiteral("note"), QStringLiteral("table"),
                                      QStringLiteral("styled_box")};

// An insert token anywhere in a text, the keyword in lower case only. Type and id hold neither "|"
// nor "]"; the style holds no "]" but may hold "|". There is no escaping.
extern const QRegularExpression INSERT_RE;
// Any token, the keyword in any case: what the editor looks at when it turns tokens into markers.
extern const QRegularExpression _ANY_TOKEN_RE;

struct InsertToken {
    QString type;  // one of INSERT_TYPES
    QString source_id;
    QString style;  // a style name; "default" when none was given

    // The whole of `text`, trimmed, as one token, each field trimmed; no value for anything else.
    static std::optional<InsertToken> parse(const QString& text);
    QString to_text() const;
    bool operator==(const InsertToken&) const = default;
};

inline size_t qHash(const InsertToken& token, size_t seed = 0)
{
    return qHashMulti(seed, token.type, token.source_id, token.style);
}

// A frame or page of the designer named in the text: "[frame:Content/Name]" (keyword in lower
// case) or "[page:Content/Name]" (keyword in any case). A bare name means the first frame or page
// of that name.
struct DesignerReference {
    QString kind;  // "frame" or "page"
    QString name;  // trimmed, never empty

    // The whole of `text`, trimmed, as one reference; no value for anything else.
    static std::optional<DesignerReference> parse(const QString& text);
    // A qualified reference to `ref_name` of the designer content `content_name`.
    static DesignerReference qualified(const QString& kind, const QString& content_name, const QString& ref_name);
    // The content item before the first "/", empty for a bare name; the frame or page after it.
    QString content_name() const;
    QString ref_name() const;
    QString to_text() const;
    bool operator==(const DesignerReference&) const = default;
};

// The style names the insert tokens of a scene's text use, "default" left out. Only text counts,
// never the inside of tags, and character references in it are read as the characters they stand for.
QSet<QString> extract_insert_style_names_from_html(const QString& html_or_text);

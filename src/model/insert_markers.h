// Insert markers: how the book editor shows a token. Each token of the stored text becomes one
// inline image whose address, "torvel-insert:kind|id or name|style", carries the whole token, so
// the token survives every load and save while the writer sees a picture instead of its text.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

inline const QString _MARKER_SCHEME = QStringLiteral("torvel-insert");
inline const QStringList _MARKER_KINDS{QStringLiteral("image"), QStringLiteral("note"),
                                       QStringLiteral("table"), QStringLiteral("styled_box"),
                                       QStringLiteral("frame"), QStringLiteral("page")};

// The marker address of a token text; empty for text that is no valid token (an unknown type, a
// type in other letter case, a frame keyword not in lower case), which then stays text.
QString _encode_marker_url(const QString& token_text);
// The token text of a marker address ("%7C" read as the bar); no value for an address that is no
// marker. A page keyword comes back in lower case and an empty style as "default".
std::optional<QString> _decode_marker_url(const QString& url);
// The kind a marker address names (trimmed, lower case), even when the rest is malformed; empty
// for an address outside the marker scheme.
QString marker_kind_of_url(const QString& url);

// Every token in the text of `html_in` becomes a marker image element. Tokens are found in the
// text between tags only, after character references are read, so a token whose text is split by
// formatting stays text and a token holding quotes or "<" cannot break the markup.
QString tokens_to_marker_html(const QString& html_in);
// Every marker image element of `html_out` becomes its token text, escaped as text; an element
// whose address does not decode stays as it is.
QString marker_html_to_tokens(const QString& html_out);

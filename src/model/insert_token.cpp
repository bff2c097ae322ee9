#include "model/insert_token.h"

#include <QRegularExpression>

namespace {

// "[insert:" then the three fields separated by "|", then "]"; the keyword in any case.
const QRegularExpression INSERT_PATTERN(QStringLiteral(R"(\[insert:([^\]|]*)\|([^\]|]*)\|([^\]]*)\])"),
                                        QRegularExpression::CaseInsensitiveOption);

}  // namespace

std::optional<InsertToken> InsertToken::parse(const QString& text)
{
    const QRegularExpressionMatch match = INSERT_PATTERN.match(text.trimmed(), 0, QRegularExpression::NormalMatch,
                                                               QRegularExpression::AnchorAtOffsetMatchOption);
    if (!match.hasMatch() || match.capturedLength() != text.trimmed().size())
        return std::nullopt;
    InsertToken token{match.captured(1).trimmed(), match.captured(2).trimmed(), match.captured(3).trimmed()};
    if (!INSERT_TYPES.contains(token.type))
        return std::nullopt;
    if (token.style.isEmpty())
        token.style = QStringLiteral("default");
    return token;
}

QString InsertToken::to_text() const { return QStringLiteral("[insert:%1|%2|%3]").arg(type, source_id, style); }

QSet<QString> extract_insert_style_names_from_html(const QString& html_or_text)
{
    QSet<QString> styles;
    for (auto it = INSERT_PATTERN.globalMatch(html_or_text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString style = match.captured(3).trimmed();
        if (INSERT_TYPES.contains(match.captured(1).trimmed()) && !style.isEmpty() && style != QLatin1String("default"))
            styles.insert(style);
    }
    return styles;
}

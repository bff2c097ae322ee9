/*
 * Rewrites the colours of SVG text in two passes, attributes first and style properties second,
 * the second reading the first one's result.
 */
#include "model/svg_recolour.h"

#include <QRegularExpression>

QString recoloured_svg(QString svg, const QString& colour)
{
    // The lookbehind rejects longer names such as "data-fill", and "fill-opacity" fails because
    // "=" or ":" must follow the name.
    static const QRegularExpression ATTRIBUTE(QStringLiteral(R"((?<![\w-])(fill|stroke)(\s*=\s*)(["'])(.*?)\3)"));
    static const QRegularExpression PROPERTY(QStringLiteral(R"((?<![\w-])(fill|stroke)(\s*:\s*)([^;"'}<>]+))"));
    const auto recolour = [&](const QRegularExpression& pattern, int value_group, const auto& rebuild) {
        QString result;
        qsizetype last = 0;
        for (auto it = pattern.globalMatch(svg); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            result += svg.mid(last, match.capturedStart() - last);
            const bool keep =
                match.captured(value_group).trimmed().compare(QLatin1String("none"), Qt::CaseInsensitive) == 0;
            result += keep ? match.captured(0) : rebuild(match);
            last = match.capturedEnd();
        }
        // Assigned only after the loop, because the match positions refer to the text as it was
        // before the pass.
        svg = result + svg.mid(last);
    };
    recolour(ATTRIBUTE, 4, [&](const QRegularExpressionMatch& m) {
        return m.captured(1) + m.captured(2) + m.captured(3) + colour + m.captured(3);
    });
    recolour(PROPERTY, 3, [&](const QRegularExpressionMatch& m) { return m.captured(1) + m.captured(2) + colour; });
    return svg;
}

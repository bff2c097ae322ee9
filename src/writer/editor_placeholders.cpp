/*
 * Sets a plain text edit in a fixed typewriter font and measures its character width from the
 * current font, so the width follows a later font change.
 */
#include "writer/editor_placeholders.h"

#include <QFontMetricsF>

ScreenplayEditPlaceholder::ScreenplayEditPlaceholder(QWidget* parent) : QTextEdit(parent)
{
    setFont(QFont(QStringLiteral("Courier Prime"), 12));
    setPlaceholderText(tr("The screenplay editor is on its way."));
}

qreal ScreenplayEditPlaceholder::char_width() const
{
    return QFontMetricsF(font()).horizontalAdvance(QLatin1Char('M'));
}

QString ScreenplayEditPlaceholder::current_font_family() const { return font().family(); }

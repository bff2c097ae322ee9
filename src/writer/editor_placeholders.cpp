#include "writer/editor_placeholders.h"

#include <QFontMetricsF>
#include <QVBoxLayout>

SceneEditorPlaceholder::SceneEditorPlaceholder(QWidget* parent) : QWidget(parent), editor(new QTextEdit(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    editor->setLineWrapMode(QTextEdit::WidgetWidth);
    editor->setPlaceholderText(tr("The scene editor is on its way."));
    layout->addWidget(editor);
}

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

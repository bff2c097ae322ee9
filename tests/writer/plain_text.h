// The text a writer would read in an HTML fragment, as Qt's rich text shows it.
#pragma once

#include <QString>
#include <QTextDocument>

inline QString plain_of(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

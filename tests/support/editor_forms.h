// Scene text in the form the editors store it: Qt's rich-text head with the book font, then one
// paragraph per line with the editor's margins and font spans.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

inline const QString EDITOR_HEAD = QStringLiteral(
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\" \"http://www.w3.org/TR/REC-html40/strict.dtd\">\n"
    "<html><head><meta name=\"qrichtext\" content=\"1\" /><meta charset=\"utf-8\" /><style type=\"text/css\">\n"
    "p, li { white-space: pre-wrap; }\n"
    "</style></head><body style=\" font-family:'Alegreya Sans'; font-size:12pt; font-weight:400;\">\n");

// Paragraphs as the book editor stores them, each text in a span of the editor's font.
inline QString book_html(const QStringList& paragraphs)
{
    QString html = EDITOR_HEAD;
    for (const QString& text : paragraphs)
        html += QStringLiteral("<p style=\" margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; "
                               "-qt-block-indent:0; text-indent:0px;\"><span style=\" font-family:'Alegreya Sans'; "
                               "font-size:12pt;\">%1</span></p>\n")
                    .arg(text);
    return html + QStringLiteral("</body></html>");
}

// Screenplay paragraphs as the screenplay editor stores them: text and left margin in pixels.
inline QString screenplay_html(const QList<std::pair<QString, int>>& paragraphs)
{
    QString html = EDITOR_HEAD;
    for (const auto& [text, left] : paragraphs)
        html += QStringLiteral("<p style=\" margin-top:12px; margin-bottom:0px; margin-left:%1px; margin-right:0px; "
                               "-qt-block-indent:0; text-indent:0px;\"><span style=\" font-family:'Courier Prime';\">"
                               "%2</span></p>\n")
                    .arg(left)
                    .arg(text);
    return html + QStringLiteral("</body></html>");
}

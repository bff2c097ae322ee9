/*
 * Fills the font family and point size into a fixed head and leaves the body element open, so the
 * caller appends the paragraphs and the closing tags.
 */
#include "interchange/rich_text_head.h"

QString rich_text_head(const QString& font_family, int font_point_size)
{
    // The family goes in first because arg() replaces the lowest-numbered marker still left.
    return QStringLiteral(
               "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\" \"http://www.w3.org/TR/REC-html40/strict.dtd\">\n"
               "<html><head><meta name=\"qrichtext\" content=\"1\" /><meta charset=\"utf-8\" />"
               "<style type=\"text/css\">\n"
               "p, li { white-space: pre-wrap; }\n"
               "hr { height: 1px; border-width: 0; }\n"
               "li.unchecked::marker { content: \"\\2610\"; }\n"
               "li.checked::marker { content: \"\\2612\"; }\n"
               "</style></head><body style=\" font-family:'%1'; font-size:%2pt; font-weight:400; "
               "font-style:normal;\">")
        .arg(font_family)
        .arg(font_point_size);
}

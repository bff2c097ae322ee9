// The text of HTML between its tags, as the editor's token conversion and the style scan read it:
// tags, comments and the insides of style and script elements are never text.
#pragma once

#include <QString>
#include <QStringView>

#include <functional>

// Calls `visit` with the start and end of every run of text in `html`, in order. A "<" that does
// not open a tag, comment or declaration (a letter, "/" or "!" follows it) is text.
void for_each_html_text_run(const QString& html, const std::function<void(qsizetype begin, qsizetype end)>& visit);

// The end of the tag that starts at `open` (one past its ">"), quotes respected; the text's end
// when the tag is never closed.
qsizetype html_tag_end(QStringView html, qsizetype open);
// Past the ">" that ends a tag whose rest starts at `from`; a ">" inside quoted attribute values
// does not count. The text's end when the tag is never closed.
qsizetype html_tag_rest_end(QStringView html, qsizetype from);

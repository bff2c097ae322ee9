/*
 * Rewrites the picture elements of an HTML text in one pass from front to back. Each source is
 * read from its tag, decoded and resolved to a local path, and RunPictures answers with the
 * address to write instead. Only changed elements cause copying, and a text without any comes back
 * as it was.
 */
#include "publishing/document_pictures.h"

#include "platform/html_escape.h"
#include "publishing/html_tags.h"
#include "publishing/run_pictures.h"

#include <QDir>
#include <QUrl>

namespace {

const QLatin1StringView PICTURE_TAG("img");

// The file a picture's source names; "" for any other source (inline data, the web).
QString local_file(const QString& source)
{
    if (source.startsWith(QLatin1StringView("file:"), Qt::CaseInsensitive))
        return QUrl(source).toLocalFile();
    return QDir::isAbsolutePath(source) && !source.contains(QLatin1StringView("://")) ? source : QString();
}

}  // namespace

QString attach_picture_files(const QString& html, RunPictures& pictures)
{
    QString result;
    qsizetype copied = 0;
    for (qsizetype at = find_start_tag(html, PICTURE_TAG); at >= 0; at = find_start_tag(html, PICTURE_TAG, at + 1)) {
        const std::optional<HtmlTag> tag = next_html_tag(html, at);
        if (!tag || tag->begin != at || !tag->opens(QLatin1StringView("img")))
            continue;
        const HtmlAttribute* source = tag->attribute(QLatin1StringView("src"));
        if (!source || !source->has_value)
            continue;
        const QStringView value =
            QStringView(html).sliced(source->value_begin, source->value_end - source->value_begin);
        // The attribute holds escaped text: "a&amp;b.png" names the file a&b.png. The new address
        // is escaped again before it goes back in.
        const QString path = local_file(decode_html_entities(value.trimmed().toString()));
        if (path.isEmpty())
            continue;
        const QString address = html_escape(pictures.address_of_file(path), HtmlEscapeMode::Quotes);
        if (address == value)
            continue;  // one of the run's own pictures
        if (copied == 0)
            result.reserve(html.size() + html.size() / 16);
        result += QStringView(html).sliced(copied, tag->begin - copied);
        if (!address.isEmpty()) {  // an unreadable picture goes with its element
            result += QStringView(html).sliced(tag->begin, source->value_begin - tag->begin);
            result += address;
            result += QStringView(html).sliced(source->value_end, tag->end - source->value_end);
        }
        // `copied` is the end of the input already dealt with, written or dropped. For a tag from
        // 10 to 50 it becomes 50 and `at` 49, so the loop's own step resumes the search at 50.
        copied = tag->end;
        at = tag->end - 1;
    }
    // A handled tag ends above 0, so 0 means that nothing was replaced.
    if (copied == 0)
        return html;
    result += QStringView(html).sliced(copied);
    return result;
}

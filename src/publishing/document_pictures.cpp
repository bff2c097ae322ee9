#include "publishing/document_pictures.h"

#include "platform/html_escape.h"
#include "publishing/html_tags.h"
#include "publishing/run_pictures.h"
#include "publishing/publisher_log.h"

#include <QDir>
#include <QHash>
#include <QObject>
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

// The file's address among the run's pictures; "" when it cannot be read, the problem noted.
QString copied_address(const QString& path, RunPictures& pictures, QStringList& problems)
{
    try {
        return pictures.address_of_file(path);
    } catch (const std::exception& e) {
        qCWarning(lcPublisher).noquote() << "Picture left out:" << path << e.what();
        problems.append(QObject::tr("A picture could not be read, so it is missing from the PDF:") + u'\n' + path
                        + u'\n' + QString::fromUtf8(e.what()));
    }
    return QString();
}

}  // namespace

AttachedPictures attach_picture_files(const QString& html, RunPictures& pictures)
{
    AttachedPictures result;
    QHash<QString, QString> addresses;  // "" for a file that could not be read
    qsizetype copied = 0;
    for (qsizetype at = find_start_tag(html, PICTURE_TAG); at >= 0; at = find_start_tag(html, PICTURE_TAG, at + 1)) {
        const std::optional<HtmlTag> tag = next_html_tag(html, at);
        if (!tag || tag->begin != at || !tag->opens(QLatin1StringView("img")))
            continue;
        const HtmlAttribute* source = tag->attribute(QLatin1StringView("src"));
        if (!source || !source->has_value)
            continue;
        const QString path = local_file(
            decode_html_entities(html.sliced(source->value_begin, source->value_end - source->value_begin).trimmed()));
        if (path.isEmpty())
            continue;
        auto address = addresses.constFind(path);
        if (address == addresses.cend())
            address = addresses.insert(path, copied_address(path, pictures, result.problems));
        result.html += QStringView(html).sliced(copied, tag->begin - copied);
        if (!address->isEmpty())  // an unreadable picture goes with its element
            result.html += html.sliced(tag->begin, source->value_begin - tag->begin) + *address
                           + html.sliced(source->value_end, tag->end - source->value_end);
        copied = tag->end;
        at = tag->end - 1;
    }
    if (copied == 0) {
        result.html = html;
        return result;
    }
    result.html += QStringView(html).sliced(copied);
    return result;
}

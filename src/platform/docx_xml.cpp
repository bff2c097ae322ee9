/*
 * Reads one part's XML with a single stream reader that only moves forward. Every token passes
 * through read_token(), which keeps depth_ in step with the nesting and turns damage into a
 * DocxError. next_element_within(), skip() and element_text() find their end by comparing depth_
 * with a remembered depth. Attributes and namespace belong to the token last read, so a caller
 * takes them before it moves on.
 */
#include "platform/docx_xml.h"

#include "platform/xml_shape.h"

Q_LOGGING_CATEGORY(lcDocx, "platform.docx")

namespace {

const QString WORD_NAMESPACE = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
const QString STRICT_WORD_NAMESPACE = QStringLiteral("http://purl.oclc.org/ooxml/wordprocessingml/main");

}  // namespace

DocxXmlReader::DocxXmlReader(const QByteArray& xml, QString part_name)
    : reader_(xml), part_name_(std::move(part_name))
{
    if (const QString excess = xml_shape_excess(xml); !excess.isEmpty())
        throw DocxError(QStringLiteral("The part %1 cannot be read: %2.").arg(part_name_, excess).toStdString());
}

bool DocxXmlReader::next_element_within(int parent_depth)
{
    while (true) {
        switch (read_token()) {
        case QXmlStreamReader::StartElement:
            return true;
        case QXmlStreamReader::EndElement:
            // The end tag has already lowered depth_. With a parent at depth 2, the end of a child
            // leaves 2 and the search goes on; the end of the parent leaves 1 and stops it.
            if (depth_ < parent_depth)
                return false;
            break;
        case QXmlStreamReader::EndDocument:
            return false;
        default:
            break;
        }
    }
}

bool DocxXmlReader::in_word_namespace() const
{
    const QStringView uri = reader_.namespaceUri();
    return uri == WORD_NAMESPACE || uri == STRICT_WORD_NAMESPACE;
}

QString DocxXmlReader::attribute(QLatin1StringView local_name) const
{
    for (const QXmlStreamAttribute& attribute : reader_.attributes()) {
        if (attribute.name() == local_name)
            return attribute.value().toString();
    }
    return {};
}

void DocxXmlReader::skip()
{
    // Called on a start tag, whose own level depth_ already counts, so the loop ends with the
    // matching end tag.
    const int element_depth = depth_;
    while (depth_ >= element_depth) {
        if (read_token() == QXmlStreamReader::EndDocument)
            return;
    }
}

QString DocxXmlReader::element_text()
{
    const int element_depth = depth_;
    QString text;
    while (true) {
        switch (read_token()) {
        case QXmlStreamReader::Characters:
            text += reader_.text();
            break;
        case QXmlStreamReader::StartElement:
            // Consumes the nested element through its end tag, which brings depth_ back to
            // element_depth and keeps its text out of the result.
            skip();
            break;
        case QXmlStreamReader::EndElement:
            if (depth_ < element_depth)
                return text;
            break;
        case QXmlStreamReader::EndDocument:
            return text;
        default:
            break;
        }
    }
}

QXmlStreamReader::TokenType DocxXmlReader::read_token()
{
    const QXmlStreamReader::TokenType token = reader_.readNext();
    switch (token) {
    case QXmlStreamReader::StartElement:
        // The root counts as 1, so depth 256 still passes and 257 is refused.
        if (++depth_ > MAX_DEPTH)
            fail(QStringLiteral("its elements are nested more than %1 deep").arg(MAX_DEPTH));
        break;
    case QXmlStreamReader::EndElement:
        --depth_;
        break;
    case QXmlStreamReader::DTD:
        fail(QStringLiteral("it holds a document type declaration"));
    case QXmlStreamReader::Invalid:
        fail(reader_.errorString());
    default:
        break;
    }
    return token;
}

void DocxXmlReader::fail(const QString& reason) const
{
    throw DocxError(QStringLiteral("The part %1 is damaged at line %2: %3")
                        .arg(part_name_)
                        .arg(reader_.lineNumber())
                        .arg(reason)
                        .toStdString());
}

bool docx_on_off(const QString& value)
{
    // An empty value differs from all three words and so counts as on, which is also what
    // attribute() returns for a missing attribute.
    return value.compare(QLatin1String("0")) != 0 && value.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0 &&
           value.compare(QLatin1String("off"), Qt::CaseInsensitive) != 0;
}

#include "platform/docx_reader.h"

#include "platform/docx_styles.h"
#include "platform/file_limits.h"
#include "platform/guarded.h"
#include "platform/zip_archive.h"

#include <QHash>
#include <QLocale>

#include <utility>

namespace {

// A part name of the package from a relationship's target: absolute ("/word/styles.xml") or
// relative to the folder of the part that points to it. Empty when it leaves the package.
std::string resolved_part(const QString& source_folder, const QString& target)
{
    QStringList segments;
    const QString path = target.startsWith(u'/') ? target.mid(1) : source_folder + target;
    for (const QString& segment : path.split(u'/', Qt::SkipEmptyParts)) {
        if (segment == QLatin1String("..")) {
            if (segments.isEmpty())
                return {};
            segments.removeLast();
        } else if (segment != QLatin1String(".")) {
            segments.append(segment);
        }
    }
    return segments.join(u'/').toStdString();
}

QString folder_of(const std::string& part)
{
    const QString name = QString::fromStdString(part);
    return name.left(name.lastIndexOf(u'/') + 1);
}

// The relationships file of a part: "word/document.xml" has "word/_rels/document.xml.rels".
std::string relationships_of(const std::string& part)
{
    const QString name = QString::fromStdString(part);
    const qsizetype slash = name.lastIndexOf(u'/');
    return (name.left(slash + 1) + QLatin1String("_rels/") + name.mid(slash + 1) + QLatin1String(".rels")).toStdString();
}

// Reads the parts of a Word package through its relationships, as every producer may name them
// differently, with Word's own names as the fallback.
class DocxPackage {
public:
    explicit DocxPackage(const QString& path) : zip_(open(path)) {}

    QByteArray document_xml()
    {
        std::string part = related_part(std::string(), QLatin1String("/officeDocument"));
        if (part.empty() || !zip_.contains(part))
            part = "word/document.xml";
        std::optional<QByteArray> xml = read(part, MAX_DOCX_DOCUMENT_BYTES);
        if (!xml)
            throw DocxError("This is not a Word document: it has no main text.");
        document_part_ = part;
        return *xml;
    }

    QString document_part() const { return QString::fromStdString(document_part_); }

    // Read after the document: found through the document's own relationships. The parts beside
    // the main text only refine how it looks, so one that is damaged reads as missing and the
    // text still comes through.
    QByteArray document_related(QLatin1StringView type, const char* fallback)
    {
        std::string part = related_part(document_part_, type);
        if (part.empty() || !zip_.contains(part))
            part = fallback;
        QByteArray xml;
        guarded(lcDocx(), "Word document: a part beside the text is unreadable and left out:",
                [&] { xml = read(part, MAX_DOCX_PART_BYTES).value_or(QByteArray()); });
        return xml;
    }

private:
    static ZipReader open(const QString& path)
    {
        try {
            return ZipReader(path);
        } catch (const ZipError& e) {
            throw DocxError(std::string("This is not a Word document: ") + e.what());
        }
    }

    std::optional<QByteArray> read(const std::string& part, qint64 max_bytes)
    {
        try {
            return zip_.read(part, max_bytes, QString::fromStdString(part));
        } catch (const ZipError& e) {
            throw DocxError(e.what());
        } catch (const TooLargeError& e) {
            throw DocxError(e.what());
        }
    }

    // The part a relationship of `source` (the package itself when empty) of a type ending in
    // `type` points to; empty when there is none. Damaged relationships only cost the search:
    // the caller tries Word's own name.
    std::string related_part(const std::string& source, QLatin1StringView type)
    {
        std::string part;
        guarded(lcDocx(), "Word document: relationships are unreadable:",
                [&] { part = read_related_part(source, type); });
        return part;
    }

    std::string read_related_part(const std::string& source, QLatin1StringView type)
    {
        const std::string relationships = source.empty() ? "_rels/.rels" : relationships_of(source);
        const std::optional<QByteArray> xml_bytes = read(relationships, MAX_DOCX_PART_BYTES);
        if (!xml_bytes)
            return {};
        DocxXmlReader xml(*xml_bytes, QString::fromStdString(relationships));
        while (xml.next_element_within(0)) {
            if (xml.name() == u"Relationship" && xml.attribute(QLatin1StringView("Type")).endsWith(type) &&
                xml.attribute(QLatin1StringView("TargetMode")) != QLatin1String("External"))
                return resolved_part(source.empty() ? QString() : folder_of(source),
                                     xml.attribute(QLatin1StringView("Target")));
        }
        return {};
    }

    ZipReader zip_;
    std::string document_part_;
};

// A run as the document writes it, resolved once its paragraph's style is known.
struct RawRun {
    DocxRunProperties properties;
    QString text;
};

// The mark of a note in the body: which note, and where it stands.
struct NoteMark {
    bool endnote = false;
    QString id;
    qsizetype paragraph = 0;  // in the body's paragraphs
    qsizetype offset = 0;     // in that paragraph's text
};

// Walks a part: paragraphs wherever it holds them (tables and content controls included), runs
// wherever a paragraph holds them (links, fields and tracked insertions included), the marks of
// notes, and nothing of drawings, deleted text or field codes.
class BodyReader {
public:
    BodyReader(DocxXmlReader& xml, const DocxStyles& styles) : xml_(xml), styles_(styles) {}

    // The paragraphs inside the element opened at `parent_depth` (0: the whole part).
    QList<DocxParagraph> read(int parent_depth)
    {
        while (xml_.next_element_within(parent_depth)) {
            if (!xml_.in_word_namespace() || is_skipped_in_body(xml_.name()))
                xml_.skip();
            else if (xml_.name() == u"p")
                read_paragraph();
        }
        return std::exchange(paragraphs_, {});
    }

    // The note marks met by `read`, in order.
    const QList<NoteMark>& note_marks() const { return note_marks_; }

private:
    static bool is_skipped_in_body(QStringView name)
    {
        return name == u"sectPr" || name == u"tblPr" || name == u"trPr" || name == u"tcPr" || name == u"tblGrid" ||
               name == u"sdtPr" || name == u"sdtEndPr" || name == u"customXmlPr" || name == u"del" ||
               name == u"moveFrom";
    }

    static bool is_skipped_in_paragraph(QStringView name)
    {
        return name == u"p" || name == u"del" || name == u"moveFrom" || name == u"sdtPr" || name == u"sdtEndPr" ||
               name == u"customXmlPr" || name == u"smartTagPr";
    }

    void read_paragraph()
    {
        if (paragraphs_.size() >= MAX_DOCX_PARAGRAPHS)
            throw DocxError(QStringLiteral("The document has more than %1 paragraphs, more than the import takes.")
                                .arg(QLocale::c().toString(MAX_DOCX_PARAGRAPHS))
                                .toStdString());
        DocxParagraphProperties properties;
        QList<RawRun> runs;
        qsizetype text_length = 0;
        const int depth = xml_.depth();
        while (xml_.next_element_within(depth)) {
            const QStringView name = xml_.name();
            if (!xml_.in_word_namespace() || is_skipped_in_paragraph(name)) {
                xml_.skip();
            } else if (name == u"pPr") {
                properties = read_paragraph_properties(xml_);
            } else if (name == u"r") {
                runs.append(read_run(text_length));
                text_length += runs.last().text.size();
            }
        }
        paragraphs_.append(resolved(properties, runs));
    }

    // `text_before`: the length of the paragraph's text before the run.
    RawRun read_run(qsizetype text_before)
    {
        RawRun run;
        const int depth = xml_.depth();
        while (xml_.next_element_within(depth)) {
            const QStringView name = xml_.name();
            if (!xml_.in_word_namespace()) {
                xml_.skip();
            } else if (name == u"rPr") {
                run.properties = read_run_properties(xml_);
            } else if (name == u"t") {
                run.text += xml_.element_text();
            } else if (name == u"footnoteReference" || name == u"endnoteReference") {
                note_marks_.append({name == u"endnoteReference", xml_.attribute(QLatin1StringView("id")),
                                    paragraphs_.size(), text_before + run.text.size()});
                xml_.skip();
            } else {
                run.text += text_of_mark(name, xml_.attribute(QLatin1StringView("type")));
                xml_.skip();
            }
        }
        return run;
    }

    // The text an empty run element stands for; nothing for pictures, field codes and the like.
    static QString text_of_mark(QStringView name, const QString& break_type)
    {
        if (name == u"tab" || name == u"ptab")
            return QStringLiteral("\t");
        if (name == u"cr" || (name == u"br" && (break_type.isEmpty() || break_type == QLatin1String("textWrapping"))))
            return QStringLiteral("\n");
        if (name == u"noBreakHyphen")
            return QString(QChar(0x2011));
        return {};
    }

    DocxParagraph resolved(const DocxParagraphProperties& properties, const QList<RawRun>& raw_runs) const
    {
        DocxParagraph paragraph;
        paragraph.style_name = styles_.paragraph_style_name(properties.style_id);
        paragraph.alignment = styles_.alignment(properties);
        for (const RawRun& raw : raw_runs) {
            if (raw.text.isEmpty())
                continue;
            const DocxRunProperties look = styles_.run(properties, raw.properties);
            DocxRun run{raw.text,
                        look.bold.value_or(false),
                        look.italic.value_or(false),
                        look.underline.value_or(false),
                        look.font ? look.font->name : QString(),
                        look.size,
                        look.color.value_or(QString())};
            if (!paragraph.runs.isEmpty() && paragraph.runs.last().same_format(run))
                paragraph.runs.last().text += run.text;
            else
                paragraph.runs.append(std::move(run));
        }
        return paragraph;
    }

    DocxXmlReader& xml_;
    const DocxStyles& styles_;
    QList<DocxParagraph> paragraphs_;
    QList<NoteMark> note_marks_;
};

// The texts of the notes of one notes part ("footnote" or "endnote" elements) by id: their
// paragraphs trimmed, the empty ones left out, one a line. The separators Word keeps among the
// notes have no text.
QHash<QString, QString> read_notes(const QByteArray& xml, const QString& part_name, const DocxStyles& styles,
                                   QStringView note_element)
{
    QHash<QString, QString> notes;
    if (xml.isEmpty())
        return notes;
    DocxXmlReader reader(xml, part_name);
    BodyReader body(reader, styles);
    while (reader.next_element_within(0)) {
        if (!reader.in_word_namespace() || reader.name() != note_element)
            continue;
        const QString id = reader.attribute(QLatin1StringView("id"));
        QStringList lines;
        for (const DocxParagraph& paragraph : body.read(reader.depth()))
            if (const QString line = paragraph.text().trimmed(); !line.isEmpty())
                lines.append(line);
        if (!lines.isEmpty())
            notes.insert(id, lines.join(u'\n'));
    }
    return notes;
}

}  // namespace

bool DocxRun::same_format(const DocxRun& other) const
{
    return bold == other.bold && italic == other.italic && underline == other.underline &&
           font_name == other.font_name && font_size == other.font_size && color == other.color;
}

QString DocxParagraph::text() const
{
    QString text;
    for (const DocxRun& run : runs)
        text += run.text;
    return text;
}

QList<DocxParagraph> read_docx_paragraphs(const QString& path)
{
    DocxPackage package(path);
    const QByteArray document = package.document_xml();
    const DocxStyles styles(package.document_related(QLatin1StringView("/styles"), "word/styles.xml"),
                            package.document_related(QLatin1StringView("/theme"), "word/theme/theme1.xml"));
    DocxXmlReader xml(document, package.document_part());
    BodyReader body(xml, styles);
    QList<DocxParagraph> paragraphs = body.read(0);
    if (body.note_marks().isEmpty())
        return paragraphs;
    // Notes only add to the text: a notes part that cannot be read leaves its notes out.
    QHash<QString, QString> footnotes;
    QHash<QString, QString> endnotes;
    guarded(lcDocx(), "Word document: the notes are unreadable and left out:", [&] {
        footnotes = read_notes(package.document_related(QLatin1StringView("/footnotes"), "word/footnotes.xml"),
                               QStringLiteral("footnotes"), styles, u"footnote");
        endnotes = read_notes(package.document_related(QLatin1StringView("/endnotes"), "word/endnotes.xml"),
                              QStringLiteral("endnotes"), styles, u"endnote");
    });
    for (const NoteMark& mark : body.note_marks())
        if (const QString text = (mark.endnote ? endnotes : footnotes).value(mark.id); !text.isEmpty())
            paragraphs[mark.paragraph].notes.append({mark.offset, text});
    return paragraphs;
}

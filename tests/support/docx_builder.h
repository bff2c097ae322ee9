// Word documents the tests and benchmarks make: real .docx packages written with the ZIP layer,
// with the parts a word processor writes (content types, relationships, styles with document
// defaults and a theme), so that readers meet the shape Word gives rather than a blob.
#pragma once

#include "platform/zip_archive.h"
#include "support/fixture_file.h"

#include <QBuffer>
#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <string>
#include <utility>

// w:rPr and w:pPr children, as Word writes them.
namespace docx {
// These helpers give bare XML that a caller joins with + and hands to the builder, which copies it
// in unescaped and unchecked. style() and centred() belong in the paragraph properties, the rest
// in the run properties.
inline QString bold() { return QStringLiteral("<w:b/>"); }
inline QString italic() { return QStringLiteral("<w:i/>"); }
inline QString underline() { return QStringLiteral("<w:u w:val=\"single\"/>"); }
// One arg call fills all three %1 markers. The name goes in as it is, so it must hold no quote,
// ampersand or angle bracket.
inline QString font(const QString& name)
{
    return QStringLiteral("<w:rFonts w:ascii=\"%1\" w:hAnsi=\"%1\" w:cs=\"%1\"/>").arg(name);
}
// w:sz counts half points: 10.5 gives 21 and 11 gives 22. Other sizes round to the nearest half
// point, so 11.3 becomes 23, which is 11.5 pt.
inline QString size(double points) { return QStringLiteral("<w:sz w:val=\"%1\"/>").arg(qRound(points * 2)); }
// `hex` is six digits without a leading #, as in the 2F5496 of the heading style below.
inline QString color(const QString& hex) { return QStringLiteral("<w:color w:val=\"%1\"/>").arg(hex); }
// Takes the w:styleId, not the w:name: "Heading1", not "heading 1".
inline QString style(const QString& id) { return QStringLiteral("<w:pStyle w:val=\"%1\"/>").arg(id); }
inline QString centred() { return QStringLiteral("<w:jc w:val=\"center\"/>"); }

// `count` words of running prose, the same for the same `seed`.
inline QString words(int count, int seed = 0)
{
    // The list holds 24 words and 7 shares no factor with 24, so the text uses every word once
    // before it repeats. Seed 0 takes entries 0, 7, 14 and begins "the waited and"; seed 1 takes
    // 13, 20, 3 and begins "came window over". Seeds 24 apart give the same text. Changing the
    // number of words changes all of this, and a negative seed would index before the start.
    static const QStringList VOCABULARY{"the",   "rain",  "fell",   "over",  "harbour", "while", "Mara",  "waited",
                                        "for",   "a",     "letter", "that",  "never",   "came",  "and",   "lamps",
                                        "burned", "low",  "in",     "every", "window",  "of",    "house", "quiet"};
    QStringList text;
    text.reserve(count);
    for (int i = 0; i < count; ++i)
        text.append(VOCABULARY[(i * 7 + seed * 13) % VOCABULARY.size()]);
    // The full stop joins the last word and is not counted; a count of 0 gives just ".".
    return text.join(u' ') + u'.';
}
}  // namespace docx

// Collects the document as strings of finished XML and turns them into a package only when
// package() or write() is called. The setters return the builder so calls can be chained, and the
// options act on the whole package whenever they are set. Building is const, so one builder can
// give a package, take more paragraphs and give another.
class DocxBuilder {
public:
    // One paragraph of one run.
    DocxBuilder& paragraph(const QString& text, const QString& run_properties = {},
                           const QString& paragraph_properties = {})
    {
        // An empty text still makes a run, with nothing in it; empty_paragraphs() makes paragraphs
        // with no run at all.
        return runs({{text, run_properties}}, paragraph_properties);
    }
    // One paragraph of several runs, each (text, w:rPr children).
    DocxBuilder& runs(const QList<std::pair<QString, QString>>& runs, const QString& paragraph_properties = {})
    {
        QString xml = QStringLiteral("<w:p>");
        // w:pPr has to be the first child of w:p, so it is written before any run.
        if (!paragraph_properties.isEmpty())
            xml += QStringLiteral("<w:pPr>%1</w:pPr>").arg(paragraph_properties);
        for (const auto& [text, properties] : runs)
            xml += run_xml(text, properties);
        body_.append(xml + QStringLiteral("</w:p>"));
        return *this;
    }
    // A paragraph of `before`, the mark of a footnote (an endnote when `endnote`) holding `note`, and
    // `after`, the note written in the notes part Word keeps beside the main text.
    DocxBuilder& noted_paragraph(const QString& before, const QString& note, const QString& after = {},
                                 bool endnote = false)
    {
        // Footnotes and endnotes are numbered apart, so the first of each kind has id 1.
        QStringList& notes = endnote ? endnotes_ : footnotes_;
        // The note is added before the mark is built because the mark's id is the list's new size.
        // The first note gets 1, the id notes_xml() gives to entry 0; adding it afterwards would
        // point the mark at id 0, which is a separator.
        notes.append(note);
        const QString mark = QStringLiteral("<w:r><w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr>"
                                            "<w:%1Reference w:id=\"%2\"/></w:r>")
                                 .arg(endnote ? QStringLiteral("endnote") : QStringLiteral("footnote"))
                                 .arg(notes.size());
        const QString rest = after.isEmpty() ? QString() : run_xml(after, {});
        body_.append(QStringLiteral("<w:p>") + run_xml(before, {}) + mark + rest + QStringLiteral("</w:p>"));
        return *this;
    }
    DocxBuilder& empty_paragraphs(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            body_.append(QStringLiteral("<w:p/>"));
        return *this;
    }
    // Any XML inside w:body: tables, content controls, damage.
    DocxBuilder& raw_body(const QString& xml)
    {
        // The text is not escaped or checked, and lands after whatever was added before it.
        body_.append(xml);
        return *this;
    }
    // A w:style element added to Word's own set.
    DocxBuilder& style(const QString& xml)
    {
        // Written after the built-in styles, in the order added. It has no effect once
        // without_styles() is called, since no styles part is then written.
        styles_.append(xml);
        return *this;
    }
    // Stored rather than deflated, so that damage to the bytes reaches the XML readers.
    DocxBuilder& stored()
    {
        // Applies to every part of the package, not just the main one.
        compression_ = ZipCompression::Stored;
        return *this;
    }
    // Writes `bytes` in place of the part the builder would write under `name`.
    DocxBuilder& replace_part(const std::string& name, const QByteArray& bytes)
    {
        // The name must match one that package() uses, such as "word/styles.xml". A name it does
        // not write, or a part left out of this package, is ignored. A second call for the same
        // name wins.
        replaced_[name] = bytes;
        return *this;
    }
    // Leaves out styles.xml and the theme, as some converters do.
    DocxBuilder& without_styles()
    {
        // The content type overrides and relationships of both parts go too, so nothing in the
        // package names a missing part. Paragraphs keep any style ids they were given.
        with_styles_ = false;
        return *this;
    }

    QByteArray document_xml() const
    {
        // The markers are filled before the body is joined on, so a "%1" in a paragraph's text
        // stays as written. w:sectPr must come last in w:body; its page size is in twentieths of a
        // point, 12240 by 15840 being 8.5 by 11 inches.
        return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                               "<w:document xmlns:w=\"%1\" xmlns:mc=\"%2\" xmlns:r=\"%3\"><w:body>")
                    .arg(WORD_NS, MC_NS, REL_NS) +
                body_.join(QString()) +
                QStringLiteral("<w:sectPr><w:pgSz w:w=\"12240\" w:h=\"15840\"/></w:sectPr></w:body></w:document>"))
            .toUtf8();
    }

    // The package with `document` (default: the body built so far) as its main part.
    QByteArray package(const QByteArray& document = {}) const
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        ZipWriter zip(buffer);
        const QByteArray content_types = content_types_xml().toUtf8();
        const QByteArray package_rels = package_relationships_xml().toUtf8();
        const QByteArray document_rels = document_relationships_xml().toUtf8();
        // An empty `document` means the built body, so an empty main part can only be made with
        // replace_part("word/document.xml", {}). A replacement also wins over a `document` passed
        // here.
        const QByteArray main = document.isEmpty() ? document_xml() : document;
        const QByteArray styles = styles_xml().toUtf8();
        const QByteArray theme = theme_xml().toUtf8();
        // Looks for an entry rather than for content, so a part replaced by empty bytes is written
        // empty.
        const auto add = [&](const std::string& name, const QByteArray& bytes) {
            const auto replaced = replaced_.find(name);
            zip.add(name, replaced == replaced_.end() ? bytes : replaced->second, compression_);
        };
        add("[Content_Types].xml", content_types);
        add("_rels/.rels", package_rels);
        add("word/_rels/document.xml.rels", document_rels);
        add("word/document.xml", main);
        if (with_styles_) {
            add("word/styles.xml", styles);
            add("word/theme/theme1.xml", theme);
        }
        // The notes parts, their content type overrides and their relationships all hang on the
        // same test of the list. Change one and the others must follow.
        if (!footnotes_.isEmpty())
            add("word/footnotes.xml", notes_xml(QStringLiteral("footnote"), footnotes_).toUtf8());
        if (!endnotes_.isEmpty())
            add("word/endnotes.xml", notes_xml(QStringLiteral("endnote"), endnotes_).toUtf8());
        // A ZIP ends with its central directory, so the archive is closed before the bytes are
        // returned.
        zip.close();
        return bytes;
    }

    void write(const QString& path, const QByteArray& document = {}) const { write_fixture_file(path, package(document)); }

    static inline const QString WORD_NS = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");

private:
    static inline const QString MC_NS = QStringLiteral("http://schemas.openxmlformats.org/markup-compatibility/2006");
    static inline const QString REL_NS =
        QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

    static QString escaped(QString text)
    {
        // The ampersand goes first: done later, it would turn the "&lt;" made from "<" into
        // "&amp;lt;". Quotes stay as they are, because the result is used only as element text,
        // never in an attribute.
        return text.replace(u'&', QLatin1String("&amp;")).replace(u'<', QLatin1String("&lt;")).replace(u'>', QLatin1String("&gt;"));
    }

    // Tabs and line breaks become the elements Word writes for them.
    static QString run_xml(const QString& text, const QString& properties)
    {
        // The whole text stays in one run, so the properties are written once. "a\tb" gives a w:t
        // with a, a w:tab, then a w:t with b.
        QString xml = QStringLiteral("<w:r>");
        if (!properties.isEmpty())
            xml += QStringLiteral("<w:rPr>%1</w:rPr>").arg(properties);
        QString pending;
        const auto flush = [&] {
            // Skips empty stretches, as between two tabs in a row. xml:space keeps leading and
            // trailing spaces, which readers may otherwise drop.
            if (!pending.isEmpty())
                xml += QStringLiteral("<w:t xml:space=\"preserve\">%1</w:t>").arg(escaped(pending));
            pending.clear();
        };
        for (const QChar c : text) {
            if (c == u'\t' || c == u'\n') {
                flush();
                xml += c == u'\t' ? QStringLiteral("<w:tab/>") : QStringLiteral("<w:br/>");
            } else {
                pending += c;
            }
        }
        // The loop flushes only at a tab or line break, so the text after the last one is still
        // pending here.
        flush();
        return xml + QStringLiteral("</w:r>");
    }

    QString content_types_xml() const
    {
        // PartName starts with a slash, while package() uses the same path without it. A part
        // added there needs an override here unless plain application/xml will do.
        QString xml = QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
            "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
            "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
            "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
            "<Override PartName=\"/word/document.xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>");
        if (with_styles_)
            xml += QStringLiteral(
                "<Override PartName=\"/word/styles.xml\" "
                "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
                "<Override PartName=\"/word/theme/theme1.xml\" "
                "ContentType=\"application/vnd.openxmlformats-officedocument.theme+xml\"/>");
        if (!footnotes_.isEmpty())
            xml += QStringLiteral(
                "<Override PartName=\"/word/footnotes.xml\" "
                "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.footnotes+xml\"/>");
        if (!endnotes_.isEmpty())
            xml += QStringLiteral(
                "<Override PartName=\"/word/endnotes.xml\" "
                "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.endnotes+xml\"/>");
        return xml + QStringLiteral("</Types>");
    }

    static QString package_relationships_xml()
    {
        // This target is relative to the package root; those in document_relationships_xml() are
        // relative to word/.
        return QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
            "<Relationship Id=\"rId1\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
            "Target=\"word/document.xml\"/></Relationships>");
    }

    QString document_relationships_xml() const
    {
        QString xml = QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">");
        // The ids are fixed for each part, so leaving one out makes a gap and does not renumber
        // the rest.
        if (with_styles_)
            xml += QStringLiteral(
                "<Relationship Id=\"rId1\" "
                "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
                "<Relationship Id=\"rId2\" "
                "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/theme\" "
                "Target=\"theme/theme1.xml\"/>");
        if (!footnotes_.isEmpty())
            xml +=
                QStringLiteral("<Relationship Id=\"rId3\" "
                               "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/footnotes\" "
                               "Target=\"footnotes.xml\"/>");
        if (!endnotes_.isEmpty())
            xml +=
                QStringLiteral("<Relationship Id=\"rId4\" "
                               "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/endnotes\" "
                               "Target=\"endnotes.xml\"/>");
        return xml + QStringLiteral("</Relationships>");
    }

    // Word's defaults: Calibri 11 pt from the theme's body font; headings in the theme's
    // heading font, larger and coloured; the title larger still.
    QString styles_xml() const
    {
        // Sizes are half points: 22 is 11 pt, 32 is 16, 26 is 13 and 56 is 28. Heading2 states
        // only its size and takes its font and colour from Heading1. Added styles are joined on
        // after arg, so percent signs in them are left alone.
        return QStringLiteral(
                   "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                   "<w:styles xmlns:w=\"%1\"><w:docDefaults><w:rPrDefault><w:rPr>"
                   "<w:rFonts w:asciiTheme=\"minorHAnsi\" w:hAnsiTheme=\"minorHAnsi\"/><w:sz w:val=\"22\"/>"
                   "</w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:after=\"160\"/></w:pPr></w:pPrDefault>"
                   "</w:docDefaults>"
                   "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
                   "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/>"
                   "<w:basedOn w:val=\"Normal\"/><w:pPr><w:keepNext/><w:outlineLvl w:val=\"0\"/></w:pPr>"
                   "<w:rPr><w:rFonts w:asciiTheme=\"majorHAnsi\" w:hAnsiTheme=\"majorHAnsi\"/>"
                   "<w:color w:val=\"2F5496\"/><w:sz w:val=\"32\"/></w:rPr></w:style>"
                   "<w:style w:type=\"paragraph\" w:styleId=\"Heading2\"><w:name w:val=\"heading 2\"/>"
                   "<w:basedOn w:val=\"Heading1\"/><w:rPr><w:sz w:val=\"26\"/></w:rPr></w:style>"
                   "<w:style w:type=\"paragraph\" w:styleId=\"Title\"><w:name w:val=\"Title\"/>"
                   "<w:basedOn w:val=\"Normal\"/><w:pPr><w:jc w:val=\"center\"/></w:pPr>"
                   "<w:rPr><w:rFonts w:asciiTheme=\"majorHAnsi\" w:hAnsiTheme=\"majorHAnsi\"/><w:sz w:val=\"56\"/>"
                   "</w:rPr></w:style>"
                   "<w:style w:type=\"character\" w:styleId=\"Strong\"><w:name w:val=\"Strong\"/><w:rPr><w:b/></w:rPr>"
                   "</w:style>")
                   .arg(WORD_NS) +
               styles_.join(QString()) + QStringLiteral("</w:styles>");
    }

    static QString theme_xml()
    {
        // majorHAnsi in the styles resolves to Calibri Light here, and minorHAnsi to Calibri.
        return QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
            "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" name=\"Office Theme\">"
            "<a:themeElements><a:fontScheme name=\"Office\">"
            "<a:majorFont><a:latin typeface=\"Calibri Light\"/><a:ea typeface=\"\"/><a:cs typeface=\"\"/></a:majorFont>"
            "<a:minorFont><a:latin typeface=\"Calibri\"/><a:ea typeface=\"\"/><a:cs typeface=\"\"/></a:minorFont>"
            "</a:fontScheme></a:themeElements></a:theme>");
    }

    // The notes part of `kind` ("footnote" or "endnote"): Word's two separators, then one note a
    // text, numbered from 1, each opening with its own mark.
    static QString notes_xml(const QString& kind, const QStringList& notes)
    {
        // The separators take ids -1 and 0, which leaves 1 upwards for the notes.
        QString xml =
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                           "<w:%1s xmlns:w=\"%2\">"
                           "<w:%1 w:type=\"separator\" w:id=\"-1\"><w:p><w:r><w:separator/></w:r></w:p></w:%1>"
                           "<w:%1 w:type=\"continuationSeparator\" w:id=\"0\"><w:p><w:r>"
                           "<w:continuationSeparator/></w:r></w:p></w:%1>")
                .arg(kind, WORD_NS);
        // The note's run is filled in by the last arg, so a "%1" or "%2" in its text is not
        // replaced. The space put before the text parts it from the mark.
        for (qsizetype i = 0; i < notes.size(); ++i)
            xml += QStringLiteral("<w:%1 w:id=\"%2\"><w:p><w:r><w:%1Ref/></w:r>%3</w:p></w:%1>")
                       .arg(kind)
                       .arg(i + 1)
                       .arg(run_xml(u' ' + notes[i], {}));
        return xml + QStringLiteral("</w:%1s>").arg(kind);
    }

    // Each entry is complete XML for w:body, in document order, joined with nothing between.
    QStringList body_;
    QStringList styles_;
    // A note's id is its place in its list plus one, so entries may only be appended: the marks
    // already in body_ hold those ids.
    QStringList footnotes_;
    QStringList endnotes_;
    // Keyed by the part's path in the ZIP, without a leading slash.
    std::map<std::string, QByteArray> replaced_;
    bool with_styles_ = true;
    ZipCompression compression_ = ZipCompression::Deflated;
};

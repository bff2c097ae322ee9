// Small writing-tool project packages made by the tests, shaped like the ones our export and the
// tool itself write: a ".scrivx" binder index with label, status and keyword tables, each item's
// files under "Files/Data/<UUID>" and older versions under "Snapshots/<UUID>".
#pragma once

#include "support/fixture_file.h"

#include <QDir>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QXmlStreamWriter>

// Builds a project package on disk from a tree of plain values. A test makes items with the
// factory methods of ScrivFixture, which hand out the UUIDs, changes fields as needed, puts the
// items into roots and calls write(). Index and files come from two walks of that same tree, and
// the UUID ties a binder entry to its files, so roots must be complete before write().
// fill_writers_package() sets up a larger binder and returns the words its texts should be read
// as, which windows_text() builds side by side with their RTF.
struct FixtureItem {
    QString uuid;
    QString type = QStringLiteral("Text");
    QString title;
    int label_id = 0;
    int status_id = 0;
    bool include_in_compile = true;
    QList<int> keywords;
    QString file_extension;
    QStringList bookmarks;
    QList<FixtureItem> children;
    QString content_rtf;  // written when not empty
    QString synopsis;
    QString notes_rtf;
    QStringList snapshots;  // RTF texts, written in this order as "<n> Version.rtf"
    QByteArray file_bytes;  // "content.<extension>" of pictures and PDFs
};

// RTF of plain paragraphs, as the tool writes them.
inline QString fixture_rtf(const QStringList& paragraphs)
{
    // The brace opened here is closed by the return, and the blank after \fs24 ends that control
    // word without showing as text. Paragraphs go in unescaped, so a backslash or brace in one
    // acts as RTF.
    QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl\\f0\\fnil Palatino;}\\f0\\fs24 ");
    for (const QString& paragraph : paragraphs)
        rtf += paragraph + QStringLiteral("\\par\n");
    return rtf + QStringLiteral("}");
}

// Keyword id of our card keyword in every fixture's table.
inline constexpr int CARD_KEYWORD_ID = 1;

// With the default constructor the package lives in a temporary folder that goes away with the
// fixture, so the fixture must outlive the reading of what it wrote. With a folder given, the
// package stays.
class ScrivFixture {
public:
    QList<FixtureItem> roots;
    QMap<int, QString> statuses{{0, "No Status"},     {1, "To Do"},       {2, "First Draft"},
                                {3, "Revised Draft"}, {4, "Final Draft"}, {5, "Done"}};
    QMap<int, QString> keywords{{CARD_KEYWORD_ID, "torvel:card"}, {2, "mystery"}};

    ScrivFixture() = default;
    // A package kept in `folder` rather than in a temporary one.
    explicit ScrivFixture(const QString& folder) : folder_(folder) {}

    QString path() const { return (folder_.isEmpty() ? dir_.path() : folder_) + QStringLiteral("/Novel.scriv"); }

    // Text left out becomes the title plus " text": doc("Preface") holds "Preface text". For a
    // document without a body, clear content_rtf afterwards.
    FixtureItem doc(const QString& title, const QString& text = {})
    {
        FixtureItem item;
        item.uuid = next_uuid();
        item.title = title;
        item.content_rtf = fixture_rtf({text.isEmpty() ? title + QStringLiteral(" text") : text});
        return item;
    }
    FixtureItem card(const QString& text)
    {
        FixtureItem item = doc(text, text);
        item.keywords = {CARD_KEYWORD_ID};
        return item;
    }
    // Children passed as calls to the factories are made first and take the lower numbers: on a
    // new fixture, folder("A", {doc("B")}) gives B 0000-0001 and A 0000-0002. A folder has no text
    // until the caller sets it.
    FixtureItem folder(const QString& title, QList<FixtureItem> children, const QString& type = "Folder")
    {
        FixtureItem item;
        item.uuid = next_uuid();
        item.type = type;
        item.title = title;
        item.children = std::move(children);
        return item;
    }
    FixtureItem draft(QList<FixtureItem> children) { return folder("Manuscript", std::move(children), "DraftFolder"); }
    FixtureItem research(QList<FixtureItem> children)
    {
        return folder("Research", std::move(children), "ResearchFolder");
    }
    FixtureItem image(const QString& title, const QByteArray& bytes, const QString& extension = "png")
    {
        FixtureItem item;
        item.uuid = next_uuid();
        item.type = QStringLiteral("Image");
        item.title = title;
        item.file_extension = extension;
        item.file_bytes = bytes;
        return item;
    }

    // Writes the package; returns its folder.
    QString write() const
    {
        // mkpath also makes the package folder itself, which has to be there before the index goes
        // into it. Nothing is cleared first, so writing again leaves the folders of items dropped
        // in between.
        QDir().mkpath(path() + "/Files/Data");
        QDir().mkpath(path() + "/Snapshots");
        write_fixture_file(path() + "/Novel.scrivx", index_text().toUtf8());
        for (const FixtureItem& root : roots)
            write_files(root);
        return path();
    }

    QString index_text() const
    {
        QString text;
        QXmlStreamWriter xml(&text);
        xml.setAutoFormatting(true);
        xml.writeStartDocument();
        xml.writeStartElement("ScrivenerProject");
        xml.writeAttribute("Version", "2.0");
        xml.writeStartElement("Binder");
        for (const FixtureItem& root : roots)
            write_item(xml, root);
        xml.writeEndElement();
        xml.writeStartElement("LabelSettings");
        xml.writeStartElement("Labels");
        // The 15 labels fall into two runs: IDs 0 to 4 are "Label 0" to "Label 4", IDs 5 to 14 are
        // "Theme 0" to "Theme 9". An item with label_id 7 thus carries "Theme 2".
        for (int id = 0; id < 15; ++id) {
            xml.writeStartElement("Label");
            xml.writeAttribute("ID", QString::number(id));
            xml.writeCharacters(id < 5 ? QStringLiteral("Label %1").arg(id) : QStringLiteral("Theme %1").arg(id - 5));
            xml.writeEndElement();
        }
        xml.writeEndElement();
        xml.writeEndElement();
        xml.writeStartElement("StatusSettings");
        xml.writeStartElement("StatusItems");
        for (auto status = statuses.begin(); status != statuses.end(); ++status) {
            xml.writeStartElement("Status");
            xml.writeAttribute("ID", QString::number(status.key()));
            xml.writeCharacters(status.value());
            xml.writeEndElement();
        }
        xml.writeEndElement();
        xml.writeEndElement();
        xml.writeStartElement("Keywords");
        for (auto keyword = keywords.begin(); keyword != keywords.end(); ++keyword) {
            xml.writeStartElement("Keyword");
            xml.writeAttribute("ID", QString::number(keyword.key()));
            xml.writeTextElement("Title", keyword.value());
            xml.writeEndElement();
        }
        xml.writeEndElement();
        xml.writeEndElement();
        xml.writeEndDocument();
        return text;
    }

private:
    // Counting up before use makes the first one "0000-0001" and the twelfth "0000-0012". They are
    // unique within one fixture; a second fixture starts the same series again.
    QString next_uuid() { return QStringLiteral("0000-%1").arg(++uuids_, 4, 10, QLatin1Char('0')); }

    // Children are nested inside the item, so each start needs its end before the function
    // returns, or the siblings that follow would land inside this item. Optional parts are left
    // out altogether when empty.
    static void write_item(QXmlStreamWriter& xml, const FixtureItem& item)
    {
        xml.writeStartElement("BinderItem");
        xml.writeAttribute("UUID", item.uuid);
        xml.writeAttribute("Type", item.type);
        xml.writeTextElement("Title", item.title);
        xml.writeStartElement("MetaData");
        xml.writeTextElement("LabelID", QString::number(item.label_id));
        xml.writeTextElement("StatusID", QString::number(item.status_id));
        xml.writeTextElement("IncludeInCompile", item.include_in_compile ? "Yes" : "No");
        if (!item.file_extension.isEmpty())
            xml.writeTextElement("FileExtension", item.file_extension);
        if (!item.keywords.isEmpty()) {
            xml.writeStartElement("Keywords");
            for (const int id : item.keywords)
                xml.writeTextElement("KeywordID", QString::number(id));
            xml.writeEndElement();
        }
        xml.writeEndElement();
        if (!item.bookmarks.isEmpty()) {
            xml.writeStartElement("Bookmarks");
            for (const QString& target : item.bookmarks) {
                xml.writeStartElement("Bookmark");
                xml.writeAttribute("BinderUUID", target);
                xml.writeCharacters("Bookmark");
                xml.writeEndElement();
            }
            xml.writeEndElement();
        }
        if (!item.children.isEmpty()) {
            xml.writeStartElement("Children");
            for (const FixtureItem& child : item.children)
                write_item(xml, child);
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }

    void write_files(const FixtureItem& item) const
    {
        const QString data = path() + "/Files/Data/" + item.uuid;
        // The data folder is made along with the first file, so an item with no files has none.
        const auto write = [&](const QString& name, const QByteArray& bytes) {
            QDir().mkpath(data);
            write_fixture_file(data + "/" + name, bytes);
        };
        if (!item.content_rtf.isEmpty())
            write("content.rtf", item.content_rtf.toUtf8());
        if (!item.synopsis.isEmpty())
            write("synopsis.txt", item.synopsis.toUtf8());
        if (!item.notes_rtf.isEmpty())
            write("notes.rtf", item.notes_rtf.toUtf8());
        if (!item.file_bytes.isEmpty())
            write("content." + item.file_extension, item.file_bytes);
        if (!item.snapshots.isEmpty()) {
            const QString folder = path() + "/Snapshots/" + item.uuid;
            QDir().mkpath(folder);
            // The number goes into both places marked %1, the day and the version, so names sort
            // in list order. The day has a fixed zero before the number, which fits one to nine
            // snapshots.
            for (int i = 0; i < item.snapshots.size(); ++i)
                write_fixture_file(folder + QStringLiteral("/2024-01-0%1 10-00-00-%1 Version.rtf").arg(i + 1),
                                   item.snapshots[i].toUtf8());
        }
        for (const FixtureItem& child : item.children)
            write_files(child);
    }

    QTemporaryDir dir_;
    QString folder_;
    int uuids_ = 0;
};

// A text document as the tool writes it, with the words a writer reads in it.
struct WrittenText {
    QString rtf;
    QStringList paragraphs;  // plain, one a paragraph
};

// A document as the tool writes it on Windows: a group for every run, typographic quotes and
// dashes as control words, accents as "\u" with a byte after it, a link as a hyperlink field.
inline WrittenText windows_text(const QString& subject, const QString& link_target, int seed)
{
    static const QStringList WORDS{"harbour", "lantern", "salt",  "rope",  "evening", "gull", "tide",  "stone",
                                   "window",  "letter",  "quiet", "north", "ferry",   "coat", "bread", "storm"};
    // Steps through the 16 words by 7, which shares no factor with 16, so up to 16 picks in a row
    // differ. With seed 1 and offset 1 the indexes are 5 + 3 = 8, then 15, then 22 % 16 = 6:
    // "window storm tide". The seed must not be negative, or the index could be too.
    const auto words = [&](int count, int offset) {
        QStringList picked;
        for (int i = 0; i < count; ++i)
            picked.append(WORDS[(seed * 5 + offset * 3 + i * 7) % WORDS.size()]);
        return picked.join(' ');
    };
    WrittenText text;
    text.rtf = QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0\n{\\fonttbl{\\f0\\fnil\\fcharset0\\fprq2 Times New Roman;}}\n"
        "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;}\n"
        "\\paperw12240\\paperh15840\\margl1800\\margr1800\\fet2\\ftnbj\\aenddoc\\pgnrestart\\pgnstarts0\n");
    // Adds both forms in one step, so paragraphs[i] stays the reading of the matching \par in the
    // RTF.
    const auto paragraph = [&](const QString& rtf, const QString& plain) {
        text.rtf += QStringLiteral("\\pard\\plain \\ltrch\\loch ") + rtf + QStringLiteral("\\par\n");
        text.paragraphs.append(plain);
    };
    const QString first = words(6 + seed % 5, 1);
    const QString second = words(8, 2);
    // The first blank after a control word belongs to that word, so two blanks are written where
    // one is to be read, and "\rquote s" reads as an apostrophe and s without a gap.
    paragraph(QStringLiteral("{\\f0\\fs24\\b0\\i0 %1 \\endash  It\\rquote s \\ldblquote %2\\rdblquote  \\emdash  %3.}")
                  .arg(subject, first, second),
              QStringLiteral("%1 \u2013 It\u2019s \u201c%2\u201d \u2014 %3.").arg(subject, first, second));
    const QString third = words(12 + seed % 7, 3);
    // The link address sits in the field's instruction and is not text to read; what shows is the
    // field's result, the subject followed by "list". The plain form therefore has one placeholder
    // fewer and numbers them differently.
    paragraph(QStringLiteral("{\\f0\\fs24\\b0\\i0 See the }{\\field{\\*\\fldinst{HYPERLINK \"scrivlnk://%1\"}}"
                             "{\\fldrslt{\\f0\\fs24\\ul\\cf2 %2 list}}}{\\f0\\fs24\\b0\\i0  chapter, %3.}")
                  .arg(link_target, subject, third),
              QStringLiteral("See the %1 list chapter, %2.").arg(subject, third));
    const QString fourth = words(10, 4);
    paragraph(QStringLiteral("{\\f0\\fs24\\b0\\i0 Caf\\u233\\'e9 au lait, }{\\f0\\fs24\\b0\\i1 na\\u239\\'efve}"
                             "{\\f0\\fs24\\b0\\i0 , \\lquote %1\\rquote .}")
                  .arg(fourth),
              QStringLiteral("Caf\u00e9 au lait, na\u00efve, \u2018%1\u2019.").arg(fourth));
    text.rtf += QStringLiteral("}");
    return text;
}

// A writer's project as the tool writes it on Windows, `parts` times over: manuscript folders
// with text of their own (with children and without), front matter and appendices outside the
// manuscript, folders and documents alike holding text, smart punctuation and links throughout.
// Sets the fixture's binder and returns every text document's words.
inline QList<WrittenText> fill_writers_package(ScrivFixture& fixture, int parts)
{
    QList<WrittenText> texts;
    int seed = 0;
    QString link_target;
    // The body made by doc() is replaced, and texts grows in the order of these calls. A folder
    // arrives with its children already built, so its text comes after theirs and links to its
    // last child. The very first text has no predecessor and links to itself.
    const auto with_text = [&](FixtureItem item) {
        const WrittenText text = windows_text(item.title, link_target.isEmpty() ? item.uuid : link_target, ++seed);
        item.content_rtf = text.rtf;
        texts.append(text);
        link_target = item.uuid;  // each text links to the one before
        return item;
    };
    const auto document = [&](const QString& title) { return with_text(fixture.doc(title)); };
    const auto text_folder = [&](const QString& title, QList<FixtureItem> children) {
        return with_text(fixture.folder(title, std::move(children)));
    };
    QList<FixtureItem> manuscript;
    for (int p = 1; p <= parts; ++p) {
        const QString part = QString::number(p);
        FixtureItem chapter = text_folder("Chapter " + part + ".1",
                                          {document("Scene " + part + ".1.1"), document("Scene " + part + ".1.2")});
        FixtureItem interlude = text_folder("Interlude " + part, {});
        FixtureItem quiet = fixture.folder("Chapter " + part + ".2", {document("Scene " + part + ".2.1")});
        manuscript.append(text_folder("Part " + part, {chapter, interlude, quiet}));
    }
    FixtureItem front = fixture.folder("Front Matter", {document("Preface"), document("About me")});
    FixtureItem appendices = text_folder("Appendices", {document("Appendix A"), document("Appendix B")});
    // The old roots are replaced. Front matter comes first in the binder but after the manuscript
    // in the returned list, so match texts by content, not position. Each part gives 6 texts and
    // the rest another 6: parts = 1 returns 12.
    fixture.roots = {front, fixture.draft(manuscript), fixture.research({document("Tide tables")}), appendices,
                     fixture.folder("Trash", {}, "TrashFolder")};
    return texts;
}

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
    QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl\\f0\\fnil Palatino;}\\f0\\fs24 ");
    for (const QString& paragraph : paragraphs)
        rtf += paragraph + QStringLiteral("\\par\n");
    return rtf + QStringLiteral("}");
}

// Keyword id of our card keyword in every fixture's table.
inline constexpr int CARD_KEYWORD_ID = 1;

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
    QString next_uuid() { return QStringLiteral("0000-%1").arg(++uuids_, 4, 10, QLatin1Char('0')); }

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

// A small project for the Scrivener export tests, and a reader of the package it writes: the
// binder items of the index by title, with their metadata, files and snapshots.
#pragma once

#include "interchange/xml_tree.h"
#include "model/project.h"
#include "screenplay_fixtures.h"
#include "support/picture_bytes.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>

namespace scriv_fixture {

// Makes the input of the export tests and reads their output back. sample_project() puts together
// one project whose notes, links, versions and comments hold the cases an export has to tell
// apart. Package opens a written package, parses its one index when constructed and keeps a flat
// list of the binder items at every depth. A test finds an item by title and hands it back to
// Package, which uses its UUID to reach data files and snapshots. Items point into the tree that
// Package owns, so it has to outlive them.
inline ordered_json source_note(const QString& id, const QString& name, const QStringList& links = {})
{
    return {{"id", id.toStdString()}, {"name", name.toStdString()},
            {"type", "note"},         {"html", "<p>Research text</p>"},
            {"links", links},         {"tags", ordered_json::array()}};
}

// One book of one act and chapter: "Versions" (current version 2 of three written ones, a note,
// a card of theme 12 with tags, a comment), "Script only" (screenplay text alone) and "Plain";
// the designer's template book; a Sources folder with a note linked to a scene and the chapter,
// and an image.
inline Project sample_project()
{
    Project project;
    auto versions = std::make_shared<Scene>(QStringLiteral("Versions"));
    versions->book_versions[1] = QStringLiteral("<p>First draft</p>");
    // The marker names the note by the ID it gets in the Refs album below, so the two strings have
    // to stay alike.
    versions->book_versions[2] = QStringLiteral("<p>Second <b>draft</b> [insert:note|src-linked|default]</p>");
    versions->book_versions[3] = QStringLiteral("<p>Third draft</p>");
    versions->version_statuses[1] = QStringLiteral("Idea");
    versions->version_statuses[2] = QStringLiteral("Draft");
    versions->version_statuses[3] = QStringLiteral("Revision");
    // The current version is neither the first nor the last, so taking the wrong one shows up in
    // the text.
    versions->current_version = 2;
    versions->summary = QStringLiteral("A summary [frame:Cover]");
    versions->notes = QStringLiteral("<p>Scene note</p>");
    auto card =
        std::make_shared<Card>(QStringLiteral("<p>Beat one</p><p>more</p>"), QStringList{"hero", " villain "}, 12);
    versions->cards = {card};
    // The offsets count in the plain text of version 2: 0 to 6 covers the six letters of "Second".
    versions->comments.book[2].push_back(
        ordered_json{{"start", 0}, {"end", 6}, {"anchor_text", "Second"}, {"text", "Tighten"}, {"theme", 1}});
    auto script = std::make_shared<Scene>(QStringLiteral("Script only"));
    script->screenplay_versions[1] = QStringLiteral("<p>INT. HALL - DAY</p>");
    script->summary = QStringLiteral("Only a script");
    auto plain = std::make_shared<Scene>(QStringLiteral("Plain"));
    plain->book_versions[1] = QStringLiteral("<p>Words</p>");
    plain->publish = false;
    auto chapter = chapter_of(QStringLiteral("Chapter One"), {versions, script, plain}, QStringLiteral("Chapter sum"));
    auto book = std::make_shared<Book>(QStringLiteral("Novel"));
    book->acts = {act_of(QStringLiteral("Act One"), {chapter})};
    // With a blank on each side, the name equals DESIGNER_TEMPLATE only after trimming.
    auto templates = std::make_shared<Book>(QStringLiteral(" DESIGNER_TEMPLATE "));
    templates->acts = {
        act_of(QStringLiteral("Pages"),
               {chapter_of(QStringLiteral("Covers"), {std::make_shared<Scene>(QStringLiteral("Cover"))})})};
    project.books = {book, templates};
    project.atlas.items = {};
    ordered_json albums = ordered_json::object();
    // The links are IDs read from the scene and chapter, so those have to be made first. The scene
    // is listed twice and "missing" is given to nothing built here, which puts a duplicate and a
    // dangling link into the data.
    albums["Refs"] = ordered_json::array(
        {source_note("src-linked", "Linked note", {versions->id, chapter->id, versions->id, "missing"}),
         ordered_json{{"id", "img-1"},
                      {"name", "Photo"},
                      {"type", "image"},
                      {"b64", encoded_picture(QSize(6, 4), "png").toBase64().toStdString()},
                      {"links", ordered_json::array()}}});
    albums["Empty"] = ordered_json::array();
    project.gallery_albums = albums;
    return project;
}

struct PackageItem {
    QString uuid;
    QString type;
    QString title;
    const XmlElement* element = nullptr;

    // A missing MetaData, a missing entry and an empty one come back alike, as an empty string.
    QString meta(const QString& name) const
    {
        const XmlElement* meta_data = element->child(QStringLiteral("MetaData"));
        const XmlElement* value = meta_data ? meta_data->child(name) : nullptr;
        return value ? value->text : QString();
    }
    QStringList keyword_ids() const
    {
        QStringList ids;
        // The IDs sit one level down, in Keywords, hence the search of descendants. It starts at
        // MetaData and not at the item, because child items are nested in the same element and
        // their keywords would be counted too.
        if (const XmlElement* meta_data = element->child(QStringLiteral("MetaData")))
            for (const XmlElement* id : meta_data->descendants_named(QStringLiteral("KeywordID")))
                ids.append(id->text);
        return ids;
    }
    QStringList bookmark_titles() const
    {
        QStringList titles;
        if (const XmlElement* marks = element->child(QStringLiteral("Bookmarks")))
            for (const XmlElement* mark : marks->children_named(QStringLiteral("Bookmark")))
                titles.append(mark->text);
        return titles;
    }
    // Direct children only; grandchildren are found through their own parent's item. Each child
    // must have a Title, which is read without a check.
    QStringList child_titles() const
    {
        QStringList titles;
        if (const XmlElement* children = element->child(QStringLiteral("Children")))
            for (const XmlElement* child : children->children_named(QStringLiteral("BinderItem")))
                titles.append(child->child(QStringLiteral("Title"))->text);
        return titles;
    }
};

// An exported package read back.
class Package {
public:
    explicit Package(const QString& path) : dir_(path)
    {
        const QStringList indexes = dir_.entryList({QStringLiteral("*.scrivx")}, QDir::Files);
        // None or several would leave open which index the checks apply to, so the constructor
        // throws before anything is parsed.
        if (indexes.size() != 1)
            throw std::runtime_error("not one index");
        index_name_ = indexes.first();
        QFile file(dir_.filePath(index_name_));
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("index unreadable");
        index_text_ = file.readAll();
        root_ = read_xml_tree(index_text_);
        // root_ has to be complete before this loop, as each item keeps the address of its element
        // in it. Descendants are taken, not just the top level, so item() finds a title at any
        // depth.
        for (const XmlElement* element : root_.descendants_named(QStringLiteral("BinderItem")))
            items_.append({element->attribute(QStringLiteral("UUID")), element->attribute(QStringLiteral("Type")),
                           element->child(QStringLiteral("Title"))->text, element});
    }

    const XmlElement& root() const { return root_; }
    const QByteArray& index_text() const { return index_text_; }
    const QString& index_name() const { return index_name_; }
    const QList<PackageItem>& items() const { return items_; }
    QStringList top_titles() const
    {
        QStringList titles;
        for (const XmlElement* item :
             root_.child(QStringLiteral("Binder"))->children_named(QStringLiteral("BinderItem")))
            titles.append(item->child(QStringLiteral("Title"))->text);
        return titles;
    }
    // The one item of that title; fails the test when there is none or several.
    PackageItem item(const QString& title) const
    {
        QList<PackageItem> found;
        for (const PackageItem& candidate : items_)
            if (candidate.title == title)
                found.append(candidate);
        if (found.size() != 1)
            throw std::runtime_error(("not one item titled " + title).toStdString());
        return found.first();
    }
    bool has_item(const QString& title) const
    {
        return std::any_of(items_.cbegin(), items_.cend(),
                           [&](const PackageItem& item) { return item.title == title; });
    }
    // A file that is missing or cannot be opened reads as empty; use exists() to tell that from a
    // file without content.
    QByteArray file(const QString& relative) const
    {
        QFile file(dir_.filePath(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    bool exists(const QString& relative) const { return QFileInfo::exists(dir_.filePath(relative)); }
    QByteArray data_file(const PackageItem& item, const QString& name) const
    {
        return file(QStringLiteral("Files/Data/%1/%2").arg(item.uuid, name));
    }
    // Sorted by name, so the order does not depend on the file system. An item without a snapshot
    // folder gives an empty list.
    QStringList snapshot_names(const PackageItem& item) const
    {
        return QDir(dir_.filePath(QStringLiteral("Snapshots/") + item.uuid)).entryList(QDir::Files, QDir::Name);
    }
    // Searches the subfolders too and returns paths that start with the package's own. The
    // iterator promises no order, so sort before comparing lists.
    QStringList xml_files() const
    {
        QStringList files;
        QDirIterator it(dir_.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.endsWith(QStringLiteral(".xml")) || path.endsWith(QStringLiteral(".scrivx")))
                files.append(path);
        }
        return files;
    }

private:
    QDir dir_;
    QString index_name_;
    QByteArray index_text_;
    XmlElement root_;
    QList<PackageItem> items_;
};

}  // namespace scriv_fixture

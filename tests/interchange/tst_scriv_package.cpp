// A project written as a Scrivener package and read back: the binder and its metadata, scene
// text, snapshots, cards, Sources with bookmarks, the kept UUIDs, the ZIP copy, well-formed XML,
// and a destination replaced only by a complete package.
#include "interchange/scriv_package_writer.h"
#include "interchange/scriv_rtf_writer.h"
#include "platform/file_faults.h"
#include "platform/zip_archive.h"
#include "scriv_package_fixture.h"
#include "support/test_main.h"

#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

using namespace scriv_fixture;

namespace {

struct Exported {
    QString path;
    scriv::ExportStats stats;
    scriv::IdMap ids;
};

Exported export_project(const Project& project, const QString& dest, scriv::ExportOptions options = {},
                        std::optional<scriv::Skeleton> skeleton = {})
{
    scriv::ScrivenerExporter exporter(project, options, std::move(skeleton));
    const QString path = exporter.export_package(dest);
    return {path, exporter.stats(), exporter.id_map()};
}

scriv::ExportOptions children_mode()
{
    scriv::ExportOptions options;
    options.card_mode = scriv::CardMode::Children;
    return options;
}

QStringList entries_of(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

}  // namespace

class tst_ScrivPackage : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
    }

    // Objective: the binder holds the manuscript, the Sources and the trash; the designer's
    // template book, a Research folder without Atlas items and empty Sources folders are left out.
    void binder_shape()
    {
        const Project project = sample_project();
        const Exported out = export_project(project, folder_->filePath(QStringLiteral("Novel")));
        QCOMPARE(QFileInfo(out.path).fileName(), QStringLiteral("Novel.scriv"));
        const Package package(out.path);
        QCOMPARE(package.index_name(), QStringLiteral("Novel.scrivx"));
        QCOMPARE(package.top_titles(), (QStringList{"Manuscript", "Sources (Exported from Torvel)", "Trash"}));
        QCOMPARE(package.item(QStringLiteral("Manuscript")).child_titles(), QStringList{"Novel"});
        QCOMPARE(package.item(QStringLiteral("Chapter One")).child_titles(),
                 (QStringList{"Versions", "Script only", "Plain"}));
        QVERIFY(!package.has_item(QStringLiteral("Cover")));
        QCOMPARE(package.item(QStringLiteral("Sources (Exported from Torvel)")).child_titles(), QStringList{"Refs"});
        QCOMPARE(package.data_file(package.item(QStringLiteral("Chapter One")), QStringLiteral("synopsis.txt")),
                 QByteArray("Chapter sum"));
        QCOMPARE(out.stats.books, 1);
        QCOMPARE(out.stats.scenes, 3);
        QCOMPARE(package.file(QStringLiteral("Files/version.txt")), QByteArray("23\n"));
        const XmlElement& root = package.root();
        QCOMPARE(root.attribute(QStringLiteral("Template")), QStringLiteral("No"));
        QCOMPARE(root.attribute(QStringLiteral("Version")), QStringLiteral("2.0"));
        QCOMPARE(root.attribute(QStringLiteral("Creator")), QStringLiteral("SCRWIN-3.1.6.0"));
        QCOMPARE(root.attribute(QStringLiteral("Device")), QStringLiteral("Torvel"));
    }

    // Objective: the current version is the content with its inserts filled in, the other written
    // versions are snapshots titled with their number and status, and the synopsis loses tokens.
    void content_and_snapshots()
    {
        const Exported out = export_project(sample_project(), folder_->filePath(QStringLiteral("Novel.scriv")));
        const Package package(out.path);
        const PackageItem scene = package.item(QStringLiteral("Versions"));
        const QString content = QString::fromUtf8(package.data_file(scene, QStringLiteral("content.rtf")));
        QVERIFY(content.contains(QStringLiteral("Second {\\b draft}")));
        QVERIFY2(content.contains(QStringLiteral("Research text")), qPrintable(content));
        QVERIFY(!content.contains(QStringLiteral("[insert:")));
        QCOMPARE(package.data_file(scene, QStringLiteral("synopsis.txt")), QByteArray("A summary"));
        const QStringList snapshots = package.snapshot_names(scene);
        QCOMPARE(snapshots.size(), 2);
        QVERIFY2(snapshots.at(0).endsWith(QStringLiteral("-1 Version 1 (Idea).rtf")), qPrintable(snapshots.at(0)));
        QVERIFY(snapshots.at(1).endsWith(QStringLiteral("-2 Version 3 (Revision).rtf")));
        QVERIFY(
            package.file(QStringLiteral("Snapshots/%1/%2").arg(scene.uuid, snapshots.at(1))).contains("Third draft"));
        QCOMPARE(out.stats.snapshots, 2);
    }

    // Objective: a scene with screenplay text only exports an empty document and its synopsis.
    void screenplay_only_scene()
    {
        const Package package(export_project(sample_project(), folder_->filePath(QStringLiteral("N"))).path);
        const PackageItem scene = package.item(QStringLiteral("Script only"));
        QCOMPARE(QString::fromUtf8(package.data_file(scene, QStringLiteral("content.rtf"))), scriv::rtf_document({}));
        QCOMPARE(package.data_file(scene, QStringLiteral("synopsis.txt")), QByteArray("Only a script"));
        QVERIFY(!package.exists(QStringLiteral("Files/Data/%1/notes.rtf").arg(scene.uuid)));
    }

    // Objective: scenes take their status as label only in status mode; cards always take their
    // theme's label, a theme past the last counting as the last.
    void labels_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("scene_label");
        QTest::newRow("status") << int(scriv::ColorSlot::Status) << "2";
        QTest::newRow("theme") << int(scriv::ColorSlot::Theme) << "0";
    }
    void labels()
    {
        QFETCH(int, slot);
        QFETCH(QString, scene_label);
        scriv::ExportOptions options = children_mode();
        options.color_slot = scriv::ColorSlot(slot);
        const Package package(export_project(sample_project(), folder_->filePath(QStringLiteral("L")), options).path);
        const PackageItem scene = package.item(QStringLiteral("Versions"));
        QCOMPARE(scene.meta(QStringLiteral("LabelID")), scene_label);
        QCOMPARE(scene.meta(QStringLiteral("StatusID")), QStringLiteral("2"));
        QCOMPARE(scene.meta(QStringLiteral("IncludeInCompile")), QStringLiteral("Yes"));
        QCOMPARE(package.item(QStringLiteral("Plain")).meta(QStringLiteral("IncludeInCompile")), QStringLiteral("No"));
        const PackageItem card = package.item(QStringLiteral("Beat one"));
        QCOMPARE(card.meta(QStringLiteral("LabelID")), QStringLiteral("14"));
        QCOMPARE(card.meta(QStringLiteral("IncludeInCompile")), QStringLiteral("No"));
    }

    // Objective: cards as child documents carry the card keyword first, then their trimmed tags;
    // folded into notes they leave the index without keywords.
    void cards_and_keywords()
    {
        const Exported children =
            export_project(sample_project(), folder_->filePath(QStringLiteral("Children")), children_mode());
        const Package with_children(children.path);
        QCOMPARE(with_children.item(QStringLiteral("Beat one")).keyword_ids(), (QStringList{"1", "2", "3"}));
        QStringList titles;
        for (const XmlElement* keyword :
             with_children.root().child(QStringLiteral("Keywords"))->children_named(QStringLiteral("Keyword")))
            titles.append(keyword->attribute(QStringLiteral("ID")) + u'='
                          + keyword->child(QStringLiteral("Title"))->text);
        QCOMPARE(titles, (QStringList{"1=torvel:card", "2=hero", "3=villain"}));
        QCOMPARE(children.stats.cards, 1);

        const Package folded(export_project(sample_project(), folder_->filePath(QStringLiteral("Folded"))).path);
        QVERIFY(!folded.has_item(QStringLiteral("Beat one")));
        QVERIFY(!folded.root().child(QStringLiteral("Keywords")));
        QVERIFY(!folded.index_text().contains("<Keywords"));
        const QString notes =
            QString::fromUtf8(folded.data_file(folded.item(QStringLiteral("Versions")), QStringLiteral("notes.rtf")));
        QVERIFY(notes.contains(QStringLiteral("Scene note")));
        QVERIFY(notes.contains(QStringLiteral("\\b\\fs28 Cards\\b0")));
        QVERIFY2(notes.contains(QStringLiteral("Beat one")), qPrintable(notes));
        QVERIFY(notes.contains(QStringLiteral("   [hero,  villain ]")));
        QVERIFY(notes.contains(QStringLiteral("\\u8220?Second\\u8221? \\u8212? Tighten")));
    }

    // Objective: exporting the project again after keeping the id map gives its objects the same
    // UUIDs; folders made by the export get new ones.
    void same_uuids_twice()
    {
        Project project = sample_project();
        const Exported first = export_project(project, folder_->filePath(QStringLiteral("One")), children_mode());
        scriv::store_id_map(project.publisher_settings, first.ids.to_json());
        const Exported second = export_project(project, folder_->filePath(QStringLiteral("Two")), children_mode());
        const Package a(first.path);
        const Package b(second.path);
        for (const char* title : {"Novel", "Act One", "Chapter One", "Versions", "Beat one", "Linked note", "Photo"})
            QCOMPARE(a.item(title).uuid, b.item(title).uuid);
        QVERIFY(a.item(QStringLiteral("Manuscript")).uuid != b.item(QStringLiteral("Manuscript")).uuid);
        QVERIFY(scriv::is_canonical_uuid(a.item(QStringLiteral("Novel")).uuid));
        QCOMPARE(a.item(QStringLiteral("Novel")).uuid, a.item(QStringLiteral("Novel")).uuid.toUpper());
    }

    // Objective: a kept id is used only when it is a canonical UUID not given to another object of
    // the same export.
    void kept_ids_are_checked()
    {
        Project project = sample_project();
        const auto& book = project.books.first();
        const auto& act = book->acts.first();
        const auto& chapter = act->chapters.first();
        const QString kept = QStringLiteral("0123abcd-0000-4000-8000-00000000beef");
        project.publisher_settings["scriv_export"]["idmap"] = {{book->id.toStdString(), "../../etc"},
                                                               {act->id.toStdString(), kept.toStdString()},
                                                               {chapter->id.toStdString(), kept.toStdString()}};
        const Exported out = export_project(project, folder_->filePath(QStringLiteral("Kept")));
        const Package package(out.path);
        QCOMPARE(package.item(QStringLiteral("Act One")).uuid, kept.toUpper());
        QVERIFY(package.item(QStringLiteral("Chapter One")).uuid != kept.toUpper());
        QVERIFY(scriv::is_canonical_uuid(package.item(QStringLiteral("Novel")).uuid));
        QSet<QString> uuids;
        for (const PackageItem& item : package.items())
            uuids.insert(item.uuid);
        QCOMPARE(uuids.size(), package.items().size());
    }

    // Objective: a Sources item's links become bookmarks both ways, once per target, and links to
    // nothing exported are dropped.
    void bookmarks_both_ways()
    {
        const Package package(export_project(sample_project(), folder_->filePath(QStringLiteral("B"))).path);
        QCOMPARE(package.item(QStringLiteral("Linked note")).bookmark_titles(),
                 (QStringList{"Versions", "Chapter One"}));
        QCOMPARE(package.item(QStringLiteral("Versions")).bookmark_titles(), QStringList{"Linked note"});
        QCOMPARE(package.item(QStringLiteral("Chapter One")).bookmark_titles(), QStringList{"Linked note"});
        const XmlElement* mark = package.item(QStringLiteral("Versions"))
                                     .element->child(QStringLiteral("Bookmarks"))
                                     ->child(QStringLiteral("Bookmark"));
        QCOMPARE(mark->attribute(QStringLiteral("BinderUUID")), package.item(QStringLiteral("Linked note")).uuid);
    }

    // Objective: Sources items keep their kind: an image is a picture file with its extension.
    void sources_items()
    {
        const Package package(export_project(sample_project(), folder_->filePath(QStringLiteral("S"))).path);
        const PackageItem photo = package.item(QStringLiteral("Photo"));
        QCOMPARE(photo.type, QStringLiteral("Image"));
        QCOMPARE(photo.meta(QStringLiteral("FileExtension")), QStringLiteral("png"));
        QCOMPARE(package.data_file(photo, QStringLiteral("content.png")), encoded_picture(QSize(6, 4), "png"));
        QVERIFY(photo.element->child(QStringLiteral("MediaSettings")));
        QVERIFY(!package.has_item(QStringLiteral("Empty")));
    }

    // Objective: Atlas items make a Research folder of their categories, unless switched off.
    void research_folder_data()
    {
        QTest::addColumn<bool>("include");
        QTest::newRow("included") << true;
        QTest::newRow("switched off") << false;
    }
    void research_folder()
    {
        QFETCH(bool, include);
        Project project = sample_project();
        AtlasItem& hero =
            project.add_or_get_tag(QStringLiteral("hero"), QStringLiteral("Character"), QStringLiteral("Ada"));
        hero.nicknames = QStringLiteral("The Countess");
        hero.description = QStringLiteral("A mathematician.");
        scriv::ExportOptions options;
        options.include_atlas = include;
        const Package package(export_project(project, folder_->filePath(QStringLiteral("R")), options).path);
        QCOMPARE(package.top_titles().contains(QStringLiteral("Research")), include);
        if (!include)
            return;
        const PackageItem ada = package.item(QStringLiteral("Ada"));
        QCOMPARE(package.data_file(ada, QStringLiteral("synopsis.txt")),
                 QByteArray("Also known as: The Countess\nA mathematician."));
        QVERIFY(package.data_file(ada, QStringLiteral("content.rtf")).contains("A mathematician."));
        QCOMPARE(package.item(QStringLiteral("Research")).child_titles().size(), 1);
    }

    // Objective: every XML file of the package is well-formed, and the interface state selects
    // the first document with the folders expanded.
    void every_xml_file_parses()
    {
        Project project = sample_project();
        project.books.first()->name = QStringLiteral("Tom & \"Jerry\" <1>");
        const Package package(export_project(project, folder_->filePath(QStringLiteral("X")), children_mode()).path);
        const QStringList files = package.xml_files();
        QCOMPARE(files.size(), 3);  // the index, styles.xml and ui-common.xml
        for (const QString& path : files) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QXmlStreamReader reader(&file);
            while (!reader.atEnd())
                reader.readNext();
            QVERIFY2(!reader.hasError(), qPrintable(path + u' ' + reader.errorString()));
        }
        QVERIFY(package.has_item(QStringLiteral("Tom & \"Jerry\" <1>")));
        const XmlElement ui = read_xml_tree(package.file(QStringLiteral("Settings/ui-common.xml")));
        QCOMPARE(ui.name, QStringLiteral("UIStates"));
        QCOMPARE(ui.descendants_named(QStringLiteral("Selection")).first()->child(QStringLiteral("ItemID"))->text,
                 package.item(QStringLiteral("Versions")).uuid);
        QStringList expanded;
        for (const XmlElement* id : ui.child(QStringLiteral("Binder"))
                                        ->child(QStringLiteral("ExpandedItems"))
                                        ->children_named(QStringLiteral("ItemID")))
            expanded.append(id->text);
        QVERIFY(expanded.contains(package.item(QStringLiteral("Manuscript")).uuid));
        QVERIFY(expanded.contains(package.item(QStringLiteral("Versions")).uuid));  // it has a card
        QVERIFY(!expanded.contains(package.item(QStringLiteral("Plain")).uuid));
    }

    // Objective: the ZIP copy holds every folder and file under names that start with the
    // package's folder.
    void zip_copy()
    {
        scriv::ExportOptions options;
        options.zip_package = true;
        const Exported out = export_project(sample_project(), folder_->filePath(QStringLiteral("Zipped")), options);
        ZipReader zip(out.path + QStringLiteral(".zip"));
        QStringList names;
        for (const ZipEntryInfo& entry : zip.entries())
            names.append(QString::fromStdString(entry.name));
        for (const QString& name : names)
            QVERIFY2(name.startsWith(QStringLiteral("Zipped.scriv/")), qPrintable(name));
        for (const char* expected : {"Zipped.scriv/", "Zipped.scriv/Files/", "Zipped.scriv/Files/Data/",
                                     "Zipped.scriv/Zipped.scrivx", "Zipped.scriv/Files/version.txt"})
            QVERIFY2(names.contains(QLatin1String(expected)), expected);
        QCOMPARE(*zip.read("Zipped.scriv/Files/version.txt", 100, QStringLiteral("version")), QByteArray("23\n"));
    }

    // Objective: a package at the destination is replaced whole, and nothing of the work is left
    // beside it.
    void replaces_existing_package()
    {
        const QString dest = folder_->filePath(QStringLiteral("Old.scriv"));
        QVERIFY(QDir().mkpath(dest + QStringLiteral("/Files")));
        QFile stale(dest + QStringLiteral("/Files/stale.txt"));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        export_project(sample_project(), dest);
        QVERIFY(!QFileInfo::exists(dest + QStringLiteral("/Files/stale.txt")));
        QVERIFY(QFileInfo::exists(dest + QStringLiteral("/Old.scrivx")));
        QCOMPARE(entries_of(folder_->path()), QStringList{"Old.scriv"});
    }

    // Objective: when the package cannot be written, what was at the destination stays as it was
    // and no temporary folder is left.
    void failed_write_keeps_existing()
    {
        const QString dest = folder_->filePath(QStringLiteral("Kept.scriv"));
        QVERIFY(QDir().mkpath(dest));
        QFile kept(dest + QStringLiteral("/Kept.scrivx"));
        QVERIFY(kept.open(QIODevice::WriteOnly));
        kept.write("old index");
        kept.close();
        {
            const FileFault fault = fail_opens_under(folder_->path());
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, export_project(sample_project(), dest));
        }
        QCOMPARE(entries_of(folder_->path()), QStringList{"Kept.scriv"});
        QFile again(dest + QStringLiteral("/Kept.scrivx"));
        QVERIFY(again.open(QIODevice::ReadOnly));
        QCOMPARE(again.readAll(), QByteArray("old index"));
    }

private:
    std::unique_ptr<QTemporaryDir> folder_;  // one per test function
};

TORVEL_TEST_MAIN(tst_ScrivPackage)
#include "tst_scriv_package.moc"

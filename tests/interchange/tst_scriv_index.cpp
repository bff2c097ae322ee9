// The files that make an exported folder a Scrivener project: the index's label, status and
// keyword tables, the skeleton package laid over the export, and the interface state files.
#include "interchange/scriv_index.h"
#include "interchange/scriv_interface_state.h"
#include "interchange/scriv_package_writer.h"
#include "scriv_package_fixture.h"
#include "support/test_main.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace scriv_fixture;

namespace {

// Makes the parent folders first, because QFile creates a file but not its directory. An existing
// file is emptied by WriteOnly. On failure qFatal ends the whole run; a QVERIFY here would only
// return from this helper and let the calling test go on without its fixture.
void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write fixture");
    file.write(bytes);
}

// Each OLD- id marks a place the rewrite must replace: expanded items, selection, editor content
// and navigation history. Keep stands for content that must survive, and CurrentIndex starts at 2
// so that the reset to -1 shows.
const char* const SKELETON_UI_COMMON = R"(<?xml version="1.0" encoding="UTF-8"?>
<UIStates>
    <Binder Show="Yes">
        <ExpandedItems>
            <ItemID>OLD-1</ItemID>
        </ExpandedItems>
        <Selection>
            <ItemID>OLD-2</ItemID>
        </Selection>
    </Binder>
    <Keep>this</Keep>
    <Editors>
        <Editor1>
            <Content>
                <ItemID>OLD-3</ItemID>
            </Content>
            <NavigationHistory CurrentIndex="2">
                <ItemID>OLD-4</ItemID>
            </NavigationHistory>
        </Editor1>
    </Editors>
</UIStates>
)";

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot with the same name. The class has no fields, so every test builds its own input. The early
// tests call the text functions directly; the last runs a whole export.
class tst_ScrivIndex : public QObject {
    Q_OBJECT
private slots:
    // Objective: colours are written as Scrivener's three channels from 0 to 1.
    void colors_data()
    {
        // Column names and types must match the QFETCH calls in colors().
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QString>("channels");
        QTest::newRow("white") << "#ffffff"
                               << "1.000000 1.000000 1.000000";
        // Each digit of the short form is doubled: #f00 is read as ff, 00, 00.
        QTest::newRow("short form") << "#f00"
                                    << "1.000000 0.000000 0.000000";
        // Each channel is its byte divided by 255, to six decimals: c2 is 194, and 194 / 255 =
        // 0.760784.
        QTest::newRow("status idea") << "#c2dee4"
                                     << "0.760784 0.870588 0.894118";
    }
    void colors()
    {
        QFETCH(QString, hex);
        QFETCH(QString, channels);
        QCOMPARE(scriv::scrivener_color(hex), channels);
    }

    // Objective: the index lists the fifteen labels with their colours, the five statuses, and
    // keywords only when some were used.
    void label_status_and_keyword_tables()
    {
        scriv::IndexInput input;
        // A fixed UTC time keeps the Modified value the same on every machine, with the offset
        // +0000.
        input.now = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC);
        const XmlElement bare = read_xml_tree(scriv::render_scrivx(input).toUtf8());
        const QList<const XmlElement*> labels = bare.descendants_named(QStringLiteral("Label"));
        // Positions 0, 4 and 14 are checked as well as the count, so a label moved across one of
        // them fails even while the total stays 15.
        QCOMPARE(labels.size(), 15);
        QCOMPARE(labels.at(0)->text, QStringLiteral("No Label"));
        QCOMPARE(labels.at(4)->text, QStringLiteral("Final"));
        QCOMPARE(labels.at(4)->attribute(QStringLiteral("Color")), QStringLiteral("1.000000 1.000000 1.000000"));
        QCOMPARE(labels.at(14)->text, QStringLiteral("Theme 9"));
        QCOMPARE(labels.at(14)->attribute(QStringLiteral("Color")), scriv::scrivener_color(scriv::theme_color(9)));
        QCOMPARE(bare.descendants_named(QStringLiteral("Status")).size(), 5);
        // Without keywords the element must be absent, not present and empty.
        QVERIFY(!bare.child(QStringLiteral("Keywords")));
        QCOMPARE(bare.attribute(QStringLiteral("Modified")), QStringLiteral("2024-05-06 07:08:09 +0000"));

        // The same input is rendered again, so the keyword is the only difference. Its title has a
        // "<" to show that names are escaped.
        input.keywords = {{1, QStringLiteral("a<b")}};
        const QString text = scriv::render_scrivx(input);
        // Looks at the raw text, since parsing would turn &lt; back into "<" and hide a missing
        // escape.
        QVERIFY(text.contains(QStringLiteral("      <Title>a&lt;b</Title>")));
        QCOMPARE(read_xml_tree(text.toUtf8())
                     .child(QStringLiteral("Keywords"))
                     ->child(QStringLiteral("Keyword"))
                     ->attribute(QStringLiteral("ID")),
                 QStringLiteral("1"));
        QVERIFY(text.endsWith(QStringLiteral("</ScrivenerProject>\n")));
    }

    // Objective: a skeleton's interface file keeps its own content and gets the export's expanded
    // items, selection and an empty navigation history.
    void skeleton_ui_common()
    {
        // The list holds the items to expand, in order; the single id is the item to select.
        const scriv::InterfaceTargets targets{{QStringLiteral("A"), QStringLiteral("B")}, QStringLiteral("SEL")};
        const QString text = scriv::ui_common_xml(QString::fromUtf8(SKELETON_UI_COMMON), targets);
        const XmlElement ui = read_xml_tree(text.toUtf8());
        QStringList expanded;
        for (const XmlElement* id :
             ui.descendants_named(QStringLiteral("ExpandedItems")).first()->children_named(QStringLiteral("ItemID")))
            expanded.append(id->text);
        // Comparing the whole list proves that OLD-1 was replaced and that A and B were not just
        // added after it.
        QCOMPARE(expanded, (QStringList{"A", "B"}));
        QCOMPARE(ui.descendants_named(QStringLiteral("Selection")).first()->child(QStringLiteral("ItemID"))->text,
                 QStringLiteral("SEL"));
        // The first editor shows the selected item, so the same id is expected in both places.
        QCOMPARE(ui.descendants_named(QStringLiteral("Content")).first()->child(QStringLiteral("ItemID"))->text,
                 QStringLiteral("SEL"));
        const XmlElement* history = ui.descendants_named(QStringLiteral("NavigationHistory")).first();
        QCOMPARE(history->attribute(QStringLiteral("CurrentIndex")), QStringLiteral("-1"));
        QVERIFY(history->children.isEmpty());
        QCOMPARE(ui.child(QStringLiteral("Keep"))->text, QStringLiteral("this"));
        // Searching the raw text for the shared prefix also catches an old id left where no check
        // above looks.
        QVERIFY(!text.contains(QStringLiteral("OLD-")));
    }

    // Objective: Scrivener's ui.ini gets the expanded and selected items and loses a trailing
    // "[Layout]" section; a file that is not Scrivener's is left alone.
    void ui_ini_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        // The ids are joined with a comma and a space, the unrelated key stays, and everything
        // from [Layout] on goes.
        QTest::newRow("rewritten")
            << "[General]\nexpandedBinderItemsUuids=X\nfirstEditorSourceUuids=Y\nother=1\n[Layout]\ngeo=12\n"
            << "[General]\nexpandedBinderItemsUuids=A, B\nfirstEditorSourceUuids=SEL\nother=1\n";
        // A [Layout] followed by another section stays. An empty value is still filled in, and the
        // missing firstEditorSourceUuids key is not added.
        QTest::newRow("layout not last") << "[Layout]\ngeo=1\n[General]\nexpandedBinderItemsUuids=\n"
                                         << "[Layout]\ngeo=1\n[General]\nexpandedBinderItemsUuids=A, B\n";
    }
    void ui_ini()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        const scriv::InterfaceTargets targets{{QStringLiteral("A"), QStringLiteral("B")}, QStringLiteral("SEL")};
        QCOMPARE(scriv::ui_ini(before, targets), std::optional<QString>(after));
        // Neither binder key is present, so the result is nullopt and not the unchanged text.
        QCOMPARE(scriv::ui_ini(QStringLiteral("[General]\nx=1\n"), targets), std::nullopt);
    }

    // Objective: a skeleton package lends the export its index attributes, version, styles and
    // settings files, and its interface files are rewritten for the export.
    void skeleton_overlay()
    {
        QTemporaryDir folder;
        const QString skeleton_dir = folder.filePath(QStringLiteral("scriv_template"));
        write(skeleton_dir + QStringLiteral("/Blank.scrivx"),
              R"(<?xml version="1.0" encoding="UTF-8"?>
<ScrivenerProject Template="Yes" Version="2.0" Identifier="X" Creator="SCRMAC-3.3.6-17300" Device="Mac"><Binder/></ScrivenerProject>)");
        write(skeleton_dir + QStringLiteral("/Files/version.txt"), "24\n");
        write(skeleton_dir + QStringLiteral("/Files/styles.xml"),
              "<?xml version=\"1.0\"?>\n<Styles Version=\"2.0\"><Style/></Styles>\n");
        write(skeleton_dir + QStringLiteral("/Settings/ui-common.xml"), SKELETON_UI_COMMON);
        write(skeleton_dir + QStringLiteral("/Settings/ui.ini"), "[General]\nexpandedBinderItemsUuids=X\n");
        write(skeleton_dir + QStringLiteral("/Settings/compile.xml"), "<Compile/>\n");
        // The first candidate does not exist, so the search has to go on to the second.
        const std::optional<scriv::Skeleton> skeleton =
            scriv::find_skeleton({folder.filePath(QStringLiteral("missing")), skeleton_dir});
        // Must come before the next check, which reads through the optional.
        QVERIFY(skeleton);
        QCOMPARE(skeleton->attributes.creator, std::optional<QString>(QStringLiteral("SCRMAC-3.3.6-17300")));

        const Project project = sample_project();
        scriv::ScrivenerExporter exporter(project, {}, skeleton);
        // Package opens the path the export returns, because the exporter adds the .scriv ending
        // to a name without one.
        const Package package(exporter.export_package(folder.filePath(QStringLiteral("Out"))));
        QCOMPARE(package.root().attribute(QStringLiteral("Template")), QStringLiteral("Yes"));
        QCOMPARE(package.root().attribute(QStringLiteral("Creator")), QStringLiteral("SCRMAC-3.3.6-17300"));
        QCOMPARE(package.file(QStringLiteral("Files/version.txt")), QByteArray("24\n"));
        QVERIFY(package.file(QStringLiteral("Files/styles.xml")).contains("<Style/>"));
        QCOMPARE(package.file(QStringLiteral("Settings/compile.xml")), QByteArray("<Compile/>\n"));
        QVERIFY(!package.exists(QStringLiteral("Settings/recents.txt")));
        // "Versions" is the title of the first scene in the sample project, the document the
        // interface should select.
        const QString first_scene = package.item(QStringLiteral("Versions")).uuid;
        // Matches only the start of the value: the manuscript folder must come first, and other
        // expanded ids may follow.
        QVERIFY(
            package.file(QStringLiteral("Settings/ui.ini"))
                .contains(("expandedBinderItemsUuids=" + package.item(QStringLiteral("Manuscript")).uuid).toUtf8()));
        const XmlElement ui = read_xml_tree(package.file(QStringLiteral("Settings/ui-common.xml")));
        QCOMPARE(ui.child(QStringLiteral("Keep"))->text, QStringLiteral("this"));
        QCOMPARE(ui.descendants_named(QStringLiteral("Selection")).first()->child(QStringLiteral("ItemID"))->text,
                 first_scene);
    }
};

// The class has Q_OBJECT in a .cpp file, so the moc output has to be included here, after the
// class definition.
TORVEL_TEST_MAIN(tst_ScrivIndex)
#include "tst_scriv_index.moc"

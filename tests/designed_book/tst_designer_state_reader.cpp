// Objective: the pipeline reads a saved design without the designer: layouts resolve the names
// they refer to (the later of two items of one name wins), single pages and spread halves both
// count as pages, references to missing or mistyped items are skipped, and a malformed record
// reads as an empty design.
#include "designed_book/designer_state_reader.h"
#include "support/test_main.h"

#include <QtTest>

namespace {

// Builds a small design record in code, reads it through DesignerState::from_dict and asks the
// state for a layout's pages and frames. The record is laid out so that each rule has its own
// case: two items share the name "body", one reference names no item, and one frame reference
// names a text. A second test feeds in valid JSON of the wrong shape and expects empty lists, not
// an exception.
ordered_json page_item(const char* id, const char* name, const char* page_type)
{
    return {{"type", "PageItem"},
            {"id", id},
            {"pos", {0, 0}},
            {"zValue", 0},
            {"page_type", page_type},
            {"unit", "in"},
            {"logical_width", 6},
            {"logical_height", 9},
            {"name", name}};
}

ordered_json frame_item(const char* id, const char* name)
{
    // A single string in braces becomes a JSON array of one element, which is why the reader gives
    // insert_at back as a list.
    return {{"type", "FrameItem"}, {"id", id}, {"zValue", 0}, {"insert_at", {"Scene Start"}}, {"name", name}};
}

// Layout entries refer to items by name, not by id, so "item_id" holds "body" and not "p2" or
// "p3". The content refers to its layout by id, "L1".
ordered_json design()
{
    return {{"items",
             {page_item("p1", "cover", "Referenced"),
              page_item("p2", "body", "Main Content"),
              page_item("p3", "body", "Paratext"),
              frame_item("f1", "map"),
              {{"type", "TextItem"}, {"id", "t1"}, {"zValue", 0}, {"name", "caption"}}}},
            {"mode", "layout"},
            {"content_manager", {{"contents", {{{"id", "c1"}, {"name", "Interior"}, {"layout_id", "L1"}}}}}},
            {"layout_manager",
             {{"layouts",
               {{{"id", "L1"},
                 {"name", "Interior"},
                 {"items",
                  {{{"type", "page"}, {"item_id", "body"}},
                   {{"type", "spread"}, {"item_id", "cover"}},
                   {{"type", "page"}, {"item_id", "gone"}},
                   {{"type", "frame"}, {"item_id", "map"}},
                   {{"type", "frame"}, {"item_id", "caption"}}}}}}}}}};
}

}  // namespace

class tst_DesignerStateReader : public QObject {
    Q_OBJECT
private slots:
    void resolves_layout_references();
    void malformed_record_reads_empty_data();
    void malformed_record_reads_empty();
};

void tst_DesignerStateReader::resolves_layout_references()
{
    const DesignerState state = DesignerState::from_dict(design());
    QCOMPARE(state.mode(), QStringLiteral("layout"));
    QCOMPARE(state.contents().size(), 1);
    const LayoutRecord* layout = state.layout(QStringLiteral("L1"));
    QVERIFY(layout);
    // An unknown id gives null, so callers have to check the pointer before use.
    QVERIFY(!state.layout(QStringLiteral("L2")));

    // Of the three page and spread references "gone" is skipped, which leaves "body" and "cover"
    // in the layout's order.
    const QList<LayoutPage> pages = state.pages_of(*layout);
    QCOMPARE(pages.size(), 2);
    QCOMPARE(pages[0].item->id, QStringLiteral("p3"));  // the later "body" replaces the earlier
    QCOMPARE(pages[0].page.page_type, QStringLiteral("Paratext"));
    QCOMPARE(pages[1].page.name, QStringLiteral("cover"));
    QCOMPARE(pages[1].page.unit, QStringLiteral("in"));
    QCOMPARE(pages[1].page.logical_width, 6.0);

    const QList<LayoutFrame> frames = state.frames_of(*layout);
    QCOMPARE(frames.size(), 1);  // "caption" names a text, not a frame
    QCOMPARE(frames[0].frame.name, QStringLiteral("map"));
    QCOMPARE(frames[0].frame.insert_at, QStringList{QStringLiteral("Scene Start")});
    // An empty name must find nothing, so a reference without a name cannot pick up some item by
    // chance.
    QVERIFY(!state.item_named(QString()));
}

void tst_DesignerStateReader::malformed_record_reads_empty_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("not an object") << QByteArray("[1, 2]");
    // The record is an object here, but each of its three containers has the wrong type.
    QTest::newRow("lists of the wrong type")
        << QByteArray(R"({"items": {}, "content_manager": [], "layout_manager": 3})");
    // The containers are lists as they should be; it is the number, the string and the null inside
    // them that must be passed over.
    QTest::newRow("entries of the wrong type")
        << QByteArray(R"({"items": [1, "x"], "layout_manager": {"layouts": [null]}})");
}

void tst_DesignerStateReader::malformed_record_reads_empty()
{
    QFETCH(QByteArray, json);
    // Each row is well-formed JSON, so parse succeeds and the test reaches the reader itself.
    const DesignerState state = DesignerState::from_dict(ordered_json::parse(json.toStdString()));
    QVERIFY(state.items().isEmpty());
    QVERIFY(state.contents().isEmpty());
    QVERIFY(state.layouts().isEmpty());
    // With no mode to read, the state falls back to "designer"; the sample design above uses
    // "layout", so the two cannot be confused.
    QCOMPARE(state.mode(), QStringLiteral("designer"));
}

TORVEL_TEST_GUILESS_MAIN(tst_DesignerStateReader)
#include "tst_designer_state_reader.moc"

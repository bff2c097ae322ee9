// Objective: a frame clone takes the first free name after its own, so two frames never share a
// name; it keeps every frame setting; the label shows the name above the frame's corner and
// follows renames; and the frame's record is written and read back, colours of the label
// included, with the defaults for missing keys.
#include "designer/frame_item.h"
#include "designer/item_registry.h"
#include "support/test_main.h"

#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QtTest>

// Exercises frame items directly and by way of their saved records. Most tests build a frame, act
// on it through clone(), update_label() or a move, and then read back its fields and its label.
// The record tests go further: save() fills a record, to_dict() turns it into JSON, and
// from_dict() with build_item() makes a new frame from that JSON. Frames handed to a scene with
// addItem() belong to the scene, while clones and built items are held by unique_ptr.
class tst_FrameItem : public QObject {
    Q_OBJECT
private slots:
    void clone_takes_the_next_free_name_data();
    void clone_takes_the_next_free_name();
    void clone_keeps_the_settings();
    void label_shows_the_name();
    void label_font_comes_from_a_viewed_scene();
    void label_returns_to_its_place_after_a_move();
    void record_round_trip();
    void record_defaults();
};

// Qt Test runs this before the slot of the same name without _data, then runs that slot once for
// each row. The column names must match the QFETCH names there.
void tst_FrameItem::clone_takes_the_next_free_name_data()
{
    QTest::addColumn<QStringList>("names_in_scene");
    QTest::addColumn<QString>("clone_name");
    QTest::newRow("one frame") << QStringList{"frame1"} << "frame1 (2)";
    QTest::newRow("frame1 (2) taken") << QStringList{"frame1", "frame1 (2)"} << "frame1 (3)";
    // The count starts again from 2 and does not continue after the highest number in use, so 3
    // being taken still gives 2.
    QTest::newRow("a gap is filled") << QStringList{"frame1", "frame1 (3)"} << "frame1 (2)";
}

void tst_FrameItem::clone_takes_the_next_free_name()
{
    QFETCH(QStringList, names_in_scene);
    QFETCH(QString, clone_name);
    QGraphicsScene scene;
    QList<FrameItem*> frames;
    for (const QString& name : names_in_scene) {
        frames << new FrameItem(name);
        scene.addItem(frames.last());
    }
    // The first frame is already in the scene, which is where the names in use are found. The
    // scene is declared earlier, so it outlives the copy.
    std::unique_ptr<BaseItem> copy = frames.first()->clone();
    QCOMPARE(copy->item_name(), clone_name);
    // The label holds its own text, so a new name has to reach it as well as item_name().
    QCOMPARE(static_cast<FrameItem*>(copy.get())->label_text(), clone_name);
}

void tst_FrameItem::clone_keeps_the_settings()
{
    FrameItem frame(QStringLiteral("Running head"));
    frame.setRect(0, 0, 300, 40);
    frame.setPos(20, 30);
    // These values differ from the defaults checked in record_defaults(), so a setting that
    // clone() left behind would show up below.
    frame.width_percent = 60;
    frame.alignment = QStringLiteral("Alternate");
    frame.persistent = false;
    frame.insert_at = QStringList{"Chapter Start", "Scene Body"};
    frame.order_num = 3;
    frame.ignore_blanks = true;
    frame.set_outline_color(Qt::red);
    std::unique_ptr<BaseItem> cloned = frame.clone();
    // The cast gives null if the clone is not a FrameItem, and QVERIFY then ends the test before
    // the pointer is used.
    auto* copy = dynamic_cast<FrameItem*>(cloned.get());
    QVERIFY(copy);
    QCOMPARE(copy->name, frame.name);  // outside a scene no name is taken
    // The id is the one value here that must not be carried over, since it tells the two frames
    // apart.
    QVERIFY(copy->id != frame.id);
    QCOMPARE(copy->rect(), frame.rect());
    QCOMPARE(copy->pos(), frame.pos());
    QCOMPARE(copy->width_percent, 60.0);
    QCOMPARE(copy->alignment, QStringLiteral("Alternate"));
    QVERIFY(!copy->persistent);
    QCOMPARE(copy->insert_at, frame.insert_at);
    QCOMPARE(copy->order_num, 3);
    QVERIFY(copy->ignore_blanks);
    QCOMPARE(copy->outline_color, QColor(Qt::red));
    QCOMPARE(copy->mode, QStringLiteral("layout"));
    // A graphics item has a single parent, so the copy needs a label of its own and cannot share
    // the original's.
    QVERIFY(copy->label() != frame.label());
}

void tst_FrameItem::label_shows_the_name()
{
    FrameItem frame;
    QCOMPARE(frame.label_text(), QStringLiteral("frame1"));
    // The position is in the frame's own coordinates, where y grows downwards: -27 lies above the
    // frame's origin.
    QCOMPARE(frame.label()->pos(), QPointF(8, -27));
    QCOMPARE(frame.label()->parentItem(), &frame);
    const double short_width = frame.label()->boundingRect().width();
    // Setting the name does not by itself count as a rename here; update_label() carries it to the
    // text and to the label's measured width.
    frame.name = QStringLiteral("A much longer frame name");
    frame.update_label();
    QCOMPARE(frame.label_text(), frame.name);
    QVERIFY(frame.label()->boundingRect().width() > short_width);
    // The dashed border outside the frame is within what the frame says it paints.
    QVERIFY(frame.boundingRect().contains(frame.rect().adjusted(-8, -8, 8, 8)));
    // A negative z value puts the frame behind sibling items left at the default of 0.
    QCOMPARE(frame.zValue(), -10.0);
}

void tst_FrameItem::label_font_comes_from_a_viewed_scene()
{
    QGraphicsScene scene;
    QFont label_font(QStringLiteral("DejaVu Sans"));
    label_font.setPointSize(30);
    scene.setFont(label_font);
    const auto label_font_of = [](const FrameItem& frame) {
        // The cast is unchecked, so it relies on the text being the label's first child.
        return static_cast<QGraphicsSimpleTextItem*>(frame.label()->childItems().first())->font();
    };
    // This frame joins the scene before any view exists, so its label keeps the application's
    // default font.
    auto* unseen = new FrameItem;
    scene.addItem(unseen);
    QCOMPARE(label_font_of(*unseen), QFont());
    QGraphicsView view(&scene);
    auto* seen = new FrameItem(QStringLiteral("frame2"));
    scene.addItem(seen);
    QCOMPARE(label_font_of(*seen).family(), label_font.family());
    // Only the family follows the scene's font; the size is 12 although the scene asks for 30.
    QCOMPARE(label_font_of(*seen).pointSize(), 12);
    // A frame added before the view takes up the scene's font when its label is next updated.
    unseen->update_label();
    QCOMPARE(label_font_of(*unseen), label_font_of(*seen));
}

void tst_FrameItem::label_returns_to_its_place_after_a_move()
{
    QGraphicsScene scene;
    auto* frame = new FrameItem;
    scene.addItem(frame);
    // The label is displaced first, otherwise the check after the move would pass even if nothing
    // had put it back.
    frame->label()->setPos(0, 0);
    frame->setPos(50, 60);
    QCOMPARE(frame->label()->pos(), QPointF(8, -27));
    frame->label()->hide();
    QImage image(200, 200, QImage::Format_ARGB32);
    QPainter painter(&image);
    // Nothing reads the image. Rendering is only there to make the frame paint, which must bring
    // its hidden label back.
    scene.render(&painter);
    painter.end();
    QVERIFY(frame->label()->isVisible());
}

void tst_FrameItem::record_round_trip()
{
    FrameItem frame(QStringLiteral("Body"));
    frame.setRect(10, 20, 300, 400);
    frame.insert_at = QStringList{"Book Start", "Scene End"};
    frame.alignment = QStringLiteral("Loop");
    frame.order_num = 2;
    DesignerItemRecord saved;
    frame.save(saved);
    const ordered_json d = saved.to_dict();
    QCOMPARE(d["type"], ordered_json("FrameItem"));
    QCOMPARE(d["label_text"], ordered_json("Body"));
    QCOMPARE(d["label_color"], ordered_json("#ffc8c8c8"));
    QCOMPARE(d["label_bg_color"], ordered_json("#ff414141"));
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    QCOMPARE(d["insert_at"], (ordered_json{"Book Start", "Scene End"}));
    QCOMPARE(d["rect"], (ordered_json{{"x", 10.0}, {"y", 20.0}, {"w", 300.0}, {"h", 400.0}}));
    // Ordered JSON keeps keys in the order they were written, so stepping back from the end
    // reaches the last one.
    QCOMPARE((--d.end()).key(), "name");

    ordered_json recoloured = d;
    // The two edits should fare differently: the colour is kept, while the text gives way to the
    // name.
    recoloured["label_color"] = "#ff102030";
    recoloured["label_text"] = "stale text";
    std::unique_ptr<BaseItem> built = build_item(DesignerItemRecord::from_dict(recoloured));
    auto* loaded = dynamic_cast<FrameItem*>(built.get());
    QVERIFY(loaded);
    QCOMPARE(loaded->name, QStringLiteral("Body"));
    QCOMPARE(loaded->label_text(), QStringLiteral("Body"));  // the label shows the name
    QCOMPARE(loaded->rect(), frame.rect());
    QCOMPARE(loaded->insert_at, frame.insert_at);
    QCOMPARE(loaded->alignment, QStringLiteral("Loop"));
    DesignerItemRecord again;
    loaded->save(again);
    ordered_json expected = recoloured;
    expected["label_text"] = "Body";
    QCOMPARE(again.to_dict(), expected);
}

void tst_FrameItem::record_defaults()
{
    // The colour is present but unreadable, and must end up the same as a missing one.
    const ordered_json d{{"type", "FrameItem"}, {"id", "f"}, {"zValue", -10}, {"label_color", "not a colour"}};
    std::unique_ptr<BaseItem> built = build_item(DesignerItemRecord::from_dict(d));
    auto* frame = dynamic_cast<FrameItem*>(built.get());
    QVERIFY(frame);
    QCOMPARE(frame->name, QStringLiteral("frame1"));
    QCOMPARE(frame->width_percent, 100.0);
    QCOMPARE(frame->alignment, QStringLiteral("Left"));
    QVERIFY(frame->persistent);
    QVERIFY(frame->insert_at.isEmpty());
    QCOMPARE(frame->order_num, 1);
    QVERIFY(!frame->ignore_blanks);
    DesignerItemRecord saved;
    frame->save(saved);
    QCOMPARE(saved.to_dict()["label_color"], ordered_json("#ffc8c8c8"));
}

TORVEL_TEST_MAIN(tst_FrameItem)
#include "tst_frame_item.moc"

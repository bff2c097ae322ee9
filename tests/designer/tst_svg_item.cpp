// Objective: clipart is restyled by rewriting its SVG (attributes and style declarations alike,
// dashes kept through a recolour), sized from its viewBox, flipped inside it, hit only where it
// is drawn, reverted when a rewrite breaks the drawing, and saved so that a picture keeping its
// own colours is still visible after reopening and a copy needs no file; every shipped clipart
// drawing renders.
#include "design_fixtures.h"
#include "designer/item_registry.h"
#include "designer/svg_item.h"
#include "support/test_main.h"

#include <QDir>
#include <QDirIterator>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Tests clipart at two levels: as SVG text, through rewrite_svg_style, svg_default_size and
// flipped_svg, and as SvgItem objects that are styled, painted, saved and cloned. Apart from the
// shipped clipart, an item test writes a small drawing to a temporary folder, builds the item from
// that path and examines its SVG, its pixels or its hit shape. The folder is declared before the
// item and so outlives it, which matters when a drawing is read from the file again. The drawing
// below fills only the left half of its box, so a flip or a wrong hit area shows at once.
const QByteArray LEFT_SQUARE = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">\n"
                               "<rect x=\"0\" y=\"0\" width=\"50\" height=\"100\" fill=\"#ff0000\"/></svg>";

// With a width and height but no viewBox, this drawing exercises the fallbacks: the size becomes
// 80 by 80 whatever the 30 says, and flips are not written.
const QByteArray NO_VIEW_BOX = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"30\" height=\"30\">\n"
                               "<circle cx=\"15\" cy=\"15\" r=\"10\" fill=\"#0000ff\"/></svg>";

QString written_file(const QTemporaryDir& folder, const QString& name, const QByteArray& svg)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    // A short write is fatal too, since a truncated fixture would make the later checks
    // meaningless. The file is closed, and so flushed, when it goes out of scope at the return.
    if (!file.open(QIODevice::WriteOnly) || file.write(svg) != svg.size())
        qFatal("cannot write the fixture");
    return path;
}

// The item as painted on a transparent image of its default size.
QImage painted(SvgItem& item)
{
    QImage image(item.default_size.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // A graphics scene sets the item's opacity on the painter before calling paint. There is no
    // scene here, so it is done by hand; otherwise a transparent item would look solid.
    painter.setOpacity(item.opacity());
    item.paint(&painter, nullptr, nullptr);
    return image;
}

}  // namespace

// The slots put no item into a scene: they call the setters directly and read the effect from the
// item, its SVG text, its record or the painted image.
class tst_SvgItem : public QObject {
    Q_OBJECT

private slots:
    void rewrite_data();
    void rewrite();
    void default_size_data();
    void default_size();
    void dashes_survive_a_recolour();
    void outline_width_zero_removes_the_stroke();
    void no_view_box_gives_80_and_no_flip();
    void flip_mirrors_inside_the_view_box();
    void hit_only_where_drawn();
    void broken_rewrite_reverted();
    void fill_alpha_becomes_opacity();
    void own_colours_visible_after_reopening();
    void filled_picture_reopens_with_its_fill();
    void copy_needs_no_file();
    void shipped_clipart_renders();
};

// An empty fill or dashes cell leaves that setting out of the change, and the word none asks for
// the dashes to be removed. Every part in expected must occur in the output and no part in absent
// may.
void tst_SvgItem::rewrite_data()
{
    QTest::addColumn<QByteArray>("svg");
    QTest::addColumn<QString>("fill");
    QTest::addColumn<QString>("dashes");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("absent");
    // The group and the path inside it both receive the fill, while the text element is left
    // alone.
    QTest::newRow("fill on every drawing element")
        << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"><g><path d=\"M0 0L1 1\"/></g><text>t</text></svg>")
        << "#112233" << QString() << QStringList{"<g fill=\"#112233\">", "<path d=\"M0 0L1 1\" fill=\"#112233\"/>"}
        << QStringList{"<text fill"};
    // The property is found despite its capitals and the space before the colon, and is written
    // back in lower case. The dash declaration next to it survives, because this change sets no
    // dashes.
    QTest::newRow("style declarations rewritten in place")
        << QByteArray("<svg><rect style=\"FILL : red;stroke-dasharray:1,1\"/></svg>") << "#00ff00" << QString()
        << QStringList{"style=\"fill:#00ff00; stroke-dasharray:1,1\""} << QStringList{"red"};
    // The dashes were the only declaration, so the whole style attribute has to go and not stay
    // behind empty.
    QTest::newRow("dashes in a style removed")
        << QByteArray("<svg><rect style=\"stroke-dasharray:1,1\"/></svg>") << QString() << "none"
        << QStringList{"<svg><rect/></svg>"} << QStringList{"style", "dash"};
    QTest::newRow("empty style removed") << QByteArray("<svg><circle r=\"2\" style=\"  \"/></svg>") << "#000000"
                                         << QString() << QStringList{"<circle r=\"2\" fill=\"#000000\"/>"}
                                         << QStringList{"style"};
    // The list 8,4 times the scale of 2 gives 16.00,8.00, written with two decimals. The offset of
    // 3 is written as given, without the scale.
    QTest::newRow("dash list scaled") << QByteArray("<svg><line stroke-dasharray=\"1\"/></svg>") << QString() << "8,4"
                                      << QStringList{"stroke-dasharray=\"16.00,8.00\"", "stroke-dashoffset=\"3\""}
                                      << QStringList{};
    // The polygon must be recognised behind its prefix, and both prefixes must come back as they
    // were and not be renamed when the XML is written out.
    QTest::newRow("namespace prefixes kept")
        << QByteArray("<s:svg xmlns:s=\"http://www.w3.org/2000/svg\" xmlns:x=\"http://www.w3.org/1999/xlink\">"
                      "<s:polygon x:title=\"a\"/></s:svg>")
        << "#abcdef" << QString()
        << QStringList{"<s:polygon x:title=\"a\" fill=\"#abcdef\"/>", "xmlns:x=\"http://www.w3.org/1999/xlink\""}
        << QStringList{};
    QTest::newRow("declaration put in front")
        << QByteArray("<svg/>") << "#000000" << QString() << QStringList{"<?xml version='1.0' encoding='utf-8'?>\n"}
        << QStringList{};
}

void tst_SvgItem::rewrite()
{
    QFETCH(QByteArray, svg);
    QFETCH(QString, fill);
    QFETCH(QString, dashes);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, absent);
    SvgStyleChange change;
    if (!fill.isEmpty())
        change.fill = fill;
    if (!dashes.isEmpty()) {
        // The optional has three states: unset leaves the dashes alone, an empty string removes
        // them, and a list replaces them.
        change.dash_array = dashes == QLatin1String("none") ? QString() : dashes;
        change.dash_scale = 2.0;
        change.dash_offset = change.dash_array->isEmpty() ? 0.0 : 3.0;
    }
    const QString result = QString::fromUtf8(rewrite_svg_style(svg, change));
    for (const QString& part : expected)
        QVERIFY2(result.contains(part), qPrintable(result));
    for (const QString& part : absent)
        QVERIFY2(!result.contains(part), qPrintable(result));
}

void tst_SvgItem::default_size_data()
{
    QTest::addColumn<QByteArray>("svg");
    QTest::addColumn<QSizeF>("expected");
    // The scale is the smaller of 80 / width and 80 / height, held between 0.1 and 2. Here 80 /
    // 100 = 0.8 gives 80 by 40; a 10 by 10 box would ask for 8 and gets 2; a 2000 wide one would
    // ask for 0.04 and gets 0.1.
    QTest::newRow("fitted into 80") << QByteArray("<svg viewBox=\"0 0 100 50\"/>") << QSizeF(80, 40);
    QTest::newRow("scale at most 2") << QByteArray("<svg viewBox=\"0,0,10,10\"/>") << QSizeF(20, 20);
    QTest::newRow("scale at least 0.1") << QByteArray("<svg viewBox=\"0 0 2000 1000\"/>") << QSizeF(200, 100);
    QTest::newRow("unreadable numbers") << QByteArray("<svg viewBox=\"a b c d\"/>") << QSizeF(80, 80);
    // A box without width allows no scale to be worked out, so it is treated like a missing one.
    QTest::newRow("empty box") << QByteArray("<svg viewBox=\"0 0 0 10\"/>") << QSizeF(80, 80);
    QTest::newRow("no view box") << NO_VIEW_BOX << QSizeF(80, 80);
    QTest::newRow("not XML") << QByteArray("<svg") << QSizeF(80, 80);
}

void tst_SvgItem::default_size()
{
    QFETCH(QByteArray, svg);
    QFETCH(QSizeF, expected);
    QCOMPARE(svg_default_size(svg), expected);
}

void tst_SvgItem::dashes_survive_a_recolour()
{
    QTemporaryDir folder;
    SvgItem item(written_file(folder, "a.svg", LEFT_SQUARE));
    item.set_outline_width(15);
    item.set_outline_style(Qt::DashLine);
    // The colour is set last on purpose: it rewrites the SVG once more, and that rewrite must
    // carry the dashes chosen before it. The outline width of 15 appears in the SVG as a
    // stroke-width of 1.
    item.set_outline_color(QColor(Qt::red));
    const QString svg = QString::fromUtf8(item.current_svg());
    QVERIFY2(svg.contains("stroke=\"#ff0000\""), qPrintable(svg));
    QVERIFY2(svg.contains("stroke-width=\"1\""), qPrintable(svg));
    QVERIFY2(svg.contains("stroke-dasharray=\"8.00,4.00\""), qPrintable(svg));

    item.set_dash_scale(10);  // clamped to 5
    QCOMPARE(item.dash_scale, 5.0);
    // The scale is applied to the base pattern 8,4 and not to the text written before: 8 * 5 = 40
    // and 4 * 5 = 20.
    QVERIFY(QString::fromUtf8(item.current_svg()).contains("stroke-dasharray=\"40.00,20.00\""));
    item.set_outline_style(Qt::SolidLine);
    QVERIFY(!QString::fromUtf8(item.current_svg()).contains("stroke-dasharray"));
}

void tst_SvgItem::outline_width_zero_removes_the_stroke()
{
    QTemporaryDir folder;
    SvgItem item(written_file(folder, "a.svg", LEFT_SQUARE));
    // Setting a visible width first gives the zero something to remove.
    item.set_outline_width(30);
    item.set_outline_width(0);
    const QString svg = QString::fromUtf8(item.current_svg());
    QVERIFY2(svg.contains("stroke=\"none\""), qPrintable(svg));
    QVERIFY(!svg.contains("stroke-width"));
    item.set_outline_color(QColor(Qt::green));  // stored only while there is no stroke
    QCOMPARE(QString::fromUtf8(item.current_svg()), svg);
    QCOMPARE(item.outline_color, QColor(Qt::green));
}

void tst_SvgItem::no_view_box_gives_80_and_no_flip()
{
    QTemporaryDir folder;
    // Both flips are requested, but a mirror needs the box's edges to know its axis, so without a
    // viewBox no transform is written and the drawing still renders.
    SvgItem item(written_file(folder, "round.svg", NO_VIEW_BOX), DEFAULT_GLYPH_FILL, true, true);
    QVERIFY(item.renders());
    QCOMPARE(item.default_size, QSizeF(80, 80));
    QVERIFY(!QString::fromUtf8(item.current_svg()).contains("transform"));
}

void tst_SvgItem::flip_mirrors_inside_the_view_box()
{
    QTemporaryDir folder;
    const QString path = written_file(folder, "a.svg", LEFT_SQUARE);
    SvgItem plain(path);
    SvgItem flipped(path, DEFAULT_GLYPH_FILL, true, false);
    // Mirroring in a box from 0 to 100 turns x into 100 - x, so the square moves from 0..50 to
    // 50..100. Painted at 80 pixels, the halves meet at 40, and the samples at 10 and 70 lie on
    // either side.
    QVERIFY(QString::fromUtf8(flipped.current_svg()).contains("transform=\"translate(100,0) scale(-1,1)\""));
    const QImage left = painted(plain);
    const QImage right = painted(flipped);
    QVERIFY(qAlpha(left.pixel(10, 40)) > 0);
    QCOMPARE(qAlpha(left.pixel(70, 40)), 0);
    QCOMPARE(qAlpha(right.pixel(10, 40)), 0);
    QVERIFY(qAlpha(right.pixel(70, 40)) > 0);

    // A box that does not start at 0 shows the full sum: 2 * 10 + 100 = 120 across and 2 * 20 + 50
    // = 90 down, so x = 10 lands on 110. The existing rotate stays last in the list, which in SVG
    // means it is applied first and the mirror acts on the rotated drawing.
    const QByteArray both = flipped_svg("<svg viewBox=\"10 20 100 50\" transform=\"rotate(5)\"/>", true, true);
    QVERIFY2(both.contains("transform=\"translate(120,0) scale(-1,1) translate(0,90) scale(1,-1) rotate(5)\""),
             both.constData());
}

void tst_SvgItem::hit_only_where_drawn()
{
    QTemporaryDir folder;
    SvgItem item(written_file(folder, "a.svg", LEFT_SQUARE));
    QCOMPARE(item.default_size, QSizeF(80, 80));
    // The scale is 80 / 100 = 0.8, so the drawn half ends at x = 40. The point at 60 lies inside
    // the bounding rectangle but on nothing drawn, and must miss.
    QVERIFY(item.contains(QPointF(20, 41)));
    QVERIFY(!item.contains(QPointF(60, 41)));
    QCOMPARE(item.boundingRect(), QRectF(-3.2, -3.2, 86.4, 86.4));

    // The transform is taken into the default size, and the hit shape has to follow: the drawn
    // edge moves from 40 to 20, so 10 hits and 30, a hit before the change, now misses.
    item.apply_transform(QTransform::fromScale(0.5, 1.0));
    QCOMPARE(item.default_size, QSizeF(40, 80));
    QVERIFY(item.contains(QPointF(10, 41)));
    QVERIFY(!item.contains(QPointF(30, 41)));
}

void tst_SvgItem::broken_rewrite_reverted()
{
    QTemporaryDir folder;
    SvgItem item(written_file(folder, "a.svg", LEFT_SQUARE));
    // Changing the outline first makes the current SVG differ from the initial one; otherwise the
    // comparison after the revert would prove nothing.
    item.set_outline_width(15);
    QVERIFY(item.current_svg() != item.initial_svg());
    // The expected warning must be announced before the call that logs it, and Qt Test fails the
    // slot if it never comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("the first drawing is back"));
    item.show_rewritten_svg("<svg xmlns=\"http://www.w3.org/2000/svg\"><rect");
    // The way back leads to the initial drawing and not to the last good one, so the outline set
    // above is lost as well.
    QCOMPARE(item.current_svg(), item.initial_svg());
    QVERIFY(item.renders());
    QVERIFY(!item.shape().isEmpty());
}

void tst_SvgItem::fill_alpha_becomes_opacity()
{
    QTemporaryDir folder;
    // A fill that cannot be read as a colour is replaced by the default one, in the item's field
    // and in the SVG alike.
    SvgItem item(written_file(folder, "a.svg", LEFT_SQUARE), QStringLiteral("not a colour"));
    QCOMPARE(item.fill_color, QColor(DEFAULT_GLYPH_FILL));
    QVERIFY(item.current_svg().contains("fill=\"#339b3e\""));
    // The alpha of 51 / 255 = 0.2 goes to the item's opacity, while the SVG receives the plain
    // six-digit colour, so the transparency is not applied twice.
    item.set_fill_color(QColor(0, 0, 255, 51));
    QVERIFY(std::abs(item.opacity() - 0.2) < 1e-6);
    QVERIFY(item.current_svg().contains("fill=\"#0000ff\""));
}

// Made without a fill, the picture keeps its own red; reopened, it is neither refilled with the
// recorded transparent fill nor made invisible by its alpha.
void tst_SvgItem::own_colours_visible_after_reopening()
{
    QTemporaryDir folder;
    SvgItem item(written_file(folder, "a.svg", LEFT_SQUARE), std::nullopt);
    QVERIFY(item.own_colors());
    // Having no fill is held as a colour with alpha 0. Treated as an ordinary fill on reopening,
    // that alpha would become an opacity of 0 and hide the picture.
    QCOMPARE(item.fill_color.alpha(), 0);
    const DesignerItemRecord record = record_round_trip(item);
    std::unique_ptr<BaseItem> reopened = build_item(record);
    auto* svg = dynamic_cast<SvgItem*>(reopened.get());
    QVERIFY(svg);
    QCOMPARE(svg->opacity(), 1.0);
    QVERIFY(svg->own_colors());
    // The sample lies in the drawn half, so pure red there shows both the original colour and full
    // opacity.
    QCOMPARE(QColor::fromRgba(painted(*svg).pixel(10, 40)), QColor(Qt::red));
}

void tst_SvgItem::filled_picture_reopens_with_its_fill()
{
    QTemporaryDir folder;
    SvgItem item(written_file(folder, "a.svg", LEFT_SQUARE));
    item.set_fill_color(QColor(0, 0, 255, 128));
    item.setPos(5, 6);
    DesignerItemRecord record = record_round_trip(item);
    // Qt writes a colour with alpha as #AARRGGBB, so the leading 80 is the alpha of 128 in
    // hexadecimal and the blue stands at the end.
    QCOMPARE(json_string(record.to_dict(), "fill_color"), QStringLiteral("#800000ff"));
    std::unique_ptr<BaseItem> reopened = build_item(record);
    auto* svg = dynamic_cast<SvgItem*>(reopened.get());
    QVERIFY(svg);
    QCOMPARE(svg->pos(), QPointF(5, 6));
    QVERIFY(std::abs(svg->opacity() - 128 / 255.0) < 0.01);
    QCOMPARE(qBlue(painted(*svg).pixel(10, 40)) > 0, true);

    // A stored text that does not render falls back to the file; without the file, nothing loads.
    record.extra["current_svg_bytes"] = "<svg";
    std::unique_ptr<BaseItem> from_file = build_item(record);
    QVERIFY(dynamic_cast<SvgItem*>(from_file.get())->renders());
    // With the text damaged and the file gone, build_item still returns an SvgItem; it logs a
    // warning and does not render.
    QVERIFY(QFile::remove(item.svg_file));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("SVG file missing"));
    std::unique_ptr<BaseItem> lost = build_item(record);
    QVERIFY(!dynamic_cast<SvgItem*>(lost.get())->renders());
}

void tst_SvgItem::copy_needs_no_file()
{
    QTemporaryDir folder;
    const QString path = written_file(folder, "a.svg", LEFT_SQUARE);
    SvgItem item(path, QStringLiteral("#123456"), true, false);
    item.set_outline_width(15);
    item.setPos(7, 8);
    // The file is removed before cloning, so the copy can take its drawing only from what the item
    // itself holds.
    QVERIFY(QFile::remove(path));
    const std::unique_ptr<BaseItem> copy = item.clone();
    auto* svg = dynamic_cast<SvgItem*>(copy.get());
    QVERIFY(svg);
    QVERIFY(svg->id != item.id);
    QVERIFY(svg->renders());
    // The flip is already part of the copied text while flip_h is set as well. A clone that
    // applied it again would differ here and in the painted image.
    QCOMPARE(svg->current_svg(), item.current_svg());
    QCOMPARE(svg->pos(), QPointF(7, 8));
    QCOMPARE(svg->outline_width, 15.0);
    QVERIFY(svg->flip_h);
    QCOMPARE(painted(*svg), painted(item));
}

void tst_SvgItem::shipped_clipart_renders()
{
    // The clipart is looked up under the folder named by the environment variable. When that is
    // unset, the path leads nowhere useful, no file is found and the count check below fails.
    const QString root = qEnvironmentVariable("TORVEL_SOURCE_DIR") + QStringLiteral("/resources/designer/clipart");
    QDirIterator files(root, {QStringLiteral("*.svg")}, QDir::Files, QDirIterator::Subdirectories);
    QSet<QString> categories;
    int count = 0;
    while (files.hasNext()) {
        const QString path = files.next();
        SvgItem item(path);
        QVERIFY2(item.renders(), qPrintable(path));
        // Shipped drawings need a viewBox because the default size and the flips are worked out
        // from it.
        QVERIFY2(svg_view_box(item.current_svg()), qPrintable(path));
        QVERIFY2(!item.shape().isEmpty(), qPrintable(path));
        // The category is the name of the folder that directly holds the file, so a drawing in a
        // deeper subfolder counts under that subfolder's name.
        categories.insert(QFileInfo(path).dir().dirName());
        ++count;
    }
    // An empty or wrong folder would run the loop no times and pass without checking anything; the
    // minimum count prevents that.
    QVERIFY2(count >= 30, qPrintable(QString::number(count)));
    for (const char* category : {"frames", "ornaments", "flourishes", "arrows", "map_symbols"})
        QVERIFY2(categories.contains(QLatin1String(category)), category);
}

// As the class is declared in a .cpp, the moc output has to be included below it, or its
// meta-object would be undefined at link time.
TORVEL_TEST_MAIN(tst_SvgItem)
#include "tst_svg_item.moc"

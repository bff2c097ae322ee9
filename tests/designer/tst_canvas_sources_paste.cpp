// Objective: pasting what the Sources tab copied puts images and notes on the canvas as one undo
// step named after their number, in a grid of ceil(sqrt(n)) columns centred on the clicked point,
// registered in the current content and selected; undo takes them all away again.
#include "designer_window_fixture.h"

#include "designer/dynamic_text_item.h"
#include "support/staged_program.h"
#include "support/test_main.h"

#include <QBuffer>
#include <QImage>
#include <QtTest>

namespace {

SourcesClipboardEntry image_entry(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return SourcesClipboardEntry{
        QStringLiteral("image"), QStringLiteral("picture"), QString::fromLatin1(png.toBase64()), {}};
}

SourcesClipboardEntry note_entry(const QString& html)
{
    return SourcesClipboardEntry{QStringLiteral("note"), QStringLiteral("note"), {}, html};
}

}  // namespace

class tst_CanvasSourcesPaste : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { use_staged_program_folder(); }
    void five_entries_paste_as_one_step_in_a_grid();
};

void tst_CanvasSourcesPaste::five_entries_paste_as_one_step_in_a_grid()
{
    DesignerWindowFixture f;
    f.host.sources = {image_entry(100, 80), image_entry(600, 300), note_entry(QStringLiteral("<p>One</p>")),
                      image_entry(90, 90), note_entry(QStringLiteral("<p>Two</p><br><p>lines</p>"))};
    const QPointF centre(1200, 900);
    f.canvas().paste_from_sources(centre);

    QCOMPARE(f.undo_stack.count(), 1);
    QCOMPARE(f.undo_stack.text(0), QStringLiteral("Paste from Sources (5)"));
    const QList<QGraphicsItem*> pasted = f.scene().selectedItems();
    QCOMPARE(pasted.size(), 5);

    // Each item stands at the top-left of its cell; a column is as wide as its widest item, a row
    // as high as its tallest, with gaps of 30, and the block of cells is centred on the point.
    QMap<int, double> column_widths;
    QMap<int, double> row_heights;
    for (QGraphicsItem* item : pasted) {
        const QRectF bounds = item->sceneBoundingRect();
        double& width = column_widths[qRound(bounds.left())];
        width = std::max(width, bounds.width());
        double& height = row_heights[qRound(bounds.top())];
        height = std::max(height, bounds.height());
        QVERIFY(f.window->content_manager->managed_items.contains(dynamic_cast<BaseItem*>(item)->id));
    }
    QCOMPARE(column_widths.size(), 3);
    QCOMPARE(row_heights.size(), 2);
    double block_width = 30.0 * 2;
    for (double width : std::as_const(column_widths))
        block_width += width;
    double block_height = 30.0;
    for (double height : std::as_const(row_heights))
        block_height += height;
    QVERIFY(std::abs(column_widths.firstKey() - (centre.x() - block_width / 2)) <= 1);
    QVERIFY(std::abs(row_heights.firstKey() - (centre.y() - block_height / 2)) <= 1);

    f.undo_stack.undo();
    for (QGraphicsItem* item : pasted)
        QVERIFY(item->scene() != &f.scene());
}

TORVEL_TEST_MAIN(tst_CanvasSourcesPaste)
#include "tst_canvas_sources_paste.moc"

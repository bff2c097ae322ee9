// Objective: Sources entries pasted into the design become image items (wide pictures shown 150
// wide) and square note texts sized by the note's length and breaks; entries that are not strict
// Base64 PNG, or of other types, are skipped; the items are laid out as a grid centred on the
// point; a pasted note grows to fit its text and, past the largest square, takes a smaller font.
#include "designer/dynamic_text_item.h"
#include "designer/image_item.h"
#include "designer/sources_paste.h"
#include "model/source_items.h"
#include "support/test_main.h"

#include <QBuffer>
#include <QTextDocument>
#include <QtTest>

// Follows a clipboard paste from entry to placed item: the helpers make picture and note entries,
// build_sources_paste_items turns them into items, and the slots inspect their sizes, types and
// positions. A note takes its first side from estimate_note_side and its final one from
// fit_pasted_note, and fits_square checks the outcome with a layout of its own. Every paste test
// builds its own PastedSources, so no state passes between them. The entry type is declared to
// Qt's meta-type system because one test table stores it as a column and QFETCH reads it back.
Q_DECLARE_METATYPE(SourcesClipboardEntry)

namespace sources_paste_tests {

// The PNG is encoded into a memory buffer, which has to be open for writing before QImage saves to
// it. The image is filled first because a newly sized QImage holds undefined pixels.
QString png_base64(const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(buffer.data().toBase64());
}

SourcesClipboardEntry image_entry(const QSize& size) { return {"image", "picture", png_base64(size), {}}; }
SourcesClipboardEntry note_entry(const QString& html) { return {"note", "note", {}, html}; }

// Builds one paragraph with a known amount of text. The number wraps at 97, so a word with its
// space takes 6 or 7 characters: 300 words come to 2061 characters and 6000 words to 41380.
QString words(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("word%1 ").arg(i % 97);
    return QStringLiteral("<p>") + text + QStringLiteral("</p>");
}

// Whether the whole HTML, set in the note's face at `size` points, fits a square of `side`,
// measured on its own.
bool fits_square(const DynamicTextItem& note, const QString& html, double side, double size)
{
    QTextDocument document;
    // QTextDocument has a margin of its own unless it is set to zero, and that margin would count
    // against the square.
    document.setDocumentMargin(0);
    QFont font;
    font.setFamily(note.font_family);
    font.setPointSizeF(size);
    document.setDefaultFont(font);
    document.setHtml(html);
    // Fixing the width makes the text wrap at the square's side, so the height alone decides. The
    // half unit allows for rounding in the layout.
    document.setTextWidth(side);
    return document.size().height() <= side + 0.5;
}

// The returned pointers are borrowed: the PastedSources keeps the items alive and must outlast the
// list.
QList<QGraphicsItem*> graphics_items(const PastedSources& pasted)
{
    QList<QGraphicsItem*> items;
    for (const auto& item : pasted.items)
        items.append(item->graphics_item());
    return items;
}

}  // namespace sources_paste_tests

using namespace sources_paste_tests;

// Qt Test runs each private slot as a test, except that one ending in _data fills the table for
// its namesake, which then runs once per row.
class tst_SourcesPaste : public QObject {
    Q_OBJECT
private slots:
    void five_entries_make_three_columns_two_rows();
    void wide_image_shown_150_wide_data();
    void wide_image_shown_150_wide();
    void note_is_square_of_estimated_side();
    void unusable_entries_skipped_data();
    void unusable_entries_skipped();
    void side_estimate_data();
    void side_estimate();
    void short_note_keeps_its_square();
    void note_grows_to_smallest_fitting_square();
    void overlong_note_keeps_cap_and_takes_smaller_font_data();
    void overlong_note_keeps_cap_and_takes_smaller_font();
};

void tst_SourcesPaste::five_entries_make_three_columns_two_rows()
{
    const PastedSources pasted =
        build_sources_paste_items({image_entry({60, 40}), note_entry(QStringLiteral("<p>Hello</p>")),
                                   image_entry({100, 80}), image_entry({30, 30}), image_entry({120, 50})});
    QCOMPARE(pasted.items.size(), size_t(5));
    const QList<QGraphicsItem*> items = graphics_items(pasted);
    QList<QSizeF> sizes;  // as laid out: the pictures' smooth edges and the note's border count
    for (const QGraphicsItem* item : items)
        sizes.append(item->sceneBoundingRect().size());
    // A single short word gets the smallest side, 200; the border may add less than 2 to the
    // bounding rectangle.
    QVERIFY(sizes[1].width() >= 200 && sizes[1].width() < 202);

    arrange_pasted_items(items, {1000, 500});
    // Three columns: items 0 and 3, 1 and 4, 2; two rows: items 0 to 2, 3 and 4; gaps of 30.
    const QList<double> columns{std::max(sizes[0].width(), sizes[3].width()),
                                std::max(sizes[1].width(), sizes[4].width()), sizes[2].width()};
    const QList<double> rows{std::max({sizes[0].height(), sizes[1].height(), sizes[2].height()}),
                             std::max(sizes[3].height(), sizes[4].height())};
    QCOMPARE(columns[0], 61.0);  // the 60-wide picture
    // With the note about 201 wide in the middle column, the grid is roughly 61 + 201 + 101 + 60 =
    // 423 wide, so its left edge lies near 1000 - 211.5 = 788.5.
    const double width = columns[0] + columns[1] + columns[2] + 2 * 30;
    const double height = rows[0] + rows[1] + 30;
    const QPointF top_left(1000 - width / 2, 500 - height / 2);
    const double second_column = columns[0] + 30;
    const QList<QPointF> cells{top_left, top_left + QPointF(second_column, 0),
                               top_left + QPointF(second_column + columns[1] + 30, 0),
                               top_left + QPointF(0, rows[0] + 30), top_left + QPointF(second_column, rows[0] + 30)};
    for (qsizetype i = 0; i < items.size(); ++i) {
        // Corners come from the scene bounding rectangle and not from pos(), because an item's
        // rectangle can begin left of and above its origin.
        const QPointF corner = items[i]->sceneBoundingRect().topLeft();
        QVERIFY2(QLineF(corner, cells[i]).length() < 1e-9,
                 qPrintable(QStringLiteral("item %1 at %2,%3").arg(i).arg(corner.x()).arg(corner.y())));
    }
}

void tst_SourcesPaste::wide_image_shown_150_wide_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSizeF>("shown");
    // The factor is 150 / 600 = 0.25, which also takes the height from 300 to 75. The limit
    // applies to the width alone: the last row stays 400 high.
    QTest::newRow("600 wide") << QSize(600, 300) << QSizeF(150, 75);
    QTest::newRow("151 wide") << QSize(151, 151) << QSizeF(150, 150);
    QTest::newRow("150 wide") << QSize(150, 20) << QSizeF(150, 20);
    QTest::newRow("100 wide") << QSize(100, 400) << QSizeF(100, 400);
}

void tst_SourcesPaste::wide_image_shown_150_wide()
{
    QFETCH(QSize, size);
    QFETCH(QSizeF, shown);
    const PastedSources pasted = build_sources_paste_items({image_entry(size)});
    QCOMPARE(pasted.items.size(), size_t(1));
    auto* image = dynamic_cast<PixmapItem*>(pasted.items.front().get());
    QVERIFY(image);
    QCOMPARE(image->original_pixmap().size(), size);  // the pixels stay; the transform scales
    // Mapping the bare pixmap rectangle leaves out the edge that the bounding rectangle adds, so
    // the result is the scaled picture alone.
    const QSizeF scene_size = image->mapRectToScene(QRectF(QPointF(0, 0), image->pixmap().size())).size();
    QVERIFY2(std::abs(scene_size.width() - shown.width()) < 1e-9
                 && std::abs(scene_size.height() - shown.height()) < 1e-9,
             qPrintable(QStringLiteral("%1 x %2").arg(scene_size.width()).arg(scene_size.height())));
    QVERIFY(pasted.notes.isEmpty());
}

void tst_SourcesPaste::note_is_square_of_estimated_side()
{
    const QString html = words(300);
    const PastedSources pasted = build_sources_paste_items({note_entry(html), image_entry({10, 10})});
    QCOMPARE(pasted.items.size(), size_t(2));
    QCOMPARE(pasted.notes.size(), 1);
    auto* note = dynamic_cast<DynamicTextItem*>(pasted.items.front().get());
    // The notes list points at the same object that items holds, and the picture adds nothing to
    // it, so notes can be fitted without searching through the items.
    QCOMPARE(pasted.notes.first(), note);
    QCOMPARE(note->rect(), QRectF(0, 0, estimate_note_side(html), estimate_note_side(html)));
    // A side above 200 shows that the length was used and not just the lower bound: 2061
    // characters at 56.25 square units each give about 340.
    QVERIFY(note->rect().width() > 200);
    QCOMPARE(note->templ, html);
    QCOMPARE(note->font_size, 8.0);
    QCOMPARE(note->h_align, QStringLiteral("left"));
    QCOMPARE(note->v_align, QStringLiteral("top"));
}

void tst_SourcesPaste::unusable_entries_skipped_data()
{
    const QString good = png_base64({20, 10});
    QTest::addColumn<SourcesClipboardEntry>("entry");
    QTest::newRow("not Base64") << SourcesClipboardEntry{"image", "x", "not base64!!", {}};
    // A lenient Base64 decoder drops characters outside the alphabet and would still recover the
    // valid picture, so this row passes only with strict decoding.
    QTest::newRow("stray character inside")
        << SourcesClipboardEntry{"image", "x", good.left(20) + QStringLiteral("@") + good.mid(20), {}};
    QTest::newRow("Base64 of no picture")
        << SourcesClipboardEntry{"image", "x", QStringLiteral("aGVsbG8gd29ybGQ="), {}};
    // The data is a real picture, so it has to be turned down for its format. The lambda is called
    // on the spot to build the row.
    QTest::newRow("JPEG, not PNG") << [] {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG");
        return SourcesClipboardEntry{"image", "x", QString::fromLatin1(buffer.data().toBase64()), {}};
    }();
    QTest::newRow("empty") << SourcesClipboardEntry{"image", "x", {}, {}};
    // Both the picture and the HTML are usable here; the entry's type is the one reason to skip
    // it.
    QTest::newRow("table") << SourcesClipboardEntry{"table", "x", good, QStringLiteral("<p>t</p>")};
}

void tst_SourcesPaste::unusable_entries_skipped()
{
    QFETCH(SourcesClipboardEntry, entry);
    // The valid picture comes second, so an unusable entry must be passed over without ending the
    // paste.
    const PastedSources pasted = build_sources_paste_items({entry, image_entry({20, 10})});
    QCOMPARE(pasted.items.size(), size_t(1));
    QCOMPARE(static_cast<PixmapItem*>(pasted.items.front().get())->original_pixmap().size(), QSize(20, 10));
}

// The expected sides follow sqrt(56.25 * weight), held between 200 and 1512. A weight of 1000
// gives sqrt(56250) = 237.17; 50000 would give about 1677 and is cut to 1512.
void tst_SourcesPaste::side_estimate_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<double>("side");
    const QString thousand(1000, QChar('x'));
    QTest::newRow("empty: the smallest") << QString() << 200.0;
    QTest::newRow("1000 characters") << thousand << 237.17082451262846;
    QTest::newRow("tags do not count") << "<p><b>" + thousand + "</b></p>" << 237.17082451262846;
    // A break weighs as much as 30 characters: 700 + 10 * 30 = 1000, hence the same side as for
    // 1000 plain characters.
    QTest::newRow("ten breaks weigh 300")
        << QString(700, QChar('x')) + QString("<br>").repeated(10) << 237.17082451262846;
    // Nine breaks count: two forms of br, the closing li, ul and ol, and both the opening and
    // closing tags of h1 and h3. With 998 + 2 characters the weight is 1000 + 9 * 30 = 1270, and
    // sqrt(71437.5) is 267.28.
    QTest::newRow("every kind of break, any case")
        << QString(998, QChar('x')) + "<BR/><Br /></LI></ul></Ol><h1 class=\"t\">h</H1><h3>k</h3>" << 267.2779452180819;
    // Opening li and ul tags, h4, p and hr weigh nothing, and bra must not pass for br because it
    // begins with the same letters.
    QTest::newRow("other tags are no breaks") << thousand + "<li><h4></h4><p></p><ul><bra><hr>" << 237.17082451262846;
    QTest::newRow("long: the largest") << QString(50000, QChar('x')) << 1512.0;
}

void tst_SourcesPaste::side_estimate()
{
    QFETCH(QString, html);
    QFETCH(double, side);
    QVERIFY2(std::abs(estimate_note_side(html) - side) < 1e-9, qPrintable(QString::number(estimate_note_side(html))));
}

void tst_SourcesPaste::short_note_keeps_its_square()
{
    const PastedSources pasted = build_sources_paste_items({note_entry(QStringLiteral("<p>A short note</p>"))});
    DynamicTextItem& note = *pasted.notes.first();
    // The text already fits, so fitting must leave both the side and the font size as they were
    // built.
    fit_pasted_note(note);
    QCOMPARE(note.rect(), QRectF(0, 0, 200, 200));
    QCOMPARE(note.font_size, 8.0);
}

void tst_SourcesPaste::note_grows_to_smallest_fitting_square()
{
    // A tall list the estimate undersizes: many short lines.
    QString html = QStringLiteral("<ul>");
    // The 90 entries hold 620 characters and, with the closing ul, 91 breaks: 620 + 2730 = 3350,
    // an estimate near 434.
    for (int i = 0; i < 90; ++i)
        html += QStringLiteral("<li>line %1</li>").arg(i);
    html += QStringLiteral("</ul>");
    const PastedSources pasted = build_sources_paste_items({note_entry(html)});
    DynamicTextItem& note = *pasted.notes.first();
    const double estimated = note.rect().width();
    // Without this precondition the test could pass on a note that never had to grow.
    QVERIFY(!fits_square(note, html, estimated, 8.0));
    fit_pasted_note(note);
    const double side = note.rect().width();
    QCOMPARE(note.rect().height(), side);
    QVERIFY(side > estimated && side < 1512);
    QVERIFY(fits_square(note, html, side, 8.0));
    QVERIFY(!fits_square(note, html, side * 0.99, 8.0));  // six halvings leave less than 1 % to spare
    QCOMPARE(note.font_size, 8.0);
}

void tst_SourcesPaste::overlong_note_keeps_cap_and_takes_smaller_font_data()
{
    QTest::addColumn<int>("word_count");
    // The largest side is reached at about 40643 characters, so even the 41380 of this row start
    // at 1512.
    QTest::newRow("a little too long") << 6000;
    QTest::newRow("far too long") << 15000;
    QTest::newRow("too long at any size") << 30000;
}

void tst_SourcesPaste::overlong_note_keeps_cap_and_takes_smaller_font()
{
    QFETCH(int, word_count);
    const QString html = words(word_count);
    const PastedSources pasted = build_sources_paste_items({note_entry(html)});
    DynamicTextItem& note = *pasted.notes.first();
    QCOMPARE(note.rect().width(), 1512.0);
    // The time is only logged; no limit is asserted on it.
    QElapsedTimer timer;
    timer.start();
    fit_pasted_note(note);
    qInfo() << "fitting a note of" << html.size() << "characters took" << timer.elapsed() << "ms";
    QCOMPARE(note.rect(), QRectF(0, 0, 1512, 1512));
    QVERIFY(note.font_size < 8.0);
    QVERIFY(note.font_size >= 4.5);
    // Text widths depend on the font in use, so the branch is chosen by measuring and not by the
    // row.
    if (!fits_square(note, html, 1512, 4.5)) {
        QCOMPARE(note.font_size, 4.5);  // the smallest when none fits
        return;
    }
    QVERIFY(fits_square(note, html, 1512, note.font_size));
    // The next half point up must overflow: a result of 7.5, for example, is tried again at 8.
    QVERIFY(!fits_square(note, html, 1512, note.font_size + 0.5));  // the largest size that fits
}

// The moc output is included below because a Q_OBJECT class declared in a .cpp has no header for
// moc's code to include.
TORVEL_TEST_MAIN(tst_SourcesPaste)

#include "tst_sources_paste.moc"

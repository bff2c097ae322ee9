// Objective: the frames of a content document are found where the real renderer put them: each
// placeholder's marker is read back from the rendered pages at the frame's top-left corner and
// then redacted, the rows are written to "frames.json" under the content PDF's name, and a
// rendered PDF that does not open is an error of its own, never an empty success.
#include "../publishing/pdf_text.h"
#include "designed_book/content_documents.h"
#include "designed_book/content_pdf_names.h"
#include "designed_book/frame_markers.h"
#include "designed_fixture.h"
#include "platform/json_text.h"
#include "publishing/pdf_engine.h"
#include "support/staged_program.h"
#include "support/test_main.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

class tst_FrameMarkers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void numbering();
    void markers_found_where_rendered();
    void boundaries_sharing_a_spot_each_found_once();
    void unopenable_pdf_is_an_error_data();
    void unopenable_pdf_is_an_error();
};

void tst_FrameMarkers::initTestCase() { use_staged_program_folder(); }

void tst_FrameMarkers::numbering()
{
    const QString html = u"<p>x</p><div class=\"designed-frame\" data-frame=\"A &amp; B\" data-context-id=\"s1\" "
                         u"data-width-mm=\"12.5000\" data-height-mm=\"n/a\" style=\"width: 1px;\"></div>"
                         u"<p>y<span class=\"designed-boundary\" data-frame=\"__boundary_act__\" "
                         u"data-context-id=\"a1\" data-boundary-kind=\"act\" data-width-mm=\"0\" "
                         u"data-height-mm=\"0\" style=\"\"> </span></p>"
                         u"<div class=\"designed-frame\" data-frame=\"Full\"><p>not empty</p></div>"_s;
    const MarkedDocument marked = _designed_number_and_mark_frames(html);
    QCOMPARE(marked.frames.size(), 2);
    QCOMPARE(marked.frames[0].frame_name, u"A & B"_s);
    QCOMPARE(marked.frames[0].width_mm, 12.5);
    QCOMPARE(marked.frames[0].height_mm, 0.0);
    QCOMPARE(marked.frames[0].kind, u"frame"_s);
    QCOMPARE(marked.frames[1].kind, u"boundary_act"_s);
    QCOMPARE(marked.frames[1].id, u"a1"_s);
    QVERIFY(marked.html.contains(u"style=\"position: relative; width: 1px;\"><span style=\"position: absolute; top: 0; "
                                 u"left: 0; "_s));
    QVERIFY(marked.html.contains(u"@@F000001</span></div>"_s));
    QVERIFY(marked.html.contains(u"monospace; font-size: 5pt; line-height: 1; color: #000;\">"
                                 u"@@F000002</span></span></p>"_s));
}

// A chapter typeset by the real renderer: a banner across the top of page 1, a map floated right
// below it, and the second scene forced onto page 2 with its own map.
void tst_FrameMarkers::markers_found_where_rendered()
{
    // L page: the outer margin (10 mm) on the left, the inner (20 mm) on the right: 70 mm of text.
    const ordered_json master =
        master_json(100, 150, 10, 10, 20, 10,
                    ordered_json::array({frame_json(u"Banner"_s, 70, 20, {CHAPTER_START}),
                                         frame_json(u"Map"_s, 40, 30, {SCENE_START}, u"Right"_s, 50)}));
    const auto book = book_with(
        {act_with(u"a1"_s, u"One"_s,
                  {chapter_with(u"c1"_s, u"Café: Part 1"_s,
                                {scene_with(u"s1"_s, paragraphs(2, 30) + u"<p>A reader types @@F000099 here.</p>"_s),
                                 scene_with(u"s2"_s, paragraphs(1, 20))})})});
    DesignedRun run;
    const ChapterEntry entry = _designed_all_chapters(*book).first();
    const PassTwoFixes fixes{{u"s2"_s}, {}};
    const MarkedDocument marked = _designed_number_and_mark_frames(
        _designed_build_chapter_html(master, run, *book, entry, PageSide::Left, fixes));
    QCOMPARE(marked.frames.size(), 3);
    const QString name = _designed_pdf_filename(book->name, entry.act->name, entry.position.act_index,
                                                entry.chapter->name, entry.position.chapter_index, PageSide::Left);
    const QByteArray rendered = html_to_pdf_bytes(marked.html);
    const ExtractedFrames extracted = _designed_extract_frames_from_pdf(rendered, name, marked.frames);

    struct Expected {
        int page;
        double x, y;
        QString frame, id;
    };
    const QList<Expected> expected{
        {1, 10, 10, u"Banner"_s, u"c1"_s}, {1, 45, 30, u"Map"_s, u"s1"_s}, {2, 45, 10, u"Map"_s, u"s2"_s}};
    QCOMPARE(extracted.rows.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const FrameRow& row = extracted.rows[i];
        QCOMPARE(row.pdf, u"Novel - One - Caf Part 1 - L.pdf"_s);
        QCOMPARE(row.page, expected[i].page);
        QCOMPARE(row.frame_name, expected[i].frame);
        QCOMPARE(row.id, expected[i].id);
        QVERIFY2(std::abs(row.x_mm - expected[i].x) < 1.0, qPrintable(u"x %1"_s.arg(row.x_mm)));
        QVERIFY2(std::abs(row.y_mm - expected[i].y) < 1.0, qPrintable(u"y %1"_s.arg(row.y_mm)));
    }
    QCOMPARE(extracted.rows[1].width_mm, 35.0);
    QCOMPARE(extracted.rows[1].height_mm, 26.25);

    // The markers are gone from the pages; the writer's own text, even one that looks like a
    // marker, stays.
    const QString text = pdf_page_texts(extracted.pdf).join(u'\n');
    QVERIFY(!text.contains(u"@@F00000"_s));
    QVERIFY(text.contains(u"@@F000099"_s));
    QVERIFY(text.contains(u"A reader types"_s));

    QTemporaryDir folder;
    const QString path = _designed_write_frames_json(extracted.rows, folder.path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const ordered_json written = loads(file.readAll().toStdString());
    QCOMPARE(written["frames"].size(), size_t(3));
    QStringList keys;
    for (auto it = written["frames"][0].begin(); it != written["frames"][0].end(); ++it)
        keys.append(QString::fromStdString(it.key()));
    QCOMPARE(keys, (QStringList{u"pdf"_s, u"page"_s, u"x_mm"_s, u"y_mm"_s, u"width_mm"_s, u"height_mm"_s,
                                u"frame_name"_s, u"id"_s, u"kind"_s}));
    QCOMPARE(to_qstring(written["frames"][2]["pdf"]), name);
}

// A flow's first scene holds the book's, act's, chapter's and scene's boundaries at one spot, their
// markers drawn over each other: each is still found once, on the page its scene starts.
void tst_FrameMarkers::boundaries_sharing_a_spot_each_found_once()
{
    const auto book =
        book_with({act_with(u"a1"_s, u"One"_s,
                            {chapter_with(u"c1"_s, u"One"_s, {scene_with(u"s1"_s, paragraphs(3, 40))}),
                             chapter_with(u"c2"_s, u"Two"_s, {scene_with(u"s2"_s, paragraphs(30, 40))}),
                             chapter_with(u"c3"_s, u"Three"_s, {scene_with(u"s3"_s, paragraphs(1, 5))})})});
    DesignedRun run;
    const MarkedDocument marked = _designed_number_and_mark_frames(_designed_build_flow_html(
        master_json(100, 150, 10, 10, 20, 10), run, *book, _designed_all_chapters(*book), PageSide::Left));
    QCOMPARE(marked.frames.size(), 8);
    const ExtractedFrames extracted = _designed_extract_frames_from_pdf(
        html_to_pdf_bytes(marked.html), _designed_flow_pdf_filename(book->name, PageSide::Left), marked.frames);
    QStringList found;
    QList<int> pages;
    for (const FrameRow& row : extracted.rows) {
        found.append(row.kind + u' ' + row.id);
        pages.append(row.page);
    }
    QCOMPARE(found, (QStringList{u"boundary_book book-1"_s, u"boundary_act a1"_s, u"boundary_chapter c1"_s,
                                 u"boundary_scene s1"_s, u"boundary_chapter c2"_s, u"boundary_scene s2"_s,
                                 u"boundary_chapter c3"_s, u"boundary_scene s3"_s}));
    QCOMPARE(pages.mid(0, 4), (QList<int>{1, 1, 1, 1}));
    // Chapter 3 starts after the 30 paragraphs of chapter 2, pages later.
    QCOMPARE(pages[4], pages[5]);
    QCOMPARE(pages[6], pages[7]);
    QVERIFY(pages[6] > pages[5] + 5);
    QVERIFY(!pdf_page_texts(extracted.pdf).join(u'\n').contains(u"@@F"_s));
}

void tst_FrameMarkers::unopenable_pdf_is_an_error_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("text") << QByteArray("Chapter one, not a PDF at all.");
    QTest::newRow("a header and no body") << QByteArray("%PDF-1.7\n%%EOF\n");
}

void tst_FrameMarkers::unopenable_pdf_is_an_error()
{
    const QList<FrameInfo> frames{{u"Map"_s, u"s1"_s, 10, 10, u"frame"_s}};
    QFETCH(QByteArray, bytes);
    QVERIFY_THROWS_EXCEPTION(FrameMarkerError,
                             _designed_extract_frames_from_pdf(bytes, u"Novel - FlowBody - L.pdf"_s, frames));
}

TORVEL_TEST_GUILESS_MAIN(tst_FrameMarkers)
#include "tst_frame_markers.moc"

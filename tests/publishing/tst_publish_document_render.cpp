// Objective: the three Publisher documents of a small book lay out as the writer expects when
// the real renderer prints them: the right number of pages on the chosen paper (front matter,
// one page per paratext scene, chapters running on or each on its own page, the screenplay's
// title page), on facing pages the text of a left-hand page sits behind the wider margin, and a
// screenplay's transition prints in capitals against the right margin.
// Inputs are the small book of the document tests; the PDFs are read back with qpdf and MuPDF.
#include "pdf_facts.h"
#include "pdf_text.h"
#include "publish_fixture.h"

#include "model/app_settings.h"
#include "model/project_template.h"
#include "publishing/pdf_engine.h"
#include "publishing/pdf_raster.h"
#include "support/staged_program.h"
#include "support/test_main.h"

#include <QtTest>

class tst_PublishDocumentRender : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void page_counts_data();
    void page_counts();
    void left_pages_swap_margins();
    void new_project_renders_data();
    void new_project_renders();
    void long_book_allowed_its_render();
    void transition_prints_right_in_capitals();
};

namespace {

QByteArray rendered(const PublishDocument& document) { return html_to_pdf_bytes(document.html, document.page_size); }

// A book of `chapters` chapters of ten scenes, each of about 550 words of prose in paragraphs of
// six sentences, as the book editor stores it.
Project prose_book(int chapters)
{
    static const QStringList SENTENCES{"The boat came in at dusk, low in the water.",
                                       "She counted the lanterns along the quay twice.",
                                       "Nobody on the harbour wall said a word about the storm.",
                                       "He had kept the letter for eleven years.",
                                       "Rain moved across the bay in long grey curtains.",
                                       "It was not the first time the lighthouse had gone dark."};
    QList<std::shared_ptr<Chapter>> written;
    for (int c = 0; c < chapters; ++c) {
        QList<std::shared_ptr<Scene>> scenes;
        for (int s = 0; s < 10; ++s) {
            QStringList paragraphs;
            for (int p = 0; p < 10; ++p) {
                QStringList paragraph;
                for (int k = 0; k < 6; ++k)
                    paragraph.append(SENTENCES[(c + s + p + k) % SENTENCES.size()]);
                paragraphs.append('\t' + paragraph.join(' '));
            }
            scenes.append(written_scene(QStringLiteral("Scene %1").arg(s + 1), paragraphs));
        }
        written.append(written_chapter(QStringLiteral("Chapter %1").arg(c + 1), scenes));
    }
    Project project;
    project.books[0]->acts = {story_act("Act One", written)};
    return project;
}

// The distance in points from the page's left edge to its first printed column.
int left_ink(const QImage& page)
{
    for (int x = 0; x < page.width(); ++x)
        for (int y = 0; y < page.height(); ++y)
            if (qGray(page.pixel(x, y)) < 128)
                return x;
    return -1;
}

}  // namespace

void tst_PublishDocumentRender::initTestCase()
{
    use_staged_program_folder();
    QLoggingCategory::setFilterRules(QStringLiteral("publishing.publisher.info=false"));
}

void tst_PublishDocumentRender::page_counts_data()
{
    QTest::addColumn<QString>("content_type");
    QTest::addColumn<QString>("paper");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QSizeF>("page_size");
    // Title and contents, the dedication, the three chapters running on, the afterword.
    QTest::newRow("Quick Publish") << "Quick Publish"
                                   << "A5" << 4 << millimetres(148, 210);
    // Contents, the dedication, each chapter on a page of its own, the afterword.
    QTest::newRow("Styled Book") << "Styled Book"
                                 << "6x9 in (Trade)" << 6 << QSizeF(432, 648);
    // The title page and the script.
    QTest::newRow("Screenplay") << "Screenplay"
                                << "Letter (US)" << 2 << QSizeF(612, 792);
}

void tst_PublishDocumentRender::page_counts()
{
    QFETCH(QString, content_type);
    QFETCH(QString, paper);
    QFETCH(int, pages);
    QFETCH(QSizeF, page_size);
    const Project project = lighthouse_project();
    const ordered_json settings{{"content_type", content_type.toStdString()},
                                {"paper_size", paper.toStdString()},
                                {"ebook", {{"number_pages", true}}},
                                {"styled_book", {{"number_pages", true}}}};
    const PdfFacts facts = read_pdf(rendered(get_combined_content(request_for(project, settings))));
    QCOMPARE(facts.page_count(), pages);
    for (const QSizeF& size : facts.page_sizes)
        QVERIFY2(same_size(size, page_size),
                 qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
}

// Two chapters on facing pages with margins of 15 mm on the left and 45 mm on the right: the
// first, right-hand page starts 15 mm in, the second, left-hand page 45 mm in.
void tst_PublishDocumentRender::left_pages_swap_margins()
{
    Project project = lighthouse_project();
    project.books[0]->acts.removeFirst();  // no paratext pages
    const ordered_json settings{{"margin_left", 15},
                                {"margin_right", 45},
                                {"styled_book", {{"alternate_margins", true}, {"include_contents", false}}}};
    const QList<QImage> pages =
        rasterise_pdf_pages(rendered(get_styled_book_content(request_for(project, settings))), 72);
    QCOMPARE(pages.size(), 3);
    const double mm = 72 / 25.4;
    QVERIFY2(qAbs(left_ink(pages[0]) - 15 * mm) < 6, qPrintable(QString::number(left_ink(pages[0]))));
    QVERIFY2(qAbs(left_ink(pages[1]) - 45 * mm) < 6, qPrintable(QString::number(left_ink(pages[1]))));
    QVERIFY2(qAbs(left_ink(pages[2]) - 15 * mm) < 6, qPrintable(QString::number(left_ink(pages[2]))));
}

void tst_PublishDocumentRender::new_project_renders_data()
{
    QTest::addColumn<QString>("content_type");
    QTest::addColumn<int>("pages");
    QTest::newRow("Quick Publish: title and contents, the two chapter headings") << "Quick Publish" << 2;
    QTest::newRow("Styled Book: contents, a page per chapter") << "Styled Book" << 3;
    QTest::newRow("Screenplay: title page, no script yet") << "Screenplay" << 2;
}

// A writer's first publish: the shipped template's book, its scenes still empty.
void tst_PublishDocumentRender::new_project_renders()
{
    QFETCH(QString, content_type);
    QFETCH(int, pages);
    AppSettings settings{QString(), QString()};
    settings.values = default_settings();
    const Project project = new_project_from_template(settings);
    const PublishDocument document =
        get_combined_content(request_for(project, {{"content_type", content_type.toStdString()}}));
    QCOMPARE(read_pdf(rendered(document)).page_count(), pages);
}

// Objective: the time a render is allowed, which goes by its HTML, covers a novel of 2,000 pages
// twice over at the pace of a busy machine (818 pages in 108 s), also when the renderer reports no
// progress to renew it. What a page of prose takes in HTML decides it: the difference between two
// books, so that what every document carries once (styles, fonts, the contents) does not count.
void tst_PublishDocumentRender::long_book_allowed_its_render()
{
    constexpr int BOOK_PAGES = 2'000;
    constexpr double BUSY_SECONDS_A_PAGE = 108.0 / 818;
    QList<std::pair<qint64, int>> bytes_and_pages;
    for (const int chapters : {1, 2}) {
        const Project project = prose_book(chapters);
        const PublishDocument document =
            get_combined_content(request_for(project, {{"content_type", "Quick Publish"}}));
        bytes_and_pages.append({document.html.toUtf8().size(), read_pdf(rendered(document)).page_count()});
    }
    const auto [fewer_bytes, fewer_pages] = bytes_and_pages[0];
    const auto [more_bytes, more_pages] = bytes_and_pages[1];
    QVERIFY(more_pages > fewer_pages + 10);
    const double bytes_a_page = double(more_bytes - fewer_bytes) / (more_pages - fewer_pages);
    const int allowed_ms = DEFAULT_RENDER_TIMEOUT.for_html_bytes(qint64(bytes_a_page * BOOK_PAGES));
    const double needed_ms = 2 * BOOK_PAGES * BUSY_SECONDS_A_PAGE * 1000;
    QVERIFY2(allowed_ms >= needed_ms, qPrintable(QStringLiteral("%1 bytes a page: %2 s allowed, %3 s needed")
                                                     .arg(bytes_a_page)
                                                     .arg(allowed_ms / 1000)
                                                     .arg(needed_ms / 1000)));
}

void tst_PublishDocumentRender::transition_prints_right_in_capitals()
{
    Project project;
    auto scene = written_scene(QStringLiteral("Lamp"), {QStringLiteral("prose")},
                               {{"INT. LIGHTHOUSE - NIGHT", 0}, {"The lamp turns over the black water.", 0}, {"cut to:", 0}});
    project.books[0]->acts = {story_act("Act One", {written_chapter("Night", {scene})})};
    const QByteArray pdf = rendered(get_screenplay_content(request_for(project)));
    std::vector<PdfTextLine> lines;
    for_each_stext_page(pdf, 0, [&](fz_stext_page* page) {
        for (const PdfTextLine& line : page_lines(page))
            lines.push_back(line);
    });
    const auto find = [&](const QString& text) {
        return std::find_if(lines.begin(), lines.end(), [&](const PdfTextLine& line) { return line.text == text; });
    };
    const auto transition = find(QStringLiteral("CUT TO:"));
    const auto action = find(QStringLiteral("The lamp turns over the black water."));
    QVERIFY2(transition != lines.end() && action != lines.end(), qPrintable(pdf_page_texts(pdf).join(u'|')));
    // A4 is 595 points wide: the transition stands in the right half, ending past the action.
    QVERIFY2(transition->left > 595 / 2 && transition->right > action->right,
             qPrintable(QStringLiteral("%1 to %2").arg(transition->left).arg(transition->right)));
}

TORVEL_TEST_GUILESS_MAIN(tst_PublishDocumentRender)
#include "tst_publish_document_render.moc"

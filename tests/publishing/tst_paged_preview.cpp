// Objective: the Publisher's preview shows the book as real pages without holding up the window.
// A fixture book renders once through the real renderer and MuPDF, shows its first page at the
// paper's size with text on it, and counts only the pages the preview keeps ("(preview)" when the
// book goes on); turning pages draws from the rendered PDF without rendering again and keeps only
// five drawings; a preview asked for during a render causes exactly one more render; one under way
// when the Style Editor page shows is let go and rendered again on return; a failed
// render says so on the page and the next change renders again; pages are drawn at the screen's
// density and shown at their 96 dpi size at 100 %; the page fits the pane's width, follows it and
// takes a chosen zoom, drawn anew at the density it shows at.
#include "fake_publisher_window.h"
#include "publish_fixture.h"

#include "model/paper_sizes.h"
#include "publishing/paged_preview.h"
#include "publishing/preview_limits.h"
#include "publishing/publisher_preview_pane.h"
#include "publishing/publisher_signals.h"
#include "support/manual_clock.h"
#include "support/staged_program.h"
#include "support/test_main.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSpinBox>
#include <QThreadPool>
#include <QtTest>

#include <atomic>

namespace {

constexpr int RENDER_TIMEOUT_MS = 60'000;

// The real renderer, counting its renders; a closed gate holds each render until opened, and a
// failure makes the next render throw.
struct CountingRender {
    std::shared_ptr<std::atomic_int> renders = std::make_shared<std::atomic_int>(0);
    std::shared_ptr<QSemaphore> gate;
    std::shared_ptr<std::atomic_bool> fail_next = std::make_shared<std::atomic_bool>(false);

    QByteArray operator()(const QString& html, const QString& page_size, const PdfOptions& options) const
    {
        ++*renders;
        if (gate)
            gate->acquire();
        if (fail_next->exchange(false))
            throw std::runtime_error("the renderer stopped");
        return html_to_pdf_bytes(html, page_size, options);
    }
};

// A book of a few thousand words: more pages than a short preview keeps.
Project long_project()
{
    Project project;
    auto book = std::make_shared<Book>(QStringLiteral("The Long Tide"));
    QList<std::shared_ptr<Scene>> scenes;
    for (int scene = 1; scene <= 3; ++scene) {
        QStringList paragraphs;
        for (int paragraph = 1; paragraph <= 30; ++paragraph)
            paragraphs.append(QStringLiteral("\tScene %1, paragraph %2: the tide came in over the flats and the "
                                             "gulls rose from the mud in a long grey line.")
                                  .arg(scene)
                                  .arg(paragraph));
        scenes.append(written_scene(QStringLiteral("Scene %1").arg(scene), paragraphs));
    }
    book->acts = {story_act("Act One", {written_chapter("Flats", scenes)})};
    project.books = {book};
    return project;
}

QString page_count_text(const PublisherWidget& publisher)
{
    return publisher.findChild<QLabel*>(QStringLiteral("publisher_page_count"))->text();
}

QPushButton* button(const PublisherWidget& publisher, const QString& text)
{
    for (QPushButton* candidate : publisher.findChildren<QPushButton*>())
        if (candidate->text() == text)
            return candidate;
    return nullptr;
}

// Chooses the zoom box's entry with `text`, as the writer does.
void choose_zoom(const PublisherWidget& publisher, const QString& text)
{
    auto* box = publisher.findChild<QComboBox*>(QStringLiteral("publisher_zoom_box"));
    const int index = box->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    box->setCurrentIndex(index);
    emit box->activated(index);
}

QLineEdit* page_field(const PublisherWidget& publisher)
{
    return publisher.findChild<QLineEdit*>(QStringLiteral("publisher_page_field"));
}

// Dark pixels: the page has text on it, not only white paper.
int dark_pixels(const QImage& image)
{
    int dark = 0;
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    for (int y = 0; y < gray.height(); y += 2)
        for (int x = 0; x < gray.width(); x += 2)
            dark += qGray(gray.pixel(x, y)) < 100;
    return dark;
}

}  // namespace

class tst_PagedPreview : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void fixture_shows_its_first_page();
    void page_turns_draw_from_the_rendered_pdf();
    void request_during_a_render_renders_once_more();
    void render_error_shows_and_next_change_renders();
    void style_editor_page_lets_the_render_go();
    void the_page_fits_the_pane_or_takes_the_chosen_zoom_data();
    void the_page_fits_the_pane_or_takes_the_chosen_zoom();
    void pages_drawn_at_the_screen_density_data();
    void pages_drawn_at_the_screen_density();
    void limits_from_the_settings_data();
    void limits_from_the_settings();

private:
    // Shows the tab, which renders its preview, and waits until the render has ended.
    bool shown_and_rendered(PublisherWidget& publisher);
};

void tst_PagedPreview::initTestCase()
{
    use_staged_program_folder();
}

bool tst_PagedPreview::shown_and_rendered(PublisherWidget& publisher)
{
    publisher.resize(1200, 800);
    publisher.show();
    return QTest::qWaitFor([&] { return !publisher.paged_preview()->is_busy(); }, RENDER_TIMEOUT_MS);
}

void tst_PagedPreview::fixture_shows_its_first_page()
{
    FakePublisherWindow window;
    window.project = lighthouse_project();
    PublisherWidget publisher(window);
    CountingRender render;
    publisher.set_pdf_render(render);
    QCOMPARE(render.renders->load(), 0);  // nothing renders while the tab is hidden

    choose_zoom(publisher, QStringLiteral("100%"));  // the paper's size
    QVERIFY(shown_and_rendered(publisher));
    QCOMPARE(render.renders->load(), 1);
    const QLabel* page = publisher.preview_pane()->page_label();
    const QPixmap pixmap = page->pixmap();
    QVERIFY(!pixmap.isNull());
    const PaperSize a4 = _PAPER_BY_LABEL.value(QStringLiteral("A4"));
    QVERIFY2(qAbs(page->width() - a4.width_px) <= 1 && qAbs(page->height() - a4.height_px) <= 1,
             qPrintable(QStringLiteral("%1 x %2").arg(page->width()).arg(page->height())));
    QVERIFY(dark_pixels(pixmap.toImage()) > 100);
    const int count = publisher.paged_preview()->page_count();
    QVERIFY(count >= 2);
    QCOMPARE(page_count_text(publisher), QStringLiteral("Page 1 / %1").arg(count));
    QVERIFY(!button(publisher, "Previous")->isEnabled());
    QVERIFY(button(publisher, "Next")->isEnabled());

    // What the publish estimate scales up from.
    const PreviewSample sample = publisher.paged_preview()->sample();
    QVERIFY(sample.render_seconds > 0);
    QVERIFY(sample.preview_words > 0);
    QCOMPARE(sample.total_words, sample.preview_words);  // the whole small book fits the preview
}

void tst_PagedPreview::page_turns_draw_from_the_rendered_pdf()
{
    FakePublisherWindow window;
    window.project = long_project();
    PublisherWidget publisher(window);
    CountingRender render;
    publisher.set_pdf_render(render);
    PagedPreview& preview = *publisher.paged_preview();
    preview.set_max_pages(7);
    QVERIFY(shown_and_rendered(publisher));
    QCOMPARE(preview.page_count(), 7);
    QCOMPARE(page_count_text(publisher), QString("Page 1 / 7 (preview)"));

    const QLabel* page = publisher.preview_pane()->page_label();
    QPushButton* next = button(publisher, "Next");
    for (int target = 2; target <= 7; ++target) {
        // The next page was drawn beforehand: it shows as the click returns.
        QTRY_VERIFY_WITH_TIMEOUT(preview.cached_pages().contains(target), RENDER_TIMEOUT_MS);
        const qint64 before = page->pixmap().cacheKey();
        next->click();
        QCOMPARE(preview.current_page(), target);
        QVERIFY(page->pixmap().cacheKey() != before);
        QCOMPARE(page_count_text(publisher), QStringLiteral("Page %1 / 7 (preview)").arg(target));
    }
    QVERIFY(!next->isEnabled());
    preview.go_next();
    QCOMPARE(preview.current_page(), 7);
    QVERIFY(preview.cached_pages().size() <= PREVIEW_PAGE_CACHE_SIZE);
    QVERIFY(!preview.cached_pages().contains(1));

    // The page field: a page past the preview, no number and the page shown do nothing.
    QLineEdit* field = page_field(publisher);
    for (const QString& typed : {QStringLiteral("9"), QStringLiteral("two"), QStringLiteral("0"), QStringLiteral("7")}) {
        field->setText(typed);
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(field->text(), QString());
        QCOMPARE(preview.current_page(), 7);
    }
    // Page 1's drawing was let go: it is drawn again from the PDF and shown when ready.
    const qint64 last_page = page->pixmap().cacheKey();
    field->setText(QStringLiteral(" 1 "));
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(preview.current_page(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(page->pixmap().cacheKey() != last_page, RENDER_TIMEOUT_MS);
    QVERIFY(preview.cached_pages().contains(1));
    QCOMPARE(page_count_text(publisher), QString("Page 1 / 7 (preview)"));
    QCOMPARE(render.renders->load(), 1);  // every turn drew from the one render
}

void tst_PagedPreview::request_during_a_render_renders_once_more()
{
    FakePublisherWindow window;
    window.project = lighthouse_project();
    PublisherWidget publisher(window);
    CountingRender render;
    render.gate = std::make_shared<QSemaphore>(0);
    publisher.set_pdf_render(render);
    publisher.resize(1200, 800);
    publisher.show();
    QTRY_COMPARE_WITH_TIMEOUT(render.renders->load(), 1, RENDER_TIMEOUT_MS);
    QVERIFY(publisher.paged_preview()->is_busy());

    // Three changes while the render runs: one more render, after it.
    for (int change = 0; change < 3; ++change)
        publisher.refresh_preview();
    QCOMPARE(render.renders->load(), 1);
    render.gate->release(100);
    QTRY_COMPARE_WITH_TIMEOUT(render.renders->load(), 2, RENDER_TIMEOUT_MS);
    QVERIFY(QTest::qWaitFor([&] { return !publisher.paged_preview()->is_busy(); }, RENDER_TIMEOUT_MS));
    // A third render would start as the second one lands, before any event that follows.
    QCoreApplication::processEvents();
    QVERIFY(!publisher.paged_preview()->is_busy());
    QCOMPARE(render.renders->load(), 2);
    QVERIFY(!publisher.preview_pane()->page_label()->pixmap().isNull());
}

// Objective: while the Style Editor page shows, the preview hidden behind it renders nothing: a
// render under way is let go, changes wait, and the preview renders once when it shows again.
void tst_PagedPreview::style_editor_page_lets_the_render_go()
{
    // The change's debounce runs when the test says, while the Style Editor page shows.
    ManualClock& clock = ManualClock::install();
    const auto restore_clock = qScopeGuard([] { install_clock(nullptr); });
    FakePublisherWindow window;
    window.project = lighthouse_project();
    PublisherWidget publisher(window);
    CountingRender render;
    render.gate = std::make_shared<QSemaphore>(0);
    publisher.set_pdf_render(render);
    publisher.resize(1200, 800);
    publisher.show();
    QTRY_COMPARE_WITH_TIMEOUT(render.renders->load(), 1, RENDER_TIMEOUT_MS);

    QTest::mouseClick(publisher.findChild<QPushButton*>(QStringLiteral("styles_mode_button")), Qt::LeftButton);
    QCOMPARE(publisher.current_mode(), QStringLiteral("styles"));
    QVERIFY(!publisher.paged_preview()->is_busy());
    render.gate->release(100);
    publisher.findChild<QSpinBox*>("margin_top")->setValue(30);
    clock.advance(std::chrono::milliseconds(PREVIEW_DEBOUNCE_MS));
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCOMPARE(render.renders->load(), 1);
    QVERIFY(publisher.preview_pane()->page_label()->pixmap().isNull());

    QTest::mouseClick(publisher.findChild<QPushButton*>(QStringLiteral("preview_mode_button")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!publisher.preview_pane()->page_label()->pixmap().isNull(), RENDER_TIMEOUT_MS);
    QCOMPARE(render.renders->load(), 2);
}

void tst_PagedPreview::render_error_shows_and_next_change_renders()
{
    FakePublisherWindow window;
    window.project = lighthouse_project();
    PublisherWidget publisher(window);
    CountingRender render;
    *render.fail_next = true;
    publisher.set_pdf_render(render);
    QVERIFY(shown_and_rendered(publisher));
    const QLabel* page = publisher.preview_pane()->page_label();
    QCOMPARE(page->text(), QString("Error:\nthe renderer stopped"));
    QVERIFY(page->pixmap().isNull());

    publisher.findChild<QSpinBox*>("margin_top")->setValue(30);
    QTRY_COMPARE_WITH_TIMEOUT(render.renders->load(), 2, RENDER_TIMEOUT_MS);
    QVERIFY(QTest::qWaitFor([&] { return !publisher.paged_preview()->is_busy(); }, RENDER_TIMEOUT_MS));
    QVERIFY(!page->pixmap().isNull());
}

void tst_PagedPreview::the_page_fits_the_pane_or_takes_the_chosen_zoom_data()
{
    QTest::addColumn<int>("width");      // of the tab
    QTest::addColumn<QString>("zoom");   // the zoom box's entry
    QTest::addColumn<double>("scale");   // of the page at 96 dpi; 0 when it fits the pane's width
    QTest::newRow("fitted to a laptop's pane") << 1000 << "Fit Width" << 0.0;
    QTest::newRow("fitted to a wide pane") << 1700 << "Fit Width" << 0.0;
    QTest::newRow("half size") << 1000 << "50%" << 0.5;
    QTest::newRow("twice the size") << 1000 << "200%" << 2.0;
}

// Objective: by default the whole width of the page shows in the pane, at the page's aspect, and
// follows the pane when it grows; a chosen zoom shows the page at that size, with a scroll bar
// when it is wider than the pane. Either way the page is drawn again at the density it shows at.
void tst_PagedPreview::the_page_fits_the_pane_or_takes_the_chosen_zoom()
{
    QFETCH(int, width);
    QFETCH(QString, zoom);
    QFETCH(double, scale);
    FakePublisherWindow window;
    window.project = lighthouse_project();
    PublisherWidget publisher(window);
    PreviewPane& pane = *publisher.preview_pane();
    choose_zoom(publisher, zoom);
    publisher.resize(width, 800);
    publisher.show();
    QVERIFY(QTest::qWaitFor([&] { return !publisher.paged_preview()->is_busy(); }, RENDER_TIMEOUT_MS));

    const PaperSize a4 = _PAPER_BY_LABEL.value(QStringLiteral("A4"));
    const QLabel& page = *pane.page_label();
    const auto shown_as_expected = [&] {
        const int expected_width =
            scale > 0 ? qRound(a4.width_px * scale) : pane.viewport()->width() - 2 * PreviewPane::FIT_MARGIN;
        return qAbs(page.width() - expected_width) <= 1
               && qAbs(page.height() - double(page.width()) * a4.height_px / a4.width_px) <= 1.5;
    };
    // Drawn for the size it shows at, pixel for pixel, once the pane's scale has settled.
    const auto drawn_as_shown = [&] {
        const QSize pixels = (QSizeF(page.size()) * page.devicePixelRatioF()).toSize();
        return qAbs(pane.drawn_page().width() - pixels.width()) <= 1
               && qAbs(pane.drawn_page().height() - pixels.height()) <= 1;
    };
    QVERIFY2(shown_as_expected(), qPrintable(QStringLiteral("%1 x %2 in a view %3 wide")
                                                 .arg(page.width())
                                                 .arg(page.height())
                                                 .arg(pane.viewport()->width())));
    QTRY_VERIFY_WITH_TIMEOUT(drawn_as_shown(), RENDER_TIMEOUT_MS);
    QCOMPARE(pane.horizontalScrollBar()->maximum() > 0, page.width() > pane.viewport()->width());
    QCOMPARE(publisher.findChild<QComboBox*>(QStringLiteral("publisher_zoom_box"))->currentText(), zoom);

    publisher.resize(width + 300, 800);
    QTRY_VERIFY(shown_as_expected());
    if (scale > 0)
        QCOMPARE(page.width(), qRound(a4.width_px * scale));
    QTRY_VERIFY_WITH_TIMEOUT(drawn_as_shown(), RENDER_TIMEOUT_MS);
}

void tst_PagedPreview::pages_drawn_at_the_screen_density_data()
{
    QTest::addColumn<double>("ratio");
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("drawn_ratio");
    QTest::addColumn<double>("drawn_scale");
    QTest::newRow("standard screen") << 1.0 << 1.0 << 1.0 << 1.0;
    QTest::newRow("pixel ratio 2") << 2.0 << 1.0 << 2.0 << 1.0;
    QTest::newRow("no ratio known") << 0.0 << 1.0 << 1.0 << 1.0;
    QTest::newRow("fitted to a narrow pane") << 1.0 << 0.7317 << 1.0 << 0.7317;
    QTest::newRow("zoomed on pixel ratio 1.25") << 1.25 << 1.5 << 1.25 << 1.5;
    QTest::newRow("no zoom known") << 1.0 << 0.0 << 1.0 << 1.0;
}

// A6 is 105 × 148 mm: at 96 dpi 397 × 559 pixels, at 192 dpi twice that; at a zoom, that size
// times the zoom, to the pixel, whatever fraction of dots per inch it takes.
void tst_PagedPreview::pages_drawn_at_the_screen_density()
{
    QFETCH(double, ratio);
    QFETCH(double, scale);
    QFETCH(double, drawn_ratio);
    QFETCH(double, drawn_scale);
    const QString html = QStringLiteral("<html><body><p>One page.</p></body></html>");
    const auto carrier = new_publisher_signals();
    QSignalSpy pages(carrier.get(), &PublisherSignals::page_ready);
    QSignalSpy counts(carrier.get(), &PublisherSignals::total_pages_ready);
    PageRenderWorker worker({.build = [html] { return PublishDocument{.html = html, .page_size = "mm:105x148"}; },
                             .max_pages = 3,
                             .page = 1,
                             .pixel_ratio = ratio,
                             .scale = scale},
                            html_to_pdf_bytes, carrier);
    worker.run();
    QCOMPARE(pages.size(), 1);
    QCOMPARE(counts.size(), 1);
    QCOMPARE(counts.first().first().toInt(), 1);
    const QImage image = pages.first().at(1).value<QImage>();
    QCOMPARE(pages.first().at(2).toDouble(), drawn_scale);
    QCOMPARE(image.devicePixelRatio(), drawn_ratio);
    const QSizeF shown = image.deviceIndependentSize() / drawn_scale;
    QVERIFY2(qAbs(shown.width() - 105 / 25.4 * 96) <= 1 && qAbs(shown.height() - 148 / 25.4 * 96) <= 1,
             qPrintable(QStringLiteral("%1 x %2").arg(shown.width()).arg(shown.height())));
    QVERIFY2(qAbs(image.width() - 105 / 25.4 * 96 * drawn_ratio * drawn_scale) <= 1.0,
             qPrintable(QString::number(image.width())));
}

void tst_PagedPreview::limits_from_the_settings_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("words");
    QTest::addColumn<bool>("logged");
    QTest::newRow("none") << QByteArray("{}") << 10 << 3000 << false;
    QTest::newRow("chosen") << QByteArray(R"({"publisher_preview_max_pages": 25, "publisher_preview_word_budget": 8000})")
                            << 25 << 8000 << false;
    QTest::newRow("fractions cut") << QByteArray(R"({"publisher_preview_max_pages": 4.9, "publisher_preview_word_budget": "1200.7"})")
                                   << 4 << 1200 << false;
    QTest::newRow("clamped low") << QByteArray(R"({"publisher_preview_max_pages": 0, "publisher_preview_word_budget": 10})")
                                 << 1 << 500 << false;
    QTest::newRow("clamped high") << QByteArray(R"({"publisher_preview_max_pages": 1e12, "publisher_preview_word_budget": 999999})")
                                  << 100 << 100000 << false;
    QTest::newRow("no number") << QByteArray(R"({"publisher_preview_max_pages": "many", "publisher_preview_word_budget": null})")
                               << 10 << 3000 << true;
}

void tst_PagedPreview::limits_from_the_settings()
{
    QFETCH(QByteArray, settings);
    QFETCH(int, pages);
    QFETCH(int, words);
    QFETCH(bool, logged);
    if (logged) {
        QTest::ignoreMessage(QtWarningMsg, "publisher_preview_max_pages: bad value, keeping default 10");
        QTest::ignoreMessage(QtWarningMsg, "publisher_preview_word_budget: bad value, keeping default 3000");
    }
    const PreviewLimits limits = read_preview_limits(ordered_json::parse(settings.toStdString()));
    QCOMPARE(limits.max_pages, pages);
    QCOMPARE(limits.word_budget, words);
}

TORVEL_TEST_MAIN(tst_PagedPreview)
#include "tst_paged_preview.moc"

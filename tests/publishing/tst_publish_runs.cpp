// Objective: the Publisher's runs turn the manuscript into a PDF file as the writer expects.
// "Publish PDF" writes the whole book in the mode shown, with what the editors held a moment
// ago, its scene text in order, and says "Success" with the path; Quick Publish writes the
// selection in the Writer's mode and leaves the tab as it found it, also when there is nothing
// to publish or the writer cancels; a renderer or write failure reaches the writer as "Publish
// failed"; a cover or a certificate page that could not be made is told with the success; a
// certificate asked for ends the book; a designer cover stands in
// front of the book at its own size; after a run the buttons stand where they stood before it.
// Inputs are the small book of the document tests, a fake
// window, scripted prompts, and either the real renderer (MuPDF reads the text back) or a fake.
#include "fake_publisher_window.h"
#include "pdf_facts.h"
#include "pdf_text.h"
#include "publish_fixture.h"
#include "platform/docx_reader.h"

#include "publishing/designer_cover.h"
#include "publishing/mode_panel.h"
#include "publishing/publish_progress.h"
#include "publishing/publisher_commands.h"
#include "support/core_keys.h"
#include "support/scripted_prompts.h"
#include "support/staged_program.h"
#include "support/test_main.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QSemaphore>
#include <QThreadPool>
#include <QtTest>

#include <mutex>

class tst_PublishRuns : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void publish_pdf_writes_the_book_data();
    void publish_pdf_writes_the_book();
    void quick_publish_of_a_script_returns_to_styled_book();
    void quick_publish_leaves_the_tab_as_it_was_data();
    void quick_publish_leaves_the_tab_as_it_was();
    void quick_publish_kind_must_be_known();
    void quick_publish_command_reports_a_failure();
    void failures_reach_the_writer_data();
    void failures_reach_the_writer();
    void unreadable_cover_is_reported();
    void designer_cover_keeps_its_size();
    void designer_cover_missing_is_reported();
    void certificate_page_data();
    void certificate_page();
    void each_run_reports_through_its_own_carrier();
    void publish_button_follows_the_mode();
    void buttons_keep_their_place_after_a_run();
    void typed_name_without_ending_becomes_a_pdf();
    void exports_write_their_file_data();
    void exports_write_their_file();
    void exports_refused_outside_their_mode_data();
    void exports_refused_outside_their_mode();
    void export_failure_reaches_the_writer_data();
    void export_failure_reaches_the_writer();

private:
    QString path_in_temp(const QString& name) const { return temp_.filePath(name); }
    // Publishes and waits until the run has told the writer; false when it never did.
    bool wait_for_run(PublisherWidget& publisher, const std::function<void()>& start);

    QTemporaryDir temp_;
    ScriptedPrompts* prompts_ = nullptr;
};

namespace {

// Records what it was asked to render and answers with a made-up PDF, or throws.
struct FakeRender {
    std::shared_ptr<std::mutex> lock = std::make_shared<std::mutex>();
    std::shared_ptr<QStringList> documents = std::make_shared<QStringList>();
    std::shared_ptr<QStringList> page_sizes = std::make_shared<QStringList>();
    QString failure;                   // thrown as the renderer's error when set
    double silent_seconds = 0;         // when set, the renderer goes silent for this long and is stopped
    std::shared_ptr<QSemaphore> gate;  // when set, each render waits here for one release

    QByteArray operator()(const QString& html, const QString& page_size, const PdfOptions&) const
    {
        if (gate)
            gate->acquire();
        {
            const std::lock_guard<std::mutex> hold(*lock);
            documents->append(html);
            page_sizes->append(page_size);
        }
        if (!failure.isEmpty())
            throw RendererError(failure.toStdString());
        if (silent_seconds > 0)
            throw RendererTimedOut("the renderer did not answer", silent_seconds);
        return QByteArrayLiteral("%PDF-made-up");
    }
};

QStringList joined_lines(const QStringList& pages)
{
    QStringList lines;
    for (const QString& page : pages)
        lines += page.split(u'\n', Qt::SkipEmptyParts);
    return lines;
}

// A page of the Designer: 6 by 9 inches, painted solid blue.
class FakeDesigner : public DesignerCoverSource {
public:
    int paints = 0;

    std::optional<DesignerCoverPage> cover_page(const QString& content_id, const QString& page_name) override
    {
        if (content_id != "c1" || page_name != "Front")
            return std::nullopt;
        return DesignerCoverPage{6, 9, "in", QRectF(0, 0, 432, 648)};
    }
    void paint_cover_page(const QString&, const DesignerCoverPage&, QPainter& painter, const QRectF& target) override
    {
        ++paints;
        painter.fillRect(target, Qt::blue);
    }
};

}  // namespace

void tst_PublishRuns::initTestCase()
{
    use_staged_program_folder();
    QLoggingCategory::setFilterRules(QStringLiteral("publishing.publisher.info=false"));
    QVERIFY(temp_.isValid());
}

void tst_PublishRuns::init() { prompts_ = &ScriptedPrompts::install(); }

bool tst_PublishRuns::wait_for_run(PublisherWidget& publisher, const std::function<void()>& start)
{
    QSignalSpy finished(&publisher, &PublisherWidget::publish_finished);
    start();
    return finished.count() > 0 || finished.wait(120'000);
}

void tst_PublishRuns::publish_pdf_writes_the_book_data()
{
    QTest::addColumn<QString>("content_type");
    QTest::addColumn<QStringList>("texts");  // in reading order
    const QStringList prose{"For M.",
                            "The boat came in at dusk.",
                            "She stepped onto the quay.",
                            "The storm broke over the rocks.",
                            "Typed a moment ago.",
                            "Thanks for reading."};
    QTest::newRow("Quick Publish") << "Quick Publish" << QStringList{"The Lighthouse & the Sea"} + prose;
    QTest::newRow("Styled Book") << "Styled Book" << QStringList{"Arrival"} + prose;
    QTest::newRow("Screenplay") << "Screenplay"
                                << QStringList{"Low Tide", "INT. BOAT - DUSK", "Waves slap the hull.",
                                               "EXT. QUAY - NIGHT", "MARA", "EXT. ROCKS - NIGHT", "Lightning."};
}

// The writer's path: text still waiting in the editor, then "Publish PDF" in a mode; the real
// renderer writes the file and MuPDF reads the scenes back in order.
void tst_PublishRuns::publish_pdf_writes_the_book()
{
    QFETCH(QString, content_type);
    QFETCH(QStringList, texts);
    FakePublisherWindow window;
    window.project = lighthouse_project();
    window.project.publisher_settings = {{"content_type", content_type.toStdString()},
                                         {"screenplay", {{"title", "Low Tide"}}}};
    const std::shared_ptr<Scene> morning = find_scene(window.project, "Morning");
    window.pending_edits = [morning] { morning->book_versions[1] = book_html({"Typed a moment ago."}); };
    PublisherWidget publisher(window);
    publisher.load_settings_from_project();
    const QString path = path_in_temp(content_type + ".pdf");
    prompts_->file_names << path;

    QVERIFY(wait_for_run(publisher, [&] { publisher.findChild<QPushButton*>("publish_button")->click(); }));
    QCOMPARE(window.commits, 1);
    QCOMPARE(prompts_->shown.size(), 2);
    QCOMPARE(prompts_->shown[0].kind, QString("save file"));
    QCOMPARE(prompts_->shown[0].title, QString("Save PDF"));
    QCOMPARE(prompts_->shown[1].kind, QString("information"));
    QCOMPARE(prompts_->shown[1].title, QString("Success"));
    QCOMPARE(prompts_->shown[1].text, "PDF saved:\n" + path);
    QCOMPARE(publisher.publish_progress()->status()->text(), "✓ Saved to " + path);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = joined_lines(pdf_page_texts(file.readAll())).join(u'\n');
    verify_in_order(text, texts);
    QVERIFY(!text.contains("Never sent."));
}

// Quick Publish from the Writer in Script mode while the tab shows Styled Book: the chapter is
// published with the Screenplay settings, and the tab comes back to Styled Book with its values
// and its paper, although Screenplay offers no Legal paper.
void tst_PublishRuns::quick_publish_of_a_script_returns_to_styled_book()
{
    FakePublisherWindow window;
    window.project = lighthouse_project();
    window.project.publisher_settings = {{"content_type", "Styled Book"},
                                         {"paper_size", "Legal (US)"},
                                         {"screenplay", {{"font_family", "Courier Prime Sans"}}},
                                         {"styled_book", {{"render_scene_titles", true}}}};
    window.script_mode = true;
    window.selection = find_chapter(window.project, "Arrival");
    PublisherWidget publisher(window);
    publisher.load_settings_from_project();
    FakeRender render;
    publisher.set_pdf_render(render);
    const QString path = path_in_temp("Arrival.pdf");
    prompts_->file_names << path;

    QVERIFY(wait_for_run(publisher, [&] { quick_publish(window, &publisher); }));
    QCOMPARE(window.preloads, 1);
    QCOMPARE(prompts_->shown[0].title, QString("Quick Publish PDF"));
    QVERIFY2(prompts_->shown[0].text.endsWith("/Arrival.pdf"), qPrintable(prompts_->shown[0].text));
    QCOMPARE(prompts_->titles().last(), QString("Success"));
    QCOMPARE(render.documents->size(), 1);
    const QString& html = render.documents->first();
    QVERIFY(html.contains("screenplay-body"));
    QVERIFY(html.contains("'Courier Prime Sans'"));
    verify_in_order(html, {"INT. BOAT - DUSK", "EXT. QUAY - NIGHT"});
    QVERIFY(!html.contains("Lightning."));
    QCOMPARE(render.page_sizes->first(), QString("A4"));  // the Screenplay's paper while it was shown

    QCOMPARE(publisher.content_type(), QString("Styled Book"));
    QCOMPARE(publisher.findChild<QComboBox*>("paper_box")->currentText(), QString("Legal (US)"));
    QVERIFY(qobject_cast<QCheckBox*>(publisher.mode_panel()->field("render_scene_titles"))->isChecked());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("%PDF-made-up"));
}

void tst_PublishRuns::quick_publish_leaves_the_tab_as_it_was_data()
{
    QTest::addColumn<QString>("selection");  // a chapter's name
    QTest::addColumn<QStringList>("prompts");
    QTest::newRow("everything unpublished") << "Unsent Letters" << QStringList{"information"};
    QTest::newRow("the writer cancels") << "Storm" << QStringList{"save file"};
}

// Nothing is written and the tab shows the mode it had; nothing to publish is said before any
// file is asked for.
void tst_PublishRuns::quick_publish_leaves_the_tab_as_it_was()
{
    QFETCH(QString, selection);
    QFETCH(QStringList, prompts);
    FakePublisherWindow window;
    window.project = lighthouse_project();
    PublisherWidget publisher(window);
    publisher.choose_content_type("Styled Book");
    FakeRender render;
    publisher.set_pdf_render(render);
    QSignalSpy finished(&publisher, &PublisherWidget::publish_finished);
    if (prompts.contains("save file"))
        prompts_->file_names.enqueue(QString());  // the writer cancels the save dialog

    publisher.quick_publish_pdf(find_chapter(window.project, selection), "EBOOK");
    QStringList kinds;
    for (const ShownPrompt& prompt : prompts_->shown)
        kinds << prompt.kind;
    QCOMPARE(kinds, prompts);
    if (prompts.first() == "information")
        QCOMPARE(prompts_->shown[0].text, QString("Nothing to publish — the selection has no scenes with content (or "
                                                  "all scenes are flagged as do-not-publish)."));
    QCOMPARE(publisher.content_type(), QString("Styled Book"));
    // A run, had one started, would have rendered and reported by now.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QCOMPARE(finished.count(), 0);
    QVERIFY(render.documents->isEmpty());
}

void tst_PublishRuns::quick_publish_kind_must_be_known()
{
    FakePublisherWindow window;
    PublisherWidget publisher(window);
    publisher.quick_publish_pdf({}, "treatment");
    QCOMPARE(prompts_->shown.size(), 1);
    QCOMPARE(prompts_->shown[0].kind, QString("warning"));
    QCOMPARE(prompts_->shown[0].text,
             QString("Quick Publish only supports Book (Quick Publish) and Script (Screenplay) modes."));
}

// A failure before the run starts reaches the writer through the window's command, and the tab
// still goes back to the mode it showed.
void tst_PublishRuns::quick_publish_command_reports_a_failure()
{
    FakePublisherWindow window;
    window.script_mode = true;
    window.pending_edits = [] { throw std::runtime_error("The editor could not store its text."); };
    PublisherWidget publisher(window);
    publisher.choose_content_type("Styled Book");
    quick_publish(window, &publisher);
    QCOMPARE(prompts_->titles(), QStringList{"Quick Publish"});
    QCOMPARE(prompts_->shown[0].kind, QString("critical"));
    QCOMPARE(prompts_->shown[0].text, QString("Quick Publish failed:\nThe editor could not store its text."));
    QCOMPARE(publisher.content_type(), QString("Styled Book"));
}

void tst_PublishRuns::failures_reach_the_writer_data()
{
    QTest::addColumn<QString>("renderer_failure");
    QTest::addColumn<double>("silent_seconds");
    QTest::addColumn<QString>("file_name");
    QTest::addColumn<QString>("message_start");
    QTest::newRow("the renderer fails") << "The renderer stopped on the document." << 0.0 << "book.pdf"
                                        << "The renderer stopped on the document.";
    QTest::newRow("the file cannot be written") << "" << 0.0 << "no such folder/book.pdf"
                                                << "Could not write ";
    QTest::newRow("the renderer goes silent")
        << "" << 420.0 << "book.pdf"
        << "Publishing was stopped: the PDF engine went 7 minutes without getting any further with the book, so "
           "nothing was written.";
}

void tst_PublishRuns::failures_reach_the_writer()
{
    QFETCH(QString, renderer_failure);
    QFETCH(double, silent_seconds);
    QFETCH(QString, file_name);
    QFETCH(QString, message_start);
    FakePublisherWindow window;
    window.project = lighthouse_project();
    PublisherWidget publisher(window);
    FakeRender render;
    render.failure = renderer_failure;
    render.silent_seconds = silent_seconds;
    publisher.set_pdf_render(render);
    const QString path = path_in_temp(file_name);
    prompts_->file_names << path;
    QSignalSpy finished(&publisher, &PublisherWidget::publish_finished);

    QVERIFY(wait_for_run(publisher, [&] { publisher.publish_pdf(); }));
    QCOMPARE(finished.first().first().toBool(), false);
    QCOMPARE(prompts_->shown.last().kind, QString("critical"));
    QCOMPARE(prompts_->shown.last().title, QString("Publish failed"));
    QVERIFY2(prompts_->shown.last().text.startsWith(message_start), qPrintable(prompts_->shown.last().text));
    QCOMPARE(publisher.publish_progress()->status()->text(), "❌ " + prompts_->shown.last().text);
    QVERIFY(!QFile::exists(path));
}

// A cover image moved away since it was chosen: the book is written without it, and the
// success says so instead of pretending.
void tst_PublishRuns::unreadable_cover_is_reported()
{
    FakePublisherWindow window;
    window.project = lighthouse_project();
    const QString cover = path_in_temp("moved away/cover.png");
    window.project.publisher_settings = {{"ebook", {{"cover_path", cover.toStdString()}}}};
    PublisherWidget publisher(window);
    publisher.load_settings_from_project();
    FakeRender render;
    publisher.set_pdf_render(render);
    const QString path = path_in_temp("uncovered.pdf");
    prompts_->file_names << path;

    QVERIFY(wait_for_run(publisher, [&] { publisher.publish_pdf(); }));
    const ShownPrompt& result = prompts_->shown.last();
    QCOMPARE(result.kind, QString("warning"));
    QCOMPARE(result.title, QString("Success"));
    QVERIFY2(result.text.startsWith("PDF saved:\n" + path + "\n\nThe cover image could not be read, so the PDF has "
                                                            "no cover page:\n"
                                    + cover),
             qPrintable(result.text));
    QVERIFY(!render.documents->first().contains("alt=\"Cover page\""));
    QVERIFY(QFile::exists(path));
}

// "Include Certificate" ends the book with the certificate page; a page that cannot be made is
// left out and the success says why, while a missing author leaves it out without a word.
void tst_PublishRuns::certificate_page_data()
{
    QTest::addColumn<QString>("author");
    QTest::addColumn<bool>("tarnished");
    QTest::addColumn<bool>("page");
    QTest::addColumn<QString>("note");
    QTest::newRow("certified") << "Mara Lee" << false << true << "";
    QTest::newRow("no author: no page, no word") << "  " << false << false << "";
    QTest::newRow("tarnished: said with the success")
        << "Mara Lee" << true << false
        << "The certificate page was left out: this project's writing record was altered outside Torvel "
           "(seal does not open).";
}

void tst_PublishRuns::certificate_page()
{
    QFETCH(QString, author);
    QFETCH(bool, tarnished);
    QFETCH(bool, page);
    QFETCH(QString, note);
    configure_test_core_keys();
    FakePublisherWindow window;
    window.project = lighthouse_project();
    if (tarnished)
        window.project.mark_tarnished(QStringLiteral("seal does not open"));
    window.project.publisher_settings = {
        {"ebook", {{"include_certificate", true}, {"cert_author", author.toStdString()}}}};
    PublisherWidget publisher(window);
    publisher.load_settings_from_project();
    FakeRender render;
    publisher.set_pdf_render(render);
    const QString path = path_in_temp("certified.pdf");
    prompts_->file_names << path;

    QVERIFY(wait_for_run(publisher, [&] { publisher.publish_pdf(); }));
    const ShownPrompt& result = prompts_->shown.last();
    QCOMPARE(result.title, QString("Success"));
    const QString saved = "PDF saved:\n" + path;
    QCOMPARE(result.text, note.isEmpty() ? saved : saved + "\n\n" + note);
    const QString& document = render.documents->first();
    QCOMPARE(document.contains("Human Authorship Certificate</h1>"), page);
    QCOMPARE(document.contains("alt=\"Authorship certificate QR code\""), page);
    if (page)
        QVERIFY(document.indexOf("The sea lay still.") < document.indexOf("Human Authorship Certificate"));
}

// A 6 by 9 inch page of the Designer as the cover of an A4 book: the first page keeps its own
// size, the book's pages follow on A4.
void tst_PublishRuns::designer_cover_keeps_its_size()
{
    FakePublisherWindow window;
    window.project = lighthouse_project();
    window.project.publisher_settings = {{"ebook", {{"cover_path", "designer://c1/Front"}, {"include_contents", false}}}};
    FakeDesigner designer;
    window.designer = &designer;
    PublisherWidget publisher(window);
    publisher.load_settings_from_project();
    const QString path = path_in_temp("designer cover.pdf");
    prompts_->file_names << path;

    QVERIFY(wait_for_run(publisher, [&] { publisher.publish_pdf(); }));
    QCOMPARE(prompts_->shown.last().kind, QString("information"));
    QCOMPARE(designer.paints, 1);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    const PdfFacts facts = read_pdf(pdf);
    QVERIFY(facts.page_count() > 2);
    QVERIFY(same_size(facts.page_sizes[0], QSizeF(432, 648)));
    for (int page = 1; page < facts.page_count(); ++page)
        QVERIFY(same_size(facts.page_sizes[page], millimetres(210, 297)));
    // No title block after a cover; the dedication comes first.
    QVERIFY2(pdf_page_texts(pdf)[1].startsWith("For M."), qPrintable(pdf_page_texts(pdf).join("\n----\n")));
}

// The page the reference names is gone (or the Designer is not there): no cover, said with the
// success.
void tst_PublishRuns::designer_cover_missing_is_reported()
{
    FakePublisherWindow window;
    window.project = lighthouse_project();
    window.project.publisher_settings = {{"content_type", "Screenplay"},
                                         {"screenplay", {{"cover_path", "designer://c1/Back"}}}};
    FakeDesigner designer;
    window.designer = &designer;
    PublisherWidget publisher(window);
    publisher.load_settings_from_project();
    FakeRender render;
    publisher.set_pdf_render(render);
    prompts_->file_names << path_in_temp("script.pdf");

    QVERIFY(wait_for_run(publisher, [&] { publisher.publish_pdf(); }));
    QCOMPARE(designer.paints, 0);
    QCOMPARE(prompts_->shown.last().kind, QString("warning"));
    QVERIFY(prompts_->shown.last().text.endsWith(
        "The cover page from the Designer could not be drawn, so the PDF has no cover page."));
}

// A second run started while the first renders replaces the tab's carrier; the first still
// reports through its own, so both files are announced.
void tst_PublishRuns::each_run_reports_through_its_own_carrier()
{
    FakePublisherWindow window;
    window.project = lighthouse_project();
    PublisherWidget publisher(window);
    FakeRender render;
    render.gate = std::make_shared<QSemaphore>();
    publisher.set_pdf_render(render);
    prompts_->file_names << path_in_temp("first.pdf") << path_in_temp("second.pdf");
    QSignalSpy finished(&publisher, &PublisherWidget::publish_finished);

    publisher.publish_pdf();
    publisher.publish_pdf();
    QCoreApplication::processEvents();
    const qsizetype finished_while_held = finished.count();
    render.gate->release(2);  // first, so that a failed check leaves no render waiting
    QCOMPARE(finished_while_held, 0);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 10'000);
    QStringList results;
    for (const ShownPrompt& prompt : prompts_->shown)
        if (prompt.title == "Success")
            results << prompt.text;
    results.sort();
    QCOMPARE(results, (QStringList{"PDF saved:\n" + path_in_temp("first.pdf"),
                                   "PDF saved:\n" + path_in_temp("second.pdf")}));
}

void tst_PublishRuns::publish_button_follows_the_mode()
{
    FakePublisherWindow window;
    PublisherWidget publisher(window);
    auto* publish = publisher.findChild<QPushButton*>("publish_button");
    for (const QString& mode : QStringList{"Quick Publish", "Styled Book", "Screenplay"}) {
        publisher.choose_content_type(mode);
        QVERIFY2(publish->isEnabled(), qPrintable(mode));
        QCOMPARE(publish->text(), QString("Publish PDF"));
    }
    publisher.apply_settings_dict({{"content_type", "Designed Book"}});
    QVERIFY(!publish->isEnabled());
    // Designed Book has no PDF run of this kind: the slot does nothing there.
    publisher.publish_pdf();
    QVERIFY(prompts_->shown.isEmpty());
}

// The bar and the status line have their room from the start: neither a success with a path
// that wraps nor a failure moves the buttons the writer is about to click.
void tst_PublishRuns::buttons_keep_their_place_after_a_run()
{
    FakePublisherWindow window;
    window.project = lighthouse_project();
    PublisherWidget publisher(window);
    publisher.resize(1366, 700);
    publisher.show();
    QVERIFY(QTest::qWaitForWindowExposed(&publisher));
    QList<QWidget*> buttons;
    for (const char* name : {"publish_button", "second_publish_button", "update_preview_button"})
        buttons.append(publisher.findChild<QPushButton*>(name));
    const auto places = [&] {
        QCoreApplication::processEvents();  // the layout settles
        QList<QRect> rects;
        for (const QWidget* button : std::as_const(buttons))
            rects.append(QRect(button->mapTo(&publisher, QPoint()), button->size()));
        return rects;
    };
    const QList<QRect> before = places();

    const QString folder = path_in_temp(QStringLiteral("a folder whose long name wraps the status line over lines"));
    QVERIFY(QDir().mkpath(folder));
    FakeRender render;
    publisher.set_pdf_render(render);
    prompts_->file_names << folder + QStringLiteral("/the book that was written.pdf");
    QVERIFY(wait_for_run(publisher, [&] { publisher.publish_pdf(); }));
    QVERIFY(publisher.publish_progress()->isVisible());
    QCOMPARE(places(), before);

    FakeRender failing;
    failing.failure = QStringLiteral("The renderer stopped on the document, and this message runs on long enough "
                                     "to wrap over more than one line of the panel.");
    publisher.set_pdf_render(failing);
    prompts_->file_names << path_in_temp(QStringLiteral("book.pdf"));
    QVERIFY(wait_for_run(publisher, [&] { publisher.publish_pdf(); }));
    QVERIFY(publisher.publish_progress()->status()->text().startsWith(QStringLiteral("❌")));
    QCOMPARE(places(), before);
}

// "novel" typed in the dialog is written as novel.pdf; a novel.pdf already there is replaced only
// when the writer says so.
void tst_PublishRuns::typed_name_without_ending_becomes_a_pdf()
{
    FakePublisherWindow window;
    window.project = lighthouse_project();
    PublisherWidget publisher(window);
    FakeRender render;
    publisher.set_pdf_render(render);
    prompts_->file_names << path_in_temp("novel");
    QVERIFY(wait_for_run(publisher, [&] { publisher.publish_pdf(); }));
    QVERIFY(QFile::exists(path_in_temp("novel.pdf")));

    prompts_->shown.clear();
    prompts_->file_names << path_in_temp("novel");
    prompts_->answers << QMessageBox::No;
    publisher.publish_pdf();
    QCOMPARE(prompts_->shown.size(), 2);
    QCOMPARE(prompts_->shown[1].kind, QString("question"));
    QCOMPARE(render.documents->size(), 1);
}

void tst_PublishRuns::exports_write_their_file_data()
{
    QTest::addColumn<bool>("word");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("word, no ending") << true << "book"
                                     << "book.docx";
    QTest::newRow("word, ending in capitals") << true << "book2.DOCX"
                                              << "book2.DOCX";
    QTest::newRow("word, other ending") << true << "notes.txt"
                                        << "notes.txt.docx";
    QTest::newRow("fountain, no ending") << false << "script"
                                         << "script.fountain";
    QTest::newRow("fountain, TXT kept") << false << "x.TXT"
                                        << "x.TXT";
    QTest::newRow("fountain, ending in any case") << false << "y.Fountain"
                                                  << "y.Fountain";
}

// Objective: each export writes its file off the GUI thread, under the name the writer typed with
// the ending it lacks, with what the writer has just typed, and says where it went.
void tst_PublishRuns::exports_write_their_file()
{
    QFETCH(bool, word);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    FakePublisherWindow window;
    window.project = lighthouse_project();
    const std::shared_ptr<Scene> quay = window.project.books[0]->acts[1]->chapters[0]->scenes[1];
    window.pending_edits = [quay] {
        quay->store_text(SceneTextKind::Book, 1, book_html({"Typed a moment ago."}));
        quay->store_text(SceneTextKind::Screenplay, 1, screenplay_html({{"INT. HUT - DAWN", 0}}));
    };
    PublisherWidget publisher(window);
    publisher.choose_content_type(word ? "Quick Publish" : "Screenplay");
    const QString path = path_in_temp(written);
    QFile::remove(path);
    prompts_->file_names << path_in_temp(typed);
    QSignalSpy finished(&publisher, &PublisherWidget::publish_finished);

    QVERIFY(wait_for_run(publisher, [&] { word ? publisher.publish_docx() : publisher.publish_fountain(); }));
    QCOMPARE(finished.first().first().toBool(), true);
    QCOMPARE(prompts_->shown.first().kind, QString("save file"));
    QCOMPARE(prompts_->shown.first().title, word ? QString("Save Word Document") : QString("Save Fountain File"));
    QCOMPARE(prompts_->shown.last().title, QString("Success"));
    QCOMPARE(prompts_->shown.last().text,
             (word ? QString("Word document saved:\n") : QString("Fountain file saved:\n")) + path);
    QCOMPARE(publisher.publish_progress()->bar()->value(), 100);
    QVERIFY(QFile::exists(path));
    if (word) {
        QStringList texts;
        for (const DocxParagraph& paragraph : read_docx_paragraphs(path))
            texts.append(paragraph.text());
        QVERIFY2(texts.contains("Typed a moment ago.") && texts.contains("Chapter 1: Arrival"),
                 qPrintable(texts.join(" | ")));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY2(text.startsWith("Title: My Screenplay\n") && text.contains("\nINT. HUT - DAWN\n"), qPrintable(text));
    }
}

void tst_PublishRuns::exports_refused_outside_their_mode_data()
{
    QTest::addColumn<bool>("word");
    QTest::addColumn<QString>("content_type");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("word from Styled Book") << true << "Styled Book"
                                           << "Word Export"
                                           << "Word export is available for Quick Publish only.";
    QTest::newRow("word from Screenplay") << true << "Screenplay"
                                          << "Word Export"
                                          << "Word export is available for Quick Publish only.";
    QTest::newRow("fountain from Quick Publish") << false << "Quick Publish"
                                                 << "Fountain Export"
                                                 << "Fountain export is only available in Screenplay mode.";
}

void tst_PublishRuns::exports_refused_outside_their_mode()
{
    QFETCH(bool, word);
    QFETCH(QString, content_type);
    QFETCH(QString, title);
    QFETCH(QString, text);
    FakePublisherWindow window;
    window.project = lighthouse_project();
    PublisherWidget publisher(window);
    publisher.choose_content_type(content_type);
    word ? publisher.publish_docx() : publisher.publish_fountain();
    QCOMPARE(prompts_->shown.size(), 1);  // no file chooser
    QCOMPARE(prompts_->shown[0].kind, QString("information"));
    QCOMPARE(prompts_->shown[0].title, title);
    QCOMPARE(prompts_->shown[0].text, text);
}

void tst_PublishRuns::export_failure_reaches_the_writer_data()
{
    QTest::addColumn<bool>("word");
    QTest::newRow("word") << true;
    QTest::newRow("fountain") << false;
}

// Objective: a file that cannot be written is told with the reason, and the bar shows it.
void tst_PublishRuns::export_failure_reaches_the_writer()
{
    QFETCH(bool, word);
    FakePublisherWindow window;
    window.project = lighthouse_project();
    PublisherWidget publisher(window);
    publisher.choose_content_type(word ? "Quick Publish" : "Screenplay");
    prompts_->file_names << path_in_temp("no such folder/out.txt");
    QSignalSpy finished(&publisher, &PublisherWidget::publish_finished);
    QVERIFY(wait_for_run(publisher, [&] { word ? publisher.publish_docx() : publisher.publish_fountain(); }));
    QCOMPARE(finished.first().first().toBool(), false);
    QCOMPARE(prompts_->shown.last().kind, QString("critical"));
    QCOMPARE(prompts_->shown.last().title, QString("Publish failed"));
    QVERIFY2(prompts_->shown.last().text.contains("no such folder"), qPrintable(prompts_->shown.last().text));
    QCOMPARE(publisher.publish_progress()->status()->text(), "❌ " + prompts_->shown.last().text);
}

TORVEL_TEST_MAIN(tst_PublishRuns)
#include "tst_publish_runs.moc"

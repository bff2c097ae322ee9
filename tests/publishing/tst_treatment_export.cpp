// Objective: File > Export > Treatment takes the writer from the options to a PDF file and says
// how it went. The options dialog names the levels in the writer's words and starts at the
// project's font; the file is proposed from the first book's name without the characters a file
// name cannot hold and always ends in ".pdf"; the text the editors still hold is in the document;
// a busy dialog shows while the document is made off the GUI thread; the tags' Atlas pictures are
// drawn a few at a time on the GUI thread at print size; a failure to build, render or write
// reaches the writer as "Treatment Export Failed". Inputs: the small harbour project, a fake
// window, scripted prompts, a stand-in for the Atlas's pictures, and either the real renderer (qpdf
// and MuPDF read the file back) or a fake that records the document.
#include "fake_publisher_window.h"
#include "pdf_facts.h"
#include "pdf_text.h"
#include "treatment_fixture.h"

#include "publishing/publish_progress.h"
#include "publishing/treatment_export.h"
#include "publishing/treatment_options_dialog.h"
#include "support/scripted_prompts.h"
#include "support/staged_program.h"
#include "support/test_main.h"
#include "widgets/tag_links.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <mutex>

class tst_TreatmentExport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void options_dialog_names_the_levels();
    void options_dialog_starts_at_the_project_font_data();
    void options_dialog_starts_at_the_project_font();
    void proposed_file_name_data();
    void proposed_file_name();
    void writes_a_real_pdf();
    void tag_pictures_drawn_in_turns_at_print_size();
    void failures_reach_the_writer_data();
    void failures_reach_the_writer();
    void added_ending_asks_before_replacing();

private:
    // Exports and waits until the writer has been told; false when that never happened.
    bool run_export(TreatmentExport& exporter, const TreatmentOptions& options = {});

    QTemporaryDir temp_;
    ScriptedPrompts* prompts_ = nullptr;
};

namespace {

// Records each document and the folders it may use, and answers with a made-up PDF or throws.
struct RecordingRender {
    std::shared_ptr<std::mutex> lock = std::make_shared<std::mutex>();
    std::shared_ptr<QStringList> documents = std::make_shared<QStringList>();
    std::shared_ptr<QStringList> folder_files = std::make_shared<QStringList>();  // at render time
    QString failure;

    QByteArray operator()(const QString& html, const QString&, const PdfOptions& options) const
    {
        const std::lock_guard<std::mutex> hold(*lock);
        documents->append(html);
        for (const QString& folder : options.file_folders)
            *folder_files += QDir(folder).entryList(QDir::Files);
        if (!failure.isEmpty())
            throw RendererError(failure.toStdString());
        return QByteArrayLiteral("%PDF-made-up");
    }
};

// The Atlas's pictures: a picture for each tag named, drawn after a pause as long as a large
// picture takes, each in a shade of its own (pictures of the same bytes share one file); a tag
// named "broken" fails.
class FakeTagLinks : public TagLinks {
public:
    QStringList pictured;
    int drawing_ms = 0;
    QList<int> sizes;  // of each picture asked for
    int syncs = 0;

    void _ensure_atlas_synced() override { ++syncs; }
    bool tag_has_icon(const QString& tag) override
    {
        if (tag == QLatin1String("broken"))
            throw std::runtime_error("no picture today");
        return pictured.contains(tag);
    }
    QPixmap get_tag_pixmap(const QString&, int size) override
    {
        sizes.append(size);
        QThread::msleep(drawing_ms);
        return QPixmap::fromImage(flat_picture(QColor(0, 139, 139 - int(sizes.size())), size));
    }
};

// The pictures a PDF shows, not counting the transparency masks that go with some of them.
int image_count(const QByteArray& pdf)
{
    QPDF document;
    document.setSuppressWarnings(true);
    document.processMemoryFile("treatment", pdf.constData(), size_t(pdf.size()));
    QList<QPDFObjGen> images;
    QList<QPDFObjGen> masks;
    for (QPDFObjectHandle& object : document.getAllObjects()) {
        if (!object.isStream() || !object.getDict().getKey("/Subtype").isNameAndEquals("/Image"))
            continue;
        images.append(object.getObjGen());
        if (QPDFObjectHandle mask = object.getDict().getKey("/SMask"); mask.isIndirect())
            masks.append(mask.getObjGen());
    }
    return int(
        std::count_if(images.cbegin(), images.cend(), [&masks](QPDFObjGen image) { return !masks.contains(image); }));
}

}  // namespace

void tst_TreatmentExport::initTestCase()
{
    use_staged_program_folder();
    QVERIFY(temp_.isValid());
}

void tst_TreatmentExport::init() { prompts_ = &ScriptedPrompts::install(); }

void tst_TreatmentExport::cleanup() { install_tag_links(nullptr); }

bool tst_TreatmentExport::run_export(TreatmentExport& exporter, const TreatmentOptions& options)
{
    QSignalSpy finished(&exporter, &TreatmentExport::finished);
    exporter.export_treatment_pdf(options);
    return finished.count() > 0 || finished.wait(120'000);
}

void tst_TreatmentExport::options_dialog_names_the_levels()
{
    const TreatmentLabels labels{"Saga", "Part", "Episode", "Beat"};
    TreatmentOptionsDialog dialog(labels, "Lora");
    QCOMPARE(dialog.windowTitle(), QString("Export Treatment"));
    QVERIFY(dialog.minimumWidth() >= 440);
    QCOMPARE(dialog.paper_box()->currentText(), QString("A4"));
    QStringList groups;
    for (const QGroupBox* group : dialog.findChildren<QGroupBox*>())
        groups.append(group->title());
    QCOMPARE(groups, QStringList({"Titles", "Summaries", "Beat details"}));
    const QHash<QString, std::pair<QString, bool>> boxes{
        {"title_book", {"Saga", true}},
        {"title_scene", {"Beat", true}},
        {"summary_act", {"Part summary", true}},
        {"summary_chapter", {"Episode summary", true}},
        {"cards", {"Cards", true}},
        {"status_version", {"Status && version", true}},
        {"sources", {"Sources", true}},
        {"notes", {"Beat notes", false}},
    };
    for (auto it = boxes.cbegin(); it != boxes.cend(); ++it) {
        const auto* box = dialog.findChild<QCheckBox*>(it.key());
        QVERIFY2(box, qPrintable(it.key()));
        QCOMPARE(box->text(), it->first);
        QCOMPARE(box->isChecked(), it->second);
    }
    QCOMPARE(dialog.findChildren<QCheckBox*>().size(), 13);

    dialog.paper_box()->setCurrentText("6x9 in (Trade)");
    dialog.findChild<QCheckBox*>("cards")->setChecked(false);
    dialog.findChild<QCheckBox*>("notes")->setChecked(true);
    dialog.findChild<QCheckBox*>("summary_book")->setChecked(false);
    const TreatmentOptions options = dialog.options();
    QCOMPARE(options.paper_size, QString("6x9"));
    QCOMPARE(options.font_family, QString("Lora"));
    QVERIFY(!options.cards && options.notes && !options.summary_book);
    QVERIFY(options.title_book && options.summary_act && options.tags && options.sources && options.status_version);
}

void tst_TreatmentExport::options_dialog_starts_at_the_project_font_data()
{
    QTest::addColumn<QString>("project_font");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a listed family") << "Lora"
                                     << "Lora";
    QTest::newRow("a family the list lacks") << "Comic Nonsense"
                                             << "EB Garamond";
}

// From the File menu's path: the dialog first, then the file; cancelling the file writes nothing.
void tst_TreatmentExport::options_dialog_starts_at_the_project_font()
{
    QFETCH(QString, project_font);
    QFETCH(QString, shown);
    FakePublisherWindow window;
    window.project = harbour_project();
    window.project.book_font_family = project_font;
    TreatmentExport exporter(window);
    RecordingRender render;
    exporter.set_pdf_render(render);
    QString font_shown;
    prompts_->dialog_answers << [&](QDialog& dialog) {
        font_shown = dialog.findChild<QComboBox*>("fontCombo")->currentText();
        dialog.accept();
    };
    prompts_->file_names << QString();
    exporter.export_treatment();
    QCOMPARE(font_shown, shown);
    QCOMPARE(prompts_->titles(), QStringList({"Export Treatment", "Export Treatment"}));
    QCOMPARE(prompts_->shown[1].kind, QString("save file"));
    QVERIFY(!exporter.busy_dialog());
    QCOMPARE(window.commits, 0);
    QVERIFY(render.documents->isEmpty());
}

void tst_TreatmentExport::proposed_file_name_data()
{
    QTest::addColumn<QStringList>("books");
    QTest::addColumn<QString>("file_name");
    QTest::newRow("slash, colon and question mark")
        << QStringList{"Who/What: Why?", "Second"} << "WhoWhat Why — Treatment.pdf";
    QTest::newRow("letters of any script kept") << QStringList{" Été_2-b "} << "Été_2-b — Treatment.pdf";
    QTest::newRow("nothing left") << QStringList{"?!/"} << "treatment — Treatment.pdf";
    QTest::newRow("no book") << QStringList{} << "treatment — Treatment.pdf";
}

void tst_TreatmentExport::proposed_file_name()
{
    QFETCH(QStringList, books);
    QFETCH(QString, file_name);
    FakePublisherWindow window;
    window.project.books.clear();
    for (const QString& name : books)
        window.project.books.append(std::make_shared<Book>(name));
    window.project.file_path = temp_.filePath("story.tvl");
    QCOMPARE(treatment_file_name(window.project), file_name);
    TreatmentExport exporter(window);
    prompts_->file_names << QString();
    exporter.export_treatment_pdf({});
    QCOMPARE(prompts_->shown.value(0).text, temp_.filePath(file_name));
}

// The writer's path with the real renderer: text still in the editors, a name typed without an
// ending, a 6 by 9 inch paper; the busy dialog shows until the file is written.
void tst_TreatmentExport::writes_a_real_pdf()
{
    FakePublisherWindow window;
    window.project = harbour_project();
    const auto landing = find_scene(window.project, "Landing");
    window.pending_edits = [landing] { landing->summary = "Typed a moment ago."; };
    landing->cards = {std::make_shared<Card>("<p>Rope</p>", QStringList{"hero"}, 2, 1)};
    FakeTagLinks links;
    links.pictured = {"hero"};
    install_tag_links(&links);
    TreatmentExport exporter(window);
    const QString typed = temp_.filePath("harbour");
    prompts_->file_names << typed;
    TreatmentOptions options;
    options.paper_size = "6x9";

    QSignalSpy finished(&exporter, &TreatmentExport::finished);
    exporter.export_treatment_pdf(options);
    QDialog* busy = exporter.busy_dialog();
    QVERIFY(busy && busy->isVisible());
    QCOMPARE(busy->windowTitle(), QString("Treatment"));
    QCOMPARE(busy->windowModality(), Qt::WindowModal);
    QCOMPARE(busy->findChild<PublishProgress*>()->status()->text(), QString("Exporting treatment…"));
    QVERIFY(finished.count() > 0 || finished.wait(120'000));
    QCOMPARE(finished.first().first().toBool(), true);
    QVERIFY(!exporter.busy_dialog());

    QCOMPARE(window.commits, 1);
    QCOMPARE(links.syncs, 1);
    const QString path = typed + ".pdf";
    QCOMPARE(prompts_->shown.size(), 2);
    QCOMPARE(prompts_->shown[1].kind, QString("information"));
    QCOMPARE(prompts_->shown[1].title, QString("Treatment Exported"));
    QCOMPARE(prompts_->shown[1].text, "Saved to:\n" + path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    const PdfFacts facts = read_pdf(pdf);
    // The title page, the book with its first act, and the second act on a page of its own.
    QCOMPARE(facts.page_count(), 3);
    for (const QSizeF& page : facts.page_sizes)
        QVERIFY(same_size(page, QSizeF(432, 648)));
    const QStringList pages = pdf_page_texts(pdf);
    QVERIFY2(pages[0].contains("Harbour Lights") && pages[0].contains("Book · 4 Scenes"), qPrintable(pages[0]));
    QVERIFY2(pages[1].contains("Typed a moment ago.") && pages[1].contains("Rope"), qPrintable(pages[1]));
    QVERIFY2(pages[2].contains("Departure") && pages[2].contains("Leaving"), qPrintable(pages[2]));
    QCOMPARE(image_count(pdf), 2);  // the card's icon and the tag's picture, both let in
}

// Pictures take their time: the GUI thread draws them over several turns and the window answers
// in between; each is asked for at print size, and a tag whose picture fails is a text pill.
void tst_TreatmentExport::tag_pictures_drawn_in_turns_at_print_size()
{
    FakePublisherWindow window;
    window.project = harbour_project();
    QStringList tags{"broken"};
    for (int i = 0; i < 12; ++i)
        tags.append(QStringLiteral("tag%1").arg(i));
    find_scene(window.project, "Haggling")->cards = {std::make_shared<Card>("Deal", tags)};
    FakeTagLinks links;
    links.pictured = tags.mid(1);
    links.drawing_ms = 3;
    install_tag_links(&links);
    TreatmentExport exporter(window);
    RecordingRender render;
    exporter.set_pdf_render(render);
    prompts_->file_names << temp_.filePath("turns.pdf");

    QSignalSpy finished(&exporter, &TreatmentExport::finished);
    exporter.export_treatment_pdf({});
    QVERIFY2(links.sizes.size() < 12, "every picture was drawn in the first turn");
    QVERIFY(finished.wait(20'000));
    QCOMPARE(links.sizes, QList<int>(12, 324));
    const QString& html = render.documents->first();
    QCOMPARE(html.count("class=\"tag-icon\""), 12);
    QVERIFY(html.contains("<span class=\"tag-pill\">broken</span>"));
    QCOMPARE(render.folder_files->size(), 12);
    QCOMPARE(prompts_->titles().last(), QString("Treatment Exported"));
}

void tst_TreatmentExport::failures_reach_the_writer_data()
{
    QTest::addColumn<QString>("failing");  // "render", "copy" or "write"
    QTest::addColumn<QString>("message");
    QTest::newRow("the renderer fails") << "render"
                                        << "Could not export the treatment:\nrenderer stopped";
    QTest::newRow("the editors cannot hand over their text") << "copy"
                                                             << "Could not build the treatment:\nthe editor went away";
    QTest::newRow("the file cannot be written") << "write"
                                                << "Could not export the treatment:\nCould not write";
}

void tst_TreatmentExport::failures_reach_the_writer()
{
    QFETCH(QString, failing);
    QFETCH(QString, message);
    FakePublisherWindow window;
    window.project = harbour_project();
    if (failing == "copy")
        window.pending_edits = [] { throw std::runtime_error("the editor went away"); };
    TreatmentExport exporter(window);
    RecordingRender render;
    if (failing == "render")
        render.failure = "renderer stopped";
    exporter.set_pdf_render(render);
    const QString path = failing == "write" ? temp_.filePath("missing/folder/t.pdf") : temp_.filePath("t.pdf");
    prompts_->file_names << path;

    QVERIFY(run_export(exporter));
    QCOMPARE(prompts_->shown.size(), 2);
    QCOMPARE(prompts_->shown[1].kind, QString("critical"));
    QCOMPARE(prompts_->shown[1].title, QString("Treatment Export Failed"));
    QVERIFY2(prompts_->shown[1].text.startsWith(message), qPrintable(prompts_->shown[1].text));
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(render.documents->size(), failing == "copy" ? 0 : 1);
    QVERIFY(!exporter.busy_dialog());
}

// The file dialog asked about the name as typed; the one with ".pdf" added is asked about here.
void tst_TreatmentExport::added_ending_asks_before_replacing()
{
    FakePublisherWindow window;
    window.project = harbour_project();
    TreatmentExport exporter(window);
    RecordingRender render;
    exporter.set_pdf_render(render);
    QFile existing(temp_.filePath("kept.pdf"));
    QVERIFY(existing.open(QIODevice::WriteOnly) && existing.write("old") == 3);
    existing.close();
    prompts_->file_names << temp_.filePath("kept");
    prompts_->answers << QMessageBox::No;
    exporter.export_treatment_pdf({});
    QCOMPARE(prompts_->shown.size(), 2);
    QCOMPARE(prompts_->shown[1].kind, QString("question"));
    QVERIFY(!exporter.busy_dialog());
    QVERIFY(render.documents->isEmpty());

    prompts_->file_names << temp_.filePath("kept");
    prompts_->answers << QMessageBox::Yes;
    QVERIFY(run_export(exporter));
    QCOMPARE(prompts_->titles().last(), QString("Treatment Exported"));
    QVERIFY(existing.open(QIODevice::ReadOnly));
    QCOMPARE(existing.readAll(), QByteArray("%PDF-made-up"));
}

TORVEL_TEST_MAIN(tst_TreatmentExport)
#include "tst_treatment_export.moc"

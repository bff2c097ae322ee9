// Objective: what the writer put into a scene reaches the printed book through the real renderer:
// a picture taken with Insert Image from any folder is on the page (MuPDF finds it placed there),
// a picture that cannot be read or an address the renderer refuses is named to the writer with
// the success instead of going missing silently, a Sources note prints its text and never its
// token, and a typed table in a style with an alternate row colour paints only its third row.
// Each case publishes a small project through the Publisher's Publish PDF with the renderer the
// program starts; the program folder is a throw-away one with the renderer's script and a style.
#include "fake_publisher_window.h"
#include "pdf_text.h"
#include "publish_fixture.h"
#include "publishing/pdf_raster.h"
#include "support/picture_bytes.h"
#include "support/scripted_prompts.h"
#include "support/staged_program.h"
#include "support/test_main.h"

#include <QFile>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <numeric>

// A case fills a fake window with a project of one scene and hands it to published(), which clicks
// the real Publish button and returns the finished PDF as bytes. Those bytes are then read back as
// page texts, image counts or pixels, while the last entry in prompts_->shown holds what the
// writer was told. initTestCase() has to stage the renderer and the style first, and init() has to
// set prompts_ before each case, because published() queues its file name there. The cases share
// elsewhere_, where every run writes the same book.pdf.
class tst_PublishInsertsRender : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void picture_from_any_folder_is_printed_data();
    void picture_from_any_folder_is_printed();
    void sources_pictures_are_printed();
    void unreadable_picture_is_named();
    void refused_address_is_named();
    void damaged_sources_picture_is_named();
    void note_insert_prints_its_text();
    void alternate_rows_of_a_typed_table();

private:
    // Publishes the project's book in its settings' mode; the PDF's bytes, empty when the run failed.
    QByteArray published(FakePublisherWindow& window);

    TempProgram program_;
    QTemporaryDir elsewhere_;  // a folder of the writer's, none of the program's
    // Null until init() has run; published() and the cases use it without a check.
    ScriptedPrompts* prompts_ = nullptr;
};

namespace {

// A scene's text as the editor stores a picture put in with Insert Image, between two sentences.
QString text_with_picture(const QString& path)
{
    // The path goes in as a file URL, while the warning checked in unreadable_picture_is_named()
    // gives it as a plain path.
    return book_html({"Before the picture.<img src=\"" + QUrl::fromLocalFile(path).toString()
                      + "\" width=\"120\" height=\"80\" />After the picture."});
}

Project project_with_scene(const QString& book_text, const ordered_json& settings)
{
    // The least that can be published: one book, one act, one chapter, one scene, with the text
    // stored as version 1. Sources items are not set here; a case that needs them fills
    // gallery_albums afterwards, before it calls published().
    Project project;
    auto scene = std::make_shared<Scene>("Harbour");
    scene->store_text(SceneTextKind::Book, 1, book_text);
    auto book = std::make_shared<Book>("Tides");
    book->acts = {story_act("Act One", {written_chapter("Arrival", {scene})})};
    project.books = {book};
    project.publisher_settings = settings;
    return project;
}

int page_holding(const QStringList& pages, const QString& text)
{
    // Gives the first match, counted from 0, or -1. Callers must check for -1 before they index
    // the list. The text has to stand unbroken on the page, so a phrase that wraps onto a second
    // line is not found; keep search texts short.
    for (qsizetype page = 0; page < pages.size(); ++page)
        if (pages[page].contains(text))
            return int(page);
    return -1;
}

}  // namespace

void tst_PublishInsertsRender::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("publishing.publisher.info=false"));
    // A failed check in initTestCase() makes Qt Test skip all the cases, so a missing renderer
    // shows up once here and not as a failure in each case.
    QVERIFY(copy_staged_assets(program_.path("program"), {"pdf_engine"}));
    // Header and alternate colours differ from each other and from white, so one pixel tells which
    // rule painted a row. The padding leaves an empty strip beside the text where
    // alternate_rows_of_a_typed_table() takes that pixel.
    program_.write("program/styles/Striped.json",
                   R"({"table": {"row_alt_background": "#ff0000", "header_row_background": "#00ff00",
                                 "cell_padding": 10}})");
    QVERIFY(elsewhere_.isValid());
}

// Qt Test calls this before each data row too, not just once for each test function.
void tst_PublishInsertsRender::init() { prompts_ = &ScriptedPrompts::install(); }

QByteArray tst_PublishInsertsRender::published(FakePublisherWindow& window)
{
    PublisherWidget publisher(window);
    // The mode comes from the project's publisher_settings, so the caller must have filled
    // window.project before this.
    publisher.load_settings_from_project();
    const QString path = elsewhere_.filePath("book.pdf");
    // Without this, a run that wrote nothing would hand back the book of an earlier case and pass.
    QFile::remove(path);
    // Queued before the click, since the save dialog takes its answer from this list.
    prompts_->file_names << path;
    // The spy must listen before the click, or a run that ends at once would go unnoticed.
    QSignalSpy finished(&publisher, &PublisherWidget::publish_finished);
    publisher.findChild<QPushButton*>("publish_button")->click();
    // wait() only sees a signal still to come, so one that arrived during the click is looked for
    // first. The limit is two minutes.
    if (finished.isEmpty() && !finished.wait(120'000))
        return {};
    QFile file(path);
    // After a failed run there is no file, since the old one was removed above; open() fails and
    // the caller gets empty bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void tst_PublishInsertsRender::picture_from_any_folder_is_printed_data()
{
    QTest::addColumn<QString>("content_type");
    QTest::addColumn<QString>("format");
    // Two rows cover both modes and both formats once each, not all four pairings.
    QTest::newRow("Quick Publish, PNG") << "Quick Publish"
                                        << "png";
    QTest::newRow("Styled Book, JPEG") << "Styled Book"
                                       << "jpg";
}

void tst_PublishInsertsRender::picture_from_any_folder_is_printed()
{
    QFETCH(QString, content_type);
    QFETCH(QString, format);
    // The format serves both as the file's ending and as the encoder's name, so the two agree.
    const QString picture = elsewhere_.filePath("photos/harbour." + format);
    QVERIFY(QDir().mkpath(QFileInfo(picture).absolutePath()));
    QFile file(picture);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(encoded_picture(QSize(240, 160), format.toLatin1().constData()));
    // Closing writes out what QFile still buffers; the renderer could otherwise read a picture cut
    // short.
    file.close();
    FakePublisherWindow window;
    window.project = project_with_scene(text_with_picture(picture), {{"content_type", content_type.toStdString()}});

    const QByteArray pdf = published(window);
    QVERIFY(!pdf.isEmpty());
    QCOMPARE(prompts_->shown.last().kind, QString("information"));  // nothing left out, nothing to tell
    const QStringList pages = pdf_page_texts(pdf);
    const int page = page_holding(pages, "Before the picture.");
    QVERIFY2(page >= 0, qPrintable(pages.join("\n----\n")));
    QVERIFY(pages[page].contains("After the picture."));
    // value() gives 0 for a page beyond the list, so a short list fails the comparison and does
    // not crash.
    QCOMPARE(pdf_page_image_counts(pdf).value(page), 1);
}

void tst_PublishInsertsRender::sources_pictures_are_printed()
{
    FakePublisherWindow window;
    window.project =
        project_with_scene(book_html({"Gulls: [insert:image|i1|default] Terns: [insert:image|i2|default] Herons."}),
                           {{"content_type", "Styled Book"}});
    ordered_json gull{{"id", "i1"}, {"type", "image"}, {"name", "A gull"}};
    gull["b64"] = encoded_picture(QSize(200, 120), "png").toBase64().toStdString();
    ordered_json tern{{"id", "i2"}, {"type", "image"}, {"name", "A tern"}};
    // This item has only a thumb_b64 and no b64, so the count of 2 below is reached only if the
    // thumbnail is printed in place of the full picture.
    tern["thumb_b64"] = encoded_picture(QSize(120, 120), "jpg").toBase64().toStdString();
    // The inner braces become a JSON array because gull and tern are objects; two-element lists
    // that start with a string would become an object's keys and values.
    window.project.gallery_albums = ordered_json{{"Birds", {gull, tern}}};

    const QByteArray pdf = published(window);
    QVERIFY(!pdf.isEmpty());
    QCOMPARE(prompts_->shown.last().kind, QString("information"));
    const QStringList pages = pdf_page_texts(pdf);
    const int page = page_holding(pages, "Gulls:");
    QVERIFY2(page >= 0, qPrintable(pages.join("\n----\n")));
    // Each item's name is expected as text between its own lead-in and the next, which also shows
    // that the pictures were not swapped.
    verify_in_order(pages[page], {"Gulls:", "A gull", "Terns:", "A tern", "Herons."});
    QCOMPARE(pdf_page_image_counts(pdf).value(page), 2);
}

void tst_PublishInsertsRender::unreadable_picture_is_named()
{
    // The folder "moved away" is never created, so the address is well formed but leads to no
    // file.
    const QString picture = elsewhere_.filePath("moved away/harbour.png");
    FakePublisherWindow window;
    window.project = project_with_scene(text_with_picture(picture), {{"content_type", "Styled Book"}});

    const QByteArray pdf = published(window);
    QVERIFY(!pdf.isEmpty());
    const ShownPrompt& result = prompts_->shown.last();
    QCOMPARE(result.kind, QString("warning"));
    QCOMPARE(result.title, QString("Success"));
    QVERIFY2(result.text.contains("A picture could not be read, so it is missing from the PDF:\n" + picture
                                  + "\nThe file is not there any more."),
             qPrintable(result.text));
    QVERIFY(pdf_page_texts(pdf).join('\n').contains("Before the picture."));
    const QList<int> images = pdf_page_image_counts(pdf);
    QCOMPARE(std::accumulate(images.cbegin(), images.cend(), 0), 0);
}

void tst_PublishInsertsRender::refused_address_is_named()
{
    FakePublisherWindow window;
    // The .invalid ending is reserved and never resolves, so the case does not depend on a
    // network.
    window.project = project_with_scene(book_html({"Look:<img src=\"https://example.invalid/gull.png\" />"}),
                                        {{"content_type", "Quick Publish"}});

    QVERIFY(!published(window).isEmpty());
    const ShownPrompt& result = prompts_->shown.last();
    QCOMPARE(result.kind, QString("warning"));
    QVERIFY2(result.text.contains("These files could not be used, so they are missing from the PDF:\n"
                                  "https://example.invalid/gull.png"),
             qPrintable(result.text));
}

void tst_PublishInsertsRender::damaged_sources_picture_is_named()
{
    FakePublisherWindow window;
    window.project =
        project_with_scene(book_html({"Gulls: [insert:image|i1|default]"}), {{"content_type", "Quick Publish"}});
    // The asterisk is not in the Base64 alphabet. With no file behind the picture, the warning has
    // to name the item instead of a path.
    window.project.gallery_albums =
        ordered_json{{"Birds", {{{"id", "i1"}, {"type", "image"}, {"name", "A gull"}, {"b64", "not*base64"}}}}};

    QVERIFY(!published(window).isEmpty());
    const ShownPrompt& result = prompts_->shown.last();
    QCOMPARE(result.kind, QString("warning"));
    QVERIFY2(result.text.contains("A picture could not be read, so it is missing from the PDF:\n"
                                  "the picture of the Sources item \"A gull\"\nIts data is damaged."),
             qPrintable(result.text));
}

void tst_PublishInsertsRender::note_insert_prints_its_text()
{
    FakePublisherWindow window;
    // The second token names an id that no album holds; it has to vanish from the page as well.
    window.project = project_with_scene(
        book_html({"Read the board: [insert:note|n1|default] Then go.", "[insert:note|gone|default]"}),
        {{"content_type", "Styled Book"}});
    ordered_json note{{"id", "n1"}, {"type", "note"}, {"name", "Tides"}};
    // The note is a whole HTML document dropped into the middle of a sentence, so its paragraph
    // and list item must land between "Read the board:" and "Then go."
    note["html"] = "<html><body><p>High water at six.</p><ul><li>Low water at noon.</li></ul></body></html>";
    window.project.gallery_albums = ordered_json{{"Notes", {note}}};

    const QString text = pdf_page_texts(published(window)).join('\n');
    verify_in_order(text, {"Read the board:", "High water at six.", "Low water at noon.", "Then go."});
    // "gone" occurs nowhere in the scene's or the note's wording, so finding it means that part of
    // the unresolved token was printed.
    QVERIFY2(!text.contains("[insert", Qt::CaseInsensitive) && !text.contains("gone"), qPrintable(text));
}

void tst_PublishInsertsRender::alternate_rows_of_a_typed_table()
{
    QString rows;
    for (const char* cell : {"Row one", "Row two", "Row three"})
        rows += QStringLiteral("<tr><td><p>%1</p></td></tr>").arg(QLatin1String(cell));
    FakePublisherWindow window;
    // The table is slipped in before the closing body tag, so it follows "Above." as a table typed
    // in the editor would. If that tag were not found nothing would be inserted, and the search
    // for "Row one" would fail.
    window.project = project_with_scene(
        book_html({"Above."})
            .replace("</body>", "<table border=\"1\" cellspacing=\"2\" cellpadding=\"0\">" + rows + "</table></body>"),
        {{"content_type", "Styled Book"}, {"styled_book", {{"style_name", "Striped"}}}});

    const QByteArray pdf = published(window);
    QVERIFY(!pdf.isEmpty());
    const int page_index = page_holding(pdf_page_texts(pdf), "Row one");
    QVERIFY(page_index >= 0);
    // At 72 dots an inch the text positions, given in points, serve as pixel positions without
    // scaling: a line whose left edge is 82.6 is sampled at x = 78.
    const QImage page = PdfPageRaster(pdf).page(page_index, 72);  // one pixel a point
    QStringList backgrounds;
    for (const PdfTextLine& line : pdf_page_lines(pdf).value(page_index)) {
        if (!line.text.startsWith("Row"))
            continue;
        // Inside the cell's padding, left of its text.
        const QColor colour = page.pixelColor(int(line.left) - 4, int((line.top + line.bottom) / 2));
        backgrounds.append(line.text + ": " + colour.name());
    }
    // The first row takes the header colour although its cell is a plain td. The second stays
    // white and the third gets the alternate colour, so the alternation starts after the header
    // row.
    QCOMPARE(backgrounds, (QStringList{"Row one: #00ff00", "Row two: #ffffff", "Row three: #ff0000"}));
}

// The .moc file is included below because a Q_OBJECT class defined in a .cpp file needs its
// generated code in the same file.
TORVEL_TEST_MAIN(tst_PublishInsertsRender)
#include "tst_publish_inserts_render.moc"

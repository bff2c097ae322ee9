// The book assembly drives a real designer window and outliner, offscreen, over a small design:
// a master layout with the body page "Body" and the frame "Map", an opener layout with the page
// "Opener", and a spare layout whose frame "Orphan" no content uses. The books it writes are read
// back with qpdf (sizes) and MuPDF (text and pixels).
#include "../designer/designer_window_fixture.h"
#include "../publishing/pdf_facts.h"
#include "../publishing/pdf_text.h"
#include "designed_fixture.h"
#include "designed_project.h"
#include "designed_book/chapter_renderers.h"
#include "designed_book/book_assembly.h"
#include "designed_book/book_assembly_dialog.h"
#include "designed_book/book_assembly_scene.h"
#include "designed_book/book_plan_layout.h"
#include "designed_book/master_settings.h"
#include "designer/dynamic_text_codes.h"
#include "designer/dynamic_text_item.h"
#include "designer/frame_item.h"
#include "designer/frame_queries.h"
#include "designer/layout_manager.h"
#include "designer/page_item.h"
#include "designer/outline_record.h"
#include "designer/page_tables.h"
#include "designer/text_items.h"
#include "model/project.h"
#include "model/project_container.h"
#include "outline/outliner_model.h"
#include "publishing/pdf_raster.h"
#include "support/staged_program.h"

#include <QDir>
#include <QItemSelectionModel>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace assembly_test {

// The four colours differ by far more than the tolerance of `near` in at least one channel, so a
// pixel that matches one of them cannot match another.
const QColor PAGE_COLOUR(0xff, 0xf0, 0xd0);
const QColor RED(0xd0, 0x10, 0x10);
const QColor GREEN(0x10, 0xa0, 0x10);
const QColor BLUE(0x10, 0x10, 0xd0);
// One name serves the plan rows and the frame rows: a frame is tied to a page by the text file and
// the page number in it, so both sides must spell the file alike.
const QString TEXT_PDF = QStringLiteral("Chapter 1 - L.pdf");
// Qt's PDF writer gives pages their size in whole points.
constexpr double WHOLE_POINT = 0.51;

// A file that cannot be opened gives an empty array, so the failure shows up in the caller's check
// of the content and not here.
QByteArray read_all(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each channel may be off by up to 23, which absorbs rounding in the raster. White and the page
// colour are still told apart, by blue alone: red differs by 0, green by 15, blue by 47.
bool near(const QColor& a, const QColor& b)
{
    return qAbs(a.red() - b.red()) < 24 && qAbs(a.green() - b.green()) < 24 && qAbs(a.blue() - b.blue()) < 24;
}

// The whole trimmed line must match, not a part of it. A search for the page number "1" is
// therefore not satisfied by "Text page 1" or by "11".
bool has_line(const std::vector<PdfTextLine>& lines, const QString& text)
{
    return std::any_of(lines.begin(), lines.end(),
                       [&](const PdfTextLine& line) { return line.text.trimmed() == text; });
}

// A typeset text PDF of `pages` pages of the body page's size, "Text page n" on page n.
void write_text_pdf(const QString& path, int pages)
{
    QPdfWriter writer(path);
    // At 72 dots per inch one painter unit is one point, so the text position below reads as
    // points from the page corner.
    writer.setResolution(72);
    // `ExactMatch` keeps Qt from replacing the size with a standard one that is merely close, and
    // the empty margins put the painter's origin at the corner of the sheet.
    writer.setPageLayout(
        QPageLayout(QPageSize(QSizeF(148, 210), QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                    QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    for (int page = 1; page <= pages; ++page) {
        // The painter starts with its first page already open. Calling `newPage` for page 1 as
        // well would put an empty page in front and shift all text pages by one.
        if (page > 1)
            writer.newPage();
        painter.drawText(QPointF(200, 120), QStringLiteral("Text page %1").arg(page));
    }
}

// Leaving out the last two arguments gives a row with no typeset text, which still gets its
// design. Numbers are passed as strings because the plan is a CSV file.
Row plan_row(const QString& page_number, const QString& outline_id, const QString& content, const QString& page,
             const QString& text_file = {}, const QString& text_page = {})
{
    Row row;
    row.page_number = page_number;
    row.verso_recto = QStringLiteral("recto");
    row.outliner_id = outline_id;
    row.content_file_name = text_file;
    row.content_file_page = text_page;
    row.designer_content_item = content;
    row.designer_page_name = page;
    return row;
}

// The height is half the width, the proportion of the frame "Map" (144 × 72), so the frame is
// scaled evenly when placed. The outline id is fixed to the first chapter; a test that needs
// another one changes the returned object.
ordered_json frame_row(const QString& name, int page, double x_mm, double y_mm, double width_mm,
                       const QString& kind = QStringLiteral("frame"))
{
    return {{"pdf", TEXT_PDF},           {"page", page},       {"x_mm", x_mm},   {"y_mm", y_mm}, {"width_mm", width_mm},
            {"height_mm", width_mm / 2}, {"frame_name", name}, {"id", "b1-ch1"}, {"kind", kind}};
}

class tst_BookAssembly : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once, before the first test function, whereas `init` and `cleanup` run
    // around every single one.
    void initTestCase() { use_staged_program_folder(); }
    void init();
    void cleanup();

    void pages_carry_design_text_frames_and_dynamic_texts();
    void a_row_without_text_page_gets_the_design_and_its_dynamic_texts_only();
    void a_frame_in_no_contents_layout_is_skipped_and_the_page_still_made();
    void a_frame_without_outline_id_is_still_drawn();
    void a_missing_content_pdf_gives_a_page_without_text();
    void a_stale_outline_id_leaves_the_row_out();
    void an_unknown_page_name_leaves_the_row_out();
    void a_true_blank_is_an_empty_page_of_the_master_size_in_the_page_colour();
    void rows_of_one_template_in_a_row_switch_the_designer_once_data();
    void rows_of_one_template_in_a_row_switch_the_designer_once();
    void the_override_holds_one_entry_while_drawing_and_none_after();
    void the_designer_gets_its_scene_back();
    void the_window_hears_of_the_last_rows_selection_only();
    void cancel_stops_before_the_next_row();
    void missing_inputs_fail_before_anything_is_drawn_data();
    void missing_inputs_fail_before_anything_is_drawn();
    void a_missing_font_is_logged_once_per_family();
    void an_invalid_page_colour_prints_white();
    void the_progress_dialog_follows_the_rows_and_offers_cancel();
    void save_names_are_cleaned_data();
    void save_names_are_cleaned();
    void the_command_publishes_a_prepared_folder();
    void a_designed_project_becomes_a_book_of_its_planned_pages();

private:
    void build_design();
    void write_inputs(const QList<Row>& rows, const QList<ordered_json>& frames = {});
    std::optional<QString> assemble();
    // Built from the live window, outliner and selection of the current test, so it may be called
    // only between `init` and `cleanup`.
    AssemblyTargets targets() { return {*designer_->window, *outliner_, *selection_}; }
    AssemblyRequest request() const;

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<DesignerWindowFixture> designer_;
    // The outliner is built on the address of this member. Assigning a new project to it keeps
    // that address, but the outliner's tree has to be built again afterwards.
    Project project_;
    std::unique_ptr<OutlinerModel> outliner_;
    std::unique_ptr<QItemSelectionModel> selection_;
    // The saved form of the project, kept so that a test can write a changed copy of it.
    ordered_json project_dict_;
};

// Every test gets its own folder, window and project, so no book, plan or selection carries over.
// The steps depend on each other: the design is drawn first, then exported into the project
// record, and outliner and selection are built on the project read from it.
void tst_BookAssembly::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    designer_ = std::make_unique<DesignerWindowFixture>();
    build_design();
    // Two chapters give the ids "b1-ch1" and "b1-ch2" that the plan rows use. File and in-memory
    // project come from this one record, so their ids agree.
    project_dict_ = {{"books", ordered_json::array({designed_project::book("b1", 2)})},
                     {"designer", designer_->window->export_state()}};
    project_ = Project::from_dict(project_dict_);
    outliner_ = std::make_unique<OutlinerModel>(&project_);
    outliner_->build_tree();
    selection_ = std::make_unique<QItemSelectionModel>(outliner_.get());
    // The callback reads the selection at the time it is called, so a selection made later for
    // some row is seen without setting the candidates again.
    designer_->window->content_manager->set_link_candidates(
        [this] { return OutlinerModel::selected_ids_with_ancestors(*selection_); });
    write_tvl_dict(dir_->filePath("novel.staged.tvl"), project_dict_);
    // Two pages, so the tests can ask for text page 1 or 2.
    write_text_pdf(dir_->filePath(TEXT_PDF), 2);
    // Only the page size is written. It equals the size of "Body", so a test that wants to know
    // where a blank page gets its size has to write other numbers.
    write_master_settings({{"page", {{"width_mm", 148}, {"height_mm", 210}}}}, dir_->path());
}

// Takes things down against the order of construction: the selection model refers to the outliner
// and goes first, and the folder goes last.
void tst_BookAssembly::cleanup()
{
    selection_.reset();
    outliner_.reset();
    designer_.reset();
    dir_.reset();
}

// Draws the design through the window's own managers, first the layouts with pages and frames,
// then the contents that use them. The shapes are placed so that their centres are easy to probe
// in a rendered page, and the tests rely on these exact coordinates.
void tst_BookAssembly::build_design()
{
    DrawMainWindow& window = *designer_->window;
    QGraphicsScene& scene = designer_->scene();
    // Adding the item to the scene is not enough: the window is told of it as well, as it would be
    // after the user had drawn it.
    const auto add_layout_item = [&](BaseItem* item) {
        scene.addItem(item->graphics_item());
        window.on_page_or_frame_created(item->graphics_item());
    };
    const auto add_page = [&](const QString& name, QSizeF size_mm, QPointF pos) {
        auto* page = new PageItem(size_mm.width(), size_mm.height(), {}, QStringLiteral("mm"), 72.0, name);
        page->page_type = MAIN_CONTENT_PAGE_TYPE;
        page->setPos(pos);
        add_layout_item(page);
    };
    const auto add_frame = [&](const QString& name, const QRectF& rect) {
        auto* frame = new FrameItem(name);
        // Rectangle and position are kept apart: the rectangle starts at the origin of the item,
        // and the place in the scene is given by `setPos`.
        frame->setRect(QRectF(QPointF(), rect.size()));
        frame->setPos(rect.topLeft());
        add_layout_item(frame);
    };
    const auto add_shape = [&](const QColor& colour, const QRectF& rect) {
        designer_->add_rect(rect.topLeft(), rect.size())->set_fill_color(colour);
    };
    const auto add_dynamic_text = [&](const QString& templ, const QRectF& rect) {
        auto* text = new DynamicTextItem(QRectF(QPointF(), rect.size()));
        text->setPos(rect.topLeft());
        text->set_template(templ);
        scene.addItem(text);
        // The text is put into the scene directly, so it has to be handed to the content manager
        // in a step of its own.
        window.content_manager->add_managed_item(text);
    };

    // Pages and frames are made in layout mode, shapes and texts further down in designer mode.
    window.set_mode(LAYOUT_MODE);
    LayoutManager& layouts = *window.layout_manager;
    // A new window already has a layout, which becomes the master layout. Its id is copied now
    // because `add_layout` below makes other layouts, and the content needs this one later.
    const QString master_layout = *layouts.current_layout_id;
    layouts.mark_layout_used();
    // The pieces lie apart in the scene: "Body" covers about 420 × 595 units from the origin,
    // "Map" starts at x = 600 and "Opener" at y = 800. What lies on one therefore never touches
    // another.
    add_page(QStringLiteral("Body"), {148, 210}, {0, 0});
    add_frame(QStringLiteral("Map"), QRectF(600, 0, 144, 72));
    const QString opener_layout = layouts.add_layout(QStringLiteral("Opener"));
    layouts.mark_layout_used();
    add_page(QStringLiteral("Opener"), {120, 180}, {0, 800});
    // No content is given this layout, which is what makes "Orphan" a frame that cannot be drawn
    // from any content.
    layouts.add_layout(QStringLiteral("Spare"));
    layouts.mark_layout_used();
    add_frame(QStringLiteral("Orphan"), QRectF(900, 0, 100, 50));
    window.set_mode(DESIGNER_MODE);

    ContentManager& contents = *window.content_manager;
    // A new window also has one content already. It is renamed rather than added, so "Master"
    // stays first in the list, which the last test depends on.
    const QString master = contents.contents.first().id;
    contents.rename_content(master, QStringLiteral("Master"));
    contents.get_content_by_id(master)->layout_id = master_layout;
    contents.switch_content(master);
    // Covers 20 to 120 across and 20 to 70 down, so its centre is (70, 45), the point the tests
    // probe for red on a body page.
    add_shape(RED, QRectF(20, 20, 100, 50));
    // The frame starts at (600, 0), so within it the square spans 10 to 60 across and 10 to 50
    // down, with its centre at (35, 30). The tests scale that point to find the square on the
    // page.
    add_shape(GREEN, QRectF(610, 10, 50, 40));  // inside the frame "Map"
    // Lies near the foot of "Body", clear of the red shape and of the typeset line, so the number
    // comes out as a text line of its own.
    add_dynamic_text(QStringLiteral("[Page0]"), QRectF(300, 540, 80, 30));
    add_dynamic_text(QStringLiteral("[Chapter]"), QRectF(680, 10, 60, 20));  // inside the frame
    const QString opener = contents.add_content(QStringLiteral("Opener"));
    contents.rename_content(opener, QStringLiteral("Opener"));
    contents.get_content_by_id(opener)->layout_id = opener_layout;
    // "Opener" starts at y = 800, so on the page this square runs from 20 to 80 both ways and its
    // centre is (50, 50).
    add_shape(BLUE, QRectF(20, 820, 60, 60));
    // Ends on "Master", so that an item a test adds afterwards goes to the content its plan rows
    // draw.
    contents.switch_content(master);
}

// Writes the two files a run reads beside the project. A second call in the same test replaces
// both.
void tst_BookAssembly::write_inputs(const QList<Row>& rows, const QList<ordered_json>& frames)
{
    write_csv(rows, dir_->filePath(BOOK_PLAN_FILE_NAME));
    // Starting from an array makes an empty list come out as `[]` and not as null. The file is
    // written even without frames, since a run refuses to start when it is missing.
    ordered_json list = ordered_json::array();
    for (const ordered_json& frame : frames)
        list.push_back(frame);
    QFile file(dir_->filePath(FRAMES_FILE_NAME));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(ordered_json{{"frames", list}}.dump()));
}

// Returned by value, so a test can alter one field, such as the page colour, without affecting
// other runs.
AssemblyRequest tst_BookAssembly::request() const
{
    AssemblyRequest request;
    request.compile_dir = dir_->path();
    request.project_path = dir_->filePath("novel.staged.tvl");
    request.page_colour = PAGE_COLOUR;
    return request;
}

// Returns when the run is over. Input that is missing comes back as a `std::runtime_error`, not as
// an empty result.
std::optional<QString> tst_BookAssembly::assemble() { return publish_book_with_main_window(targets(), request()); }

void tst_BookAssembly::pages_carry_design_text_frames_and_dynamic_texts()
{
    // The second frame row has the same name and page but another kind, and sits in the page
    // corner. The checks below look at the place of the first one.
    write_inputs({plan_row("0", "b1", "Opener", "Opener"), plan_row("11", "b1-ch1", "Master", "Body", TEXT_PDF, "1"),
                  plan_row("12", "b1-ch1", "Master", "Body", TEXT_PDF, "2")},
                 {frame_row("Map", 1, 20, 100, 60), frame_row("Map", 1, 0, 0, 10, "boundary_chapter")});
    const std::optional<QString> book = assemble();
    QVERIFY(book);
    QCOMPARE(*book, dir_->filePath("book.pdf"));
    const QByteArray bytes = read_all(*book);
    const PdfFacts facts = read_pdf(bytes);
    QCOMPARE(facts.page_count(), 3);
    QVERIFY(same_size(facts.page_sizes[0], QSizeF(120, 180) * POINTS_PER_MM, WHOLE_POINT));
    // 148 mm are 419.53 points, written as 420, which is off by 0.47. Rounding to whole points can
    // cost at most 0.5, just inside the tolerance.
    QVERIFY(same_size(facts.page_sizes[1], QSizeF(148, 210) * POINTS_PER_MM, WHOLE_POINT));

    const QList<std::vector<PdfTextLine>> lines = pdf_page_lines(bytes);
    QVERIFY(has_line(lines[1], "Text page 1"));
    QVERIFY(has_line(lines[1], "11"));       // the page number the plan gives
    QVERIFY(has_line(lines[1], "Chapter"));  // the frame's own dynamic text
    QVERIFY(has_line(lines[2], "Text page 2"));
    QVERIFY(has_line(lines[2], "12"));
    QVERIFY(!has_line(lines[2], "Chapter"));  // page 2 of the text carries no frame

    // At 72 dots per inch one pixel is one point, so scene coordinates relative to the page can be
    // used as pixel coordinates.
    const PdfPageRaster raster(bytes);
    const QImage opener = raster.page(0, 72);
    QVERIFY(near(opener.pixelColor(50, 50), BLUE));  // its content drawn on its page
    QVERIFY(near(opener.pixelColor(200, 300), PAGE_COLOUR));
    const QImage body = raster.page(1, 72);
    QVERIFY(near(body.pixelColor(70, 45), RED));
    // Lies right of the red shape and of the placed frame, which ends at about x = 227, so only
    // the background can show here.
    QVERIFY(near(body.pixelColor(380, 300), PAGE_COLOUR));
    // The frame's green square, placed 20 mm from the left and 100 mm down, 60 mm wide.
    const double scale = 60 * POINTS_PER_MM / 144;
    // The frame is 144 units wide and gets 60 mm, or 170.1 points, a scale of about 1.18. The
    // centre (35, 30) of the square thus lands at 56.7 + 41.3 = 98 across and 283.5 + 35.4 = 318
    // down.
    const QPoint green(int(20 * POINTS_PER_MM + 35 * scale), int(100 * POINTS_PER_MM + 30 * scale));
    QVERIFY(near(body.pixelColor(green), GREEN));
    // The same point on the next page must not be green: frames belong to a single page of the
    // text, not to all rows of the template.
    QVERIFY(!near(raster.page(2, 72).pixelColor(green), GREEN));
    // The working folder of the run is gone once the book is written.
    QVERIFY(!QDir(dir_->path()).entryList({"publish_book_*"}, QDir::Dirs).size());
}

void tst_BookAssembly::a_row_without_text_page_gets_the_design_and_its_dynamic_texts_only()
{
    // A frame row of the text's page 1 must not reach a row that has no text page.
    write_inputs({plan_row("7", "b1-ch2", "Master", "Body")}, {frame_row("Map", 1, 20, 100, 60)});
    const std::optional<QString> book = assemble();
    QVERIFY(book);
    const QByteArray bytes = read_all(*book);
    const QList<std::vector<PdfTextLine>> lines = pdf_page_lines(bytes);
    QCOMPARE(lines.size(), 1);
    // The page number comes from the plan and not from the text, so it is there even when the row
    // has no text page.
    QVERIFY(has_line(lines[0], "7"));
    QVERIFY(!has_line(lines[0], "Text page 1"));
    QVERIFY(!has_line(lines[0], "Chapter"));
    const QImage page = PdfPageRaster(bytes).page(0, 72);
    QVERIFY(near(page.pixelColor(70, 45), RED));
    // This point, about (76, 303), would fall inside the green square if the frame had been placed
    // by mistake.
    QVERIFY(near(page.pixelColor(int(20 * POINTS_PER_MM + 20), int(100 * POINTS_PER_MM + 20)), PAGE_COLOUR));
}

// "Orphan" comes first in the list on purpose: if skipping it ended the work on the page's frames,
// "Map" would be lost and the last check would fail.
void tst_BookAssembly::a_frame_in_no_contents_layout_is_skipped_and_the_page_still_made()
{
    write_inputs({plan_row("1", "b1-ch1", "Master", "Body", TEXT_PDF, "1")},
                 {frame_row("Orphan", 1, 10, 10, 30), frame_row("Map", 1, 20, 100, 60)});
    // `ignoreMessage` is also a demand: the test fails if this exact warning does not appear.
    QTest::ignoreMessage(QtWarningMsg, "Frame 'Orphan' not referenced by any content's layout; skipping");
    const std::optional<QString> book = assemble();
    QVERIFY(book);
    const QByteArray bytes = read_all(*book);
    const QList<std::vector<PdfTextLine>> lines = pdf_page_lines(bytes);
    QCOMPARE(lines.size(), 1);
    QVERIFY(has_line(lines[0], "Text page 1"));
    QVERIFY(has_line(lines[0], "Chapter"));  // the other frame is still placed
}

// Such a frame is drawn with the page's outline object selected instead of failing to select any.
void tst_BookAssembly::a_frame_without_outline_id_is_still_drawn()
{
    ordered_json frame = frame_row("Map", 1, 20, 100, 60);
    frame["id"] = "";
    // The row is set to the second chapter, while `frame_row` would have named the first, so the
    // empty id is the only thing the frame says about its object.
    write_inputs({plan_row("4", "b1-ch2", "Master", "Body", TEXT_PDF, "1")}, {frame});
    const std::optional<QString> book = assemble();
    QVERIFY(book);
    const QByteArray bytes = read_all(*book);
    QVERIFY(has_line(pdf_page_lines(bytes)[0], "Text page 1"));
    const double scale = 60 * POINTS_PER_MM / 144;
    const QImage page = PdfPageRaster(bytes).page(0, 72);
    // Same point as in the first test, about (98, 318): the frame has to be there, not just the
    // page.
    QVERIFY(near(page.pixelColor(int(20 * POINTS_PER_MM + 35 * scale), int(100 * POINTS_PER_MM + 30 * scale)), GREEN));
}

void tst_BookAssembly::a_missing_content_pdf_gives_a_page_without_text()
{
    write_inputs({plan_row("3", "b1-ch1", "Master", "Body", QStringLiteral("Gone - L.pdf"), "1")});
    // Rows are counted from 0 in the messages. The folder is part of the text, so the expected
    // message is put together at run time.
    QTest::ignoreMessage(
        QtWarningMsg,
        qPrintable(QStringLiteral("Row 0: content file 'Gone - L.pdf' not found in %1").arg(dir_->path())));
    const std::optional<QString> book = assemble();
    QVERIFY(book);
    const QList<std::vector<PdfTextLine>> lines = pdf_page_lines(read_all(*book));
    QCOMPARE(lines.size(), 1);
    // Only the text layer is lost. The design and its page number are still drawn, so the book
    // keeps its page count.
    QVERIFY(has_line(lines[0], "3"));
    QVERIFY(!has_line(lines[0], "Text page 1"));
}

void tst_BookAssembly::a_stale_outline_id_leaves_the_row_out()
{
    write_inputs({plan_row("1", "b1-ch1", "Master", "Body", TEXT_PDF, "1"),
                  plan_row("2", "deleted-chapter", "Master", "Body", TEXT_PDF, "2"),
                  plan_row("3", "b1-ch2", "Master", "Body")});
    // Row 1 is the second row. Its failure is reported as a warning and the run goes on, so three
    // rows give a book of two pages.
    QTest::ignoreMessage(QtWarningMsg, "Row 1 failed: Outliner item with id 'deleted-chapter' not found in project");
    const std::optional<QString> book = assemble();
    QVERIFY(book);
    const QList<std::vector<PdfTextLine>> lines = pdf_page_lines(read_all(*book));
    QCOMPARE(lines.size(), 2);
    QVERIFY(has_line(lines[0], "1"));
    QVERIFY(has_line(lines[1], "3"));  // the row after it is drawn in full
}

void tst_BookAssembly::an_unknown_page_name_leaves_the_row_out()
{
    write_inputs({plan_row("1", "b1-ch1", "Master", "Nope"), plan_row("2", "b1-ch1", "Master", "Body")});
    // The unknown page is in the first row, which shows that a run can lose its very first page
    // and still produce a book from the rest.
    QTest::ignoreMessage(QtWarningMsg, "Row 0 failed: Row 0: page 'Nope' not found");
    const std::optional<QString> book = assemble();
    QVERIFY(book);
    QCOMPARE(read_pdf(read_all(*book)).page_count(), 1);
}

void tst_BookAssembly::a_true_blank_is_an_empty_page_of_the_master_size_in_the_page_colour()
{
    // Replaces the size written by `init` with one that no page of the design has, so the size of
    // the blank can only come from the master settings.
    write_master_settings({{"page", {{"width_mm", 140}, {"height_mm", 200}}}}, dir_->path());
    // A true blank has no content and carries the special name in place of a page name. It follows
    // a normal row, so anything left over from drawing that row would show on it.
    write_inputs({plan_row("1", "b1-ch1", "Master", "Body"), plan_row("2", "b1", "", TRUE_BLANK_PAGE_NAME)});
    const std::optional<QString> book = assemble();
    QVERIFY(book);
    const QByteArray bytes = read_all(*book);
    const PdfFacts facts = read_pdf(bytes);
    QCOMPARE(facts.page_count(), 2);
    QVERIFY(same_size(facts.page_sizes[1], QSizeF(140, 200) * POINTS_PER_MM, WHOLE_POINT));
    const QImage blank = PdfPageRaster(bytes).page(1, 72);
    // This is where the red shape sits on a body page, so the first thing to show if the design
    // were drawn here.
    QVERIFY(near(blank.pixelColor(70, 45), PAGE_COLOUR));
    QVERIFY(near(blank.pixelColor(blank.width() / 2, blank.height() / 2), PAGE_COLOUR));
    QVERIFY(pdf_page_texts(bytes)[1].trimmed().isEmpty());
}

// Gives sequences of rows and the number of times the designer has to be set to a template. Equal
// neighbours share one switch, while a change or a blank in between ends the sharing: Master,
// blank, Master needs 2 and not 1.
void tst_BookAssembly::rows_of_one_template_in_a_row_switch_the_designer_once_data()
{
    QTest::addColumn<QStringList>("contents");
    QTest::addColumn<int>("switches");
    QTest::newRow("one template twice") << QStringList{"Master", "Master"} << 1;
    QTest::newRow("three in a row") << QStringList{"Master", "Master", "Master"} << 1;
    QTest::newRow("alternating") << QStringList{"Master", "Opener", "Master"} << 3;
    QTest::newRow("a blank between") << QStringList{"Master", TRUE_BLANK_PAGE_NAME, "Master"} << 2;
}

void tst_BookAssembly::rows_of_one_template_in_a_row_switch_the_designer_once()
{
    QFETCH(QStringList, contents);
    QFETCH(int, switches);
    QList<Row> rows;
    for (const QString& content : contents) {
        const bool blank = content == TRUE_BLANK_PAGE_NAME;
        // "Master" draws the page "Body", "Opener" has a page of its own name, and a blank passes
        // its name as the page with an empty content.
        rows.append(plan_row(QString::number(rows.size() + 1), "b1-ch1", blank ? QString() : content,
                             blank                                ? content
                             : content == QLatin1String("Master") ? QStringLiteral("Body")
                                                                  : content));
    }
    write_inputs(rows);
    // The class is used directly because the blocking function returns just the path of the book
    // and not the number of switches.
    BookAssembly assembly(targets(), request());
    QSignalSpy finished(&assembly, &BookAssembly::finished);
    assembly.start();
    // `wait` runs the event loop, in which the rows are drawn, and counts only signals that arrive
    // during the call. This works because the run finishes after `start` has returned.
    QVERIFY(finished.wait(10000));
    QCOMPARE(assembly.designer_switches(), switches);
    // The signal carries the path of the book. Sharing a switch must not save pages: there is
    // still one page per row, blanks included.
    QCOMPARE(read_pdf(read_all(finished.first().first().toString())).page_count(), contents.size());
}

void tst_BookAssembly::the_override_holds_one_entry_while_drawing_and_none_after()
{
    write_inputs({plan_row("21", "b1-ch1", "Master", "Body"), plan_row("22", "b1-ch2", "Master", "Body")});
    BookAssembly assembly(targets(), request());
    QList<std::optional<std::pair<QString, int>>> seen;
    // Each row's progress comes before it is drawn: it sees the row before it.
    connect(&assembly, &BookAssembly::row_progress, this, [&seen] { seen.append(PageNumberOverride::current()); });
    QSignalSpy finished(&assembly, &BookAssembly::finished);
    assembly.start();
    QVERIFY(finished.wait(10000));
    QCOMPARE(seen.size(), 2);
    QVERIFY(!seen[0]);
    // The second row's progress finds the entry of the first: its outline id with the plan's "21"
    // as a number. It is the only entry, so a row's number replaces the one before it.
    QCOMPARE(seen[1], std::optional(std::pair(QStringLiteral("b1-ch1"), 21)));
    QVERIFY(!PageNumberOverride::current());
    // The designer's own estimate answers again.
    const OutlineRecord record = OutlineRecord::of(project_);
    // With the override gone, the slot the designer asks for page starts gives the same answer as
    // the plain calculation.
    QCOMPARE(page_start_slot()(record, QStringLiteral("b1-ch1")),
             calculate_page_start(record, QStringLiteral("b1-ch1")));
}

void tst_BookAssembly::the_designer_gets_its_scene_back()
{
    QGraphicsScene& scene = designer_->scene();
    const QBrush background = scene.backgroundBrush();
    // Records the visibility of each item before the run, as drawing a single page requires others
    // to be hidden for a while.
    QHash<QGraphicsItem*, bool> visible;
    for (QGraphicsItem* item : scene.items())
        visible.insert(item, item->isVisible());
    write_inputs({plan_row("1", "b1-ch1", "Master", "Body", TEXT_PDF, "1"), plan_row("2", "b1", "Opener", "Opener")},
                 {frame_row("Map", 1, 20, 100, 60)});
    QVERIFY(assemble());
    QCOMPARE(scene.backgroundBrush(), background);
    // An item missing from the table reads as false, so a visible item left behind by the run
    // fails here too, not just a changed one.
    for (QGraphicsItem* item : scene.items())
        QCOMPARE(item->isVisible(), visible.value(item));
    // The designer stays on the last row's content and the outliner on its object.
    QCOMPARE(designer_->window->content_manager->current_content()->name, QStringLiteral("Opener"));
    QCOMPARE(outline_id(OutlinerModel::object_at(selection_->currentIndex())), QStringLiteral("b1"));
}

// The window's views follow the outliner selection (the Writer loads each scene it is told of):
// the rows' selections stay between the assembly and the designer.
void tst_BookAssembly::the_window_hears_of_the_last_rows_selection_only()
{
    write_inputs({plan_row("0", "b1", "Opener", "Opener"), plan_row("1", "b1-ch1", "Master", "Body"),
                  plan_row("2", "b1-ch2", "Master", "Body")});
    QList<QString> heard;
    // Connected before the run starts, so a selection passed on for an earlier row would be in the
    // list as well.
    connect(selection_.get(), &QItemSelectionModel::currentChanged, this,
            [&heard](const QModelIndex& current) { heard.append(outline_id(OutlinerModel::object_at(current))); });
    QSignalSpy selection_changes(selection_.get(), &QItemSelectionModel::selectionChanged);
    QVERIFY(assemble());
    QCOMPARE(heard, QList<QString>{QStringLiteral("b1-ch2")});
    // Current item and selection are reported by separate signals, so both are checked: three rows
    // with three different objects, yet one report of each kind.
    QCOMPARE(selection_changes.size(), 1);
    QCOMPARE(selection_->selectedRows().size(), 1);
    QCOMPARE(outline_id(OutlinerModel::object_at(selection_->selectedRows().first())), QStringLiteral("b1-ch2"));
}

// Cancelling takes effect between rows. The request is made from within the first progress signal,
// which is sent before that row is drawn, and no second row may be announced after it.
void tst_BookAssembly::cancel_stops_before_the_next_row()
{
    write_inputs({plan_row("1", "b1-ch1", "Master", "Body"), plan_row("2", "b1-ch1", "Master", "Body"),
                  plan_row("3", "b1-ch1", "Master", "Body")});
    BookAssembly assembly(targets(), request());
    QSignalSpy rows(&assembly, &BookAssembly::row_progress);
    QSignalSpy finished(&assembly, &BookAssembly::finished);
    connect(&assembly, &BookAssembly::row_progress, &assembly, &BookAssembly::cancel);
    assembly.start();
    QVERIFY(finished.wait(10000));
    QCOMPARE(rows.size(), 1);
    // A cancelled run ends with `finished` like a complete one, but with an empty path. Listeners
    // have to check the path to tell the two apart.
    QCOMPARE(finished.first().first().toString(), QString());
    QVERIFY(!QFileInfo::exists(dir_->filePath("book.pdf")));
    // Cancelling must also clear away the working folder and, below, the page number entry, or the
    // next use of the designer would see leftovers.
    QVERIFY(QDir(dir_->path()).entryList({"publish_book_*"}, QDir::Dirs).isEmpty());
    QVERIFY(!PageNumberOverride::current());
}

void tst_BookAssembly::missing_inputs_fail_before_anything_is_drawn_data()
{
    QTest::addColumn<QString>("missing");
    QTest::newRow("plan") << BOOK_PLAN_FILE_NAME;
    QTest::newRow("frames") << FRAMES_FILE_NAME;
}

void tst_BookAssembly::missing_inputs_fail_before_anything_is_drawn()
{
    QFETCH(QString, missing);
    write_inputs({plan_row("1", "b1-ch1", "Master", "Body")});
    // Both files are written and then one is removed, so each data row fails for exactly one
    // reason.
    QVERIFY(QFile::remove(dir_->filePath(missing)));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Publishing failed: Required input missing"));
    BookAssembly assembly(targets(), request());
    QSignalSpy failed(&assembly, &BookAssembly::failed);
    assembly.start();
    // Checked without waiting: the inputs are examined inside `start`, and the signal has been
    // sent by the time it returns.
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.first().first().toString(),
             QStringLiteral("Required input missing: %1").arg(dir_->filePath(missing)));
    QVERIFY(!assembly.running());
    // The blocking function reports the same failure as an exception instead of a signal.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, publish_book_with_main_window(targets(), request()));
}

void tst_BookAssembly::a_missing_font_is_logged_once_per_family()
{
    auto* text = new TextItem(QStringLiteral("Ornament"));
    text->setFont(QFont(QStringLiteral("Torvel Missing Face")));
    designer_->scene().addItem(text);
    // "Master" is the current content after `build_design`, so the text belongs to what the plan
    // row below draws.
    designer_->window->content_manager->add_managed_item(text);
    write_inputs({plan_row("1", "b1-ch1", "Master", "Body")});
    // The substitute depends on the fonts installed on the machine, so the pattern accepts any
    // non-empty name there.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Font 'Torvel Missing Face' not available — Qt will "
                                                          "substitute '.+' \\(not installed on this system\\)\\.$"));
    QVERIFY(assemble());
    // Set between the two runs: the first has to warn, and from here on a warning that names the
    // family fails the test. The record of families already reported therefore has to outlast a
    // single run.
    QTest::failOnWarning(QRegularExpression("Torvel Missing Face"));
    QVERIFY(assemble());
}

void tst_BookAssembly::an_invalid_page_colour_prints_white()
{
    write_inputs({plan_row("1", "b1-ch1", "Master", "Body")});
    AssemblyRequest invalid = request();
    // A default-constructed `QColor` is invalid, which is not the same as black.
    invalid.page_colour = QColor();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Invalid background_color .* falling back to white"));
    const std::optional<QString> book = publish_book_with_main_window(targets(), invalid);
    QVERIFY(book);
    const QImage page = PdfPageRaster(read_all(*book)).page(0, 72);
    // The background point must be white and not the usual page colour, which `near` rejects
    // because of its blue channel. The shape checked next shows that the fallback touches nothing
    // but the background.
    QVERIFY(near(page.pixelColor(380, 300), Qt::white));
    QVERIFY(near(page.pixelColor(70, 45), RED));
}

void tst_BookAssembly::the_progress_dialog_follows_the_rows_and_offers_cancel()
{
    // A total of 0 is the awkward case: with minimum and maximum both 0, a Qt progress bar shows a
    // busy animation instead of a position.
    AssemblyProgressDialog dialog(0);
    QCOMPARE(dialog.subtitle(), QStringLiteral("Starting…"));
    auto* bar = dialog.findChild<QProgressBar*>();
    auto* cancel = dialog.findChild<QPushButton*>();
    QVERIFY(bar && cancel);
    QCOMPARE(bar->maximum(), 1);  // never an empty range
    dialog.show_row(2, 8, QStringLiteral("Interior"));
    QCOMPARE(dialog.subtitle(), QStringLiteral("Page 2 of 8 — Interior"));
    QCOMPARE(bar->value(), 2);
    QCOMPARE(bar->maximum(), 8);
    QSignalSpy cancelled(&dialog, &AssemblyProgressDialog::cancel_clicked);
    // A real click, so the button's connection is tested too. The button is disabled afterwards
    // and cannot ask twice.
    QTest::mouseClick(cancel, Qt::LeftButton);
    QCOMPARE(cancelled.size(), 1);
    QVERIFY(!cancel->isEnabled());
    QCOMPARE(dialog.subtitle(), QStringLiteral("Cancelling…"));
    dialog.show_row(3, 8, QStringLiteral("Interior"));
    QCOMPARE(dialog.subtitle(), QStringLiteral("Cancelling…"));  // the answer stays until the run ends
    // Finishing does replace the cancelling text, unlike a row's progress, and fills the bar to
    // the maximum of 8 set by the last row shown.
    dialog.show_finishing();
    QCOMPARE(bar->value(), 8);
    QCOMPARE(dialog.subtitle(), QStringLiteral("Finishing up…"));
}

// Each row has a book name, the fallback used when cleaning leaves nothing of it, and the file
// name expected. Forbidden characters are dropped and not replaced, so "Part/1" becomes "Part1".
void tst_BookAssembly::save_names_are_cleaned_data()
{
    QTest::addColumn<QString>("book_name");
    QTest::addColumn<QString>("fallback");
    QTest::addColumn<QString>("expected");
    QTest::newRow("colon and slash") << "Ideas: Part/1"
                                     << "book.pdf"
                                     << "Ideas Part1.pdf";
    QTest::newRow("every forbidden character") << "a<b>c:d\"e/f\\g|h?i*j"
                                               << ""
                                               << "abcdefghij.pdf";
    // Tab and line break go the same way as forbidden characters, without a space in their place,
    // so the words run together.
    QTest::newRow("control characters") << QStringLiteral("Tab\there\nline") << ""
                                        << "Tabhereline.pdf";
    // Dots and spaces at the end are removed in any mixture, and the spaces at the front as well.
    // The space inside the name stays.
    QTest::newRow("trailing dots and spaces") << "  The End. . "
                                              << ""
                                              << "The End.pdf";
    // The extension is recognised in capitals too, so no second one is added and the spelling is
    // kept.
    QTest::newRow("already a pdf") << "Proof.PDF"
                                   << ""
                                   << "Proof.PDF";
    // A name of forbidden characters alone counts as empty. The fallback then takes its place and
    // gets the extension it lacks.
    QTest::newRow("nothing left: the fallback") << "???"
                                                << "section"
                                                << "section.pdf";
    QTest::newRow("fallback with its extension") << ""
                                                 << "book.pdf"
                                                 << "book.pdf";
    QTest::newRow("nothing at all") << ""
                                    << ""
                                    << "book.pdf";
}

void tst_BookAssembly::save_names_are_cleaned()
{
    QFETCH(QString, book_name);
    QFETCH(QString, fallback);
    QFETCH(QString, expected);
    // The name is changed on the in-memory project only, since the function takes it from there
    // and no file is read.
    project_.books.first()->name = book_name;
    QCOMPARE(_default_save_filename(project_, fallback), expected);
}

void tst_BookAssembly::the_command_publishes_a_prepared_folder()
{
    // A folder that does not exist ends with code 1, distinct from the 2 for a project without a
    // design at the end of this test.
    QCOMPARE(run_designed_book_command({dir_->filePath("nowhere")}), 1);

    write_inputs({plan_row("5", "b1-ch1", "Master", "Body", TEXT_PDF, "1"), plan_row("6", "b1", "Opener", "Opener")},
                 {frame_row("Map", 1, 20, 100, 60)});
    // The command is given just a folder and finds the project in it by this name, whereas `init`
    // saved it under another.
    QVERIFY(QFile::copy(dir_->filePath("novel.staged.tvl"), dir_->filePath("sample_content.tvl")));
    QCOMPARE(run_designed_book_command({dir_->path()}), 0);
    const QByteArray bytes = read_all(dir_->filePath("book.pdf"));
    QCOMPARE(read_pdf(bytes).page_count(), 2);
    const QList<std::vector<PdfTextLine>> lines = pdf_page_lines(bytes);
    QVERIFY(has_line(lines[0], "Text page 1"));
    QVERIFY(has_line(lines[0], "5"));
    QVERIFY(has_line(lines[0], "Chapter"));

    // A project without a design cannot be published.
    ordered_json without_design = project_dict_;
    // Works on a copy, so `project_dict_` keeps its design.
    without_design.erase("designer");
    write_tvl_dict(dir_->filePath("sample_content.tvl"), without_design);
    QCOMPARE(run_designed_book_command({dir_->path()}), 2);
}

// Runs the whole chain on a real story instead of a plan written by hand: settings, typeset text,
// plan and book. No page count is fixed in advance; the book is compared with what the plan says,
// so a change in line breaking does not upset the test.
void tst_BookAssembly::a_designed_project_becomes_a_book_of_its_planned_pages()
{
    // The master layout sets its text in Lora, and its frame opens every chapter.
    DrawMainWindow& window = *designer_->window;
    // A reference into the manager's list, so the changes below reach the window and are part of
    // the state it exports.
    ContentRecord& master = window.content_manager->contents.first();
    QCOMPARE(master.name, QStringLiteral("Master"));
    master.master = true;
    master.publish = true;
    // Must be the id that `book_with` gives the book, or the content would belong to a book the
    // story does not have.
    master.book_id = QStringLiteral("book-1");
    window.layout_manager->get_layout_by_id(*master.layout_id)->preview_settings = ordered_json{
        {"mode", "Book"},
        {"book", {{"font", "Lora"}, {"size", 11}, {"line_height", 1.4}, {"align", -5}, {"color", "#222222"}}}};
    FrameItem* map = find_frame_item_by_name(&designer_->scene(), QStringLiteral("Map"));
    map->insert_at = {QStringLiteral("Chapter Start")};
    map->width_percent = 50;
    Project story;
    story.books = {book_with({act_with(QStringLiteral("act-1"), QStringLiteral("One"),
                                       {chapter_with(QStringLiteral("ch-1"), QStringLiteral("First"),
                                                     {scene_with(QStringLiteral("sc-1"), paragraphs(14, 70))}),
                                        chapter_with(QStringLiteral("ch-2"), QStringLiteral("Second"),
                                                     {scene_with(QStringLiteral("sc-2"), paragraphs(9, 70))})})})};
    ordered_json staged = story.to_dict();
    // Exported only now, after content, layout and frame have been changed. An earlier export
    // would miss those settings.
    staged["designer"] = window.export_state();
    const QString staged_path = dir_->filePath("novel.staged.tvl");
    write_tvl_dict(staged_path, staged);
    // Replaces the project the outliner points to, so the tree is rebuilt next. Without that, the
    // chapter ids in the plan would not be found in the outliner.
    project_ = Project::from_dict(staged);
    outliner_->build_tree();

    // The run's steps as the publish worker takes them.
    build_master_settings(staged_path, dir_->path());
    QFile user_settings(dir_->filePath("user_settings.json"));
    QVERIFY(user_settings.open(QIODevice::WriteOnly));
    user_settings.write(R"({"Chapter Breaks": true, "Page Count": "Book", "Page Count Offset": 0})");
    user_settings.close();
    QStringList written;
    // The typesetting step fills `written`, and the plan is then built from that list, so the plan
    // deals with the text of this run.
    _designed_run_pdf_publish({.compile_dir = dir_->path(), .project = &project_, .workers = {.workers = 1}}, written);
    const int planned = build_plan(dir_->path(), staged_path, dir_->filePath(BOOK_PLAN_FILE_NAME), false, written);

    const std::optional<QString> book = assemble();
    QVERIFY(book);
    const QByteArray bytes = read_all(*book);
    // A row that failed would be left out with a warning, so equal counts show that none was. They
    // also let the loop below match plan row and book page by index.
    QCOMPARE(read_pdf(bytes).page_count(), planned);
    const QList<Row> plan = read_csv(dir_->filePath(BOOK_PLAN_FILE_NAME));
    const QStringList texts = pdf_page_texts(bytes);
    const QList<std::vector<PdfTextLine>> lines = pdf_page_lines(bytes);
    int text_pages = 0;
    for (qsizetype page = 0; page < plan.size(); ++page) {
        // Rows without a text file have no typeset words to look for.
        if (plan[page].content_file_name.isEmpty())
            continue;
        ++text_pages;
        QVERIFY2(texts[page].contains(QStringLiteral("word word")), qPrintable(QString::number(page)));
        // The number is drawn by the design's "[Page0]" text, so this ties the plan's numbering to
        // the right page of text.
        QVERIFY2(has_line(lines[page], plan[page].page_number), qPrintable(plan[page].page_number));
    }
    // Guards the loop above, which would pass without checking anything if no row had a text file.
    // The two chapters hold 980 and 630 words.
    QCOMPARE_GE(text_pages, 3);
}

}  // namespace assembly_test

using assembly_test::tst_BookAssembly;
// The class lives in a namespace, and the using line above lets the macro take its plain name. The
// moc file is included afterwards because the `Q_OBJECT` class is declared in this source file and
// not in a header.
TORVEL_TEST_MAIN(tst_BookAssembly)
#include "tst_book_assembly.moc"

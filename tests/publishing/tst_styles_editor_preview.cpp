// Objective: the Styles Editor's preview shows what the writer changed, soon and without waste.
// Nothing renders until the editor is first shown; a burst of changes renders once, 250 ms after
// the last; the same Publisher margins pushed again render nothing; the custom page keeps its own
// size and margins and gives way to the Publisher's when turned off; the project's record is read
// leniently (a width of 5 becomes 10, a height of "abc" keeps the one before); a sheet wider than
// the middle pane shrinks to it, keeping its shape, and grows back when there is room; and a real
// render through the PDF engine shows the new page colour.
#include "model/style_files.h"
#include "platform/json_text.h"
#include "publishing/color_swatch_button.h"
#include "publishing/style_settings_panel.h"
#include "publishing/styles_editor.h"
#include "support/manual_clock.h"
#include "support/scripted_prompts.h"
#include "support/staged_program.h"
#include "support/temp_program.h"
#include "support/test_main.h"

#include <QBuffer>
#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QtTest>

#include <atomic>

class tst_StylesEditorPreview : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void first_render_waits_for_the_first_show();
    void equal_margins_render_once();
    void custom_page_keeps_its_own_page();
    void project_record_data();
    void project_record();
    void record_that_is_no_object_is_ignored();
    void burst_of_changes_renders_once();
    void live_preview_off_renders_on_refresh();
    void wide_sheet_fits_the_pane();
    void real_render_shows_the_new_page_colour();

private:
    // The editor shown, its first render done.
    StylesEditor& shown_editor();
    // Lets `ms` pass and the renders it started finish.
    void let_pass(int ms);

    std::unique_ptr<TempProgram> program_;
    ManualClock* clock_ = nullptr;
    std::unique_ptr<StylesEditor> editor_;
    std::unique_ptr<QSignalSpy> started_;
    QByteArray small_pdf_;
    std::shared_ptr<std::atomic<int>> renders_ = std::make_shared<std::atomic<int>>(0);
};

namespace {

// One small white page, drawn on the GUI thread once: the fake render hands out copies.
QByteArray one_page_pdf(QSizeF points = QSizeF(72, 72))
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(points, QPageSize::Point));
    writer.setPageMargins({});
    QPainter painter(&writer);
    painter.fillRect(QRectF(0, 0, 10, 10), Qt::white);
    painter.end();
    return bytes;
}

}  // namespace

void tst_StylesEditorPreview::initTestCase() { small_pdf_ = one_page_pdf(); }

void tst_StylesEditorPreview::init()
{
    program_ = std::make_unique<TempProgram>();
    ScriptedPrompts::install();
    clock_ = &ManualClock::install();
    const QString path = QDir(_styles_dir()).filePath("Alpha.json");
    write_style_file(path, ordered_json{{"h1", {{"font_size", 30}}}});
    *renders_ = 0;
    editor_ = std::make_unique<StylesEditor>();
    editor_->set_preview_render([pdf = small_pdf_, renders = renders_](const QString&) {
        ++*renders;
        return pdf;
    });
    started_ = std::make_unique<QSignalSpy>(editor_.get(), &StylesEditor::preview_render_started);
}

void tst_StylesEditorPreview::cleanup()
{
    started_.reset();
    editor_.reset();
    install_prompts(nullptr);
    install_clock(nullptr);
    program_.reset();
}

void tst_StylesEditorPreview::let_pass(int ms)
{
    clock_->advance(std::chrono::milliseconds(ms));
    // A render that started runs on the pool: its picture comes back through the event loop.
    QTRY_VERIFY_WITH_TIMEOUT(!editor_->preview_rendering(), 10000);
}

StylesEditor& tst_StylesEditorPreview::shown_editor()
{
    editor_->show();
    let_pass(0);
    [&] { QTRY_COMPARE(started_->count(), 1); }();
    started_->clear();
    return *editor_;
}

void tst_StylesEditorPreview::first_render_waits_for_the_first_show()
{
    // A prepared editor costs nothing until it is seen.
    let_pass(1000);
    QCOMPARE(started_->count(), 0);
    QSignalSpy shown(editor_.get(), &StylesEditor::preview_shown);
    editor_->show();
    let_pass(0);
    QTRY_COMPARE(shown.count(), 1);
    QCOMPARE(started_->count(), 1);
    QCOMPARE(editor_->preview_label()->size(), QSize(96, 96));  // one inch at 96 dots per inch
    editor_->hide();
    editor_->show();
    let_pass(0);
    QCOMPARE(started_->count(), 1);
}

void tst_StylesEditorPreview::equal_margins_render_once()
{
    StylesEditor& editor = shown_editor();
    editor.set_page_margins(20, 20, 25, 25);  // as the editor starts
    let_pass(300);
    QCOMPARE(started_->count(), 0);

    editor.set_page_margins(22, 18, 25, 24.6);
    let_pass(300);
    QCOMPARE(started_->count(), 1);
    QCOMPARE(editor.preview_margins(), (PageMarginsMm{22, 25, 18, 25}));

    editor.set_page_margins(22, 18, 25, 25);
    editor.set_page_margins(std::nullopt, 18, std::nan(""), std::nullopt);  // no numbers: kept
    let_pass(300);
    QCOMPARE(started_->count(), 1);
    QCOMPARE(editor.preview_margins(), (PageMarginsMm{22, 25, 18, 25}));
}

void tst_StylesEditorPreview::custom_page_keeps_its_own_page()
{
    StylesEditor& editor = shown_editor();
    QSignalSpy changed(&editor, &StylesEditor::preview_settings_changed);
    auto* custom = editor.settings()->findChild<QCheckBox*>(QStringLiteral("page.custom_page"));
    auto* width = editor.settings()->findChild<QSpinBox*>(QStringLiteral("page.custom_width"));
    auto* top = editor.settings()->findChild<QSpinBox*>(QStringLiteral("page.margin_top"));
    QVERIFY(custom && width && top);
    QVERIFY(!width->isEnabled());

    custom->setChecked(true);
    QCOMPARE(started_->count(), 1);  // at once
    QVERIFY(width->isEnabled());
    width->setValue(148);
    top->setValue(12);
    QCOMPARE(changed.count(), 3);
    QCOMPARE(editor.preview_page_size(), (PageSizeMm{148, 297}));
    QCOMPARE(editor.preview_margins(), (PageMarginsMm{12, 25, 20, 25}));
    let_pass(300);
    QCOMPARE(started_->count(), 2);  // the two fields' changes together

    // The Publisher's margins are kept for later, without a render.
    editor.set_page_margins(30, 30, 30, 30);
    let_pass(300);
    QCOMPARE(started_->count(), 2);
    QCOMPARE(editor.preview_margins(), (PageMarginsMm{12, 25, 20, 25}));

    custom->setChecked(false);
    QCOMPARE(started_->count(), 3);
    QCOMPARE(editor.preview_margins(), (PageMarginsMm{30, 30, 30, 30}));
    QCOMPARE(editor.preview_page_size(), (PageSizeMm{210, 297}));
    const ordered_json expected{{"custom_page_enabled", false},
                                {"custom_margins_mm", {{"top", 12}, {"right", 25}, {"bottom", 20}, {"left", 25}}},
                                {"custom_page_size_mm", {{"width", 148}, {"height", 297}}}};
    QCOMPARE(editor.project_settings_dict(), expected);
    QVERIFY(!editor.has_unsaved_changes());  // the page is the project's, not the style's
}

void tst_StylesEditorPreview::project_record_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("settings");  // project_settings_dict() afterwards
    QTest::addColumn<bool>("renders");      // anything changed
    QTest::newRow("width 5, height abc")
        << R"({"custom_page_size_mm": {"width": 5, "height": "abc"}})"
        << R"({"custom_page_enabled": false, "custom_margins_mm": {"top": 20, "right": 25, "bottom": 20, "left": 25}, "custom_page_size_mm": {"width": 10, "height": 297}})"
        << true;
    QTest::newRow("margins clamped, one missing")
        << R"({"custom_page_enabled": true, "custom_margins_mm": {"top": 300, "right": -4, "bottom": 12.6}})"
        << R"({"custom_page_enabled": true, "custom_margins_mm": {"top": 200, "right": 0, "bottom": 13, "left": 25}, "custom_page_size_mm": {"width": 210, "height": 297}})"
        << true;
    QTest::newRow("nothing new")
        << R"({"custom_page_enabled": false, "custom_page_size_mm": {"width": 210}})"
        << R"({"custom_page_enabled": false, "custom_margins_mm": {"top": 20, "right": 25, "bottom": 20, "left": 25}, "custom_page_size_mm": {"width": 210, "height": 297}})"
        << false;
    QTest::newRow("too large")
        << R"({"custom_page_enabled": true, "custom_page_size_mm": {"width": 9999, "height": 100}})"
        << R"({"custom_page_enabled": true, "custom_margins_mm": {"top": 20, "right": 25, "bottom": 20, "left": 25}, "custom_page_size_mm": {"width": 2000, "height": 100}})"
        << true;
}

void tst_StylesEditorPreview::project_record()
{
    QFETCH(QString, record);
    QFETCH(QString, settings);
    QFETCH(bool, renders);
    StylesEditor& editor = shown_editor();
    QSignalSpy changed(&editor, &StylesEditor::preview_settings_changed);

    editor.apply_project_settings(loads(record.toStdString()));
    let_pass(300);

    QCOMPARE(editor.project_settings_dict(), loads(settings.toStdString()));
    QCOMPARE(changed.count(), 0);  // applying is no change of the writer's
    // The effective page follows the flag.
    const ordered_json applied = editor.project_settings_dict();
    const int custom_width = int(json_int(applied["custom_page_size_mm"], "width"));
    QCOMPARE(editor.preview_page_size().width, json_truthy(applied, "custom_page_enabled") ? custom_width : 210);
    QCOMPARE(started_->count(), renders ? 1 : 0);
    // The Page section shows the values applied.
    auto* width = editor.settings()->findChild<QSpinBox*>(QStringLiteral("page.custom_width"));
    QCOMPARE(width->value(), custom_width);
}

void tst_StylesEditorPreview::record_that_is_no_object_is_ignored()
{
    const ordered_json before = editor_->project_settings_dict();
    editor_->apply_project_settings(ordered_json::array({1, 2}));
    editor_->apply_project_settings("custom");
    QCOMPARE(editor_->project_settings_dict(), before);
}

void tst_StylesEditorPreview::burst_of_changes_renders_once()
{
    StylesEditor& editor = shown_editor();
    auto* size = editor.settings()->findChild<QSpinBox*>(QStringLiteral("h1.font_size"));
    for (int value : {31, 32, 33}) {
        size->setValue(value);
        let_pass(200);
    }
    QCOMPARE(started_->count(), 0);
    let_pass(49);
    QCOMPARE(started_->count(), 0);
    let_pass(1);
    QCOMPARE(started_->count(), 1);
    let_pass(1000);
    QCOMPARE(started_->count(), 1);
    QVERIFY(editor.has_unsaved_changes());
}

void tst_StylesEditorPreview::live_preview_off_renders_on_refresh()
{
    StylesEditor& editor = shown_editor();
    editor.findChild<QCheckBox*>(QStringLiteral("live_preview_check"))->setChecked(false);
    editor.settings()->findChild<QSpinBox*>(QStringLiteral("h1.font_size"))->setValue(40);
    let_pass(1000);
    QCOMPARE(started_->count(), 0);
    editor.findChild<QPushButton*>(QStringLiteral("refresh_preview_button"))->click();
    QCOMPARE(started_->count(), 1);
    // Turning it on again renders at once.
    editor.findChild<QCheckBox*>(QStringLiteral("live_preview_check"))->setChecked(true);
    let_pass(0);
    QTRY_COMPARE(started_->count(), 2);
}

// A sheet of 10 by 5 inches is 960 by 480 at 96 dots per inch: in a narrower pane it is drawn as
// wide as the pane, half as high, and needs no sideways scrolling.
void tst_StylesEditorPreview::wide_sheet_fits_the_pane()
{
    editor_->set_preview_render([pdf = one_page_pdf(QSizeF(720, 360))](const QString&) { return pdf; });
    editor_->resize(1000, 700);
    StylesEditor& editor = shown_editor();
    QLabel& sheet = *editor.preview_label();
    auto* pane = qobject_cast<QScrollArea*>(sheet.parentWidget()->parentWidget());
    QVERIFY(pane);
    QTRY_VERIFY(!sheet.pixmap().isNull());
    QVERIFY(pane->viewport()->width() < 960);
    QVERIFY(sheet.width() <= pane->viewport()->width());
    QVERIFY(std::abs(sheet.height() * 2 - sheet.width()) <= 2);
    QVERIFY(!pane->horizontalScrollBar()->isVisible());

    editor.resize(2400, 700);
    QTRY_COMPARE(sheet.size(), QSize(960, 480));
}

void tst_StylesEditorPreview::real_render_shows_the_new_page_colour()
{
    QVERIFY(copy_staged_assets(program_->path("program"), {"pdf_engine"}));
    editor_->set_preview_render({});  // the PDF engine itself
    editor_->show();
    QSignalSpy shown(editor_.get(), &StylesEditor::preview_shown);
    clock_->advance(std::chrono::milliseconds(0));
    QVERIFY(shown.wait(60000));
    auto* page_colour = editor_->settings()->findChild<ColorButton*>(QStringLiteral("page.background"));
    QVERIFY(page_colour);
    ScriptedPrompts& prompts = ScriptedPrompts::install();
    prompts.colors.enqueue(QColor(QStringLiteral("#204080")));

    page_colour->click();
    clock_->advance(std::chrono::milliseconds(250));
    QVERIFY(shown.wait(60000));

    QCOMPARE(json_string(json_object(editor_->settings()->style(), "page"), "background"), QStringLiteral("#204080"));
    // The page colour fills the sheet, margins too: the corner shows it.
    const QImage picture = editor_->preview_label()->pixmap().toImage();
    const QColor corner = picture.pixelColor(2, 2);
    QVERIFY2(std::abs(corner.red() - 0x20) <= 2 && std::abs(corner.green() - 0x40) <= 2
                 && std::abs(corner.blue() - 0x80) <= 2,
             qPrintable(corner.name()));
    // A sample that runs past A4 shows every page: taller than one sheet of 210 by 297 mm.
    QVERIFY(editor_->preview_label()->height() * 210 > editor_->preview_label()->width() * 297);
}

TORVEL_TEST_MAIN(tst_StylesEditorPreview)
#include "tst_styles_editor_preview.moc"

// Objective: the scene editor gives every character the project's book typography (family, body
// size × family factor × zoom, heading multipliers, spacing per paragraph kind, the plain table
// look) through its normaliser, lays the page out at the zoom in fixed or fluid width, keeps its
// toolbar in step with the caret, and finds search terms. Runs on real documents with the
// shipped fonts registered from the staged resource folder.
#include "fake_writer_host.h"

#include "model/font_tables.h"
#include "support/test_main.h"
#include "writer/block_fragments.h"
#include "writer/book_content_tools.h"
#include "writer/book_typography.h"
#include "writer/persistent_font_text_edit.h"
#include "writer/scene_editor.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPushButton>
#include <QScrollArea>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QToolBar>
#include <QtTest>

#include <cmath>

// Drives a live scene editor through Qt Test slots and compares the resulting document, widgets
// and project state with literal values. A slot ending in _data fills a table, and Qt Test runs
// the slot of the same name once per row, where QFETCH reads the columns by name and type. Tests
// that need an editor create a fake host first, construct the editor on it, load text and then
// trigger the action under test. Helper functions flatten a document into runs and paragraphs, so
// a check can find text by what it reads. The staged folder chosen in initTestCase has to be in
// place before the font lookups.
class tst_SceneEditor : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void curated_fonts_register_data();
    void curated_fonts_register();
    void body_size_fallbacks_data();
    void body_size_fallbacks();
    void typography_follows_the_rule_data();
    void typography_follows_the_rule();
    void paragraph_spacing_by_kind_data();
    void paragraph_spacing_by_kind();
    void font_choices_data();
    void font_choices();
    void size_choice_in_a_heading_changes_the_body_size();
    void zoom_is_clamped_data();
    void zoom_is_clamped();
    void layout_geometry_data();
    void layout_geometry();
    void tables_take_the_plain_table_look_data();
    void tables_take_the_plain_table_look();
    void normaliser_keeps_the_modified_flag_data();
    void normaliser_keeps_the_modified_flag();
    void fragment_snapshot_is_a_copy();
    void tab_indent_from_settings_data();
    void tab_indent_from_settings();
    void highlight_matches_data();
    void highlight_matches();
    void hyphen_at_paragraph_start_makes_a_bullet_data();
    void hyphen_at_paragraph_start_makes_a_bullet();
    void toolbar_holds_its_entries_in_order();
    void format_shortcuts_reach_the_editor_data();
    void format_shortcuts_reach_the_editor();
};

namespace {

// One stretch of text with a single character format. Both members are values, so a run stays
// usable after the document it came from has changed.
struct TextRun {
    QString text;
    QTextCharFormat format;
};

// Walks paragraphs in order and the fragments inside each. Qt joins neighbouring characters of
// equal format into one fragment, so the number of runs also tells whether formats really became
// equal: a leftover property on half a word would split it in two.
QList<TextRun> text_runs(const QTextDocument& document)
{
    QList<TextRun> runs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().length() > 0)
                runs.append({it.fragment().text(), it.fragment().charFormat()});
    return runs;
}

// Matches the whole run and returns the first hit, as a copy because the searched list is
// temporary. Finding a phrase as one run already shows that its formatting is uniform.
TextRun run_with_text(const QTextDocument& document, const QString& text)
{
    for (const TextRun& run : text_runs(document))
        if (run.text == text)
            return run;
    // Ends the whole test program, not just the current row. qFatal does not return, which is why
    // no value follows it.
    qFatal("no run reads '%s'", qPrintable(text));
}

// Compares the paragraph's complete text and takes the first match. List markers are not part of
// that text, so a numbered item is found by its words alone.
QTextBlock block_with_text(const QTextDocument& document, const QString& text)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        if (block.text() == text)
            return block;
    qFatal("no paragraph reads '%s'", qPrintable(text));
}

// Reads the stored family list rather than the resolved font. A format without the property gives
// an empty list, and value(0) then yields an empty string instead of failing.
QString first_family(const QTextCharFormat& format)
{
    return format.property(QTextFormat::FontFamilies).toStringList().value(0);
}

// Rounds halves to the even neighbour under the default rounding mode, unlike qRound or
// std::lround. 43.5 becomes 44 but 130.5 becomes 130, and the expected layout widths depend on
// that.
int nearest(double value) { return int(std::nearbyint(value)); }

// Shown at a real size, as the user sees it, with the layout settled.
void show_at(QWidget& widget, int width, int height = 600)
{
    widget.resize(width, height);
    widget.show();
    // Child widgets get their final geometry only once the window is laid out and shown, so the
    // tests that measure or click wait for exposure here first.
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
}

}  // namespace

// Runs once before the other slots, so that later font lookups find the staged files.
void tst_SceneEditor::initTestCase() { use_staged_program_folder(); }

// Display names differ from what some font files call themselves; the editor must use the latter.
void tst_SceneEditor::curated_fonts_register_data()
{
    QTest::addColumn<QString>("display_name");
    QTest::addColumn<QString>("qt_family");
    QTest::newRow("same name") << "EB Garamond"
                               << "EB Garamond";
    QTest::newRow("Crimson is Crimson Text") << "Crimson"
                                             << "Crimson Text";
    QTest::newRow("Volkorn is Vollkorn") << "Volkorn"
                                         << "Vollkorn";
    QTest::newRow("capital X in TeX") << "Tex Gyre Pagella"
                                      << "TeX Gyre Pagella";
}

// Checks the mapping in both directions: display name to registered family, and back again.
void tst_SceneEditor::curated_fonts_register()
{
    QFETCH(QString, display_name);
    QFETCH(QString, qt_family);
    QCOMPARE(curated_book_qt_family(display_name), qt_family);
    // A returned name alone would prove little, since Qt silently substitutes another face for a
    // family it does not know. The font database must list it as well.
    QVERIFY(QFontDatabase::families().contains(qt_family));
    QCOMPARE(curated_book_display_name(qt_family), display_name);
    QCOMPARE(curated_book_qt_family(display_name), qt_family);  // asked again, from what was registered
    // A name outside the curated set gives an empty string, which lets callers tell it from a
    // usable family.
    QVERIFY(curated_book_qt_family(QStringLiteral("Comic Nope")).isEmpty());
}

void tst_SceneEditor::body_size_fallbacks_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("user_size");
    QTest::addColumn<double>("zoom");
    QTest::addColumn<double>("body");
    // The default factor is 1, so 12 points stay 12.
    QTest::newRow("unlisted family uses the default factor") << "No Such Family" << 12.0 << 1.0 << 12.0;
    // Lora's factor is 1.03. The missing size is replaced by 12 before multiplying: 12 × 1.03 =
    // 12.36.
    QTest::newRow("size 0 counts as 12") << "Lora" << 0.0 << 1.0 << 12.36;
    // A zoom of 0 would otherwise give a size of 0. It is taken as 1, so 10 × 1.03 = 10.3.
    QTest::newRow("zoom 0 counts as 100 %") << "Lora" << 10.0 << 0.0 << 10.3;
    QTest::newRow("two decimals") << "Caudex" << 13.0 << 1.1 << 12.87;
}

// Tests the size formula on its own, without an editor. The zoom here is a factor such as 1.1,
// while set_zoom_level takes a percentage.
void tst_SceneEditor::body_size_fallbacks()
{
    QFETCH(QString, family);
    QFETCH(double, user_size);
    QFETCH(double, zoom);
    QFETCH(double, body);
    QCOMPARE(book_body_point_size(user_size, family, zoom), body);
}

void tst_SceneEditor::typography_follows_the_rule_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<double>("body");
    QTest::addColumn<double>("h1");
    QTest::addColumn<double>("h2");
    // The family factor is 1.2, so the body is 12 × 1.2 × 1.5 = 21.6. Heading 1 is 1.3 times that,
    // 28.08, and heading 2 is 1.15 times, 24.84.
    QTest::newRow("EB Garamond 12 at 150 %") << "EB Garamond" << 12 << 150 << 21.6 << 28.08 << 24.84;
    QTest::newRow("Alegreya Sans 12 at 100 %") << "Alegreya Sans" << 12 << 100 << 13.2 << 17.16 << 15.18;
    // Shows the rounding to two decimals: the body is 14 × 0.96 × 0.5 = 6.72, heading 1 is 8.736
    // and becomes 8.74, heading 2 is 7.728 and becomes 7.73.
    QTest::newRow("Merriweather 14 at 50 %") << "Merriweather" << 14 << 50 << 6.72 << 8.74 << 7.73;
    QTest::newRow("Crimson 9 at 200 %") << "Crimson" << 9 << 200 << 21.24 << 27.61 << 24.43;
}

// Headings get their size and forced weight (H1 normal even when typed bold, H2 bold); body
// text keeps the user's bold; every run carries the registered family and a point size only.
void tst_SceneEditor::typography_follows_the_rule()
{
    QFETCH(QString, family);
    QFETCH(int, size);
    QFETCH(int, zoom);
    QFETCH(double, body);
    QFETCH(double, h1);
    QFETCH(double, h2);
    // The editor keeps a pointer to the host, so the host is declared first and is destroyed last.
    FakeWriterHost host;
    host.project.book_font_family = family;
    host.project.book_font_size = size;
    SceneEditor scene(&host);
    // The markup carries what the pass must override: a bold heading 1, a pixel size and a text
    // colour. The bold word in the body is the user's own and has to survive.
    scene.editor->setHtml(
        QStringLiteral("<h1><b>Arrival</b></h1><h2>At the gate</h2>"
                       "<p><span style=\"font-size:30px; color:#ff0000\">She </span><b>ran</b> home.</p>"
                       "<ul><li>first</li></ul>"));
    // Setting the zoom triggers the formatting pass. The row at 100 % equals the editor's starting
    // zoom, so the pass must run even when the factor does not change.
    scene.set_zoom_level(zoom);

    const QString qt_family = curated_book_qt_family(family);
    struct Expected {
        QString text;
        double size;
        bool bold;
    };
    // Six runs in document order. The bold word keeps the two body pieces around it apart,
    // although those two end up with the same format.
    const QList<Expected> expected{{"Arrival", h1, false}, {"At the gate", h2, true}, {"She ", body, false},
                                   {"ran", body, true},    {" home.", body, false},   {"first", body, false}};
    const QList<TextRun> runs = text_runs(*scene.editor->document());
    QCOMPARE(runs.size(), expected.size());
    for (qsizetype i = 0; i < runs.size(); ++i) {
        const QTextCharFormat& format = runs[i].format;
        QCOMPARE(runs[i].text, expected[i].text);
        QCOMPARE(format.fontPointSize(), expected[i].size);
        QCOMPARE(format.fontWeight() == QFont::Bold, expected[i].bold);
        QCOMPARE(first_family(format), qt_family);
        // QFontInfo reports the font Qt really picked, so this fails if the name is stored
        // correctly but the face is substituted when drawn.
        QCOMPARE(QFontInfo(format.font()).family(), qt_family);
        // A pixel size left over from the 30px span would be a second size that ignores the family
        // factor and the zoom.
        QVERIFY(!format.hasProperty(QTextFormat::FontPixelSize));
        QVERIFY(!format.hasProperty(QTextFormat::ForegroundBrush));
    }
}

void tst_SceneEditor::paragraph_spacing_by_kind_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("top_em");
    QTest::addColumn<double>("bottom_em");
    // The paragraph brings its own 40px top margin, which the pass must replace with 0 rather than
    // keep or add to.
    QTest::newRow("body") << "<p style=\"margin-top:40px\">words</p>"
                          << "words" << 0.0 << 0.75;
    QTest::newRow("heading 1") << "<h1>words</h1>"
                               << "words" << 1.3 << 0.55;
    QTest::newRow("heading 2") << "<h2>words</h2>"
                               << "words" << 1.0 << 0.45;
    QTest::newRow("list item") << "<ol><li>words</li></ol>"
                               << "words" << 0.55 << 0.2;
}

// One body line is the editor widget's own font, which follows neither the book font nor the zoom.
void tst_SceneEditor::paragraph_spacing_by_kind()
{
    QFETCH(QString, html);
    QFETCH(QString, text);
    QFETCH(double, top_em);
    QFETCH(double, bottom_em);
    FakeWriterHost host;
    SceneEditor scene(&host);
    scene.editor->setHtml(html);
    // Triggers the pass at a zoom far from 100 %. The margins are then compared with an unzoomed
    // line height, so spacing that scaled with the zoom would fail.
    scene.set_zoom_level(180);
    const int em = QFontMetrics(scene.editor->font()).height();
    QVERIFY(em > 0);
    const QTextBlockFormat format = block_with_text(*scene.editor->document(), text).blockFormat();
    // Margins are whole pixels with halves going to even. With a line height of 18 the body's
    // bottom margin is 13.5, hence 14; with 22 it is 16.5, hence 16.
    QCOMPARE(format.topMargin(), double(nearest(em * top_em)));
    QCOMPARE(format.bottomMargin(), double(nearest(em * bottom_em)));

    // A list item keeps the list spacing even when it is also a heading.
    QTextBlockFormat heading;
    heading.setHeadingLevel(1);
    // Calls the spacing step directly, with heading level 1 and the list flag set. The result must
    // be the list's 0.55 of a line, not the 1.3 of a heading 1.
    QCOMPARE(scene._apply_block_spacing(heading, 1, true).topMargin(), double(nearest(em * 0.55)));
}

void tst_SceneEditor::font_choices_data()
{
    QTest::addColumn<QString>("family_choice");
    QTest::addColumn<QString>("size_choice");
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("user_size");
    QTest::addColumn<int>("project_size");
    QTest::newRow("curated family") << "Merriweather"
                                    << ""
                                    << "Merriweather" << 12.0 << 12;
    QTest::newRow("unknown family ignored") << "Comic Nope"
                                            << ""
                                            << "Lora" << 12.0 << 12;
    QTest::newRow("empty family ignored") << ""
                                          << ""
                                          << "Lora" << 12.0 << 12;
    QTest::newRow("size 18") << QString() << "18"
                             << "Lora" << 18.0 << 18;
    // The editor keeps the exact choice of 13.5 for rendering, while the project stores a whole
    // number with the fraction cut, so 13.
    QTest::newRow("fractional size stored whole") << QString() << "13.5"
                                                  << "Lora" << 13.5 << 13;
    QTest::newRow("size that is not a number ignored") << QString() << "big"
                                                       << "Lora" << 12.0 << 12;
}

// Rows change either the family or the size. A rejected choice must leave the project, the chooser
// and the text as they were; an accepted one must reach all three.
void tst_SceneEditor::font_choices()
{
    QFETCH(QString, family_choice);
    QFETCH(QString, size_choice);
    QFETCH(QString, family);
    QFETCH(double, user_size);
    QFETCH(int, project_size);
    FakeWriterHost host;
    host.project.book_font_family = QStringLiteral("Lora");
    SceneEditor scene(&host);
    scene.editor->setHtml(QStringLiteral("<p>Some words</p>"));
    scene.apply_book_font_to_document();

    // A null string means this row makes no family choice, while an empty but non-null string is
    // passed on, to test that an empty name is refused. The row literals rely on that difference.
    if (!family_choice.isNull())
        scene.set_book_font_family(family_choice);
    if (!size_choice.isEmpty())
        scene.on_user_font_size_changed(size_choice);

    QCOMPARE(host.project.book_font_family, family);
    QCOMPARE(scene.user_font_size, user_size);
    QCOMPARE(host.project.book_font_size, project_size);
    QCOMPARE(scene.fonts->currentText(), family);
    const TextRun run = run_with_text(*scene.editor->document(), QStringLiteral("Some words"));
    QCOMPARE(first_family(run.format), curated_book_qt_family(family));
    // The expected size comes from the exact user size, not from the whole number stored in the
    // project. The zoom is 1.0 because this test never changes it.
    QCOMPARE(run.format.fontPointSize(), book_body_point_size(user_size, family, 1.0));
}

// The size chooser shows the body size the user picked, never the size of the heading at the caret.
void tst_SceneEditor::size_choice_in_a_heading_changes_the_body_size()
{
    FakeWriterHost host;
    host.project.book_font_family = QStringLiteral("Lora");
    SceneEditor scene(&host);
    scene.editor->setHtml(QStringLiteral("<h1>Heading</h1><p>Body text</p>"));
    scene.apply_book_font_to_document();
    QTextCursor caret(scene.editor->document());
    // Position 3 lies inside the word "Heading", so the toolbar has a heading at the caret when
    // the size is chosen.
    caret.setPosition(3);
    scene.editor->setTextCursor(caret);

    // Picks the entry as a user would, through the combo box's change signal. That signal is sent
    // only when the index differs, so 14 must not already be selected.
    scene.fontsize->setCurrentIndex(scene.fontsize->findText(QStringLiteral("14")));

    QCOMPARE(scene.user_font_size, 14.0);
    QCOMPARE(host.project.book_font_size, 14);
    // The body becomes 14 × 1.03 = 14.42. The heading follows at 1.3 times that, 18.746, rounded
    // to 18.75, although the caret stood in the heading when the size was picked.
    QCOMPARE(run_with_text(*scene.editor->document(), QStringLiteral("Body text")).format.fontPointSize(), 14.42);
    QCOMPARE(run_with_text(*scene.editor->document(), QStringLiteral("Heading")).format.fontPointSize(), 18.75);
    caret.setPosition(5);
    scene.editor->setTextCursor(caret);  // the caret stays in the heading; the toolbar refreshes
    QCOMPARE(scene.editor->textCursor().blockFormat().headingLevel(), 1);
    QCOMPARE(scene.fontsize->currentText(), QStringLiteral("14"));
}

void tst_SceneEditor::zoom_is_clamped_data()
{
    QTest::addColumn<double>("percent");
    QTest::addColumn<double>("zoom_factor");
    QTest::newRow("below the floor") << 49.0 << 0.5;
    QTest::newRow("negative") << -30.0 << 0.5;
    QTest::newRow("above the ceiling") << 250.0 << 2.0;
    // The percentage is cut to a whole number before it is divided: 150.9 becomes 150 and then
    // 1.5, not 1.51.
    QTest::newRow("fraction cut") << 150.9 << 1.5;
    QTest::newRow("floor itself") << 50.0 << 0.5;
    // The test sets 120 % beforehand, so an ignored value shows up as 1.2 and cannot be mistaken
    // for the default or for a limit.
    QTest::newRow("not a number ignored") << qQNaN() << 1.2;
}

// The zoom re-applies the font, so the rendered size follows it.
void tst_SceneEditor::zoom_is_clamped()
{
    QFETCH(double, percent);
    QFETCH(double, zoom_factor);
    FakeWriterHost host;
    host.project.book_font_family = QStringLiteral("EB Garamond");
    SceneEditor scene(&host);
    scene.editor->setHtml(QStringLiteral("<p>zoomed</p>"));
    scene.set_zoom_level(120);

    scene.set_zoom_level(percent);

    QCOMPARE(scene.zoom_factor, zoom_factor);
    // Compares the text with the clamped factor, so a clamp that reached zoom_factor but not the
    // document would fail. For 250 % the text must have the size for 200 %.
    QCOMPARE(run_with_text(*scene.editor->document(), QStringLiteral("zoomed")).format.fontPointSize(),
             book_body_point_size(12, QStringLiteral("EB Garamond"), zoom_factor));
}

void tst_SceneEditor::layout_geometry_data()
{
    QTest::addColumn<bool>("fixed");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<int>("window_width");
    QTest::addColumn<int>("page_width");  // the editor's maximum width
    QTest::addColumn<int>("text_width");  // -1: the editor's width less the inset of its layout
    QTest::addColumn<QMargins>("margins");
    // At half zoom the page is 755 × 0.5 = 377.5, rounded to 378, and the inset is 87 × 0.5 =
    // 43.5, rounded to 44. The text gets 378 − 44 = 334.
    QTest::newRow("fixed at 50 %") << true << 50 << 900 << 378 << 334 << QMargins(20, 15, 20, 10);
    QTest::newRow("fixed at 100 %") << true << 100 << 900 << 755 << 668 << QMargins(40, 30, 40, 20);
    // Both halves go down here: 1132.5 gives a page of 1132 and 130.5 an inset of 130, which
    // leaves 1002 for the text. Rounding halves up would give 1133 and 131.
    QTest::newRow("fixed at 150 %, halves to even") << true << 150 << 1400 << 1132 << 1002 << QMargins(60, 45, 60, 30);
    QTest::newRow("fixed page wider than its pane narrows with it")
        << true << 150 << 900 << 1132 << -1 << QMargins(60, 45, 60, 30);
    // A fluid page has no limit of its own: QWIDGETSIZE_MAX is Qt's value for an unrestricted
    // maximum width, so the editor takes the width of its pane.
    QTest::newRow("fluid at 100 %") << false << 100 << 800 << QWIDGETSIZE_MAX << -1 << QMargins(40, 30, 40, 20);
    QTest::newRow("fluid at 150 %") << false << 150 << 800 << QWIDGETSIZE_MAX << -1 << QMargins(60, 45, 60, 30);
}

// Works from the outside in: editor margins, page width, text width, and then the same widths
// again after the window has grown.
void tst_SceneEditor::layout_geometry()
{
    QFETCH(bool, fixed);
    QFETCH(int, zoom);
    QFETCH(int, window_width);
    QFETCH(int, page_width);
    QFETCH(int, text_width);
    QFETCH(QMargins, margins);
    FakeWriterHost host;
    SceneEditor scene(&host);
    show_at(scene, window_width);

    scene.fixed_width_check->setChecked(fixed);
    scene.set_zoom_level(zoom);

    QCOMPARE(host.project.fixed_width_enabled, fixed);
    const QRect inside = scene.editor->contentsRect();
    const QRect viewport = scene.editor->viewport()->geometry();
    // Margins are measured inside the contents rectangle, which leaves the editor's frame out.
    // Both right and bottom edges use QRect's inclusive coordinates, so their differences need no
    // correction by one.
    QCOMPARE(QMargins(viewport.left() - inside.left(), viewport.top() - inside.top(), inside.right() - viewport.right(),
                      inside.bottom() - viewport.bottom()),
             margins);
    QCOMPARE(scene.editor->maximumWidth(), page_width);
    const int viewport_width = scene.editor_scroll->viewport()->width();
    // The page is as wide as its maximum allows but never wider than the pane. With a page of 1132
    // in a window of 900, the pane decides.
    QCOMPARE(scene.editor->width(), std::min(page_width, viewport_width));
    // The inset is larger than the two side margins together: at 100 % it is 87 fixed or 96 fluid
    // against margins of 40 + 40. It scales with the zoom and is rounded once, after scaling.
    const int inset = nearest((fixed ? 87 : 96) * zoom / 100.0);
    const int expected = text_width >= 0 ? text_width : scene.editor->width() - inset;
    QCOMPARE(scene.editor->document()->textWidth(), double(expected));
    // The text never runs past what the editor shows.
    QVERIFY(scene.editor->document()->textWidth() <= scene.editor->viewport()->width());

    // A resize recomputes the width by the same rule; a page that fits keeps its text width.
    scene.resize(window_width + 150, 600);
    // The new width can arrive through later layout events, so the comparison is retried until it
    // holds. The text width is read only after that.
    QTRY_COMPARE(scene.editor->width(), std::min(page_width, scene.editor_scroll->viewport()->width()));
    const int width_after = scene.editor->width();
    // An editor no wider than the inset plus one pixel has no room for text, and the expected
    // width is then 0 instead of a negative number.
    const int expected_after = width_after > inset + 1 ? std::min(width_after, page_width) - inset : 0;
    QCOMPARE(scene.editor->document()->textWidth(), double(expected_after));
}

void tst_SceneEditor::tables_take_the_plain_table_look_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text_color");
    QTest::addColumn<QString>("border_color");
    // The colour setting is a name the editor maps itself: "gray" gives #555555, not the #808080
    // that QColor would return for that name.
    QTest::newRow("bold typed in a cell")
        << "<table border=\"1\" cellpadding=\"6\" width=\"100%\"><tr><td><b><i>soft</i></b> <b><u>line</u></b></td>"
           "<td>other</td></tr></table><p>after</p>"
        << "gray"
        << "#555555";
    // Differs from the plain look in nearly every table property and puts a heading, a cell
    // background and coloured text in the cells. The setting is in capitals, so its case must not
    // matter.
    QTest::newRow("pasted with a thick black border")
        << "<table border=\"6\" style=\"border-color:#000000; border-style:double;\" cellspacing=\"4\" "
           "cellpadding=\"0\" width=\"50%\" align=\"center\"><tr><td bgcolor=\"#ffff00\"><p><span style=\""
           "font-size:14pt; font-weight:600; color:#ff0000; background-color:#00ff00;\"><i>soft</i> <u>line</u>"
           "</span></p></td><td><h1>other</h1></td></tr></table><p>after</p>"
        << "BLACK"
        << "#000000";
}

// Every table looks freshly inserted after a pass: thin solid border in the text colour, padding
// 6, no spacing, full width, left; cell text at the body size without bold or colours, italic and
// underline kept.
void tst_SceneEditor::tables_take_the_plain_table_look()
{
    QFETCH(QString, html);
    QFETCH(QString, text_color);
    QFETCH(QString, border_color);
    FakeWriterHost host;
    host.project.book_font_family = QStringLiteral("Lora");
    // The border colour comes from this setting, so it is stored before the editor is built and
    // the pass is run.
    host.settings.values["writer_text_color"] = text_color.toStdString();
    SceneEditor scene(&host);
    scene.editor->setHtml(html);
    scene.normalize_book_document();

    QTextCursor cursor(scene.editor->document());
    // Finds the table through the paragraph in its second cell. currentTable returns null if the
    // cursor is outside a table, which is checked before the format is read.
    cursor.setPosition(block_with_text(*scene.editor->document(), QStringLiteral("other")).position());
    QTextTable* table = cursor.currentTable();
    QVERIFY(table);
    const QTextTableFormat format = table->format();
    QCOMPARE(format.border(), 1.0);
    QCOMPARE(format.borderStyle(), QTextFrameFormat::BorderStyle_Solid);
    QCOMPARE(format.borderBrush().color(), QColor(border_color));
    QVERIFY(format.borderCollapse());
    QCOMPARE(format.cellPadding(), 6.0);
    QCOMPARE(format.cellSpacing(), 0.0);
    QCOMPARE(format.width(), QTextLength(QTextLength::PercentageLength, 100));
    QCOMPARE(format.alignment(), Qt::Alignment(Qt::AlignLeft));

    // Lora at 12 points and 100 % zoom: 12 × 1.03 = 12.36. The heading in the pasted table must
    // come down to this size too, so heading multipliers do not apply inside cells.
    const double body = 12.36;
    for (int column = 0; column < table->columns(); ++column) {
        const QTextTableCell cell = table->cellAt(0, column);
        // A cell's background is stored in the cell's format, separately from the background of
        // the text in it, so both places are checked.
        QVERIFY(!cell.format().hasProperty(QTextFormat::BackgroundBrush));
        for (auto it = cell.begin(); !it.atEnd(); ++it) {
            for (auto run = it.currentBlock().begin(); !run.atEnd(); ++run) {
                const QTextCharFormat run_format = run.fragment().charFormat();
                QCOMPARE(run_format.fontPointSize(), body);
                QVERIFY2(run_format.fontWeight() != QFont::Bold, qPrintable(run.fragment().text()));
                QVERIFY(!run_format.hasProperty(QTextFormat::ForegroundBrush));
                QVERIFY(!run_format.hasProperty(QTextFormat::BackgroundBrush));
            }
        }
    }
    QVERIFY(run_with_text(*scene.editor->document(), QStringLiteral("soft")).format.fontItalic());
    QVERIFY(run_with_text(*scene.editor->document(), QStringLiteral("line")).format.fontUnderline());
    // The paragraph behind the table shows that the pass carries on past it and gives ordinary
    // text the same body size.
    QCOMPARE(run_with_text(*scene.editor->document(), QStringLiteral("after")).format.fontPointSize(), body);
}

void tst_SceneEditor::normaliser_keeps_the_modified_flag_data()
{
    QTest::addColumn<bool>("modified_before");
    QTest::addColumn<bool>("preserve");
    QTest::addColumn<bool>("modified_after");
    QTest::newRow("clean stays clean") << false << true << false;
    QTest::newRow("modified stays modified") << true << true << true;
    // Without the flag the document counts as modified after the pass, even though it started
    // unmodified.
    QTest::newRow("not preserved: the pass is an edit") << false << false << true;
}

void tst_SceneEditor::normaliser_keeps_the_modified_flag()
{
    QFETCH(bool, modified_before);
    QFETCH(bool, preserve);
    QFETCH(bool, modified_after);
    FakeWriterHost host;
    SceneEditor scene(&host);
    scene.editor->setHtml(QStringLiteral("<p style=\"font-size:30pt\">text</p>"));
    // Set after loading, so the row's starting state does not depend on what setHtml does to the
    // flag.
    scene.editor->document()->setModified(modified_before);
    // Attached after the text is loaded, so it counts only what the pass emits. Zero is expected
    // in the third row as well, where the modified flag does turn on.
    QSignalSpy text_changes(scene.editor, &QTextEdit::textChanged);

    scene.normalize_book_document(preserve);

    QCOMPARE(scene.editor->document()->isModified(), modified_after);
    QCOMPARE(text_changes.count(), 0);  // the host sees no typing
    // Proves that the pass really changed something: the 30pt text now has 12 × 1.1 = 13.2, so a
    // pass that did nothing could not satisfy the checks above.
    QCOMPARE(run_with_text(*scene.editor->document(), QStringLiteral("text")).format.fontPointSize(), 13.2);
}

void tst_SceneEditor::fragment_snapshot_is_a_copy()
{
    QTextDocument document;
    document.setHtml(QStringLiteral("<p>plain <b>bold</b> tail</p>"));
    const QTextBlock block = document.firstBlock();
    // The snapshot lets a caller change formats while walking the pieces. Formatting can split or
    // merge fragments, and live iterators would not survive that.
    const QList<BlockFragment> fragments = _snapshot_block_fragments(block);
    QCOMPARE(fragments.size(), 3);
    QCOMPARE(fragments[0].position, 0);
    // "plain " has six characters with its space, so the bold word starts at 6 and, being four
    // long, the tail starts at 10.
    QCOMPARE(fragments[0].length, 6);
    QCOMPARE(fragments[1].position, 6);
    QCOMPARE(fragments[1].length, 4);
    QCOMPARE(fragments[1].format.fontWeight(), int(QFont::Bold));
    QCOMPARE(fragments[2].position, 10);

    // Unbolding the middle run merges all three in the document; the snapshot is unaffected.
    QTextCursor cursor(&document);
    cursor.setPosition(6);
    cursor.setPosition(10, QTextCursor::KeepAnchor);
    // Uses the first piece's own format, so all three become identical and Qt joins them. The
    // block handle still follows the document and now yields one fragment.
    cursor.setCharFormat(fragments[0].format);
    QCOMPARE(_snapshot_block_fragments(block).size(), 1);
    QCOMPARE(fragments[1].format.fontWeight(), int(QFont::Bold));
}

void tst_SceneEditor::tab_indent_from_settings_data()
{
    QTest::addColumn<QVariant>("setting");
    QTest::addColumn<int>("pixels");
    QTest::newRow("whole number") << QVariant(40) << 40;
    // A floating-point setting counts if its value is whole, so 30.0 is accepted while 30.5 falls
    // back to 25.
    QTest::newRow("whole float") << QVariant(30.0) << 30;
    QTest::newRow("fraction") << QVariant(30.5) << 25;
    QTest::newRow("text") << QVariant(QStringLiteral("wide")) << 25;
    QTest::newRow("zero") << QVariant(0) << 25;
    QTest::newRow("absent") << QVariant() << 25;
}

void tst_SceneEditor::tab_indent_from_settings()
{
    QFETCH(QVariant, setting);
    QFETCH(int, pixels);
    FakeWriterHost host;
    SceneEditor scene(&host);
    // Starts from a width that no row expects. A result of 25 then proves that the fallback was
    // applied and not merely that nothing happened.
    scene.editor->set_tab_stop_pixels(77);
    // Stores the value under its own type, because the rows differ by type: the 30.0 must arrive
    // as a floating-point number. An invalid variant stands for a missing key.
    if (!setting.isValid())
        host.settings.values.erase("writer_tab_indent_pixels");
    else if (setting.typeId() == QMetaType::Int)
        host.settings.values["writer_tab_indent_pixels"] = setting.toInt();
    else if (setting.typeId() == QMetaType::Double)
        host.settings.values["writer_tab_indent_pixels"] = setting.toDouble();
    else
        host.settings.values["writer_tab_indent_pixels"] = setting.toString().toStdString();

    scene.apply_tab_indent_from_settings();

    QCOMPARE(scene.editor->tab_stop_pixels(), pixels);
    // The stored number and the document's text option must agree, since the text layout takes its
    // tab distance from the option.
    QCOMPARE(scene.editor->document()->defaultTextOption().tabStopDistance(), double(pixels));
}

void tst_SceneEditor::highlight_matches_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("term");
    QTest::addColumn<QList<int>>("starts");
    // The term also matches inside "then", at 30. Position 9 is the capitalised word and 20 the
    // lower-case one.
    QTest::newRow("any case, inside words") << "At first The end of the road, then home."
                                            << "the" << QList<int>{9, 20, 30};
    // The search goes on behind a match, not one character after its start: matches at 1 and 3,
    // with none at 2.
    QTest::newRow("not overlapping") << "xaaaa"
                                     << "aa" << QList<int>{1, 3};
    // Positions count through the whole document, and a paragraph break takes one position. "one"
    // fills 0 to 2 and the break is 3, so the second paragraph starts at 4.
    QTest::newRow("across paragraphs") << "one\nTwo\ntwo"
                                       << "TWO" << QList<int>{4, 8};
    QTest::newRow("absent") << "nothing here"
                            << "zebra" << QList<int>{};
    QTest::newRow("empty term") << "nothing here"
                                << "" << QList<int>{};
}

void tst_SceneEditor::highlight_matches()
{
    QFETCH(QString, text);
    QFETCH(QString, term);
    QFETCH(QList<int>, starts);
    FakeWriterHost host;
    SceneEditor scene(&host);
    scene.editor->setPlainText(text);
    scene.highlight_matches(QStringLiteral("o"), false);  // an earlier search, to be cleared
    QTextCursor caret(scene.editor->document());
    caret.setPosition(2);
    scene.editor->setTextCursor(caret);

    // The return value is the number of matches. The rows with no match contain an "o", so they
    // also show that a search finding nothing removes the earlier marks.
    QCOMPARE(scene.highlight_matches(term), int(starts.size()));

    const QList<QTextEdit::ExtraSelection> selections = scene.editor->extraSelections();
    QCOMPARE(selections.size(), starts.size());
    for (qsizetype i = 0; i < starts.size(); ++i) {
        QCOMPARE(selections[i].cursor.selectionStart(), starts[i]);
        QCOMPARE(selections[i].cursor.selectedText().toLower(), term.toLower());
        QCOMPARE(selections[i].format.background().color(), QColor(QStringLiteral("#ffeaa3")));
    }
    // The caret goes to the start of the first match. Without a match it stays at 2, where the
    // test put it.
    QCOMPARE(scene.editor->textCursor().position(), starts.isEmpty() ? 2 : starts.first());
}

void tst_SceneEditor::hyphen_at_paragraph_start_makes_a_bullet_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("bulleted");
    QTest::addColumn<QString>("result");
    QTest::newRow("hyphen at the start") << "Walk on" << 0 << "-" << true << "Walk on";
    QTest::newRow("asterisk at the start") << "Walk on" << 0 << "*" << true << "Walk on";
    // The caret is at the start of the words but not of the paragraph, since the tab comes first.
    // The hyphen is therefore typed as ordinary text.
    QTest::newRow("after an indent tab") << "\tWalk on" << 1 << "-" << false << "\t-Walk on";
    QTest::newRow("inside the paragraph") << "Walk on" << 4 << "-" << false << "Walk- on";
}

void tst_SceneEditor::hyphen_at_paragraph_start_makes_a_bullet()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QString, key);
    QFETCH(bool, bulleted);
    QFETCH(QString, result);
    FakeWriterHost host;
    SceneEditor scene(&host);
    scene.editor->setPlainText(text);
    QTextCursor cursor(scene.editor->document());
    cursor.setPosition(caret);
    scene.editor->setTextCursor(cursor);

    // Sends a real key press, because Qt's automatic bullets work on typing. Inserting the
    // character through a cursor would skip them.
    QTest::keyClicks(scene.editor, key);

    const QTextBlock block = scene.editor->document()->firstBlock();
    // When the list starts, the typed character is used up, so the text reads as before. Otherwise
    // it stays in the text at the caret.
    QCOMPARE(block.text(), result);
    QCOMPARE(block.textList() != nullptr, bulleted);
    if (bulleted)
        QCOMPARE(block.textList()->format().style(), QTextListFormat::ListDisc);
}

void tst_SceneEditor::toolbar_holds_its_entries_in_order()
{
    FakeWriterHost host;
    // The label, family, size and width choice are set before the editor is built, since its
    // constructor reads them to fill the toolbar.
    host.settings.values["writing_unit_label"] = "Passage";
    host.project.book_font_family = QStringLiteral("Not A Curated Font");
    host.project.book_font_size = 0;
    host.project.fixed_width_enabled = true;
    SceneEditor scene(&host);
    show_at(scene, 1000, 700);

    QToolBar* toolbar = scene.format_toolbar;
    QCOMPARE(toolbar->windowTitle(), QStringLiteral("Format"));
    QCOMPARE(toolbar->iconSize(), QSize(24, 24));
    // The content tools follow the alignment actions, hidden by the setting's default.
    const QList<QAction*> content_tools = scene.content_tools->actions();
    // Compares the complete list of actions, so an entry that is added, missing or moved fails the
    // test. Adding a toolbar entry means updating this list and perhaps the hidden one.
    const QList<QAction*> expected = QList<QAction*>{scene.retreat_scene_label_action,
                                                     scene.retreat_scene_label_separator,
                                                     scene.fonts_action,
                                                     scene.fontsize_action,
                                                     scene.bold_action,
                                                     scene.italic_action,
                                                     scene.underline_action,
                                                     scene.alignl_action,
                                                     scene.alignc_action,
                                                     scene.alignr_action,
                                                     scene.alignj_action}
                                     + content_tools
                                     + QList<QAction*>{scene.fixed_width_action, scene.exit_retreat_spacer_action,
                                                       scene.exit_retreat_btn_action};
    QCOMPARE(content_tools.size(), 9);
    QCOMPARE(toolbar->actions(), expected);
    const QList<QAction*> hidden = QList<QAction*>{scene.retreat_scene_label_action,
                                                   scene.retreat_scene_label_separator,
                                                   scene.exit_retreat_spacer_action, scene.exit_retreat_btn_action}
                                   + content_tools;
    for (QAction* action : expected)
        QCOMPARE(action->isVisible(), !hidden.contains(action));

    const QList<std::tuple<QAction*, QString, QString>> formatting{
        {scene.bold_action, "Bold", ""},
        {scene.italic_action, "Italic", ""},
        {scene.underline_action, "Underline", ""},
        {scene.alignl_action, "Align left", "Align text left"},
        {scene.alignc_action, "Align center", "Align text center"},
        {scene.alignr_action, "Align right", "Align text right"},
        {scene.alignj_action, "Justify", "Justify text"},
    };
    for (const auto& [action, text, tip] : formatting) {
        QCOMPARE(action->text(), text);
        QCOMPARE(action->statusTip(), tip);
        QVERIFY(action->isCheckable());
        QVERIFY2(!action->icon().isNull(), qPrintable(text));
        // The shortcut works while the focus is in the widget that owns the action or in one of
        // its children, and not elsewhere in the window.
        QCOMPARE(action->shortcutContext(), Qt::WidgetWithChildrenShortcut);
    }
    QCOMPARE(scene.bold_action->shortcut(), QKeySequence(QKeySequence::Bold));
    // The empty document is left-aligned, so its button is already checked before any caret
    // movement.
    QVERIFY(scene.alignl_action->isChecked());

    QStringList sizes;
    for (int i = 0; i < scene.fontsize->count(); ++i)
        sizes.append(scene.fontsize->itemText(i));
    QCOMPARE(sizes, QStringList({"7", "8", "9", "10", "11", "12", "13", "14", "18", "24", "36"}));
    // The project's size of 0 is shown as 12, the same fallback as in the size calculation.
    QCOMPARE(scene.fontsize->currentText(), QStringLiteral("12"));
    // An unknown family gives way to the settings' default book family.
    QCOMPARE(host.project.book_font_family, QStringLiteral("Alegreya Sans"));
    QCOMPARE(scene.fonts->currentText(), QStringLiteral("Alegreya Sans"));
    QCOMPARE(scene.fixed_width_check->text(), QStringLiteral("Fixed Width"));
    QCOMPARE(scene.fixed_width_check->toolTip(), QStringLiteral("Use fixed width layout for Passage editor"));
    QVERIFY(scene.fixed_width_check->isChecked());
    QCOMPARE(scene.structure_label_scene, QStringLiteral("Passage"));
    // The editor holds its host through the interface type. The cast gives both sides the same
    // pointer type, which QCOMPARE needs.
    QCOMPARE(scene.editor->main_window, static_cast<WriterHost*>(&host));
    QCOMPARE(scene.editor->autoFormatting(), QTextEdit::AutoAll);

    QSignalSpy exits(&scene, &SceneEditor::exit_retreat_requested);
    // Hidden toolbar entries are disabled too; Retreat mode shows the button.
    scene.exit_retreat_btn_action->setVisible(true);
    // click() does nothing on a disabled button, so the action has to be made visible before this
    // line.
    scene.exit_retreat_btn->click();
    QCOMPARE(exits.count(), 1);
}

void tst_SceneEditor::format_shortcuts_reach_the_editor_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("property");
    QTest::newRow("Ctrl+B") << int(Qt::Key_B) << "bold";
    QTest::newRow("Ctrl+I") << int(Qt::Key_I) << "italic";
    QTest::newRow("Ctrl+U") << int(Qt::Key_U) << "underline";
}

// With the focus in the text, the toolbar's shortcuts format what is typed next.
void tst_SceneEditor::format_shortcuts_reach_the_editor()
{
    // Each row presses one shortcut and then requires that property alone to be on, so a shortcut
    // wired to the wrong action fails as well.
    QFETCH(int, key);
    QFETCH(QString, property);
    FakeWriterHost host;
    SceneEditor scene(&host);
    show_at(scene, 900);
    scene.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&scene));
    // Shortcuts go by window activation and keyboard focus, so both are awaited before a key is
    // sent.
    scene.editor->setFocus();
    QTRY_VERIFY(scene.editor->hasFocus());

    // Nothing is selected, so the shortcut changes the format at the caret and the letters typed
    // next take it on. They must form one run to be found below.
    QTest::keyClick(scene.editor, Qt::Key(key), Qt::ControlModifier);
    QTest::keyClicks(scene.editor, QStringLiteral("marked"));

    const QTextCharFormat format = run_with_text(*scene.editor->document(), QStringLiteral("marked")).format;
    const QMap<QString, bool> state{{"bold", format.fontWeight() == QFont::Bold},
                                    {"italic", format.fontItalic()},
                                    {"underline", format.fontUnderline()}};
    for (auto it = state.cbegin(); it != state.cend(); ++it)
        QCOMPARE(it.value(), it.key() == property);
}

// Supplies main for this test program. The moc include after it must stay, because a Q_OBJECT
// class defined in a .cpp file needs its generated code compiled in the same file.
TORVEL_TEST_MAIN(tst_SceneEditor)
#include "tst_scene_editor.moc"

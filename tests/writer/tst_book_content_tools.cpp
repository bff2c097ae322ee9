// Objective: the book editor's content tools turn the caret's paragraph into a plain paragraph,
// a heading or a list item (with the paragraph indent taken away or given back), insert tables,
// styled boxes and pictures from disk at their display size, refuse everything but Paragraph in
// a styled box, keep their ticks in step with the caret, offer the Table sub-menu, move from cell
// to cell on Tab and Shift+Tab (a new row after the last cell), and their results come back
// unchanged after a save and reload. Runs through the toolbar actions of a
// real scene editor with the shipped fonts and icons.
#include "fake_writer_host.h"
#include "merged_runs.h"

#include "support/picture_bytes.h"
#include "support/scripted_prompts.h"
#include "support/test_main.h"
#include "writer/book_content_tools.h"
#include "writer/content_blocks.h"
#include "writer/inline_styled_box.h"
#include "writer/persistent_font_text_edit.h"
#include "writer/scene_editor.h"
#include "writer/table_context_menu.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QTextList>
#include <QTextTable>
#include <QToolBar>
#include <QtTest>

// Drives a SceneEditor inside a shown window, fires its tool actions by key and reads the
// resulting text document, ticks, status bar and prompts. Each test run, data rows included,
// starts from a host, window, editor and prompt script built afresh by init and torn down by
// cleanup, so settings and queued file names do not carry over. The usual path is to load HTML,
// put the caret in a paragraph found by its text, trigger a tool and compare. Work the editor puts
// off to timers must be let run before anything is compared.
class tst_BookContentTools : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void actions_show_their_texts_tips_and_icons();
    void visibility_follows_the_setting_data();
    void visibility_follows_the_setting();
    void actions_on_paragraphs_data();
    void actions_on_paragraphs();
    void heading_sizes_follow_the_typography();
    void ticks_follow_the_caret_data();
    void ticks_follow_the_caret();
    void tables_and_boxes_at_the_caret();
    void styled_boxes_hold_plain_text_only_data();
    void styled_boxes_hold_plain_text_only();
    void box_inside_a_table_is_refused();
    void typing_repair_is_undone_with_the_edit();
    void pastes_into_a_box_are_plain_text_data();
    void pastes_into_a_box_are_plain_text();
    void images_from_disk_data();
    void images_from_disk();
    void images_that_do_not_load_data();
    void images_that_do_not_load();
    void table_menu_data();
    void table_menu();
    void tab_moves_between_cells();
    void tab_outside_a_table_is_typed_data();
    void tab_outside_a_table_is_typed();
    void results_reload_unchanged_data();
    void results_reload_unchanged();

private:
    // Fires the tool and then runs the event loop, so callers may check the document and the ticks
    // straight away.
    void trigger(const QString& state_key);
    // The text must be the paragraph's whole text, a leading tab included; the caret ends up
    // behind its last character.
    void place_caret_in(const QString& paragraph_text);

    // The editor is given a plain pointer to the host, so the host must outlive the window that
    // owns the editor. Declared first, it is also destroyed last.
    std::unique_ptr<FakeWriterHost> host_;
    std::unique_ptr<QMainWindow> window_;
    // Owned by window_ from setCentralWidget on; it dangles once cleanup has dropped the window,
    // until the next init.
    SceneEditor* scene_ = nullptr;
    // A view of the prompts handed over to install_prompts, kept so that tests can queue file
    // names and read what was shown.
    ScriptedPrompts* prompts_ = nullptr;
};

namespace {

// Gives null when the document holds no frame, more than one, or one that is no table. Only direct
// children of the root frame are counted, so a table nested in a cell does not add to the number.
QTextTable* only_table(const QTextDocument& document)
{
    const QList<QTextFrame*> frames = document.rootFrame()->childFrames();
    return frames.size() == 1 ? qobject_cast<QTextTable*>(frames.first()) : nullptr;
}

// Takes the first exact match in document order, so test texts should be unique within a document.
// No match gives an invalid block, which the caller has to check.
QTextBlock block_reading(const QTextDocument& document, const QString& text)
{
    // A text document keeps the paragraphs of table cells in the same sequence as the rest, so
    // this walk finds text inside tables and boxes too.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        if (block.text() == text)
            return block;
    return {};
}

// Ends the run when writing fails: QVERIFY returns without a value and so does not fit a function
// that returns a path.
QString write_picture(const QTemporaryDir& dir, const QString& name, QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QString path = dir.filePath(name);
    // The picture format follows from the suffix of the name, so the name must carry one that Qt
    // can write.
    if (!picture.save(path))
        qFatal("could not write %s", qPrintable(path));
    return path;
}

}  // namespace

// Runs once, ahead of the first init, so the program folder is in place before any editor is
// built.
void tst_BookContentTools::initTestCase() { use_staged_program_folder(); }

void tst_BookContentTools::init()
{
    host_ = std::make_unique<FakeWriterHost>();
    // Must be set before the editor is built, because the editor takes the visibility of its tools
    // from the setting at that point.
    host_->settings.values["book_show_content_tools"] = true;
    // The font and size below fix the body size that later tests count on: 12 for this font gives
    // 14.4 points.
    host_->project.book_font_family = QStringLiteral("EB Garamond");
    host_->project.book_font_size = 12;
    window_ = std::make_unique<QMainWindow>();
    scene_ = new SceneEditor(host_.get());
    window_->setCentralWidget(scene_);
    window_->resize(1000, 600);
    window_->show();
    // Keys and focus need a window that is really on screen; a failure here keeps the test itself
    // from running.
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    auto prompts = std::make_unique<ScriptedPrompts>();
    // The plain pointer has to be taken before the move, which leaves the local unique_ptr empty.
    prompts_ = prompts.get();
    install_prompts(std::move(prompts));
}

void tst_BookContentTools::cleanup()
{
    install_prompts(nullptr);
    // Takes the editor along as the window's child. It has to go before the host, to which the
    // editor still holds a pointer.
    window_.reset();
    host_.reset();
}

// A QVERIFY that fails in here leaves only this helper; the calling test is marked as failed but
// goes on with its next line.
void tst_BookContentTools::trigger(const QString& state_key)
{
    QAction* action = scene_->content_tools->action(state_key);
    QVERIFY(action);
    // Triggering a checkable action flips its tick by itself, so the tick is right only after the
    // editor's own refresh has run.
    action->trigger();
    QCoreApplication::processEvents();  // the tick refresh and the box repair run on 0 ms timers
}

void tst_BookContentTools::place_caret_in(const QString& paragraph_text)
{
    const QTextBlock block = block_reading(*scene_->editor->document(), paragraph_text);
    QVERIFY2(block.isValid(), qPrintable(paragraph_text));
    QTextCursor caret(block);
    // At the end of the block the typing format comes from the last character, and typed keys are
    // added behind the text.
    caret.movePosition(QTextCursor::EndOfBlock);
    scene_->editor->setTextCursor(caret);
}

void tst_BookContentTools::actions_show_their_texts_tips_and_icons()
{
    const BookContentTools& tools = *scene_->content_tools;
    // The list opens with a separator that has no key of its own, which is why the sizes and
    // positions below are off by one.
    QVERIFY(tools.actions().first()->isSeparator());
    const QStringList keys{"p", "h1", "h2", "ul", "ol", "table", "styled_box", "image"};
    const QStringList texts{"¶", "H1", "H2", "• UL", "1. OL", "⊞ Tbl", "▭ Box", "🖼 Img"};
    // Also guards the loop: with a wrong count the test stops here, before at(i + 1) could reach
    // past the end.
    QCOMPARE(tools.actions().size(), keys.size() + 1);
    for (int i = 0; i < keys.size(); ++i) {
        QAction* action = tools.action(keys.at(i));
        QCOMPARE(tools.actions().at(i + 1), action);
        QCOMPARE(action->text(), texts.at(i));
        QVERIFY(action->isCheckable());
        QVERIFY2(!action->icon().isNull(), qPrintable(keys.at(i)));  // drawn for the toolbar
        QCOMPARE(action->statusTip(), action->toolTip());
    }
    QCOMPARE(tools.action("h1")->toolTip(), QStringLiteral("Heading 1 (1.3× size, not bold)"));
    QCOMPARE(tools.action("styled_box")->toolTip(),
             QStringLiteral("Insert styled box (upper text, message, lower text — styled by the chosen style at "
                            "publish)"));
}

void tst_BookContentTools::visibility_follows_the_setting_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("shown");
    QTest::newRow("on") << QVariant(true) << true;
    QTest::newRow("off") << QVariant(false) << false;
    // An invalid QVariant stands for a setting that was never stored; the tools then stay hidden.
    QTest::newRow("unset") << QVariant() << false;
}

void tst_BookContentTools::visibility_follows_the_setting()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, shown);
    if (stored.isValid())
        host_->settings.values["book_show_content_tools"] = stored.toBool();
    else
        host_->settings.values.erase("book_show_content_tools");
    // A second editor is needed because scene_ was built by init with the tools switched on.
    SceneEditor fresh(host_.get());
    // The separator is part of the list, so it has to be hidden and shown along with the tools.
    for (QAction* action : fresh.content_tools->actions())
        QCOMPARE(action->isVisible(), shown);

    // The Settings tab's save applies the setting to a running editor.
    host_->settings.values["book_show_content_tools"] = !shown;
    // Each row flips to the opposite of its start, so the rows together cover both switching on
    // and switching off at run time.
    fresh.refresh_content_tools_visibility();
    QCOMPARE(fresh.content_tools->is_visible(), !shown);
}

void tst_BookContentTools::actions_on_paragraphs_data()
{
    // The expected kind uses the same words as the action keys, which lets the tick check compare
    // the two directly.
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("caret_in");
    QTest::addColumn<QString>("tool");
    QTest::addColumn<bool>("auto_tab");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("alignment");

    const int left = int(Qt::AlignLeft);
    // Without pre-wrap the HTML import would fold the leading tab away and there would be nothing
    // for the tool to drop.
    QTest::newRow("H1 on a tabbed paragraph drops its tab") << "<p style=\"white-space:pre-wrap\">\tOnce upon</p>"
                                                            << "\tOnce upon"
                                                            << "h1" << false << "h1"
                                                            << "Once upon" << left;
    QTest::newRow("Paragraph on a heading, auto-tab on, gives the tab back") << "<h1>Once upon</h1>"
                                                                             << "Once upon"
                                                                             << "p" << true << "p"
                                                                             << "\tOnce upon" << left;
    QTest::newRow("Paragraph on a heading, auto-tab off, adds none") << "<h1>Once upon</h1>"
                                                                     << "Once upon"
                                                                     << "p" << false << "p"
                                                                     << "Once upon" << left;
    // The tab is given back only when the kind changes. This paragraph is plain already, so
    // clicking Paragraph again must not indent it.
    QTest::newRow("Paragraph on a plain paragraph adds no tab even with auto-tab") << "<p>Once upon</p>"
                                                                                   << "Once upon"
                                                                                   << "p" << true << "p"
                                                                                   << "Once upon" << left;
    // Auto-tab is on here to show that it concerns plain paragraphs only; going from heading to
    // heading leaves the text and the centring alone.
    QTest::newRow("H1 on an H2 keeps its text and adds no tab") << "<h2 align=\"center\">Part</h2>"
                                                                << "Part"
                                                                << "h1" << true << "h1"
                                                                << "Part" << int(Qt::AlignHCenter);
    QTest::newRow("H2 in a list item leaves the list") << "<ul><li>first</li><li>second</li></ul>"
                                                       << "second"
                                                       << "h2" << false << "h2"
                                                       << "second" << left;
    QTest::newRow("bullets on a tabbed paragraph drop its tab") << "<p style=\"white-space:pre-wrap\">\tThe list</p>"
                                                                << "\tThe list"
                                                                << "ul" << false << "ul"
                                                                << "The list" << left;
    QTest::newRow("numbers on a heading keep its alignment and text") << "<h1 align=\"right\">Steps</h1>"
                                                                      << "Steps"
                                                                      << "ol" << false << "ol"
                                                                      << "Steps" << int(Qt::AlignRight);
    QTest::newRow("Paragraph on a list item, auto-tab on") << "<ol><li>one</li></ol>"
                                                           << "one"
                                                           << "p" << true << "p"
                                                           << "\tone" << left;
    // The second of two items is converted, so it has to leave the numbered list and become item 0
    // of a new list with a count of 1.
    QTest::newRow("bullets on a numbered item start a bulleted list") << "<ol><li>one</li><li>two</li></ol>"
                                                                      << "two"
                                                                      << "ul" << false << "ul"
                                                                      << "two" << left;
}

void tst_BookContentTools::actions_on_paragraphs()
{
    QFETCH(QString, html);
    QFETCH(QString, caret_in);
    QFETCH(QString, tool);
    QFETCH(bool, auto_tab);
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(int, alignment);
    // Set after the editor was built, so the tool has to look the setting up when it runs.
    host_->settings.values["book_auto_tab_enabled"] = auto_tab;
    scene_->load_html(html);
    place_caret_in(caret_in);

    trigger(tool);

    // Taken from the caret and not searched by text, since the tool may have changed the text;
    // this also shows that the caret stayed in the paragraph.
    const QTextBlock block = scene_->editor->textCursor().block();
    QCOMPARE(block.text(), text);
    QCOMPARE(paragraph_kind(block), kind);
    // Imported alignments can carry further flags such as AlignAbsolute, so only the horizontal
    // sides are compared. A block with no alignment set reports AlignLeft.
    const Qt::Alignment sides = Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify;
    QCOMPARE(int(block.blockFormat().alignment() & sides), alignment);
    // Null for paragraphs and headings, which skip this part. The kind check above has already
    // failed a list row that is in no list.
    if (const QTextList* list = block.textList()) {
        QCOMPARE(list->format().indent(), 1);
        QCOMPARE(list->itemNumber(block), 0);  // the first item of a list of its own
        QCOMPARE(list->count(), 1);
    }
    // Ticks: exactly the paragraph's kind among the five.
    for (const QString key : {"p", "h1", "h2", "ul", "ol"})
        QCOMPARE(scene_->content_tools->action(key)->isChecked(), key == kind);
    QVERIFY(scene_->editor->document()->isModified());
}

// A heading's text takes the heading sizes of the rule through the normaliser: EB Garamond 12
// gives a body of 14.4 points.
void tst_BookContentTools::heading_sizes_follow_the_typography()
{
    // Starts with a bold word, so the weight check after H1 shows that the heading rule replaces
    // bold instead of leaving it.
    scene_->load_html(QStringLiteral("<p><b>Title</b> words</p>"));
    place_caret_in(QStringLiteral("Title words"));
    trigger(QStringLiteral("h1"));
    QTextCursor in_text(scene_->editor->textCursor().block());
    // charFormat describes the character before the cursor, so the cursor has to step over the
    // first letter to read the format of the text.
    in_text.movePosition(QTextCursor::NextCharacter);
    // 14.4 × 1.3 = 18.72. QCOMPARE compares doubles with a small tolerance, so rounding in the
    // product does no harm.
    QCOMPARE(in_text.charFormat().fontPointSize(), 18.72);
    QCOMPARE(in_text.charFormat().fontWeight(), int(QFont::Normal));
    // The format for the next typed letter is kept apart from that of the existing text and has to
    // follow the tool as well.
    QCOMPARE(scene_->editor->currentCharFormat().fontPointSize(), 18.72);

    trigger(QStringLiteral("h2"));
    in_text = QTextCursor(scene_->editor->textCursor().block());
    in_text.movePosition(QTextCursor::NextCharacter);
    // 14.4 × 1.15 = 16.56, taken from the body size and not from the H1 size that the text had a
    // moment ago.
    QCOMPARE(in_text.charFormat().fontPointSize(), 16.56);
    QCOMPARE(in_text.charFormat().fontWeight(), int(QFont::Bold));

    trigger(QStringLiteral("p"));
    // Back to the plain body: neither the bold of H2 nor that of the original word may return to
    // the typing format.
    QCOMPARE(scene_->editor->currentCharFormat().fontPointSize(), 14.4);
    QCOMPARE(scene_->editor->currentCharFormat().fontWeight(), int(QFont::Normal));
}

void tst_BookContentTools::ticks_follow_the_caret_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("caret_in");
    QTest::addColumn<QStringList>("ticked");
    QTest::newRow("plain") << "<p>words</p>"
                           << "words" << QStringList{"p"};
    QTest::newRow("heading 2") << "<h2>words</h2>"
                               << "words" << QStringList{"h2"};
    QTest::newRow("roman numerals count as numbered") << "<ol type=\"i\"><li>words</li></ol>"
                                                      << "words" << QStringList{"ol"};
    QTest::newRow("squares count as bulleted") << "<ul type=\"square\"><li>words</li></ul>"
                                               << "words" << QStringList{"ul"};
    // Two ticks at once: the kind of the paragraph and the container around it are worked out
    // independently of each other.
    QTest::newRow("in a table") << "<table><tr><td>words</td></tr></table>"
                                << "words" << QStringList{"p", "table"};
    // A box is a table of three rows known by its table attributes. It ticks styled_box in place
    // of table, and the paragraph inside still counts as plain.
    QTest::newRow("in a styled box")
        << QStringLiteral("<table %1><tr><td>up</td></tr><tr><td>words</td></tr><tr><td>down</td></tr></table>")
               .arg(styled_box_table_attrs())
        << "words" << QStringList{"p", "styled_box"};
}

void tst_BookContentTools::ticks_follow_the_caret()
{
    QFETCH(QString, html);
    QFETCH(QString, caret_in);
    QFETCH(QStringList, ticked);
    // The extra first paragraph makes the caret really move into the tested one, so the ticks
    // cannot be right just from loading.
    scene_->load_html(QStringLiteral("<p>elsewhere</p>") + html);
    place_caret_in(caret_in);
    // No tool is triggered here, so the tick refresh that moving the caret has put off must be run
    // by hand.
    QCoreApplication::processEvents();
    // Goes through all eight keys, so a tick that should be off is caught just like one that is
    // missing.
    for (const QString key : {"p", "h1", "h2", "ul", "ol", "table", "styled_box", "image"})
        QVERIFY2(scene_->content_tools->action(key)->isChecked() == ticked.contains(key), qPrintable(key));
}

void tst_BookContentTools::tables_and_boxes_at_the_caret()
{
    scene_->load_html(QStringLiteral("<p>Before</p>"));
    place_caret_in(QStringLiteral("Before"));
    trigger(QStringLiteral("table"));
    // The paragraph around the table is no frame, so the new table must be the only child of the
    // root frame.
    QTextTable* table = only_table(*scene_->editor->document());
    QVERIFY(table);
    QCOMPARE(table->rows(), 2);
    QCOMPARE(table->columns(), 2);
    QCOMPARE(table->format().cellPadding(), 6.0);
    QCOMPARE(table->format().borderBrush().color().name(), QStringLiteral("#555555"));
    QVERIFY(!is_styled_box(table));
    // Inserting puts the caret into the first row, ready for typing, and the next line checks that
    // typing there has the body size.
    QCOMPARE(table->cellAt(scene_->editor->textCursor()).row(), 0);
    QCOMPARE(scene_->editor->currentCharFormat().fontPointSize(), 14.4);
    QVERIFY(scene_->content_tools->action("table")->isChecked());

    // Loading replaces the whole content, so the table pointer above must not be used from here
    // on.
    scene_->load_html(QStringLiteral("<p>Before</p>"));
    place_caret_in(QStringLiteral("Before"));
    trigger(QStringLiteral("styled_box"));
    QTextTable* box = only_table(*scene_->editor->document());
    QVERIFY(is_styled_box(box));
    const StyledBoxRow at = styled_box_row_at(scene_->editor->textCursor());
    QCOMPARE(at.table, box);
    QCOMPARE(at.row, STYLED_BOX_UPPER);
    QVERIFY(scene_->content_tools->action("styled_box")->isChecked());
    // The two container ticks exclude each other although a box is built as a table.
    QVERIFY(!scene_->content_tools->action("table")->isChecked());

    // Typed into the new box through the keyboard: italic above, as typed in the message.
    QTest::keyClicks(scene_->editor, QStringLiteral("From"));
    // Return in the upper row goes on to the message row instead of splitting the paragraph; the
    // two texts checked below would otherwise both be in the first cell.
    QTest::keyClick(scene_->editor, Qt::Key_Return);
    QTest::keyClicks(scene_->editor, QStringLiteral("Hello"));
    QCoreApplication::processEvents();
    QCOMPARE(box->cellAt(STYLED_BOX_UPPER, 0).firstCursorPosition().block().text(), QStringLiteral("From"));
    QCOMPARE(box->cellAt(STYLED_BOX_MESSAGE, 0).firstCursorPosition().block().text(), QStringLiteral("Hello"));
    QTextCursor upper = box->cellAt(STYLED_BOX_UPPER, 0).firstCursorPosition();
    upper.movePosition(QTextCursor::NextCharacter);
    QVERIFY(upper.charFormat().fontItalic());
    // The caret is now in the message row, where the typing format must not carry over the italic
    // of the row above.
    QVERIFY(!scene_->editor->currentCharFormat().fontItalic());
}

void tst_BookContentTools::styled_boxes_hold_plain_text_only_data()
{
    QTest::addColumn<QString>("tool");
    // Paragraph is left out because it is the one tool allowed in a box. The box tool is in the
    // list, so a box within a box is refused too.
    for (const char* tool : {"h1", "h2", "ul", "ol", "table", "styled_box", "image"})
        QTest::newRow(tool) << tool;
}

void tst_BookContentTools::styled_boxes_hold_plain_text_only()
{
    QFETCH(QString, tool);
    scene_->load_html(QStringLiteral("<p>Before</p>"));
    place_caret_in(QStringLiteral("Before"));
    trigger(QStringLiteral("styled_box"));
    QTest::keyClicks(scene_->editor, QStringLiteral("From"));
    QCoreApplication::processEvents();
    // Taken after typing, so a refused tool that touched text, format or structure would show up
    // as a difference.
    const QString before = scene_->editor->stored_html();
    // Emptied first, so the message found below can only come from the tool under test.
    window_->statusBar()->clearMessage();

    trigger(tool);

    QCOMPARE(window_->statusBar()->currentMessage(), QStringLiteral("Styled boxes hold plain text only."));
    QCOMPARE(scene_->editor->stored_html(), before);
    // The refusal has to come before the file chooser opens, not after a file was picked.
    QVERIFY(prompts_->shown.isEmpty());  // not even the picture chooser opens
    QVERIFY(scene_->content_tools->action("styled_box")->isChecked());
    // The click ticks the refused action, and the refresh has to take that back. The box tool is
    // the exception: its tick is right, as the caret is in a box.
    QVERIFY(!scene_->content_tools->action(tool)->isChecked() || tool == QLatin1String("styled_box"));

    // Paragraph is allowed: the row stays a plain paragraph of the box.
    window_->statusBar()->clearMessage();
    trigger(QStringLiteral("p"));
    QVERIFY(window_->statusBar()->currentMessage().isEmpty());
    QVERIFY(styled_box_row_at(scene_->editor->textCursor()).table);
}

void tst_BookContentTools::box_inside_a_table_is_refused()
{
    scene_->load_html(QStringLiteral("<table><tr><td>cell</td></tr></table>"));
    place_caret_in(QStringLiteral("cell"));
    const QString before = scene_->editor->stored_html();
    // The caret is in a plain table here, not in a box, yet the refusal uses the same message and
    // leaves the cell as it was.
    trigger(QStringLiteral("styled_box"));
    QCOMPARE(window_->statusBar()->currentMessage(), QStringLiteral("Styled boxes hold plain text only."));
    QCOMPARE(scene_->editor->stored_html(), before);
}

// Through the editor: italic turned off in the upper row comes back at once, and one undo takes
// back the change and the repair together.
void tst_BookContentTools::typing_repair_is_undone_with_the_edit()
{
    scene_->load_html(QStringLiteral("<p>Before</p>"));
    place_caret_in(QStringLiteral("Before"));
    trigger(QStringLiteral("styled_box"));
    QTest::keyClicks(scene_->editor, QStringLiteral("From the desk"));
    QCoreApplication::processEvents();
    QTextTable* box = only_table(*scene_->editor->document());
    const QTextTableCell upper = box->cellAt(STYLED_BOX_UPPER, 0);
    // Selects the whole content of the row without its end mark, so the format change reaches each
    // letter.
    QTextCursor selection = upper.firstCursorPosition();
    selection.setPosition(upper.lastPosition(), QTextCursor::KeepAnchor);
    scene_->editor->setTextCursor(selection);
    // Makes sure that the trigger below switches italic off; if it were off already, the trigger
    // would switch it on and test nothing.
    QVERIFY(scene_->italic_action->isChecked());
    const QString before = scene_->editor->stored_html();

    scene_->italic_action->trigger();  // off
    // The repair runs on a timer, so without this the row would still be upright at the check.
    QCoreApplication::processEvents();
    QVERIFY(!styled_box_row_needs_repair(upper, STYLED_BOX_UPPER));

    // A repair of its own would be undone first, leaving the upright text behind.
    scene_->editor->undo();
    // A single undo has to reach the state before the click, which works only if the repair joined
    // the undo step of the edit.
    QCOMPARE(scene_->editor->stored_html(), before);
}

void tst_BookContentTools::pastes_into_a_box_are_plain_text_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("paragraphs");
    // The upper row holds one paragraph, so the line break of the pasted text turns into a space;
    // the message row keeps it as a paragraph break.
    QTest::newRow("upper row: one line") << STYLED_BOX_UPPER << QStringList{"first line second line"};
    QTest::newRow("message: two paragraphs") << STYLED_BOX_MESSAGE << QStringList{"first line", "second line"};
}

// Through the editor's own paste, from another program's rich text: the box takes the words only.
void tst_BookContentTools::pastes_into_a_box_are_plain_text()
{
    QFETCH(int, row);
    QFETCH(QStringList, paragraphs);
    scene_->load_html(QStringLiteral("<p>Before</p>"));
    place_caret_in(QStringLiteral("Before"));
    trigger(QStringLiteral("styled_box"));
    QTextTable* box = only_table(*scene_->editor->document());
    // Inserting a box leaves the caret in the upper row, so each data row puts it into its own
    // cell before pasting.
    scene_->editor->setTextCursor(box->cellAt(row, 0).firstCursorPosition());
    auto* data = new QMimeData;
    // The clipboard offers both forms. Bold and red are in the HTML only, so either one turning up
    // in the box shows that the rich form was used.
    data->setHtml(QStringLiteral("<p><b style=\"color:red\">first line</b></p><p>second line</p>"));
    data->setText(QStringLiteral("first line\nsecond line"));
    QGuiApplication::clipboard()->setMimeData(data);

    scene_->editor->paste();
    QCoreApplication::processEvents();

    QStringList got;
    const QTextTableCell cell = box->cellAt(row, 0);
    // Walks each paragraph of the cell and each run of one format in it, so a leftover on a part
    // of the text is found as well.
    for (auto it = cell.begin(); !it.atEnd(); ++it) {
        got.append(it.currentBlock().text());
        for (auto run = it.currentBlock().begin(); !run.atEnd(); ++run) {
            QCOMPARE(run.fragment().charFormat().fontWeight(), int(QFont::Normal));
            QCOMPARE(run.fragment().charFormat().fontItalic(), row != STYLED_BOX_MESSAGE);
            // Asks for the property itself and not for a colour: even an explicit black would be a
            // leftover of the pasted format.
            QVERIFY(!run.fragment().charFormat().hasProperty(QTextFormat::ForegroundBrush));
        }
    }
    QCOMPARE(got, paragraphs);
    // A pasted line break must not add a row either; the box keeps its fixed number of rows.
    QCOMPARE(box->rows(), STYLED_BOX_ROWS);
}

void tst_BookContentTools::images_from_disk_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("shown");
    // The height shown is 128 and the width follows the proportions: 400 × 128 / 200 = 256.
    QTest::newRow("wide") << QSize(400, 200) << QSize(256, 128);
    // In proportion the width would be 10 × 128 / 1000 = 1.28, so the floor of 16 applies and the
    // picture is shown wider than its shape.
    QTest::newRow("tall, at the width floor") << QSize(10, 1000) << QSize(16, 128);
    // 4000 × 128 / 100 = 5120 goes over the cap, so the width stops at 2000 while the height stays
    // 128.
    QTest::newRow("very wide, at the width cap") << QSize(4000, 100) << QSize(2000, 128);
    // Small pictures are enlarged to the same height, so 50 becomes 128 both ways.
    QTest::newRow("square") << QSize(50, 50) << QSize(128, 128);
}

void tst_BookContentTools::images_from_disk()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, shown);
    QTemporaryDir dir;
    const QString path = write_picture(dir, QStringLiteral("harbour.png"), picture);
    scene_->load_html(QStringLiteral("<p>See </p>"));
    place_caret_in(QStringLiteral("See "));
    // Queued before the trigger, since the scripted chooser answers while the tool is running.
    prompts_->file_names.enqueue(path);

    trigger(QStringLiteral("image"));

    // One prompt means the chooser alone: a picture that loads brings no warning.
    QCOMPARE(prompts_->shown.size(), 1);
    QCOMPARE(prompts_->shown.first().title, QStringLiteral("Insert Image"));
    // A cursor of its own reads the format stored in the document; the editor's cursor may carry a
    // typing format instead. The caret stands right behind the image, and charFormat looks at the
    // character before it.
    QTextCursor at_image(scene_->editor->document());
    at_image.setPosition(scene_->editor->textCursor().position());
    const QTextImageFormat image = at_image.charFormat().toImageFormat();
    QVERIFY(image.isValid());
    QCOMPARE(QSize(int(image.width()), int(image.height())), shown);
    QCOMPARE(image.name(), QUrl::fromLocalFile(path).toString());
    QVERIFY(scene_->content_tools->action("image")->isChecked());
    // Checks the size rule directly on the same rows, apart from the insertion.
    QCOMPARE(editor_image_size(picture), shown);
}

void tst_BookContentTools::images_that_do_not_load_data()
{
    const QByteArray photo = encoded_picture(QSize(120, 90), "png");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not a picture") << QByteArray("not a picture at all")
                                   << "The file is no picture that can be read (Unsupported image format)";
    // The start of a real PNG, so the format is recognised and the failure shows only when the
    // data runs out. The reason must differ from that for a file that is no picture.
    QTest::newRow("cut short") << photo.first(photo.size() / 2)
                               << "The picture is damaged: its data ends before the picture does";
    // The reason names the declared size and the limit of 30000 a side, so it is the dimensions
    // that refuse this file and not its data.
    QTest::newRow("sixty thousand pixels a side")
        << png_declaring(QSize(60000, 60000))
        << "The picture is 60000 x 60000 pixels, longer than the 30000 pixels a side may measure";
}

void tst_BookContentTools::images_that_do_not_load()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    // Named .png in each row, so the suffix promises a picture whatever the bytes are.
    QFile broken(dir.filePath(QStringLiteral("broken.png")));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write(bytes);
    broken.close();
    scene_->load_html(QStringLiteral("<p>See </p>"));
    place_caret_in(QStringLiteral("See "));
    const QString before = scene_->editor->stored_html();

    prompts_->file_names.enqueue(broken.fileName());
    trigger(QStringLiteral("image"));
    // The chooser and then the warning; the warning is last, which the checks below rely on.
    QCOMPARE(prompts_->shown.size(), 2);
    QCOMPARE(prompts_->shown.last().kind, QStringLiteral("warning"));
    QCOMPARE(prompts_->shown.last().title, QStringLiteral("Insert Image"));
    QCOMPARE(prompts_->shown.last().text, "Couldn't load that image.\n\n" + broken.fileName() + "\n\n" + reason);

    // Cancelled, and a folder instead of a file: nothing, without a message.
    prompts_->file_names.enqueue(QString());
    trigger(QStringLiteral("image"));
    prompts_->file_names.enqueue(dir.path());
    trigger(QStringLiteral("image"));
    // Two more than before, one chooser for each attempt. With the last one also an "open file",
    // neither attempt has added a warning.
    QCOMPARE(prompts_->shown.size(), 4);
    QCOMPARE(prompts_->shown.last().kind, QStringLiteral("open file"));
    // Covers all three attempts at once: the damaged file, the cancelled chooser and the folder.
    QCOMPARE(scene_->editor->stored_html(), before);
}

void tst_BookContentTools::table_menu_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QSize>("after");  // columns × rows
    QTest::newRow("row above") << 2 << 2 << "Add Row Above" << true << QSize(2, 3);
    QTest::newRow("column right") << 2 << 2 << "Add Column Right" << true << QSize(3, 2);
    QTest::newRow("delete row") << 2 << 2 << "Delete Row" << true << QSize(2, 1);
    // A table cannot lose its last row, so the entry is disabled and the size after equals the
    // size before.
    QTest::newRow("delete the only row") << 1 << 2 << "Delete Row" << false << QSize(2, 1);
    QTest::newRow("delete the only column") << 2 << 1 << "Delete Column" << false << QSize(1, 2);
}

void tst_BookContentTools::table_menu()
{
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(QString, entry);
    QFETCH(bool, enabled);
    QFETCH(QSize, after);
    scene_->load_html(QStringLiteral("<p>x</p>"));
    QTextCursor cursor = scene_->editor->textCursor();
    // Inserted through the cursor and not by the toolbar, which would give 2 × 2 only, while some
    // rows need a single row or column.
    QTextTable* table = cursor.insertTable(rows, columns);
    // Drops the insertion from the undo history, so whatever can be undone later comes from the
    // menu entry alone.
    scene_->editor->document()->clearUndoRedoStacks();
    int normalised = 0;
    QMenu menu;
    // The callback counts its calls by reference, so the counter is declared before the menu and
    // outlives the actions that hold it.
    QVERIFY(build_table_context_menu(menu, table->cellAt(0, 0).firstCursorPosition(), [&] { ++normalised; }));
    const QList<QAction*> top = menu.actions();
    QCOMPARE(top.size(), 1);
    QCOMPARE(top.first()->text(), QStringLiteral("Table"));
    QStringList texts;
    QAction* chosen = nullptr;
    for (QAction* action : top.first()->menu()->actions()) {
        texts.append(action->text());
        if (action->text() == entry)
            chosen = action;
    }
    // The empty text is the separator. This check also protects the next line: with the full list
    // present, the wanted entry was found and chosen is not null.
    QCOMPARE(texts, (QStringList{"Add Row Above", "Add Row Below", "Add Column Left", "Add Column Right", "",
                                 "Delete Row", "Delete Column"}));
    QCOMPARE(chosen->isEnabled(), enabled);
    if (enabled) {
        chosen->trigger();
        // The callback has to run once for an edit, neither skipped nor repeated.
        QCOMPARE(normalised, 1);
    }
    QCOMPARE(QSize(table->columns(), table->rows()), after);
    if (enabled) {  // one step
        scene_->editor->document()->undo();
        QCOMPARE(QSize(table->columns(), table->rows()), QSize(columns, rows));
        // Nothing may be left to undo: an entry that made two steps would still offer one here.
        QVERIFY(!scene_->editor->document()->isUndoAvailable());
    }

    // No sub-menu outside a table or in a styled box.
    QMenu outside;
    // A new cursor stands at the start of the document, ahead of the table's cells. The builder
    // must then return false and leave the menu empty.
    QVERIFY(!build_table_context_menu(outside, QTextCursor(scene_->editor->document())));
    QVERIFY(outside.actions().isEmpty());
}

// The writer's keys in a table inserted by the toolbar: each Tab lands at the end of the next
// cell, the last cell's Tab adds a row, Shift+Tab goes back, and no tab character is typed.
void tst_BookContentTools::tab_moves_between_cells()
{
    scene_->load_html(QStringLiteral("<p>Before</p>"));
    place_caret_in("Before");
    trigger("table");
    QTextTable* table = scene_->editor->textCursor().currentTable();
    QVERIFY(table);
    QWidget* editor = scene_->editor;
    editor->setFocus();
    // The tabs are sent as Tab keys: a, b, c and d fill the 2 × 2 cells row by row, the fourth Tab
    // adds row 2, and e lands in its first cell.
    QTest::keyClicks(editor, "a\tb\tc\td\te");
    QCOMPARE(table->rows(), 3);
    // Selects from the first to the last position of the cell, so text that a cell holds in more
    // than one paragraph would show as well.
    const auto cell_text = [&](int row, int column) {
        const QTextTableCell cell = table->cellAt(row, column);
        QTextCursor text = cell.firstCursorPosition();
        text.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
        return text.selectedText();
    };
    QCOMPARE((QStringList{cell_text(0, 0), cell_text(0, 1), cell_text(1, 0), cell_text(1, 1), cell_text(2, 0)}),
             (QStringList{"a", "b", "c", "d", "e"}));
    // Goes from cell (2, 0) back to (1, 1). The caret lands behind the d, so the typed f gives
    // "df" and not "fd".
    QTest::keyClick(editor, Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClicks(editor, "f");
    QCOMPARE(cell_text(1, 1), QStringLiteral("df"));
    // Back from the first cell stays there.
    scene_->editor->setTextCursor(table->cellAt(0, 0).lastCursorPosition());
    QTest::keyClick(editor, Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClicks(editor, "g");
    QCOMPARE(cell_text(0, 0), QStringLiteral("ag"));
    QVERIFY(!scene_->editor->toPlainText().contains(u'\t'));
    // The new row is one step of its own.
    while (table->rows() == 3 && scene_->editor->document()->isUndoAvailable())
        scene_->editor->document()->undo();
    // The loop above stops at the undo that removes the row, or when nothing is left to undo, so
    // it cannot run forever.
    QCOMPARE(table->rows(), 2);
    // The f, typed after the row was added, is gone, while the d, typed before it, is still there.
    // The undo of the row took no typing with it.
    QCOMPARE(cell_text(1, 1), QStringLiteral("d"));
}

void tst_BookContentTools::tab_outside_a_table_is_typed_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("a paragraph") << "paragraph";
    QTest::newRow("a styled box") << "box";
}

// Outside a plain table Tab keeps typing a tab, the paragraph indent.
void tst_BookContentTools::tab_outside_a_table_is_typed()
{
    QFETCH(QString, where);
    scene_->load_html(QStringLiteral("<p>Before</p>"));
    place_caret_in("Before");
    if (where == "box")
        trigger("styled_box");
    // Keys go to the focused widget's handling of Tab, and in the box row the caret is already in
    // the upper row of the new box.
    scene_->editor->setFocus();
    QTest::keyClicks(scene_->editor, "x\ty");
    QVERIFY2(scene_->editor->toPlainText().contains(QStringLiteral("x\ty")), qPrintable(scene_->editor->toPlainText()));
}

void tst_BookContentTools::results_reload_unchanged_data()
{
    QTest::addColumn<QString>("tool");
    for (const char* tool : {"p", "h1", "h2", "ul", "ol", "table", "styled_box", "image"})
        QTest::newRow(tool) << tool;
}

// Each tool's result saved, loaded into another editor and saved again gives the same text (runs
// of one format taken as one).
void tst_BookContentTools::results_reload_unchanged()
{
    QFETCH(QString, tool);
    QTemporaryDir dir;
    // Queued for each tool although only the image tool opens the chooser; for the others it just
    // stays in the queue.
    prompts_->file_names.enqueue(write_picture(dir, QStringLiteral("map.png"), QSize(300, 200)));
    host_->settings.values["book_auto_tab_enabled"] = true;
    // Holds a tab, a change of format in the middle and a following paragraph, so the reload is
    // tried on text that is easily altered.
    scene_->load_html(QStringLiteral("<p style=\"white-space:pre-wrap\">\tIn the <i>old</i> town</p><p>After</p>"));
    place_caret_in(QStringLiteral("\tIn the old town"));
    trigger(tool);
    // Typing goes where the tool left the caret, so the saved text also holds words inside the new
    // heading, list, cell or box, or next to the picture.
    QTest::keyClicks(scene_->editor, QStringLiteral("typed"));
    QCoreApplication::processEvents();
    const QString saved = scene_->editor->stored_html();

    // Shares the host, and with it font and settings, but gets nothing of the first editor's
    // document except the saved HTML.
    SceneEditor reopened(host_.get());
    reopened.load_html(saved);
    // Neighbouring runs of one format may be split differently after loading, which says nothing
    // about the content, so both sides are merged before they are compared.
    QCOMPARE(merged_runs(reopened.editor->stored_html()), merged_runs(saved));
    // Qt leaves out an empty paragraph right after a table when it saves; the words all come back.
    QCOMPARE(reopened.editor->document()->toPlainText().simplified(),
             scene_->editor->document()->toPlainText().simplified());
}

TORVEL_TEST_MAIN(tst_BookContentTools)
#include "tst_book_content_tools.moc"

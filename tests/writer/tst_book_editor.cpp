// The book text surface: what it counts into the scene's statistics, the scene navigation keys,
// the Enter rules, spell marks and suggestions, and the saved form of its HTML.
#include "book_fixture.h"

#include "model/scene.h"
#include "support/test_main.h"
#include "writer/book_scene_html.h"
#include "writer/editor_module.h"
#include "writer/note_scene_editor.h"
#include "writer/persistent_font_text_edit.h"
#include "writer/scene_editor.h"
#include "writer/spell_highlighter.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>
#include <QtTest>

#include <memory>

namespace {

// The words of a paragraph that carry the spell checker's wave underline.
QStringList marked_words(const QTextBlock& block)
{
    // Spelling marks are read from the layout's additional formats, which are drawn over the text
    // and are not part of the document's own character formats, so the block's charFormat would
    // not show them.
    QStringList words;
    // Start and length of a range count from the beginning of the block, so they index
    // block.text() directly.
    for (const QTextLayout::FormatRange& range : block.layout()->formats())
        if (range.format.underlineStyle() == QTextCharFormat::WaveUnderline)
            words.append(block.text().mid(range.start, range.length));
    return words;
}

// Polls while running the event loop, so that a recheck still queued can finish before marks are
// read. The condition also needs a highlighter to exist, so calling this with spell checking off
// can only time out.
void wait_for_spell_check(const PersistentFontTextEdit& editor)
{
    QTRY_VERIFY(editor.spell_highlighter() && !editor.spell_highlighter()->recheck_pending());
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the rows for its
// namesake, whose QFETCH names and types must match the columns declared there. The class has no
// fields, so tests build their own host and editor and share only application-wide state, notably
// the clipboard. Because this Q_OBJECT class is defined in a .cpp, the .moc include at the end of
// the file is needed.
class tst_BookEditor : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void counting_data();
    void counting();
    void counting_without_a_scene_changes_nothing();
    void paste_counting_data();
    void paste_counting();
    void note_editor_pastes_are_not_counted();
    void navigation_keys_data();
    void navigation_keys();
    void heading_enter_rules_data();
    void heading_enter_rules();
    void enter_after_a_heading_types_body_text();
    void enter_in_an_empty_list_item_ends_the_list();
    void auto_tab_data();
    void auto_tab();
    void misspelt_word_marked_and_replaced();
    void spell_check_off_removes_the_marks();
    void word_at_cursor_trims_punctuation_data();
    void word_at_cursor_trims_punctuation();
    void strip_table_borders_data();
    void strip_table_borders();
    void saved_html_keeps_the_book_format();
    void printable_key_text_data();
    void printable_key_text();
    void splitext_data();
    void splitext();
};

// Qt Test calls this slot once before any test, so the program folder is set before the first
// fixture is built.
void tst_BookEditor::initTestCase() { use_staged_program_folder(); }

// Each row gives a text, a selection, the keys to replay and the two totals expected afterwards.
// Equal anchor and position mean a bare caret; different ones mean that range is selected when the
// first key arrives.
void tst_BookEditor::counting_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("position");
    QTest::addColumn<QTestEventList>("events");
    QTest::addColumn<int>("keystrokes");
    QTest::addColumn<int>("deleted_words");

    // Five clicks give five keystrokes: a, b, the space, c and the full stop.
    QTestEventList typing;
    typing.addKeyClicks(QStringLiteral("ab c."));
    QTest::newRow("typed characters, space included") << "" << 0 << 0 << typing << 5 << 0;

    // Keypad Enter arrives with KeypadModifier set, so a counter that accepts only keys without
    // modifiers would give 1 here instead of 2.
    QTestEventList enter;
    enter.addKeyClick(Qt::Key_Return);
    enter.addKeyClick(Qt::Key_Enter, Qt::KeypadModifier);
    QTest::newRow("Return and Enter") << "<p>one</p>" << 3 << 3 << enter << 2 << 0;

    // All six keys share one row with an expected total of 0, so a single one being counted is
    // enough to fail it.
    QTestEventList not_typed;
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End, Qt::Key_Escape})
        not_typed.addKeyClick(key);
    QTest::newRow("Tab, navigation and shortcuts") << "<p>one two</p>" << 3 << 3 << not_typed << 0 << 0;

    // The caret stands after the last letter of "one two", so a character really is removed, yet
    // neither total changes: deleted words come from removed selections.
    QTestEventList backspace;
    backspace.addKeyClick(Qt::Key_Backspace);
    QTest::newRow("Backspace without a selection") << "<p>one two</p>" << 7 << 7 << backspace << 0 << 0;

    QTestEventList del;
    del.addKeyClick(Qt::Key_Delete);
    // "two words" is 9 characters, the paragraph break 1 and "third" 5, so 0 to 15 selects
    // everything. The break must separate words: joining "words" and "third" would give 2 instead
    // of 3.
    QTest::newRow("selection across a paragraph break") << "<p>two words</p><p>third</p>" << 0 << 15 << del << 0 << 3;
    // Positions 2 to 5 cover "nte", and a fragment of a word counts as one whole deleted word.
    QTest::newRow("selection of part of a word") << "<p>sentence</p>" << 2 << 5 << backspace << 0 << 1;
    // Positions 3 to 4 hold just the space between the words, so something is deleted but no word
    // is.
    QTest::newRow("selection of white space only") << "<p>one two</p>" << 3 << 4 << del << 0 << 0;

    QTestEventList over;
    // Replacing both words by typing counts the typed x as one keystroke and leaves the deleted
    // total at 0, unlike removing a selection with Delete or Backspace.
    over.addKeyClicks(QStringLiteral("x"));
    QTest::newRow("typing over a selection") << "<p>one two</p>" << 0 << 7 << over << 1 << 0;

    QTestEventList paste;
    paste.addKeyClick(Qt::Key_V, Qt::ControlModifier);
    QTest::newRow("Ctrl+V is no keystroke") << "<p>one</p>" << 3 << 3 << paste << 0 << 0;
}

void tst_BookEditor::counting()
{
    QFETCH(QString, html);
    QFETCH(int, anchor);
    QFETCH(int, position);
    QFETCH(QTestEventList, events);
    QFETCH(int, keystrokes);
    QFETCH(int, deleted_words);
    QGuiApplication::clipboard()->clear();  // pastes are counted on their own
    BookFixture fixture;
    fixture.set_text(html, anchor, position);

    // Replays the row's key events on the editor widget itself, so they pass through its normal
    // key handling.
    events.simulate(fixture.editor());

    QCOMPARE(fixture.book_stat("keystrokes"), keystrokes);
    QCOMPARE(fixture.book_stat("deleted_words"), deleted_words);
    // Deleted words are kept twice, in the scene's statistics and in the project's usage totals,
    // and both must grow by the same amount.
    QCOMPARE(fixture.host.project.user_usage->book_deleted_words, deleted_words);
    // The activity time may be set only when something was counted. The row with five typed
    // characters expects a valid time, while the Tab and navigation row, with 0 + 0, expects it to
    // stay unset.
    QCOMPARE(fixture.host.last_activity.isValid(), keystrokes + deleted_words > 0);
}

void tst_BookEditor::counting_without_a_scene_changes_nothing()
{
    BookFixture fixture;
    // This extra reference keeps the scene alive after the host lets go of it, so its counters can
    // still be read at the end.
    const std::shared_ptr<Scene> shown = fixture.host.current_scene;
    fixture.host.current_scene.reset();
    QTest::keyClicks(fixture.editor(), QStringLiteral("typed"));

    // Typing must still reach the document when there is no scene to count into; only the
    // statistics and the activity time stay untouched.
    QCOMPARE(fixture.editor()->toPlainText(), QStringLiteral("typed"));
    QCOMPARE(shown->version_stats.book[1]["keystrokes"], 0);
    QVERIFY(!fixture.host.last_activity.isValid());
}

void tst_BookEditor::paste_counting_data()
{
    // Each step: "outside:<text>", "outside-html:<html>" (another program's copy), "forged:<text>"
    // (another program's copy carrying the book-fragment format) or "copy" (Ctrl+C of the editor's
    // whole text), followed by a paste.
    QTest::addColumn<QStringList>("steps");
    // Totals cover all steps of a row together. A paste event is one paste that brought in counted
    // words, however many words it held.
    QTest::addColumn<int>("pasted_words");
    QTest::addColumn<int>("paste_events");

    QTest::newRow("text from another program") << QStringList{"outside:three pasted words"} << 3 << 1;
    QTest::newRow("HTML from another program")
        << QStringList{"outside-html:<p>one <b>two</b></p><p>three</p>"} << 3 << 1;
    // A paste with no words is no paste event either, so both totals stay at 0.
    QTest::newRow("white space only") << QStringList{"outside: \t "} << 0 << 0;
    // Totals add up over the steps: 2 words and then 3 give 5 words in 2 events.
    QTest::newRow("two outside pastes") << QStringList{"outside:a b", "outside:c d e"} << 5 << 2;
    // Each step selects the whole text again, so the copied text grows from step to step. A later
    // copy must replace what the editor remembers of the earlier one, or its paste would be
    // counted as foreign.
    QTest::newRow("own copy pasted four times") << QStringList{"copy", "copy", "copy", "copy"} << 0 << 0;
    // Only data tagged by the application and holding the words it last copied is its own.
    QTest::newRow("own copy, then the same words from outside")
        << QStringList{"copy", "outside:Once  upon\ta time"} << 4 << 1;
    // The format tag alone does not make data the editor's own: the words differ from those last
    // copied, so all five are counted.
    QTest::newRow("own copy, then other words tagged as a book fragment")
        << QStringList{"copy", "forged:words from a web page"} << 5 << 1;
    QTest::newRow("own copy, then new words from outside") << QStringList{"copy", "outside:new words"} << 2 << 1;
}

void tst_BookEditor::paste_counting()
{
    QFETCH(QStringList, steps);
    QFETCH(int, pasted_words);
    QFETCH(int, paste_events);
    BookFixture fixture;
    // These are the same four words that one row pastes from outside with different white space,
    // so comparing words alone could not tell that paste from the editor's own copy.
    fixture.set_text(QStringLiteral("<p>Once upon a time</p>"), 0, 0);

    for (const QString& step : steps) {
        // Takes everything after the first colon, so later colons in the content survive. For
        // "copy", which has no colon, it is empty and unused.
        const QString content = step.section(QLatin1Char(':'), 1);
        if (step == QLatin1String("copy")) {
            fixture.editor()->selectAll();
            // Copying goes through the key press so that the editor's own copy handling fills the
            // clipboard; the format check below confirms that it tagged the data.
            QTest::keyClick(fixture.editor(), Qt::Key_C, Qt::ControlModifier);
            QVERIFY(QGuiApplication::clipboard()->mimeData()->hasFormat(QString::fromLatin1(TORVEL_BOOK_MIME)));
        } else {
            // The clipboard takes ownership of this object in setMimeData, so it is not deleted
            // here.
            auto* data = new QMimeData;
            if (step.startsWith(QLatin1String("outside-html:")))
                data->setHtml(content);
            else
                data->setText(content);
            // A forged step has already received its text in the else branch above; the tag is
            // added on top, giving foreign words with the application's format.
            if (step.startsWith(QLatin1String("forged:")))
                data->setData(QString::fromLatin1(TORVEL_BOOK_MIME), QByteArrayLiteral("1"));
            QGuiApplication::clipboard()->setMimeData(data);
        }
        // Moving to the end also drops the selection left by selectAll, so the paste adds to the
        // text instead of replacing it.
        fixture.editor()->moveCursor(QTextCursor::End);
        QTest::keyClick(fixture.editor(), Qt::Key_V, Qt::ControlModifier);
    }

    QCOMPARE(fixture.book_stat("pasted_words"), pasted_words);
    QCOMPARE(fixture.book_stat("paste_events"), paste_events);
    QCOMPARE(fixture.host.project.user_usage->book_pasted_words, pasted_words);
    // Neither the Ctrl+C nor the Ctrl+V clicks used by the steps may show up as keystrokes.
    QCOMPARE(fixture.book_stat("keystrokes"), 0);
    // The pending flag must be cleared by the end of every row, whether its last paste was the
    // editor's own copy or foreign data.
    QVERIFY(!fixture.host.clipboard.internal_copy_pending);
}

// The host has a current scene, so there are counters that could change. The pasted text must
// arrive in the note while that scene's book totals stay at 0.
void tst_BookEditor::note_editor_pastes_are_not_counted()
{
    FakeWriterHost host;
    host.current_scene = std::make_shared<Scene>(QStringLiteral("Harbour"));
    NoteSceneEditor note(&host);
    QGuiApplication::clipboard()->setText(QStringLiteral("words from elsewhere"));
    note.editor->paste();
    QCOMPARE(note.editor->toPlainText(), QStringLiteral("words from elsewhere"));
    QCOMPARE(host.current_scene->version_stats.book[1]["pasted_words"], 0);
    QCOMPARE(host.current_scene->version_stats.book[1]["paste_events"], 0);
}

// The navigations column counts how often the host was asked to change scene, not whether it
// agreed; host_navigates is the answer it gives.
void tst_BookEditor::navigation_keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("host_navigates");
    QTest::addColumn<int>("navigations");
    QTest::addColumn<bool>("caret_moves");

    // The host accepts, so the key is used up and the caret stays where it was.
    QTest::newRow("Page Down") << int(Qt::Key_PageDown) << Qt::KeyboardModifiers() << true << 1 << false;
    QTest::newRow("Ctrl+Up") << int(Qt::Key_Up) << Qt::KeyboardModifiers(Qt::ControlModifier) << true << 1 << false;
    // With Shift the key extends the selection, so the host is not asked and the editor handles
    // it.
    QTest::newRow("Shift+Page Down selects")
        << int(Qt::Key_PageDown) << Qt::KeyboardModifiers(Qt::ShiftModifier) << true << 0 << true;
    // This combination does neither: no request reaches the host and the caret stays put.
    QTest::newRow("Ctrl+Page Down") << int(Qt::Key_PageDown) << Qt::KeyboardModifiers(Qt::ControlModifier) << true << 0
                                    << false;
    QTest::newRow("plain Up") << int(Qt::Key_Up) << Qt::KeyboardModifiers() << true << 0 << true;
    // The host is asked once and declines, so the key falls back to its normal caret movement.
    QTest::newRow("host without navigation") << int(Qt::Key_PageUp) << Qt::KeyboardModifiers() << false << 1 << true;
}

void tst_BookEditor::navigation_keys()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, host_navigates);
    QFETCH(int, navigations);
    QFETCH(bool, caret_moves);
    BookFixture fixture;
    fixture.host.navigates = host_navigates;
    // Two long paragraphs, the caret in the middle, so any caret key moves it.
    const QString paragraph = QStringLiteral("word ").repeated(400);
    // Four hundred repeats of a five-character piece make about 2000 characters per paragraph,
    // which puts position 2000 around the break between the two, with room to move either way.
    fixture.set_text(QStringLiteral("<p>%1</p><p>%1</p>").arg(paragraph), 2000, 2000);

    QTest::keyClick(fixture.editor(), Qt::Key(key), modifiers);

    QCOMPARE(fixture.host.navigations, navigations);
    const QTextCursor cursor = fixture.editor()->textCursor();
    // A selection counts as movement too, so a key that changes either the position or the anchor
    // is noticed.
    QCOMPARE(cursor.position() != 2000 || cursor.hasSelection(), caret_moves);
}

// The rows differ only in where Enter is pressed; the expected values describe the block that
// holds the caret afterwards.
void tst_BookEditor::heading_enter_rules_data()
{
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("new_heading_level");
    QTest::addColumn<int>("new_alignment");

    // "<p align=right>Body</p><h1 align=center>Title</h1>": the title starts at 5.
    QTest::newRow("inside a heading splits it") << 7 << 1 << int(Qt::AlignHCenter);
    // Five plus the five letters of "Title" gives 10, the end of the heading. Qt imports
    // align="right" as AlignRight together with AlignAbsolute, so both flags are needed for an
    // exact match.
    QTest::newRow("at its end gives a body paragraph aligned as the body before")
        << 10 << 0 << int(Qt::AlignRight | Qt::AlignAbsolute);
}

void tst_BookEditor::heading_enter_rules()
{
    QFETCH(int, caret);
    QFETCH(int, new_heading_level);
    QFETCH(int, new_alignment);
    BookFixture fixture;
    fixture.set_text(QStringLiteral("<p align=\"right\">Body</p><h1 align=\"center\">Title</h1>"), caret, caret);

    QTest::keyClick(fixture.editor(), Qt::Key_Return);

    QTextDocument* document = fixture.editor()->document();
    QCOMPARE(document->blockCount(), 3);
    // In both rows the block that was the heading must keep its level; only the block after it may
    // differ.
    QCOMPARE(document->findBlockByNumber(1).blockFormat().headingLevel(), 1);
    // Enter leaves the caret in the block it made, so the new block is found through the cursor
    // and its number is checked next.
    const QTextBlock created = fixture.editor()->textCursor().block();
    QCOMPARE(created.blockNumber(), 2);
    QCOMPARE(created.blockFormat().headingLevel(), new_heading_level);
    QCOMPARE(int(created.blockFormat().alignment()), new_alignment);
    QCOMPARE(fixture.host.enters, 1);
    // The whole Enter is one step of the editor's own history.
    fixture.editor()->undo();
    // One undo must take back the split and any format changes made with it, leaving the two
    // original blocks and the title whole.
    QCOMPARE(document->blockCount(), 2);
    QCOMPARE(document->findBlockByNumber(1).text(), QStringLiteral("Title"));
}

void tst_BookEditor::enter_after_a_heading_types_body_text()
{
    BookFixture fixture;
    fixture.set_text(QStringLiteral("<h1>Title</h1>"), 5, 5);
    // Normalising runs before the sizes are read, so the heading carries the scene's book format
    // when Enter is pressed.
    fixture.scene->normalize_book_document();
    const double body_size = fixture.scene->_body_char_format().fontPointSize();
    // fontPointSize() returns 0 when no size is set, and two unset sizes would compare equal, so
    // the body size must be a real one.
    QVERIFY(body_size > 0);
    // If heading and body had the same size, the final size check would pass even when the typed
    // text kept the heading's format.
    QCOMPARE_NE(fixture.editor()->document()->firstBlock().charFormat().fontPointSize(), body_size);

    QTest::keyClick(fixture.editor(), Qt::Key_Return);
    QTest::keyClicks(fixture.editor(), QStringLiteral("Body"));

    const QTextBlock body = fixture.editor()->document()->lastBlock();
    QCOMPARE(body.text(), QStringLiteral("Body"));
    QTextCursor end(body);
    // At the end of the block the cursor reports the format of the character before it, which is
    // the last letter typed.
    end.movePosition(QTextCursor::EndOfBlock);
    QCOMPARE(end.charFormat().fontPointSize(), body_size);
    // The expected margin is computed by the scene from an empty block format, so the test holds
    // no margin value of its own.
    QCOMPARE(body.blockFormat().bottomMargin(),
             fixture.scene->_apply_block_spacing(QTextBlockFormat(), 0, false).bottomMargin());
}

void tst_BookEditor::enter_in_an_empty_list_item_ends_the_list()
{
    BookFixture fixture;
    fixture.set_text(QStringLiteral("<ul><li>one</li></ul>"), 3, 3);
    QTextDocument* document = fixture.editor()->document();

    // The caret is after "one", so the first Enter opens a second, empty item that still belongs
    // to the list.
    QTest::keyClick(fixture.editor(), Qt::Key_Return);
    QCOMPARE(document->blockCount(), 2);
    QVERIFY(document->lastBlock().textList());

    // The second Enter adds no block: the empty item itself leaves the list, so the count stays at
    // 2 and the caret remains in that block.
    QTest::keyClick(fixture.editor(), Qt::Key_Return);
    QCOMPARE(document->blockCount(), 2);
    QVERIFY(document->firstBlock().textList());
    QVERIFY(!document->lastBlock().textList());
    QCOMPARE(fixture.editor()->textCursor().block(), document->lastBlock());
}

// new_paragraph is the full text of the block holding the caret after Enter, with any tab that was
// put in front.
void tst_BookEditor::auto_tab_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("html");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("new_paragraph");

    QTest::newRow("on, after a body paragraph") << true << "<p>Para</p>" << 4 << "\t";
    QTest::newRow("off") << false << "<p>Para</p>" << 4 << "";
    // Caret 2 splits "Para" into "Pa" and "ra", and the tab goes in front of the part that moves
    // down.
    QTest::newRow("on, splitting a body paragraph") << true << "<p>Para</p>" << 2 << "\tra";
    // The second half of a split heading is a heading too, and headings get no tab.
    QTest::newRow("on, splitting a heading") << true << "<h2>Head</h2>" << 2 << "ad";
    QTest::newRow("on, in a list") << true << "<ul><li>item</li></ul>" << 4 << "";
}

void tst_BookEditor::auto_tab()
{
    QFETCH(bool, enabled);
    QFETCH(QString, html);
    QFETCH(int, caret);
    QFETCH(QString, new_paragraph);
    BookFixture fixture;
    // The setting is stored before Enter is pressed, because it decides what that key press
    // inserts.
    fixture.host.settings.values["book_auto_tab_enabled"] = enabled;
    fixture.set_text(html, caret, caret);

    QTest::keyClick(fixture.editor(), Qt::Key_Return);

    QCOMPARE(fixture.editor()->textCursor().block().text(), new_paragraph);
}

void tst_BookEditor::misspelt_word_marked_and_replaced()
{
    BookFixture fixture;
    // Caret position 1 is inside "Recieve", the word that the replacements below are checked
    // against.
    fixture.set_text(QStringLiteral("<p>Recieve the cat.</p>"), 1, 1);
    fixture.editor()->set_spell_check(true, QStringLiteral("en_US"));
    // Without a dictionary no word could be marked, so this separates a failure to load one from a
    // failure to mark.
    QVERIFY(fixture.editor()->spell_highlighter()->has_dictionary());
    wait_for_spell_check(*fixture.editor());
    QCOMPARE(marked_words(fixture.editor()->document()->firstBlock()), QStringList{"Recieve"});
    QVERIFY(fixture.editor()->spell_highlighter()->suggestions(QStringLiteral("Recieve"), 8).contains("Receive"));

    // A suggestion for a word that no longer stands under the caret changes nothing.
    fixture.editor()->spelling.replace_word(QStringLiteral("cat"), QStringLiteral("dog"));
    QCOMPARE(fixture.editor()->toPlainText(), QStringLiteral("Recieve the cat."));

    // A capitalised misspelling gets a capitalised correction.
    fixture.editor()->spelling.replace_word(QStringLiteral("Recieve"), QStringLiteral("RECEIVE"));
    // The suggestion was passed in capitals, yet the result follows the case pattern of the word
    // in the text: first letter capital, the rest small.
    QCOMPARE(fixture.editor()->toPlainText(), QStringLiteral("Receive the cat."));
    // Position 7 is right after the seven letters of "Receive", so the caret ends up behind the
    // corrected word.
    QCOMPARE(fixture.editor()->textCursor().position(), 7);
    // Replacing the word changes the text, so the marks can be trusted only after the recheck has
    // finished.
    wait_for_spell_check(*fixture.editor());
    QCOMPARE(marked_words(fixture.editor()->document()->firstBlock()), QStringList{});
}

void tst_BookEditor::spell_check_off_removes_the_marks()
{
    BookFixture fixture;
    // One misspelling per paragraph shows that both marking and clearing reach beyond the block
    // with the caret.
    fixture.set_text(QStringLiteral("<p>one wrng</p><p>two wrds</p>"), 0, 0);
    fixture.editor()->set_spell_check(true, QStringLiteral("en_US"));
    wait_for_spell_check(*fixture.editor());
    QCOMPARE(marked_words(fixture.editor()->document()->lastBlock()), QStringList{"wrds"});

    fixture.editor()->set_spell_check(false);

    // Switching off removes the highlighter itself, so there is nothing to wait for and the marks
    // must already be gone.
    QVERIFY(!fixture.editor()->spell_highlighter());
    for (QTextBlock block = fixture.editor()->document()->begin(); block.isValid(); block = block.next())
        QCOMPARE(marked_words(block), QStringList{});
    // Turning it on again marks the same words.
    fixture.editor()->set_spell_check(true, QStringLiteral("en_US"));
    wait_for_spell_check(*fixture.editor());
    QCOMPARE(marked_words(fixture.editor()->document()->firstBlock()), QStringList{"wrng"});
}

void tst_BookEditor::word_at_cursor_trims_punctuation_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("word");

    QTest::newRow("plain") << "a word here" << 4 << "word";
    QTest::newRow("trailing comma") << "Hello, you" << 2 << "Hello";
    // Caret 11 is between T and e. The curly quotes on both sides and the full stop are trimmed,
    // leaving the bare word.
    QTest::newRow("curly quotes") << "She said \u201CTeh\u201D." << 11 << "Teh";
    // The caret is before the apostrophe, so the word must extend across it to the right; the next
    // row does the same to the left.
    QTest::newRow("inner apostrophe, caret before it") << "it's done" << 1 << "it's";
    QTest::newRow("typographic apostrophe, caret after it") << "we dn\u2019t go" << 6 << "dn\u2019t";
    // An apostrophe belongs to a word only between letters. Here the quote is followed by a space,
    // so it is trimmed like the opening one.
    QTest::newRow("quote after a word is no apostrophe") << "'Teh' said" << 2 << "Teh";
}

void tst_BookEditor::word_at_cursor_trims_punctuation()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QString, word);
    // The lookup needs only a cursor in a document, so no editor, host or dictionary is set up.
    QTextDocument document(text);
    QTextCursor cursor(&document);
    cursor.setPosition(caret);
    QCOMPARE(TextSpelling::word_at_cursor(cursor), word);
}

void tst_BookEditor::strip_table_borders_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("stripped");

    QTest::newRow("border attribute") << R"(<table border="1" cellspacing="2">)"
                                      << R"(<table cellspacing="2">)";
    // Tag and attribute names match in either case and values may be unquoted. Once every style
    // declaration is gone the empty style attribute goes too, and the tag comes out in lower case.
    QTest::newRow("only borders") << R"(<TABLE border=1 style="border-style:solid; border-color:#000">)"
                                  << "<table>";
    // Only margin-top survives, without a trailing semicolon, and the single quotes are kept.
    QTest::newRow("style keeps the rest, single quotes")
        << R"(<table style='margin-top:4px; border-collapse:collapse; border-top-width: 2px !important;'>)"
        << R"(<table style='margin-top:4px'>)";
    QTest::newRow("Qt's own table keys") << R"(<table style="-qt-table-type: frame; width:100%">)"
                                         << R"(<table style="width:100%">)";
    // The tag must not end at the > inside the title, or the border attribute after it would be
    // missed.
    QTest::newRow("'>' inside a quoted value") << R"(<table title="a>b" border="1"><tr><td>x</td></tr></table>)"
                                               << R"(<table title="a>b"><tr><td>x</td></tr></table>)";
    QTest::newRow("cells keep their borders") << R"(<td style="border:1px solid">x</td>)"
                                              << R"(<td style="border:1px solid">x</td>)";
    QTest::newRow("no table") << "<p>border=1</p>"
                              << "<p>border=1</p>";
    QTest::newRow("tablet is no table") << R"(<tablet border="1">)"
                                        << R"(<tablet border="1">)";
}

void tst_BookEditor::strip_table_borders()
{
    QFETCH(QString, html);
    QFETCH(QString, stripped);
    // The leading :: is needed because this test slot has the same name as the free function and
    // would hide it.
    QCOMPARE(::strip_table_borders(html), stripped);
}

void tst_BookEditor::saved_html_keeps_the_book_format()
{
    BookFixture fixture;
    fixture.set_text(QStringLiteral("<h1>Chapter</h1><h2>Part</h2>"
                                    "<p align=\"center\"><b>bold</b> <i>italic</i> <u>under</u></p>"
                                    "<ol><li>first</li></ol><ul><li>bullet</li></ul>"
                                    "<table border=\"1\"><tr><td>cell</td><td>two</td></tr></table>"),
                     0, 0);
    const QString saved = fixture.editor()->stored_html();
    // The source table has a border attribute, so its absence shows that saving strips it.
    QVERIFY(!saved.contains(QLatin1String("border=")));

    // A bare editor without scene or host shows that the format comes back from the HTML alone.
    PersistentFontTextEdit reloaded;
    reloaded.setHtml(saved);
    QTextDocument* document = reloaded.document();
    QCOMPARE(document->findBlockByNumber(0).blockFormat().headingLevel(), 1);
    QCOMPARE(document->findBlockByNumber(1).blockFormat().headingLevel(), 2);
    const QTextBlock styled = document->findBlockByNumber(2);
    // The mask drops AlignAbsolute and the vertical flags, so only the horizontal alignment is
    // compared.
    QCOMPARE(styled.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QTextCursor cursor(styled);
    // In "bold italic under" the words start at 0, 5 and 12. Offsets 2, 7 and 14 fall inside each
    // in turn, where the cursor reports the format of the character before it.
    cursor.setPosition(styled.position() + 2);
    QCOMPARE(cursor.charFormat().fontWeight(), int(QFont::Bold));
    cursor.setPosition(styled.position() + 7);
    QVERIFY(cursor.charFormat().fontItalic());
    cursor.setPosition(styled.position() + 14);
    QVERIFY(cursor.charFormat().fontUnderline());
    QCOMPARE(document->findBlockByNumber(3).textList()->format().style(), QTextListFormat::ListDecimal);
    QCOMPARE(document->findBlockByNumber(4).textList()->format().style(), QTextListFormat::ListDisc);
    // Two headings, the styled paragraph and two list items take blocks 0 to 4, so block 5 is the
    // first table cell.
    QTextCursor in_table(document->findBlockByNumber(5));
    QVERIFY(in_table.currentTable());
    QCOMPARE(in_table.currentTable()->columns(), 2);
    QCOMPARE(in_table.currentTable()->cellAt(0, 1).firstCursorPosition().block().text(), QStringLiteral("two"));
    // Loading the saved text into another scene editor and saving it again changes nothing.
    BookFixture second;
    second.set_text(saved, 0, 0);
    QCOMPARE(second.editor()->stored_html(), saved);
}

void tst_BookEditor::printable_key_text_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("printable");

    QTest::newRow("letter") << "a" << true;
    QTest::newRow("space") << " " << true;
    // Several characters in one text are accepted when all are printable, here an accented letter
    // and a dash.
    QTest::newRow("accented and dash") << "\u00E9\u2014" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("tab") << "\t" << false;
    QTest::newRow("Ctrl+A's control character") << "\u0001" << false;
    // An ordinary space is printable but a no-break space is not, so testing for white space in
    // general would not give these results.
    QTest::newRow("no-break space") << "\u00A0" << false;
    // This row and the next two cover invisible or unassigned kinds: a format character, a
    // private-use one and a separator.
    QTest::newRow("zero-width joiner") << "\u200D" << false;
    QTest::newRow("private use") << "\uE000" << false;
    QTest::newRow("paragraph separator") << "\u2029" << false;
}

void tst_BookEditor::printable_key_text()
{
    QFETCH(QString, text);
    QFETCH(bool, printable);
    QCOMPARE(is_printable_key_text(text), printable);
}

void tst_BookEditor::splitext_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("extension");

    // The extension keeps its dot and is returned in lower case.
    QTest::newRow("plain") << "/home/a/Cover.PNG"
                           << ".png";
    QTest::newRow("two dots") << "archive.tar.gz"
                              << ".gz";
    QTest::newRow("none") << "/home/a/README"
                          << "";
    QTest::newRow("dot file") << "/home/a/.profile"
                              << "";
    // All leading dots of the file name are skipped before the search, so the dot before "txt" is
    // the one that counts.
    QTest::newRow("dot file with extension") << "..hidden.txt"
                                             << ".txt";
    // Only the part after the last slash is searched, so the dot in "a.b" gives no extension.
    QTest::newRow("dot in a folder name") << "/home/a.b/notes"
                                          << "";
    QTest::newRow("trailing dot") << "name."
                                  << ".";
}

void tst_BookEditor::splitext()
{
    QFETCH(QString, path);
    QFETCH(QString, extension);
    // As with strip_table_borders, :: reaches the free function instead of the slot of the same
    // name.
    QCOMPARE(::splitext(path), extension);
}

TORVEL_TEST_MAIN(tst_BookEditor)
#include "tst_book_editor.moc"

// Objective: a comment stays on its words in a live editor, whatever the writer types around it,
// and finds its words again when the text comes back from storage: the stored range is checked
// against its words and re-anchored to their nearest occurrence, typing inside a comment extends
// it while typing after it does not, deleting a comment keeps every other format, the tint shows
// beside the search marks and stands out from the page with its words readable on it, and marks
// lost in a reload come back without dropping stored records.
#include "model/color_tables.h"
#include "model/scene.h"
#include "screenplay_fixture.h"
#include "support/contrast.h"
#include "support/manual_clock.h"
#include "support/test_main.h"
#include "writer/comment_manager.h"
#include "writer/comment_record.h"
#include "writer/comment_runs.h"
#include "writer/search_marks.h"

#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QToolTip>
#include <QtTest>

namespace {

// The tinted stretches of the editor as "start-end" with their colour's alpha, in order.
QStringList tint_of(const QTextEdit& editor)
{
    // The order is the editor's own selection list, not text order. Search marks stand before the
    // comment tint in that list, so a test can expect "0-4", "14-18", "5-8".
    QStringList tint;
    for (const QTextEdit::ExtraSelection& selection : editor.extraSelections())
        tint.append(
            QStringLiteral("%1-%2").arg(selection.cursor.selectionStart()).arg(selection.cursor.selectionEnd()));
    return tint;
}

// Positions are character offsets with the end left out: 4 to 7 over "The cat sat." selects "cat".
// Equal start and end give a bare caret, which the tooltip test uses to find a point on screen.
QTextCursor selection(QTextEdit& editor, int start, int end)
{
    QTextCursor cursor(editor.document());
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    return cursor;
}

// The id is the same for every record made here, which is enough because these records are
// resolved one at a time and only their positions are compared.
CommentRecord record(int start, int end, const QString& anchor)
{
    return {.id = QStringLiteral("abcdef012345"), .start = start, .end = end, .anchor_text = anchor, .data = {}};
}

}  // namespace

// Qt Test runs init() and cleanup() around each test and each data row, so no text, comment or
// clock time carries over. A function ending in _data supplies the rows for the test of the same
// name.
class tst_Comments : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void resolve_range_data();
    void resolve_range();
    void runs_data();
    void runs();
    void records_read_what_they_can();
    void ids_are_twelve_hex_digits();
    void add_needs_a_selection();
    void typing_inside_extends_and_typing_after_does_not();
    void delete_keeps_the_other_formats();
    void edit_changes_the_data_and_the_tint();
    void tint_and_search_marks_show_together();
    void tint_stands_out_and_its_text_reads_data();
    void tint_stands_out_and_its_text_reads();
    void hidden_comments_lose_the_tint_but_stay();
    void long_text_tints_the_comments_near_the_view_data();
    void long_text_tints_the_comments_near_the_view();
    void tooltip_shows_the_comment();
    void tooltip_finds_the_comment_in_a_long_text_data();
    void tooltip_finds_the_comment_in_a_long_text();
    void save_and_load_keep_modes_and_versions_apart();
    void reload_restamps_and_a_save_in_between_keeps_the_records();
    void stores_only_what_changed_since_the_last_store();
    void deleted_words_do_not_bring_their_comment_back();
    void screenplay_comment_survives_zoom_and_undo();

private:
    // The test owns the editor and replaces it for every row. The two pointers below are borrowed,
    // and init() sets them anew.
    std::unique_ptr<QTextEdit> editor_;
    CommentManager* manager_ = nullptr;
    ManualClock* clock_ = nullptr;
    void let_rebuild_run();
};

void tst_Comments::init()
{
    // The manual clock goes in before the editor and its manager exist, so the delayed rebuild is
    // counted on it from the first edit and runs only when a test advances the time.
    clock_ = &ManualClock::install();
    editor_ = std::make_unique<QTextEdit>();
    editor_->resize(600, 400);
    // Key clicks, caret rectangles, scrolling and tooltips in the tests need an editor that is
    // really laid out on screen, hence the wait for the window.
    editor_->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor_.get()));
    manager_ = &attach_comment_manager(*editor_);
}

void tst_Comments::cleanup()
{
    // The reverse of init(): the editor goes while the manual clock is still installed, and only
    // then is the clock taken out.
    editor_.reset();
    install_clock(nullptr);
}

// Advances the manual clock by exactly the manager's own delay, so a pending rebuild runs without
// real waiting. Some tests call it to show that the rebuild changes nothing or stores nothing.
void tst_Comments::let_rebuild_run() { clock_->advance(std::chrono::milliseconds(CommentManager::REBUILD_DELAY_MS)); }

void tst_Comments::resolve_range_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("anchor");
    QTest::addColumn<int>("resolved_start");  // -1: dropped
    QTest::addColumn<int>("resolved_end");
    QTest::addRow("exact") << "The cat sat." << 4 << 7 << "cat" << 4 << 7;
    // The stored 4-7 now covers "g c", which is not the anchor, so the range moves to the anchor's
    // one occurrence at 6.
    QTest::addRow("moved, found") << "A big cat sat." << 4 << 7 << "cat" << 6 << 9;
    // The word stands at 0, 9 and 18, which is 16, 7 and 2 away from the stored start of 16, so
    // the one at 18 wins.
    QTest::addRow("twice, nearest the stored start") << "cat one, cat two, cat three" << 16 << 19 << "cat" << 18 << 21;
    QTest::addRow("twice, tie takes the earlier") << "cat xx cat" << 3 << 6 << "cat" << 0 << 3;
    // A paragraph break counts as one character and is written as a line feed in the anchor. "one"
    // takes 12 to 14, the break 15 and "start" 16 to 20, which gives the end 21.
    QTest::addRow("across a paragraph break") << "Zero\nend of one\nstart of two" << 0 << 5 << "one\nstart" << 12 << 21;
    // With an empty anchor there is nothing to check the text against, so the offsets are taken as
    // they are.
    QTest::addRow("no anchor keeps the offsets") << "The cat sat." << 4 << 7 << "" << 4 << 7;
    // An empty range covers no words, and without an anchor there is nothing to search for, so no
    // range can come out of it.
    QTest::addRow("start = end without an anchor is dropped")
        << "The cat sat on the mat." << 10 << 10 << "" << -1 << -1;
    // The anchor occurs nowhere, but 4-7 still lies inside the text, so the comment stays at its
    // old place, now over "dog".
    QTest::addRow("anchor gone keeps the clamped offsets") << "The dog sat." << 4 << 7 << "cat" << 4 << 7;
    // The text has two characters, so 5 and 9 both clamp to 2. That leaves an empty range, and the
    // comment is dropped.
    QTest::addRow("anchor gone, nothing left") << "Hi" << 5 << 9 << "cat" << -1 << -1;
    // "Hello" ends at 5, so the stored end of 50 is pulled back to 5 while the start stays at 2.
    QTest::addRow("past the end is clamped") << "Hello" << 2 << 50 << "" << 2 << 5;
    // The start clamps from -4 to 0, which is also where the anchor stands, so checking the text
    // and searching it lead to the same range.
    QTest::addRow("negative start") << "Hello" << -4 << 3 << "Hel" << 0 << 3;
}

void tst_Comments::resolve_range()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, anchor);
    QFETCH(int, resolved_start);
    QFETCH(int, resolved_end);
    QTextDocument document;
    document.setPlainText(text);
    // Resolving works on the text alone, without an editor, a manager or marks in the document. An
    // empty result means the comment is dropped.
    const std::optional<CommentRange> range = resolve_comment_range(comment_text(document), record(start, end, anchor));
    if (resolved_start < 0) {
        QVERIFY(!range);
        return;
    }
    // A failed QVERIFY leaves the test function, so the dereference below is reached only with a
    // value.
    QVERIFY(range);
    QCOMPARE(*range, (CommentRange{resolved_start, resolved_end}));
}

void tst_Comments::runs_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("run_end");
    QTest::addColumn<QString>("anchor");
    QTest::addRow("words") << "One two three" << 4 << 7 << 7 << "two";
    // "First" takes 0 to 4 and its break is character 5, so an end of 6 covers the break and the
    // anchor must end in a line feed.
    QTest::addRow("a whole paragraph takes its break") << "First\nSecond" << 0 << 6 << 6 << "First\n";
    QTest::addRow("across a break") << "First\nSecond" << 2 << 9 << 9 << "rst\nSec";
    // Both breaks, at 5 and 6, belong to the run although the paragraph between them is empty. An
    // anchor that lost one would no longer match the text on loading.
    QTest::addRow("over an empty paragraph") << "First\n\nThird" << 3 << 10 << 10 << "st\n\nThi";
    // The text is 10 characters long and no break follows its last paragraph, so the run must stop
    // at 10 and the anchor must not gain a line feed.
    QTest::addRow("the last paragraph ends at the text's end") << "First\nLast" << 6 << 10 << 10 << "Last";
}

// A run is what a save stores: its end and anchor follow the paragraph breaks it covers.
void tst_Comments::runs()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(int, run_end);
    QFETCH(QString, anchor);
    editor_->setPlainText(text);
    const std::optional<QString> id = manager_->add_comment(selection(*editor_, start, end), {QStringLiteral("c"), 2});
    QVERIFY(id);
    // The records are worked out from the live text, so they show the run as the document holds it
    // and not simply the numbers passed to add_comment().
    const QList<CommentRecord> records = manager_->serialize();
    // The count is checked before the indexing below, which needs a record to be there.
    QCOMPARE(records.size(), 1);
    QCOMPARE(records[0].id, *id);
    QCOMPARE(records[0].start, start);
    QCOMPARE(records[0].end, run_end);
    QCOMPARE(records[0].anchor_text, anchor);
    QCOMPARE(records[0].data, (CommentData{QStringLiteral("c"), 2}));
}

void tst_Comments::records_read_what_they_can()
{
    // The first record has a start of the wrong type, no end, no text and a null theme, and each
    // falls back to zero or empty. The plain string is skipped, so two of the three entries
    // remain. In the last record 7.0 reads as 7.
    const ordered_json stored = ordered_json::parse(
        R"([{"id": "0123456789ab", "start": "x", "anchor_text": "cat", "theme": null, "fd_color": "#ff0000"},
            "not a record",
            {"id": "ba9876543210", "start": 3, "end": 7.0, "text": "note", "theme": 4}])");
    const QList<CommentRecord> records = comment_records_from_json(stored);
    QCOMPARE(records.size(), 2);
    QCOMPARE(records[0].start, 0);
    QCOMPARE(records[0].end, 0);
    QCOMPARE(records[0].data, (CommentData{QString(), 0}));
    QCOMPARE(records[1].start, 3);
    QCOMPARE(records[1].end, 7);
    QCOMPARE(records[1].data, (CommentData{QStringLiteral("note"), 4}));
    // Only the second record is written back. The comparison is on the exact string, so it also
    // fixes the key order, the whole number 7 in place of 7.0, and the empty anchor that the input
    // left out.
    const ordered_json written = comment_records_to_json(records.mid(1));
    QCOMPARE(QString::fromStdString(written.dump()),
             QStringLiteral(R"([{"id":"ba9876543210","start":3,"end":7,"anchor_text":"","text":"note","theme":4}])"));
}

void tst_Comments::ids_are_twelve_hex_digits()
{
    editor_->setPlainText(QStringLiteral("Some words here"));
    QSet<QString> ids;
    // The same four characters are commented twenty times, and each call must give an id. The set
    // drops repeats, so a size of 20 means that all ids differ.
    for (int i = 0; i < 20; ++i) {
        const std::optional<QString> id = manager_->add_comment(selection(*editor_, 0, 4), {});
        QVERIFY(id);
        QVERIFY2(QRegularExpression(QStringLiteral("^[0-9a-f]{12}$")).match(*id).hasMatch(), qPrintable(*id));
        ids.insert(*id);
    }
    QCOMPARE(ids.size(), 20);
}

void tst_Comments::add_needs_a_selection()
{
    editor_->setPlainText(QStringLiteral("Nothing chosen"));
    QTextCursor caret(editor_->document());
    caret.setPosition(3);
    // A caret without a selection gives no id, and the refusal must leave no trace: nothing to
    // serialize, no tint, and a manager that still says it knows no comments.
    QVERIFY(!manager_->add_comment(caret, {QStringLiteral("x"), 1}));
    QVERIFY(manager_->serialize().isEmpty());
    QVERIFY(!manager_->knows_comments());
    QVERIFY(tint_of(*editor_).isEmpty());
}

// Objective: the writer's own typing decides a comment's extent: inside it grows, right after
// it stays as it was; the tint follows once the typing pauses.
void tst_Comments::typing_inside_extends_and_typing_after_does_not()
{
    editor_->setPlainText(QStringLiteral("A dark night."));
    QVERIFY(manager_->add_comment(selection(*editor_, 2, 6), {QStringLiteral("mood"), 0}));  // "dark"
    editor_->setFocus();
    QTextCursor caret(editor_->document());
    caret.setPosition(4);  // "da|rk"
    editor_->setTextCursor(caret);
    // Key clicks rather than a cursor's insertText(), so that the letters take the same path
    // through the editor as the writer's own typing.
    QTest::keyClicks(editor_.get(), QStringLiteral("aaa"));
    // The three letters typed inside moved the comment's end from 6 to 9, so position 9 is right
    // behind its last letter, the place where typing must not extend it.
    caret.setPosition(9);  // "daaaark|"
    editor_->setTextCursor(caret);
    QTest::keyClicks(editor_.get(), QStringLiteral("est"));
    QCOMPARE(editor_->toPlainText(), QStringLiteral("A daaaarkest night."));
    // Serializing comes before the delayed rebuild on purpose: the extent must already be right
    // while the writer is typing. The tint is compared only after the delay, as 2-9 for the seven
    // letters of "daaaark".
    const QList<CommentRecord> records = manager_->serialize();
    QCOMPARE(records.size(), 1);
    QCOMPARE(records[0].anchor_text, QStringLiteral("daaaark"));
    let_rebuild_run();
    QCOMPARE(tint_of(*editor_), QStringList{QStringLiteral("2-9")});
}

void tst_Comments::delete_keeps_the_other_formats()
{
    editor_->setHtml(QStringLiteral("<p>Plain <b>bold <i>both</i></b> plain</p>"));
    // In "Plain bold both plain" the range 3-16 runs over plain, bold and bold italic words, so
    // the comment has to live beside three different formats.
    const std::optional<QString> id = manager_->add_comment(selection(*editor_, 3, 16), {});
    QVERIFY(id);
    QVERIFY(!tint_of(*editor_).isEmpty());
    const QString before = editor_->toHtml();
    manager_->delete_comment(*id);
    QVERIFY(manager_->serialize().isEmpty());
    QVERIFY(!manager_->data_for(*id));
    QVERIFY(tint_of(*editor_).isEmpty());
    QCOMPARE(manager_->comment_id_at_position(8), QString());
    QCOMPARE(editor_->toHtml(), before);  // the HTML never held the comment, and bold and italic stay
    // QTextCursor::charFormat() describes the character before the position, so 8 reads the "o" of
    // "bold" and 13 the "o" of "both".
    QTextCursor at_bold(editor_->document());
    at_bold.setPosition(8);
    QCOMPARE(at_bold.charFormat().fontWeight(), int(QFont::Bold));
    at_bold.setPosition(13);
    QVERIFY(at_bold.charFormat().fontItalic());
}

void tst_Comments::edit_changes_the_data_and_the_tint()
{
    editor_->setPlainText(QStringLiteral("Edit me"));
    const std::optional<QString> id = manager_->add_comment(selection(*editor_, 0, 4), {QStringLiteral("old"), 0});
    // The spy starts after the comment was added, so it counts edits only. The edit with an
    // unknown id must neither signal nor add data, which keeps the count at 1.
    QSignalSpy changed(manager_, &CommentManager::comments_changed);
    manager_->edit_comment(*id, {QStringLiteral("new"), 3});
    manager_->edit_comment(QStringLiteral("000000000000"), {QStringLiteral("ignored"), 1});
    QCOMPARE(changed.count(), 1);
    QCOMPARE(manager_->data_for(*id), (CommentData{QStringLiteral("new"), 3}));
    // No clock is advanced here: an edit must renew the tint at once, without waiting for the
    // delay that follows typing.
    QCOMPARE(editor_->extraSelections().size(), 1);
    // The expected colour is worked out from the theme and the editor's page colour together,
    // because the tint depends on both.
    QCOMPARE(editor_->extraSelections()[0].format.background().color(),
             highlight_color(3, editor_->palette().color(QPalette::Base)));
    QCOMPARE(theme_bg_hex(42), QStringLiteral("#FDE68A"));
}

void tst_Comments::tint_stands_out_and_its_text_reads_data()
{
    QTest::addColumn<int>("theme");
    QTest::addColumn<QColor>("page");
    QTest::addColumn<QColor>("text");
    // The loop follows the size of the colour table, so a theme added there is checked on all
    // three page and text pairs without a change here.
    for (int theme = 0; theme < int(themes.size()); ++theme) {
        QTest::addRow("theme %d, white page, grey text", theme) << theme << QColor(Qt::white) << QColor("#555555");
        QTest::addRow("theme %d, grey page, black text", theme) << theme << QColor("#dfe3e4") << QColor(Qt::black);
        QTest::addRow("theme %d, grey page, grey text", theme) << theme << QColor("#dfe3e4") << QColor("#555555");
    }
}

// Objective: on the pages the themes give the editors, every comment colour shows apart from the
// page at a glance (1.5:1) and the commented words read at 4.5:1 on it, in the writer's own text
// colour where that reads and in a darker ink where it does not.
void tst_Comments::tint_stands_out_and_its_text_reads()
{
    QFETCH(int, theme);
    QFETCH(QColor, page);
    QFETCH(QColor, text);
    // The palette is set before the comment is added, so the tint is built for these page and text
    // colours.
    QPalette colours = editor_->palette();
    colours.setColor(QPalette::Base, page);
    colours.setColor(QPalette::Text, text);
    editor_->setPalette(colours);
    editor_->setPlainText(QStringLiteral("Harbour lights"));
    QVERIFY(manager_->add_comment(selection(*editor_, 0, 7), {QStringLiteral("Which one?"), theme}));

    QCOMPARE(editor_->extraSelections().size(), 1);
    const QTextCharFormat format = editor_->extraSelections()[0].format;
    const QColor tint = format.background().color();
    // The format carries a foreground only where the writer's own colour would not read on the
    // tint. Without one the words are drawn in the palette's text colour, so that is the colour to
    // measure.
    const QColor words = format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color() : text;
    // The tint must be opaque: contrast() is given the tint itself, and a see-through one would
    // look different once mixed with the page.
    QCOMPARE(tint.alpha(), 255);
    QVERIFY2(contrast(tint, page) >= 1.5, qPrintable(tint.name() + " on " + page.name()));
    QVERIFY2(contrast(words, tint) >= TEXT_CONTRAST, qPrintable(words.name() + " on " + tint.name()));
    // Checked in both directions: an ink is set where the text colour falls short, and the
    // writer's colour is left alone where it reads well enough.
    QCOMPARE(format.hasProperty(QTextFormat::ForegroundBrush), contrast(text, tint) < TEXT_CONTRAST);
}

// Objective: the search marks and the tint show together, and clearing the marks keeps the tint.
void tst_Comments::tint_and_search_marks_show_together()
{
    editor_->setPlainText(QStringLiteral("rain and more rain"));
    QVERIFY(manager_->add_comment(selection(*editor_, 5, 8), {}));
    QCOMPARE(mark_search_matches(*editor_, QStringLiteral("rain")).size(), 2);
    // "rain" stands at 0-4 and 14-18 and the comment covers "and" at 5-8. Both kinds share the
    // editor's one list of extra selections, so each has to keep the other's entries when it
    // renews its own.
    QCOMPARE(tint_of(*editor_), (QStringList{"0-4", "14-18", "5-8"}));
    // An empty search text clears the marks. It must take only those out of the shared list.
    mark_search_matches(*editor_, QString());
    QCOMPARE(tint_of(*editor_), QStringList{QStringLiteral("5-8")});
}

void tst_Comments::hidden_comments_lose_the_tint_but_stay()
{
    editor_->setPlainText(QStringLiteral("Hide this"));
    QVERIFY(manager_->add_comment(selection(*editor_, 5, 9), {QStringLiteral("kept"), 1}));
    set_comments_visible_on(*editor_, false);
    QVERIFY(!manager_->visible());
    QVERIFY(tint_of(*editor_).isEmpty());
    Scene scene(QStringLiteral("S"));
    // Saving happens while the comments are hidden, so this shows that hiding affects the display
    // and not what is stored.
    save_into_scene(*editor_, &scene, CommentMode::Book, 1);
    QCOMPARE(scene.comments.book.records(1).size(), size_t(1));
    set_comments_visible_on(*editor_, true);
    QCOMPARE(tint_of(*editor_), QStringList{QStringLiteral("5-9")});
}

void tst_Comments::long_text_tints_the_comments_near_the_view_data()
{
    QTest::addColumn<bool>("grows_in_a_page");
    QTest::newRow("editor that scrolls") << false;
    QTest::newRow("editor growing in a scrolling page") << true;
}

// A long scene hands the editor only the tint near the view, and a scroll brings the rest along.
void tst_Comments::long_text_tints_the_comments_near_the_view()
{
    QFETCH(bool, grows_in_a_page);
    QStringList paragraphs;
    // The number is padded to three digits, so all paragraphs have the same length and the text
    // reliably grows far beyond the 400 pixel view.
    for (int i = 0; i < 400; ++i)
        paragraphs.append(QStringLiteral("Paragraph %1 of the harbour story.").arg(i, 3, 10, QLatin1Char('0')));
    QScrollArea page;
    // The new editor belongs to the page once setWidget() has taken it. The other row uses the
    // editor from init() and leaves the page unused.
    QTextEdit& editor = grows_in_a_page ? *new QTextEdit : *editor_;
    if (grows_in_a_page) {
        // Without a scroll bar of its own, and with its height fixed to the whole document further
        // down, this editor never scrolls itself. What is in view is then decided by the page
        // around it.
        editor.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        page.setWidget(&editor);
        page.resize(600, 400);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
    }
    editor.setPlainText(paragraphs.join(QLatin1Char('\n')));
    if (grows_in_a_page)
        editor.setFixedHeight(int(editor.document()->size().height()) + 10);
    // The manager is attached after the editor has been placed in the page, so the scroll area
    // that decides the view is already there.
    CommentManager& manager = attach_comment_manager(editor);
    const int first_start = int(editor.toPlainText().indexOf(QStringLiteral("harbour")));
    const int last_start = int(editor.toPlainText().lastIndexOf(QStringLiteral("harbour")));
    const QString first = QStringLiteral("%1-%2").arg(first_start).arg(first_start + 7);
    const QString last = QStringLiteral("%1-%2").arg(last_start).arg(last_start + 7);
    QVERIFY(manager.add_comment(selection(editor, first_start, first_start + 7), {QStringLiteral("first"), 1}));
    QVERIFY(manager.add_comment(selection(editor, last_start, last_start + 7), {QStringLiteral("last"), 1}));
    // Called directly instead of advancing the clock. The view is at the top, so only the comment
    // in the first paragraph may be tinted.
    manager.rebuild_highlights();
    QCOMPARE(tint_of(editor), QStringList{first});

    QScrollBar& scroll = *(grows_in_a_page ? page.verticalScrollBar() : editor.verticalScrollBar());
    scroll.setValue(scroll.maximum());
    // The tint may follow the scroll through the event loop, so the comparison is retried. The
    // exact list also requires the first comment's tint to be dropped and not just the last one's
    // added.
    QTRY_COMPARE(tint_of(editor), QStringList{last});
    scroll.setValue(0);
    QTRY_COMPARE(tint_of(editor), QStringList{first});
}

void tst_Comments::tooltip_shows_the_comment()
{
    QVERIFY(comment_tooltip_html({QString(), 0}).contains(QStringLiteral("<i>(empty comment)</i>")));
    // The comment's text is put into HTML, so its markup characters must appear as typed and its
    // line feed must become a line break.
    const QString shown = comment_tooltip_html({QStringLiteral("a <b> & c\nnext"), 2});
    QVERIFY(shown.contains(QStringLiteral("a &lt;b&gt; &amp; c<br>next")));
    QVERIFY(shown.contains(theme_bg_hex(2)));

    editor_->setPlainText(QStringLiteral("Hover over the commented words here"));
    QVERIFY(manager_->add_comment(selection(*editor_, 0, 35), {QStringLiteral("Tip text"), 0}));
    // A caret rectangle is in viewport coordinates, so the help event is sent to the viewport and
    // not to the editor itself.
    const QPoint over = editor_->cursorRect(selection(*editor_, 3, 3)).center();
    QHelpEvent help(QEvent::ToolTip, over, editor_->viewport()->mapToGlobal(over));
    QVERIFY(QCoreApplication::sendEvent(editor_->viewport(), &help));
    QTRY_VERIFY(QToolTip::isVisible());
    QVERIFY(QToolTip::text().contains(QStringLiteral("Tip text")));
    // The comment still exists under the pointer. Hiding the comments must silence its tooltip
    // too.
    manager_->set_visible(false);
    QHelpEvent hidden(QEvent::ToolTip, over, editor_->viewport()->mapToGlobal(over));
    QCoreApplication::sendEvent(editor_->viewport(), &hidden);
    QTRY_VERIFY(!QToolTip::isVisible());
}

void tst_Comments::tooltip_finds_the_comment_in_a_long_text_data()
{
    QTest::addColumn<double>("where");  // share of the text's lines; past 1 is below the text
    QTest::newRow("start") << 0.0;
    QTest::newRow("middle") << 0.5;
    QTest::newRow("end") << 1.0;
    QTest::newRow("below the text") << 2.0;
}

// Every line carries its own comment, to its last character: the one under the pointer is shown,
// and below the last line none is.
void tst_Comments::tooltip_finds_the_comment_in_a_long_text()
{
    QFETCH(double, where);
    constexpr int LINES = 600;
    QStringList lines;
    for (int i = 0; i < LINES; ++i)
        lines.append(QStringLiteral("Line %1 of the harbour story").arg(i));
    editor_->setPlainText(lines.join(QLatin1Char('\n')));
    for (int i = 0; i < LINES; ++i) {
        const QTextBlock block = editor_->document()->findBlockByNumber(i);
        // A block's length counts its closing separator, so one is taken off to end the comment at
        // the last character of the line.
        const int end = block.position() + block.length() - 1;
        QVERIFY(manager_->add_comment(selection(*editor_, block.position(), end), {QStringLiteral("Note %1.").arg(i), 1}));
    }
    // The share picks a line number: 0.5 of 599 gives 299, 1.0 gives 599, and 2.0 gives 1198,
    // which is held to 599 so that a real line is still used.
    const int line = std::min(int(where * (LINES - 1)), LINES - 1);
    QTextCursor cursor(editor_->document()->findBlockByNumber(line));
    cursor.setPosition(cursor.position() + 3);
    editor_->setTextCursor(cursor);
    editor_->ensureCursorVisible();
    QPoint over = editor_->cursorRect().center();
    // The pointer goes to the lowest pixel row of a fully scrolled view. The check makes sure that
    // this lies under the last line, where a search for the nearest character would still find
    // that line's comment.
    if (where > 1) {
        editor_->verticalScrollBar()->setValue(editor_->verticalScrollBar()->maximum());
        over = QPoint(over.x(), editor_->viewport()->height() - 1);
        QVERIFY(over.y() > editor_->cursorRect(QTextCursor(editor_->document()->lastBlock())).bottom());
    }
    QHelpEvent help(QEvent::ToolTip, over, editor_->viewport()->mapToGlobal(over));
    QCoreApplication::sendEvent(editor_->viewport(), &help);
    if (where > 1) {
        QTRY_VERIFY(!QToolTip::isVisible());
        return;
    }
    QTRY_VERIFY(QToolTip::isVisible());
    QVERIFY2(QToolTip::text().contains(QStringLiteral("Note %1.").arg(line)), qPrintable(QToolTip::text()));
}

// Objective: each mode and version of a scene keeps its own comments.
void tst_Comments::save_and_load_keep_modes_and_versions_apart()
{
    const auto scene = std::make_shared<Scene>(QStringLiteral("S"));
    editor_->setPlainText(QStringLiteral("Version one text"));
    bind_comments(*editor_, scene, CommentMode::Book, 1);
    QVERIFY(manager_->add_comment(selection(*editor_, 0, 7), {QStringLiteral("v1"), 1}));
    QCOMPARE(scene->comments.book.records(1).size(), size_t(1));  // a bound editor stores at once

    // New text wipes the marks while the editor is still bound to version 1. Binding to version 2
    // must then load that version's records, of which there are none, and carry nothing over.
    editor_->setPlainText(QStringLiteral("Version one text"));
    bind_comments(*editor_, scene, CommentMode::Book, 2);
    QVERIFY(manager_->serialize().isEmpty());
    QVERIFY(manager_->add_comment(selection(*editor_, 8, 11), {QStringLiteral("v2"), 2}));
    bind_comments(*editor_, scene, CommentMode::Screenplay, 1);
    QVERIFY(manager_->serialize().isEmpty());

    // Going back to version 1 loads its record from the scene. It is still there, so neither the
    // replaced text nor the bindings in between stored an empty list over it.
    bind_comments(*editor_, scene, CommentMode::Book, 1);
    QCOMPARE(manager_->serialize().size(), 1);
    QCOMPARE(manager_->serialize()[0].anchor_text, QStringLiteral("Version"));
    QCOMPARE(manager_->serialize()[0].data.text, QStringLiteral("v1"));
    QCOMPARE(scene->comments.book.records(2).size(), size_t(1));
    QCOMPARE(to_qstring(scene->comments.book.records(2)[0]["anchor_text"]), QStringLiteral("one"));
    QVERIFY(scene->comments.screenplay.records(1).empty());
    // Without a scene the editor keeps no comments and stores into none.
    bind_comments(*editor_, nullptr, CommentMode::Book, 1);
    QVERIFY(!manager_->knows_comments());
    QCOMPARE(scene->comments.book.records(1).size(), size_t(1));
}

// Objective: text reloaded from its HTML loses the marks; the next rebuild puts them back, and a
// save before that keeps the stored records rather than storing none.
void tst_Comments::reload_restamps_and_a_save_in_between_keeps_the_records()
{
    const auto scene = std::make_shared<Scene>(QStringLiteral("S"));
    editor_->setPlainText(QStringLiteral("Keep my note please"));
    bind_comments(*editor_, scene, CommentMode::Book, 1);
    const std::optional<QString> id = manager_->add_comment(selection(*editor_, 5, 12), {QStringLiteral("n"), 0});
    editor_->document()->setModified(false);
    // The marks are not part of the HTML, so this round trip keeps the words and loses the
    // comments, as the empty serialize() result shows.
    editor_->setHtml(editor_->toHtml());
    QVERIFY(manager_->serialize().isEmpty());
    // At this moment the document holds no marks although the scene holds a record. A save must
    // not take that for a deletion.
    save_into_scene(*editor_, scene.get(), CommentMode::Book, 1);
    QCOMPARE(scene->comments.book.records(1).size(), size_t(1));
    let_rebuild_run();
    QCOMPARE(manager_->comment_id_at_position(6), *id);
    QCOMPARE(tint_of(*editor_), QStringList{QStringLiteral("5-12")});
    // Putting the marks back is not an edit by the writer, so it must not leave the document
    // marked as modified.
    QVERIFY(!editor_->document()->isModified());
}

// Objective: a store with nothing changed since the last one writes nothing (every save asks,
// and a script of many notes would be serialised again each time): a copy a save took keeps
// sharing the scene's records; a change of the text stores the comments' new places, and the copy
// keeps the old; an editor loaded afresh from the scene stores nothing until a change.
void tst_Comments::stores_only_what_changed_since_the_last_store()
{
    const auto scene = std::make_shared<Scene>(QStringLiteral("S"));
    editor_->setPlainText(QStringLiteral("A note on these words"));
    bind_comments(*editor_, scene, CommentMode::Book, 1);
    QVERIFY(manager_->add_comment(selection(*editor_, 2, 6), {QStringLiteral("n"), 0}));
    // The copy shares the record list with the scene. Comparing addresses therefore tells whether
    // anything was written: a rewrite with equal contents would still give a different address.
    const Scene saved = *scene;
    store_bound_comments(*editor_);
    let_rebuild_run();
    QCOMPARE(&scene->comments.book.records(1), &saved.comments.book.records(1));

    // A new cursor stands at position 0, so the five characters of "Yes. " push the comment's
    // start from 2 to 7. The copy must still say 2.
    QTextCursor(editor_->document()).insertText(QStringLiteral("Yes. "));
    store_bound_comments(*editor_);
    QVERIFY(&scene->comments.book.records(1) != &saved.comments.book.records(1));
    QCOMPARE(json_int(scene->comments.book.records(1)[0], "start"), 7);
    QCOMPARE(json_int(saved.comments.book.records(1)[0], "start"), 2);

    // Loaded afresh from the scene, the editor shows what the scene holds: nothing to store.
    editor_->setPlainText(QStringLiteral("Yes. A note on these words"));
    bind_comments(*editor_, scene, CommentMode::Book, 1);
    // The copy is taken after the binding, so the comparison below covers only the store and the
    // rebuild that follow the loading.
    const Scene reloaded = *scene;
    store_bound_comments(*editor_);
    let_rebuild_run();
    QCOMPARE(&scene->comments.book.records(1), &reloaded.comments.book.records(1));
    QCOMPARE(manager_->serialize().size(), 1);
}

// Objective: a comment whose words the writer deleted, or whose adding was undone, stays gone
// while the writer goes on typing.
void tst_Comments::deleted_words_do_not_bring_their_comment_back()
{
    editor_->setPlainText(QStringLiteral("Short lived words stay."));
    QVERIFY(manager_->add_comment(selection(*editor_, 6, 12), {}));  // "lived "
    QTextCursor cut = selection(*editor_, 6, 12);
    // No reload took place here, so missing marks mean that the words are gone. The rebuild must
    // not search for them again as it does after a reload.
    cut.removeSelectedText();
    let_rebuild_run();
    QVERIFY(manager_->serialize().isEmpty());
    QVERIFY(tint_of(*editor_).isEmpty());

    QVERIFY(manager_->add_comment(selection(*editor_, 0, 5), {}));
    // Adding a comment is a step in the editor's undo history. Undo takes the comment away, a
    // rebuild must not bring it back, and redo restores it.
    editor_->undo();
    let_rebuild_run();
    QVERIFY(manager_->serialize().isEmpty());
    editor_->redo();
    let_rebuild_run();
    QCOMPARE(manager_->serialize().size(), 1);
}

// Objective: a screenplay scene's comment stays on its words through a zoom change, and through
// the script's own undo, which reloads the text.
void tst_Comments::screenplay_comment_survives_zoom_and_undo()
{
    ScreenplayFixture fixture;
    fixture.write({QStringLiteral("Scene Heading: INT. DOCK - NIGHT"), QStringLiteral("Action: Waves hit the pier.")});
    ScreenplayEdit& editor = *fixture.editor;
    CommentManager& manager = attach_comment_manager(editor);
    // The second block holds the action line as the editor shows it. Its text starts directly with
    // "Waves", so the block's position is the comment's start.
    const int waves = int(editor.document()->findBlockByNumber(1).position());
    const std::optional<QString> id =
        manager.add_comment(selection(editor, waves, waves + 5), {QStringLiteral("louder"), 4});
    QVERIFY(id);
    // A zoom change must leave the comment on its words. It is checked at 150, and the second
    // change to 75 adds another pass before the undo below.
    editor.set_zoom_level(150);
    QCOMPARE(manager.serialize().size(), 1);
    QCOMPARE(manager.serialize()[0].anchor_text, QStringLiteral("Waves"));
    editor.set_zoom_level(75);

    QTextCursor end(editor.document());
    end.movePosition(QTextCursor::End);
    editor.setTextCursor(end);
    editor.setFocus();
    QTest::keyClicks(&editor, QStringLiteral(" Again"));
    // The typed word gives the script's undo something to take back. Its reload drops the marks,
    // and the rebuild after the delay must restore the same comment with its old id, not create
    // another.
    editor._do_undo();
    let_rebuild_run();
    const QList<CommentRecord> records = manager.serialize();
    QCOMPARE(records.size(), 1);
    QCOMPARE(records[0].id, *id);
    QCOMPARE(records[0].anchor_text, QStringLiteral("Waves"));
}

TORVEL_TEST_MAIN(tst_Comments)
#include "tst_comments.moc"

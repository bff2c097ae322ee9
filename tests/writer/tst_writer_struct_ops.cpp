// Objective: the Writer merges the scenes, chapters or acts meeting at a separator and splits the
// story there or a scene at a clicked place, each as one undoable command that keeps ids, order,
// the other versions and modes, insert tokens, comments and writing statistics; a cancelled name
// prompt changes nothing, and after every undo and redo the editors show the model's text, so no
// stale editor writes over it, and the Writer moves off a scene that left the story.
#include "continuous_fixture.h"
#include "model/story_object.h"
#include "support/scripted_prompts.h"
#include "support/test_main.h"
#include "writer/aggregate_view.h"
#include "writer/persistent_font_text_edit.h"
#include "writer/scene_block_widget.h"
#include "writer/scene_editor.h"
#include "writer/screenplay_edit.h"
#include "writer/writer_struct_ops.h"

#include <QUndoStack>
#include <QtTest>

using std::chrono::milliseconds;

// Runs the Writer's merge and split operations against a fixture story, the first act holding Ch 1
// (A B) and Ch 2 (C) and the second Ch 3 (D E), and compares the model, the editors and the undo
// stack. A test queues the answer to the name prompt, calls the operation, then checks scene
// names, stored text or the story's shape, in many cases again after undo and redo. The answer has
// to be queued before the call, because the prompt is answered while the operation runs. A null
// QString answers as Cancel, while an empty but non-null one accepts a default name. Slots ending
// in _data supply the rows for the slot of the same name.
class tst_WriterStructOps : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void merge_joins_all_versions_of_both_modes();
    void merge_sums_writing_statistics();
    void merge_of_chapters_keeps_an_empty_one_between();
    void split_at_a_separator_data();
    void split_at_a_separator();
    void cancel_changes_nothing_data();
    void cancel_changes_nothing();
    void split_scene_at_either_end_data();
    void split_scene_at_either_end();
    void undo_and_redo_keep_ids_and_order();
    void split_of_version_three_keeps_the_others();
    void insert_tokens_survive_a_split();
    void script_split_keeps_elements();
    void comments_follow_their_text_data();
    void comments_follow_their_text();
    void undo_reloads_the_editor_and_moves_off_a_removed_scene();
    void text_typed_after_an_undo_is_never_replaced();
    void split_from_the_editor_menu_entry();

private:
    // Splits `scene` as shown in the single book editor, the caret at `position`.
    void split_in_book_editor(const QString& scene, int position, const QString& answer);
    // The number of commands on this stack tells whether an operation was recorded as one step, or
    // not at all when the prompt was cancelled.
    QUndoStack& stack() const { return fixture_->session.undo_stack(); }

    // Replaced for every test and data row, so no test sees the story, editors or undo history of
    // another.
    std::unique_ptr<ContinuousFixture> fixture_;
    // Set in init(). Its file_names queue holds the answers to come, and its shown list records
    // the prompts that appeared.
    ScriptedPrompts* prompts_ = nullptr;
};

// Qt Test calls this before each test function, and again before each row of a data-driven one.
// The changes a test makes directly to scenes or chapters therefore need no reversal.
void tst_WriterStructOps::init()
{
    fixture_ = std::make_unique<ContinuousFixture>();
    prompts_ = &ScriptedPrompts::install();
}

// Uninstalls the prompts before the fixture goes, so the scripted ones are no longer in place
// while the Writer and its editors are destroyed.
void tst_WriterStructOps::cleanup()
{
    install_prompts(nullptr);
    fixture_.reset();
}

// The scene is selected first because caret positions only make sense in the document the editor
// then shows. The caret is set to the same position as the simulated click, so both ways of
// finding the cut agree. For "Text of A.", position 5 cuts it into "Text " and "of A.".
void tst_WriterStructOps::split_in_book_editor(const QString& scene, int position, const QString& answer)
{
    fixture_->select(fixture_->named(scene));
    PersistentFontTextEdit* editor = fixture_->page().book_editor->editor;
    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(position);
    editor->setTextCursor(cursor);
    prompts_->file_names.enqueue(answer);
    // A click the editor cannot place falls back to the caret.
    WriterStructOps(fixture_->writer)
        .split_scene_at_cursor(fixture_->named(scene), *editor, editor->cursorRect(cursor).center(),
                               QStringLiteral("book"));
}

// Gives every version of both modes its own text, so a version that is skipped, swapped or joined
// in the wrong order shows up as a wrong string. The first scene survives, and its text comes
// before the second's with a paragraph break between.
void tst_WriterStructOps::merge_joins_all_versions_of_both_modes()
{
    const auto a = fixture_->named("A");
    const auto b = fixture_->named("B");
    for (int v = 1; v <= 4; ++v) {
        a->book_versions[v] = paragraph_html(QStringLiteral("a book %1").arg(v));
        b->book_versions[v] = paragraph_html(QStringLiteral("b book %1").arg(v));
        a->screenplay_versions[v] = paragraph_html(QStringLiteral("a script %1").arg(v));
        b->screenplay_versions[v] = paragraph_html(QStringLiteral("b script %1").arg(v));
    }
    prompts_->file_names.enqueue(QStringLiteral(""));  // an empty name keeps the survivor's
    WriterStructOps(fixture_->writer).merge_at_separator(a, b, SEP_SCENE);
    // Eight texts and the story's structure changed, yet a single undo has to take all of it back.
    QCOMPARE(stack().count(), 1);
    QCOMPARE(fixture_->scene_names(), (QStringList{"A", "C", "D", "E"}));
    for (int v = 1; v <= 4; ++v) {
        QCOMPARE(plain_of(a->book_versions[v]), QStringLiteral("a book %1\nb book %1").arg(v));
        QCOMPARE(plain_of(a->screenplay_versions[v]), QStringLiteral("a script %1\nb script %1").arg(v));
    }
    QCOMPARE(fixture_->window.status_messages.last(), QStringLiteral("Merged two scenes into “A”."));
    stack().undo();
    QCOMPARE(fixture_->scene_names(), (QStringList{"A", "B", "C", "D", "E"}));
    // Spot checks on both sides: the survivor has its own text without the addition, and the
    // absorbed scene returns with its text whole.
    QCOMPARE(plain_of(a->book_versions[3]), QStringLiteral("a book 3"));
    QCOMPARE(plain_of(b->screenplay_versions[4]), QStringLiteral("b script 4"));
}

// Counters are added per mode, version and key: 5 + 7 pasted words give 12, and 100 + 40
// keystrokes give 140.
void tst_WriterStructOps::merge_sums_writing_statistics()
{
    const auto a = fixture_->named("A");
    const auto b = fixture_->named("B");
    a->version_stats.book[1]["pasted_words"] = 5;
    a->version_stats.screenplay[2]["keystrokes"] = 100;
    b->version_stats.book[1]["pasted_words"] = 7;
    b->version_stats.screenplay[2]["keystrokes"] = 40;
    // Only B has this counter, so the sum must take over a key that A lacks. After the undo A
    // reads 0 for it again.
    b->version_stats.book[4]["imported_words"] = 300;
    prompts_->file_names.enqueue(QStringLiteral("Both"));
    WriterStructOps(fixture_->writer).merge_at_separator(a, b, SEP_SCENE);
    QCOMPARE(a->name, QStringLiteral("Both"));
    QCOMPARE(a->version_stats.book[1]["pasted_words"], 12);
    QCOMPARE(a->version_stats.screenplay[2]["keystrokes"], 140);
    QCOMPARE(a->version_stats.book[4]["imported_words"], 300);
    stack().undo();
    QCOMPARE(a->name, QStringLiteral("A"));
    QCOMPARE(a->version_stats.book[1]["pasted_words"], 5);
    QCOMPARE(a->version_stats.book[4]["imported_words"], 0);
}

// B ends Ch 1 and C begins Ch 2, but an empty chapter lies between the two in the list. The merge
// has to join the chapters that own the two scenes, not simply the next one in the list, and leave
// the empty one in place after the result.
void tst_WriterStructOps::merge_of_chapters_keeps_an_empty_one_between()
{
    // Taken by reference, so the insert lands in the story itself and the checks below read the
    // list as the merge left it.
    auto& chapters = fixture_->project().books.first()->acts.first()->chapters;
    chapters.insert(1, story_chapter("Empty", {}));
    prompts_->file_names.enqueue(QStringLiteral("Joined"));
    WriterStructOps(fixture_->writer).merge_at_separator(fixture_->named("B"), fixture_->named("C"), SEP_CHAPTER);
    QCOMPARE(chapters.size(), 2);
    QCOMPARE(chapters.at(0)->name, QStringLiteral("Joined"));
    // A and B from Ch 1 plus C from Ch 2.
    QCOMPARE(chapters.at(0)->scenes.size(), 3);
    QCOMPARE(chapters.at(1)->name, QStringLiteral("Empty"));
}

// A split opens a new container one level above the separator's kind: a scene separator makes a
// chapter, a chapter separator an act, an act separator a book. The new container follows the one
// that was cut and takes what came after the separator within it.
void tst_WriterStructOps::split_at_a_separator_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("shape");  // the story afterwards: books / acts / chapters with their scenes
    QTest::newRow("scene: a new chapter after") << "A" << "B" << SEP_SCENE << "Later"
                                                 << "Book[Act 1[Ch 1(A) Later(B) Ch 2(C)] Act 2[Ch 3(D E)]]";
    // The empty answer makes the new act take the plain name "Act". Ch 2 moves into it, while Act
    // 2 stays a separate act behind it.
    QTest::newRow("chapter: a new act, named after its level") << "B" << "C" << SEP_CHAPTER << ""
                                                                << "Book[Act 1[Ch 1(A B)] Act[Ch 2(C)] Act 2[Ch 3(D E)]]";
    QTest::newRow("act: a new book") << "C" << "D" << SEP_ACT << "Sequel"
                                     << "Book[Act 1[Ch 1(A B) Ch 2(C)]] Sequel[Act 2[Ch 3(D E)]]";
}

// Writes the whole story as one line of nested names, so a single comparison covers order and
// nesting on every level. A chapter without scenes still appears, as its name followed by "()".
// Ids and texts are not part of the result.
QString story_shape(const Project& project)
{
    QStringList books;
    for (const auto& book : project.books) {
        QStringList acts;
        for (const auto& act : book->acts) {
            QStringList chapters;
            for (const auto& chapter : act->chapters) {
                QStringList scenes;
                for (const auto& scene : chapter->scenes)
                    scenes.append(scene->name);
                chapters.append(chapter->name + "(" + scenes.join(' ') + ")");
            }
            acts.append(act->name + "[" + chapters.join(' ') + "]");
        }
        books.append(book->name + "[" + acts.join(' ') + "]");
    }
    return books.join(' ');
}

void tst_WriterStructOps::split_at_a_separator()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, kind);
    QFETCH(QString, answer);
    QFETCH(QString, shape);
    // Taken before the split, so the undo is measured against the real starting story and not a
    // second written-out copy.
    const QString original = story_shape(fixture_->project());
    prompts_->file_names.enqueue(answer);
    WriterStructOps(fixture_->writer).split_at_separator(fixture_->named(before), fixture_->named(after), kind);
    QCOMPARE(story_shape(fixture_->project()), shape);
    stack().undo();
    QCOMPARE(story_shape(fixture_->project()), original);
    stack().redo();
    QCOMPARE(story_shape(fixture_->project()), shape);
}

// The numbers select the operation in the test's if chain: 0 merges, 1 splits at the separator,
// and the remaining value splits scene A at a point.
void tst_WriterStructOps::cancel_changes_nothing_data()
{
    QTest::addColumn<int>("request");
    QTest::newRow("merge") << 0;
    QTest::newRow("split at a separator") << 1;
    QTest::newRow("split a scene") << 2;
}

void tst_WriterStructOps::cancel_changes_nothing()
{
    QFETCH(int, request);
    const QString shape = story_shape(fixture_->project());
    const QString text = fixture_->named("A")->book_versions[1];
    const auto a = fixture_->named("A");
    const auto b = fixture_->named("B");
    // Has to be a null string, since an empty one would be accepted as a request for the default
    // name.
    prompts_->file_names.enqueue(QString());  // Cancel
    WriterStructOps ops(fixture_->writer);
    if (request == 0)
        ops.merge_at_separator(a, b, SEP_SCENE);
    else if (request == 1)
        ops.split_at_separator(a, b, SEP_SCENE);
    else
        ops.split_scene_at_cursor(a, *fixture_->page().book_editor->editor, QPoint(50, 40), QStringLiteral("book"));
    // Proves that the operation got as far as asking. Without this check, one that returned early
    // for another reason would also leave everything unchanged and pass.
    QCOMPARE(prompts_->shown.size(), 1);
    QCOMPARE(stack().count(), 0);
    QCOMPARE(story_shape(fixture_->project()), shape);
    QCOMPARE(a->book_versions[1], text);
}

// A cut at either end leaves one half without text. Both scenes must still exist afterwards, the
// empty one included.
void tst_WriterStructOps::split_scene_at_either_end_data()
{
    QTest::addColumn<bool>("at_end");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("moved");
    QTest::newRow("at 0") << false << "" << "Text of A.";
    QTest::newRow("at the end") << true << "Text of A." << "";
}

void tst_WriterStructOps::split_scene_at_either_end()
{
    QFETCH(bool, at_end);
    QFETCH(QString, kept);
    QFETCH(QString, moved);
    fixture_->select(fixture_->named("A"));
    // characterCount() includes the final paragraph separator, so the last valid caret position is
    // one less. "Text of A." has 10 characters, the count is 11 and the end is 10.
    const int end = fixture_->page().book_editor->editor->document()->characterCount() - 1;
    split_in_book_editor(QStringLiteral("A"), at_end ? end : 0, QString(""));
    // The empty answer names the new scene "Scene", and it stands directly after the one it was
    // cut from.
    QCOMPARE(fixture_->scene_names(), (QStringList{"A", "Scene", "B", "C", "D", "E"}));
    QCOMPARE(plain_of(fixture_->named("A")->book_versions[1]), kept);
    QCOMPARE(plain_of(fixture_->named("Scene")->book_versions[1]), moved);
    // The Writer shows the split scene's own remaining text.
    QCOMPARE(fixture_->writer.current_scene(), fixture_->named("A"));
    QCOMPARE(fixture_->page().book_editor->editor->toPlainText(), kept);
}

void tst_WriterStructOps::undo_and_redo_keep_ids_and_order()
{
    split_in_book_editor(QStringLiteral("A"), 5, QStringLiteral("A2"));
    // Keeps hold of the new scene while undo takes it out of the story, so the redo can be
    // compared with this very object.
    const auto made = fixture_->named("A2");
    QVERIFY(made);
    const QString id = made->id;
    QCOMPARE(fixture_->scene_names(), (QStringList{"A", "A2", "B", "C", "D", "E"}));
    QCOMPARE(plain_of(made->book_versions[1]), QStringLiteral("of A."));
    stack().undo();
    QCOMPARE(fixture_->scene_names(), (QStringList{"A", "B", "C", "D", "E"}));
    QCOMPARE(plain_of(fixture_->named("A")->book_versions[1]), QStringLiteral("Text of A."));
    stack().redo();
    QCOMPARE(fixture_->scene_names(), (QStringList{"A", "A2", "B", "C", "D", "E"}));
    // Compares pointers: redo must put the same scene object back, not build an equal one, so that
    // whatever refers to the scene or its id stays valid.
    QCOMPARE(fixture_->named("A2"), made);
    QCOMPARE(fixture_->named("A2")->id, id);
}

// Only the current version of the mode being split is cut. The other versions and the script stay
// whole on the first scene, and the new scene has no text in those places.
void tst_WriterStructOps::split_of_version_three_keeps_the_others()
{
    const auto a = fixture_->named("A");
    a->book_versions[2] = paragraph_html("two");
    a->book_versions[3] = paragraph_html("three here");
    a->book_versions[4] = paragraph_html("four");
    a->screenplay_versions[3] = paragraph_html("SCRIPT THREE");
    a->current_version = 3;
    a->version_statuses[3] = QStringLiteral("Draft");
    // Goes through B so that selecting A in the helper is a real change of scene, which loads
    // version 3 as written above.
    fixture_->select(fixture_->named("B"));
    split_in_book_editor(QStringLiteral("A"), 6, QStringLiteral("Rest"));
    const auto rest = fixture_->named("Rest");
    QCOMPARE(plain_of(a->book_versions[1]), QStringLiteral("Text of A."));
    QCOMPARE(plain_of(a->book_versions[2]), QStringLiteral("two"));
    // Position 6 cuts "three here" after the space, which stays with the first half.
    QCOMPARE(plain_of(a->book_versions[3]), QStringLiteral("three "));
    QCOMPARE(plain_of(a->book_versions[4]), QStringLiteral("four"));
    QCOMPARE(plain_of(a->screenplay_versions[3]), QStringLiteral("SCRIPT THREE"));
    // The new scene opens on the version that holds its text, and that version's status comes
    // along. With version 1 current it would appear empty.
    QCOMPARE(rest->current_version, 3);
    QCOMPARE(rest->version_statuses[3], QStringLiteral("Draft"));
    QCOMPARE(plain_of(rest->book_versions[3]), QStringLiteral("here"));
    for (int v : {1, 2, 4})
        QVERIFY(rest->book_versions[v].isEmpty());
    QVERIFY(rest->screenplay_versions[3].isEmpty());
}

void tst_WriterStructOps::insert_tokens_survive_a_split()
{
    const auto a = fixture_->named("A");
    a->book_versions[1] =
        QStringLiteral("<p>Before [insert:image|pic1|default] middle</p><p>[insert:note|n2|Boxed] after</p>");
    fixture_->select(fixture_->named("B"));
    // Loads the text set above into the editor, so the paragraph position read next belongs to it.
    fixture_->select(a);
    // The editor shows each token as one marker character, so the split point is found, not counted.
    const int second_paragraph = fixture_->page().book_editor->editor->document()->findBlockByNumber(1).position();
    split_in_book_editor(QStringLiteral("A"), second_paragraph, QStringLiteral("Tail"));
    // The stored HTML must hold the full token again, with its id and last field, and not the
    // marker character the editor shows. The image token lies before the cut and stays, and the
    // note token lies after it and moves.
    QVERIFY2(a->book_versions[1].contains(QStringLiteral("[insert:image|pic1|default]")), qPrintable(a->book_versions[1]));
    const QString tail = fixture_->named("Tail")->book_versions[1];
    QVERIFY2(tail.contains(QStringLiteral("[insert:note|n2|Boxed]")), qPrintable(tail));
}

// Cuts a script between a scene heading and a character name. The element type belongs to the
// paragraph and not to its characters, so it could be lost when the halves are stored even though
// the words are right.
void tst_WriterStructOps::script_split_keeps_elements()
{
    // The mode is switched before the scene is selected, so that the scene is shown in the
    // screenplay editor.
    fixture_->writer.select_mode(QStringLiteral("Script"));
    fixture_->select(fixture_->named("A"));
    ScreenplayEdit* editor = fixture_->page().screenplay_editor;
    editor->setFocus();
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    editor->setElementType(ElementType::SCENE);
    QTest::keyClicks(editor, QStringLiteral("INT. HOUSE - DAY"));
    editor->insertNewBlock();
    editor->setElementType(ElementType::CHARACTER);
    QTest::keyClicks(editor, QStringLiteral("ANNA"));
    const int cut = editor->document()->lastBlock().position();
    // textCursor() returns a copy, and this one is never set back on the editor. The real caret
    // stays behind "ANNA", so the split point has to come from the click: a cut at the caret would
    // leave the new scene without the name.
    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(cut);
    prompts_->file_names.enqueue(QStringLiteral("Later"));
    WriterStructOps(fixture_->writer)
        .split_scene_at_cursor(fixture_->named("A"), *editor, editor->cursorRect(cursor).center(), QStringLiteral("script"));
    // Each half, shown in a screenplay editor, opens on the element it had.
    ScreenplayEdit check(&fixture_->writer);
    check.show_stored_text(fixture_->named("Later")->screenplay_versions[1]);
    QCOMPARE(check.toPlainText(), QStringLiteral("ANNA"));
    QCOMPARE(ScreenplayEdit::element_of(check.document()->begin()), ElementType::CHARACTER);
    check.show_stored_text(fixture_->named("A")->screenplay_versions[1]);
    QCOMPARE(ScreenplayEdit::element_of(check.document()->begin()), ElementType::SCENE);
    // Splitting the script leaves the book text alone: the first scene keeps all of it and the new
    // one gets none.
    QVERIFY(fixture_->named("Later")->book_versions[1].isEmpty());
    QCOMPARE(plain_of(fixture_->named("A")->book_versions[1]), QStringLiteral("Text of A."));
}

// Positions count from 0 and the end is exclusive. A comment that starts before the cut stays with
// the first scene, and one that lies after it moves, its positions reduced by the length of the
// first half.
void tst_WriterStructOps::comments_follow_their_text_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("anchor");
    QTest::addColumn<QString>("kept");   // "start-end anchor" on the first scene, or ""
    QTest::addColumn<QString>("moved");  // the same on the new scene
    // "Text of A." split at 5: "Text " | "of A."
    QTest::newRow("before the cut") << 0 << 4 << "Text" << "0-4 Text" << "";
    // 8 - 5 gives 3 and 9 - 5 gives 4, which is where "A" stands in "of A.".
    QTest::newRow("after the cut") << 8 << 9 << "A" << "" << "3-4 A";
    // The range is clipped at the cut from 2-7 to 2-5, and the anchor text is shortened with it.
    // The part behind the cut does not become a second comment.
    QTest::newRow("spanning the cut") << 2 << 7 << "xt of" << "2-5 xt " << "";
    // With an exclusive end, 5 covers nothing after the cut, so the comment stays whole and the
    // new scene gets no empty one.
    QTest::newRow("ending at the cut") << 0 << 5 << "Text " << "0-5 Text " << "";
}

void tst_WriterStructOps::comments_follow_their_text()
{
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, anchor);
    QFETCH(QString, kept);
    QFETCH(QString, moved);
    const auto a = fixture_->named("A");
    // Away from A first: the editor showing a scene owns its comments and stores them on leaving.
    fixture_->select(fixture_->named("B"));
    a->comments.book[1] = ordered_json::array(
        {{{"id", "c1"}, {"start", start}, {"end", end}, {"anchor_text", anchor.toStdString()}, {"text", "note"}}});
    // A full copy, so the check after the undo covers the id and the note as well as the range and
    // anchor that the rows describe.
    const ordered_json original = a->comments.book[1];
    split_in_book_editor(QStringLiteral("A"), 5, QStringLiteral("Next"));
    // Each row stores one comment, so the first record is enough. An empty list gives a null
    // string, which compares equal to the "" in the rows.
    const auto describe = [](const ordered_json& records) {
        if (records.empty())
            return QString();
        const ordered_json& record = records.at(0);
        return QStringLiteral("%1-%2 %3")
            .arg(json_int(record, "start"))
            .arg(json_int(record, "end"))
            .arg(json_string(record, "anchor_text"));
    };
    QCOMPARE(describe(a->comments.book[1]), kept);
    QCOMPARE(describe(fixture_->named("Next")->comments.book[1]), moved);
    stack().undo();
    QCOMPARE(a->comments.book[1], original);
}

void tst_WriterStructOps::undo_reloads_the_editor_and_moves_off_a_removed_scene()
{
    split_in_book_editor(QStringLiteral("A"), 5, QStringLiteral("A2"));
    // Puts on show the very scene that the undo is about to remove.
    fixture_->select(fixture_->named("A2"));
    QCOMPARE(fixture_->page().book_editor->editor->toPlainText(), QStringLiteral("of A."));
    stack().undo();
    // The scene shown left the story: the Writer shows the scene it came from, as restored.
    QCOMPARE(fixture_->writer.current_scene(), fixture_->named("A"));
    QCOMPARE(fixture_->page().book_editor->editor->toPlainText(), QStringLiteral("Text of A."));
    QCOMPARE(fixture_->page().scene_title_label->text(), QStringLiteral("A"));
    // A store from the editor afterwards writes the restored text, not the half it showed.
    fixture_->writer.flush_writer_editors();
    QCOMPARE(plain_of(fixture_->named("A")->book_versions[1]), QStringLiteral("Text of A."));
}

// The split on the redo side was recorded against "Text of A.". Replaying it after the user has
// typed would put the old halves back and lose the new words, so the redo must not take effect.
void tst_WriterStructOps::text_typed_after_an_undo_is_never_replaced()
{
    split_in_book_editor(QStringLiteral("A"), 5, QStringLiteral("A2"));
    stack().undo();
    PersistentFontTextEdit* editor = fixture_->page().book_editor->editor;
    editor->setFocus();
    // The caret goes to the end first, so the typed words follow the restored text.
    editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor, QStringLiteral(" New words"));
    stack().redo();
    // The model holds the typed words although the test never flushes the editor itself.
    QCOMPARE(plain_of(fixture_->named("A")->book_versions[1]), QStringLiteral("Text of A. New words"));
    QCOMPARE(fixture_->scene_names(), (QStringList{"A", "B", "C", "D", "E"}));
    // The split has left the stack altogether, so no later redo can bring it back either.
    QCOMPARE(stack().count(), 0);
}

// Starts from the Writer's own entry point instead of WriterStructOps, with the click inside one
// scene's block of a view that shows a whole chapter.
void tst_WriterStructOps::split_from_the_editor_menu_entry()
{
    fixture_->writer._set_display_scope(QStringLiteral("Chapter"), fixture_->named("A"));
    // Lets the view build its blocks, since the block of B is fetched from it next.
    fixture_->let_time_pass(milliseconds(20));
    AggregateView& view = *fixture_->writer.aggregate_view();
    SceneBlockWidget* b = view.built_block_of(fixture_->named("B").get());
    QTextEdit* inner = b->inner();
    QTextCursor cursor = inner->textCursor();
    // Position 8 cuts "Text of B." into "Text of " and "B.". As this cursor is not set on the
    // editor, the click alone has to lead there.
    cursor.setPosition(8);
    prompts_->file_names.enqueue(QStringLiteral("B2"));
    fixture_->writer.split_scene_at_cursor(b->scene, *inner, inner->cursorRect(cursor).center(), QStringLiteral("book"));
    QCOMPARE(fixture_->scene_names(), (QStringList{"A", "B", "B2", "C", "D", "E"}));
    // Gives the view time to take up the changed chapter before its column is read.
    fixture_->let_time_pass(milliseconds(20));
    QStringList shown;
    for (const std::shared_ptr<Scene>& scene : view.column().scenes)
        shown.append(scene->name);
    // The new scene joins the displayed chapter right after B. C belongs to the next chapter and
    // stays out.
    QCOMPARE(shown, (QStringList{"A", "B", "B2"}));
    QCOMPARE(plain_of(fixture_->named("B2")->book_versions[1]), QStringLiteral("B."));
    // Asks the view for the block again instead of going through b, so the check reads the block
    // on show after the split.
    QCOMPARE(view.built_block_of(fixture_->named("B").get())->inner()->toPlainText(), QStringLiteral("Text of "));
    QCOMPARE(prompts_->shown.last().title, QStringLiteral("Split Scene"));
}

// The class is declared with Q_OBJECT in a .cpp file, so its generated .moc has to be included
// here, after the class definition.
TORVEL_TEST_MAIN(tst_WriterStructOps)
#include "tst_writer_struct_ops.moc"

// Objective: the note editor loads notes into the writer's shape without marking them changed,
// reports the user's edits (and only those) through note_changed, follows the Writer's book font
// and size, stays fluid with only Bold, Italic and Underline on its toolbar, and zooms in whole
// Ctrl+wheel notches.
#include "fake_writer_host.h"

#include "support/test_main.h"
#include "support/wheel_events.h"
#include "writer/book_content_tools.h"
#include "writer/book_typography.h"
#include "writer/note_scene_editor.h"
#include "writer/persistent_font_text_edit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QScrollArea>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolBar>
#include <QtTest>

// Each test builds its own host and then the note editor on it. The host is declared first so that
// it is destroyed last, after the editor that holds its address.
class tst_NoteSceneEditor : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void loading_normalises_quietly_data();
    void loading_normalises_quietly();
    void typing_emits_note_changed();
    void follows_the_book_editor();
    void fluid_layout_and_reduced_toolbar();
    void ctrl_wheel_zooms_in_notches_data();
    void ctrl_wheel_zooms_in_notches();
};

namespace {

// Returns copies of the formats, one for each run of text, so call it again after a change. An
// empty document has no runs and gives an empty list.
QList<QTextCharFormat> run_formats(const QTextDocument& document)
{
    QList<QTextCharFormat> formats;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            formats.append(it.fragment().charFormat());
    return formats;
}

}  // namespace

// Runs once before the tests, so the staged program folder is in place when the first editor is
// built.
void tst_NoteSceneEditor::initTestCase() { use_staged_program_folder(); }

void tst_NoteSceneEditor::loading_normalises_quietly_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<int>("paragraphs");
    QTest::newRow("older note with colours and sizes")
        << "<p><span style=\"font-family:'Courier'; font-size:22pt; color:#aa0000; background-color:#ffff00;\">"
           "Old note</span></p><p><b>second</b></p>"
        << 2;
    // A text document keeps at least one block even when empty, hence 1 paragraph. It has no runs,
    // so the format checks have nothing to look at in this row.
    QTest::newRow("empty note") << "" << 1;
}

void tst_NoteSceneEditor::loading_normalises_quietly()
{
    QFETCH(QString, html);
    QFETCH(int, paragraphs);
    FakeWriterHost host;
    // Set before the note editor is built, since the editor takes its family from the project.
    host.project.book_font_family = QStringLiteral("Lora");
    NoteSceneEditor note(&host);
    // Listens before the note is loaded, so a signal sent while the formats are being rewritten
    // would be counted.
    QSignalSpy changes(&note, &NoteSceneEditor::note_changed);

    note.set_note_html(html);

    QCOMPARE(changes.count(), 0);
    QVERIFY(!note.editor->document()->isModified());
    QVERIFY(!note.loading());
    QCOMPARE(note.editor->document()->blockCount(), paragraphs);
    const QString lora = curated_book_qt_family(QStringLiteral("Lora"));
    for (const QTextCharFormat& format : run_formats(*note.editor->document())) {
        QCOMPARE(format.property(QTextFormat::FontFamilies).toStringList(), QStringList{lora});
        // The size isn't the plain 12 points: with Lora it is scaled by 1.03, and 12 x 1.03 =
        // 12.36.
        QCOMPARE(format.fontPointSize(), 12.36);
        // Asks whether the colour is set at all, not which one it is; a leftover black would fail
        // too.
        QVERIFY(!format.hasProperty(QTextFormat::ForegroundBrush));
        QVERIFY(!format.hasProperty(QTextFormat::BackgroundBrush));
    }
}

void tst_NoteSceneEditor::typing_emits_note_changed()
{
    FakeWriterHost host;
    NoteSceneEditor note(&host);
    note.set_note_html(QStringLiteral("<p>Start</p>"));
    QSignalSpy changes(&note, &NoteSceneEditor::note_changed);
    note.editor->moveCursor(QTextCursor::End);

    QTest::keyClicks(note.editor, QStringLiteral("ed"));

    // One signal for each key typed. The spy was connected after loading, so the count covers
    // typing alone.
    QCOMPARE(changes.count(), 2);
    QVERIFY(note.get_note_html().contains(QStringLiteral("Started")));
    QVERIFY(note.editor->document()->isModified());
}

// The note takes the Writer's size and family when built and follows later choices there.
void tst_NoteSceneEditor::follows_the_book_editor()
{
    FakeWriterHost host;
    host.project.book_font_family = QStringLiteral("Lora");
    host.project.book_font_size = 14;
    SceneEditor book(&host);
    // The host must know the book editor before the note is built, or the note would have nothing
    // to follow.
    host.book_editor = &book;
    NoteSceneEditor note(&host);
    note.set_note_html(QStringLiteral("<p>Followed</p>"));

    QCOMPARE(note.user_font_size, 14.0);
    QCOMPARE(note.fontsize->currentText(), QStringLiteral("14"));
    // 14 x 1.03 = 14.42 with Lora.
    QCOMPARE(run_formats(*note.editor->document()).first().fontPointSize(), 14.42);

    book.fonts->setCurrentText(QStringLiteral("Merriweather"));
    book.fontsize->setCurrentText(QStringLiteral("18"));

    // Read again after both choices, because the formats fetched earlier are copies.
    const QTextCharFormat format = run_formats(*note.editor->document()).first();
    QCOMPARE(format.property(QTextFormat::FontFamilies).toStringList(),
             QStringList{curated_book_qt_family(QStringLiteral("Merriweather"))});
    // The chosen size stays 18 while the text gets 18 x 0.96 = 17.28 in Merriweather. Storing the
    // scaled value as the choice would scale it again the next time.
    QCOMPARE(note.user_font_size, 18.0);
    QCOMPARE(format.fontPointSize(), 17.28);
}

void tst_NoteSceneEditor::fluid_layout_and_reduced_toolbar()
{
    FakeWriterHost host;
    // The project asks for a fixed width, so the checks below show that the note ignores the
    // setting and not merely that it is off.
    host.project.fixed_width_enabled = true;
    NoteSceneEditor note(&host);
    note.resize(700, 500);
    note.show();
    // Widths are settled once the window is shown, and the text width check depends on them.
    QVERIFY(QTest::qWaitForWindowExposed(&note));

    QVERIFY(!note.allow_fixed_width());
    QVERIFY(!note.counts_paste_stats());
    QVERIFY(!note.fixed_width_check->isChecked());
    QCOMPARE(note.editor->maximumWidth(), QWIDGETSIZE_MAX);
    // The text wraps with the editor's own width: an editor 700 wide gives 604.
    QCOMPARE(note.editor->document()->textWidth(), double(note.editor->width() - 96));
    // Even a direct request to switch fixed width on must leave the editor free to grow.
    note.toggle_fixed_width(true);
    QCOMPARE(note.editor->maximumWidth(), QWIDGETSIZE_MAX);

    QList<QAction*> visible;
    // The toolbar still holds the hidden actions, so they are filtered out. The comparison covers
    // the order too: the three font actions, then the block tools.
    for (QAction* action : note.format_toolbar->actions())
        if (action->isVisible())
            visible.append(action);
    const BookContentTools& tools = *note.content_tools;
    QCOMPARE(visible, (QList<QAction*>{note.bold_action, note.italic_action, note.underline_action,
                                       tools.actions().first(), tools.action("p"), tools.action("h1"),
                                       tools.action("h2"), tools.action("ul"), tools.action("ol")}));
}

void tst_NoteSceneEditor::ctrl_wheel_zooms_in_notches_data()
{
    QTest::addColumn<QList<int>>("deltas");
    QTest::addColumn<int>("percent");
    QTest::newRow("one notch in") << QList<int>{120} << 110;
    // 120 units make a notch of 10 percent. Two halves add up to one, so the remainder is carried
    // from event to event.
    QTest::newRow("two half notches") << QList<int>{60, 60} << 110;
    QTest::newRow("half a notch") << QList<int>{60} << 100;
    QTest::newRow("two notches out") << QList<int>{-240} << 80;
    // Ten notches go from 100 straight to 200, and the eleventh must not go past it.
    QTest::newRow("clamped at 200") << QList<int>{1200, 120} << 200;
    QTest::newRow("clamped at 50") << QList<int>{-1200} << 50;
}

// A zoom re-sizes the text but is not an edit of the note.
void tst_NoteSceneEditor::ctrl_wheel_zooms_in_notches()
{
    QFETCH(QList<int>, deltas);
    QFETCH(int, percent);
    FakeWriterHost host;
    NoteSceneEditor note(&host);
    note.set_note_html(QStringLiteral("<p>Zoomed</p>"));
    QSignalSpy changes(&note, &NoteSceneEditor::note_changed);

    for (const int delta : deltas)
        QVERIFY(send_wheel(note.editor->viewport(), QPoint(0, delta), Qt::ControlModifier));

    // Rounded, because a factor such as 1.1 has no exact binary form.
    QCOMPARE(qRound(note.zoom_factor * 100), percent);
    QCOMPARE(run_formats(*note.editor->document()).first().fontPointSize(),
             book_body_point_size(12, host.project.book_font_family, percent / 100.0));
    // Zooming rewrites the formats in the document, which must not reach the host as an edit to be
    // saved.
    QCOMPARE(changes.count(), 0);
}

TORVEL_TEST_MAIN(tst_NoteSceneEditor)
#include "tst_note_scene_editor.moc"

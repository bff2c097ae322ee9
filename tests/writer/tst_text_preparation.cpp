// Objective: a text made ready off the GUI thread is the text the editor's own load makes: the same
// document (paragraphs, formats, elements, marker pictures), the same stored form, unmodified and
// with no undo history, in the book and the screenplay editor alike. The preparer hands back only
// the newest of its preparations, on the GUI thread. A script's stored form written off the GUI
// thread is its stored form, and lands in the version its editor holds, an edit made meanwhile
// still counting as one. A text with a paragraph or in all too large to edit is not taken by an
// editor but comes as lines for a read-only view, every word kept. The height of a document follows
// Qt's lazy layout without finishing it, exact once it is finished.
#include "kind_editor.h"
#include "model/text_statistics.h"
#include "support/editor_forms.h"
#include "support/staged_program.h"
#include "support/test_main.h"
#include "support/test_metatypes.h"
#include "writer/background_text_store.h"
#include "writer/layout_progress.h"
#include "writer/scene_text_binding.h"
#include "writer/screenplay_fonts.h"
#include "writer/text_preparation.h"

#include <QPlainTextDocumentLayout>
#include <QSignalSpy>
#include <QTextBlock>
#include <QThreadPool>
#include <QTextEdit>
#include <QtTest>

// Runs five table-driven checks that compare a text prepared, written or laid out piecemeal with
// the same text handled in one go by an editor or by Qt. Qt Test pairs each check with the slot of
// the same name ending in _data and runs it once per row, so a column name there must match its
// QFETCH by spelling and type. The checks build their own editors, scenes and preparers and share
// only what initTestCase sets up: the staged program folder and the screenplay font faces. Waiting
// is done through the QTRY macros, which turn the event loop so that queued results and lazy
// layout can proceed.
class tst_TextPreparation : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void prepared_text_is_the_loaded_text_data();
    void prepared_text_is_the_loaded_text();
    void text_too_large_to_edit_is_shown_in_lines_data();
    void text_too_large_to_edit_is_shown_in_lines();
    void stored_form_written_elsewhere_is_the_stored_form_data();
    void stored_form_written_elsewhere_is_the_stored_form();
    void background_store_lands_in_the_held_version_data();
    void background_store_lands_in_the_held_version();
    void preparer_hands_back_the_newest_only_data();
    void preparer_hands_back_the_newest_only();
    void height_follows_the_lazy_layout_data();
    void height_follows_the_lazy_layout();
};

namespace {

// User states are not part of what toHtml() writes, so two documents can give equal HTML and still
// differ here. Collecting one state per block, in document order, lets a comparison catch both a
// wrong state and a wrong number of blocks.
QList<int> block_user_states(const QTextDocument& document)
{
    QList<int> states;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        states.append(block.userState());
    return states;
}

// The number follows the text, so "second" gives "second 0" as its first paragraph, which the
// preparer check relies on. The text goes in unescaped and before the number is filled in, so it
// must hold neither markup nor a place marker such as %1.
QString numbered_paragraphs(int count, const QString& text)
{
    QString html = QStringLiteral("<html><body>");
    for (int i = 0; i < count; ++i)
        html += QStringLiteral("<p>%1 %2</p>").arg(text).arg(i);
    return html + QStringLiteral("</body></html>");
}

}  // namespace

void tst_TextPreparation::initTestCase()
{
    use_staged_program_folder();
    // Registered before any editor measures its grids, so that every editor here measures alike.
    for (const QString& family : screenplay_font_families())
        screenplay_font_faces(family);
}

void tst_TextPreparation::prepared_text_is_the_loaded_text_data()
{
    QTest::addColumn<SceneTextKind>("kind");
    QTest::addColumn<QString>("html");
    const SceneTextKind book = SceneTextKind::Book;
    const SceneTextKind script = SceneTextKind::Screenplay;
    // The empty string in the middle makes an empty paragraph, which has to survive preparation as
    // a block of its own.
    QTest::newRow("book paragraphs") << book
                                     << book_html({QStringLiteral("\tThe harbour at dawn."), QString(),
                                                   QStringLiteral("\tBoats came back.")});
    QTest::newRow("book headings and lists")
        << book
        << QStringLiteral("<h1>Part one</h1><h2>Arrival</h2><p>Body text.</p><ul><li>first</li><li>second</li>"
                          "</ul><ol><li>one</li></ol><p></p>");
    QTest::newRow("book emphasis and stored colours")
        << book
        << QStringLiteral("<p>plain <b>bold</b> <i>italic</i> <u>under</u> <span style=\"color:#ff0000; "
                          "background:#00ff00\">coloured</span></p>");
    QTest::newRow("book table") << book
                                << QStringLiteral(
                                       "<p>Before</p><table border=\"1\"><tr><td>a</td><td><b>b</b></td></tr>"
                                       "<tr><td>c</td><td>d</td></tr></table><p>After</p>");
    QTest::newRow("book insert tokens") << book
                                        << QStringLiteral("<p>See [insert:image|abc|Noir] and [Page:Cover].</p>");
    QTest::newRow("script of every element")
        << script
        << screenplay_html({{QStringLiteral("INT. HARBOUR - NIGHT"), 0},
                            {QStringLiteral("The lantern swings."), 0},
                            {QStringLiteral("MARA"), 211},
                            {QStringLiteral("(quietly)"), 144},
                            {QStringLiteral("Nothing stays where you leave it."), 106},
                            {QString(), 0},
                            {QStringLiteral("CUT TO:"), 0}});
    QTest::newRow("script with a lower-case cue and heading")
        << script << screenplay_html({{QStringLiteral("ext. quay - day"), 0}, {QStringLiteral("tobias"), 211}});
    QTest::newRow("script without margins") << script << QStringLiteral("<p>Just action.</p><p></p><p>More.</p>");
}

// Two editors of the same kind get the same HTML, one through load() and one through prepare()
// followed by show_prepared(), and are then compared. The loaded editor is the reference, so no
// expected HTML is spelled out here.
void tst_TextPreparation::prepared_text_is_the_loaded_text()
{
    QFETCH(SceneTextKind, kind);
    QFETCH(QString, html);
    // Nothing the worker made may be owned by it once the editor takes it.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("different thread")));
    const KindEditor loaded(kind);
    loaded.load(html);
    const KindEditor prepared(kind);
    // Leaves content in the editor beforehand, so that a show_prepared() that added to the
    // document instead of replacing its content would fail the comparisons.
    prepared.text_edit()->setPlainText(QStringLiteral("an earlier scene's text"));
    const PreparedText text = prepared.prepare(html);
    QVERIFY2(text.failure.isEmpty(), qPrintable(text.failure));
    prepared.show_prepared(text);

    // Taken only after show_prepared(), so the checks read whichever document the editor holds
    // once the prepared text is in.
    const QTextDocument& document = *prepared.text_edit()->document();
    QCOMPARE(document.toHtml(), loaded.text_edit()->document()->toHtml());
    QCOMPARE(block_user_states(document), block_user_states(*loaded.text_edit()->document()));
    QCOMPARE(prepared.stored_html(), loaded.stored_html());
    QVERIFY(!document.isModified());
    QVERIFY(!document.isUndoAvailable());
    QCOMPARE(prepared.text_edit()->textCursor().position(), 0);
}

// A row's values must have exactly the column's type, so both limits have to stay qsizetype. The
// first row also needs three paragraphs of the greatest length to fit within the limit for the
// whole text.
void tst_TextPreparation::text_too_large_to_edit_is_shown_in_lines_data()
{
    QTest::addColumn<int>("paragraphs");
    QTest::addColumn<qsizetype>("paragraph_length");
    QTest::addColumn<bool>("too_large");
    QTest::newRow("a paragraph as long as may be edited") << 3 << MAX_EDITABLE_PARAGRAPH << false;
    QTest::newRow("a paragraph longer") << 3 << MAX_EDITABLE_PARAGRAPH + 1 << true;
    // Goes over the total by one paragraph: 2000 paragraphs of a 2000th of the limit about fill
    // it, and the 2001st exceeds it. What the division rounds away is under 2000 characters, fewer
    // than the 2000 breaks between paragraphs add.
    QTest::newRow("more text in all than may be edited") << 2001 << MAX_EDITABLE_TEXT / 2000 << true;
}

void tst_TextPreparation::text_too_large_to_edit_is_shown_in_lines()
{
    QFETCH(int, paragraphs);
    QFETCH(qsizetype, paragraph_length);
    QFETCH(bool, too_large);
    QStringList texts;
    QString html = QStringLiteral("<html><body>");
    const QString words = QStringLiteral("harbour lantern ");
    for (int i = 0; i < paragraphs; ++i) {
        // Repeats the 16 characters of words once more than the division gives, then cuts to
        // length. For a length of 40 that is 3 copies, 48 characters, cut to 40; without the extra
        // copy only 32 would be there.
        QString text = words.repeated(paragraph_length / words.size() + 1).left(paragraph_length);
        // Marks the paragraph with one digit in place of its first letter, so paragraph 12 starts
        // "2arbour". Neighbours then differ and a swap shows up, while the length stays exact; a
        // two-digit number would push a paragraph at the limit over it.
        text.replace(0, 1, QString::number(i % 10));
        html += QStringLiteral("<p>%1</p>").arg(text);
        texts.append(text);
    }
    const PreparedText prepared = prepare_text({html + QStringLiteral("</body></html>"), {}, {}, {}});

    // The two results exclude each other: an oversized text comes without a fragment, and an
    // editable one with a fragment and no oversized part.
    QCOMPARE(prepared.oversized.has_value(), too_large);
    QCOMPARE(prepared.fragment.isEmpty(), too_large);
    // The optional is empty for an editable text and must not be dereferenced below.
    if (!too_large)
        return;
    const OversizedText& text = *prepared.oversized;
    QCOMPARE(text.longest_paragraph, paragraph_length);
    // Counts one break between neighbouring paragraphs but none after the last: 3 paragraphs of 10
    // characters make 3 * 11 - 1 = 32.
    QCOMPARE(text.characters, paragraphs * (paragraph_length + 1) - 1);
    // Joined with a space so that the last word of one paragraph and the first of the next are not
    // counted as one.
    QCOMPARE(text.words, qint64(count_words(texts.join(QLatin1Char(' ')))));
    QString joined;
    int lines = 0;
    for (QTextBlock line = text.lines->begin(); line.isValid(); line = line.next(), ++lines) {
        // QTextBlock::length() includes the block's own separator, which is not part of the line's
        // text.
        QVERIFY(line.length() - 1 <= OVERSIZED_LINE);
        joined += line.text();
    }
    QCOMPARE(joined, texts.join(QString()));  // every word, in order, in lines cut at spaces
    // A paragraph that fits in one line must stay whole, so the counts match exactly; a longer one
    // has to be split, which makes more lines than paragraphs.
    if (paragraph_length > OVERSIZED_LINE)
        QVERIFY(lines > paragraphs);
    else
        QCOMPARE(lines, paragraphs);
    // QPlainTextEdit accepts only a document that has this layout.
    QVERIFY(qobject_cast<QPlainTextDocumentLayout*>(text.lines->documentLayout()));
}

void tst_TextPreparation::stored_form_written_elsewhere_is_the_stored_form_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("typed");
    // A row that sets this needs at least 5 characters in its first paragraph, since the italic
    // run covers positions 2 to 5, which is "for" in "Before".
    QTest::addColumn<bool>("emphasis");  // an italic run of its own in the first paragraph
    const QString script = screenplay_html({{QStringLiteral("INT. HARBOUR - NIGHT"), 0},
                                            {QStringLiteral("The lantern swings."), 0},
                                            {QStringLiteral("MARA"), 211},
                                            {QString(), 0},
                                            {QStringLiteral("Nothing stays where you leave it."), 106}});
    QTest::newRow("recognised script") << script << QString() << false;
    QTest::newRow("typed into, with emphasis") << script << QStringLiteral(" Silence.") << true;
    QTest::newRow("a table") << QStringLiteral("<p>Before</p><table><tr><td>cell</td></tr></table><p>After</p>")
                             << QString() << true;
    QTest::newRow("a list") << QStringLiteral("<ul><li>first</li><li>second</li></ul>") << QString() << false;
    QTest::newRow("typed into an empty text") << QString() << QStringLiteral("FADE IN:") << false;
}

// Compares two routes from the same editor state: the callable that stored_html_writer() hands
// out, run at once on this thread, and stored_html() itself. Typing and formatting come first, so
// that both routes have to carry the edits.
void tst_TextPreparation::stored_form_written_elsewhere_is_the_stored_form()
{
    QFETCH(QString, html);
    QFETCH(QString, typed);
    QFETCH(bool, emphasis);
    const KindEditor editor(SceneTextKind::Screenplay);
    editor.load(html);
    if (!typed.isEmpty())
        editor.type(typed);
    if (emphasis) {
        QTextCursor run(editor.text_edit()->document());
        run.setPosition(2);
        run.setPosition(5, QTextCursor::KeepAnchor);
        QTextCharFormat italic;
        italic.setFontItalic(true);
        run.mergeCharFormat(italic);
    }
    QCOMPARE(editor.script->stored_html_writer()(), editor.script->stored_html());
}

void tst_TextPreparation::background_store_lands_in_the_held_version_data()
{
    QTest::addColumn<bool>("typing_meanwhile");
    QTest::newRow("nothing typed meanwhile") << false;
    QTest::newRow("typed while it is written") << true;
}

// Follows one store from an unedited binding, through an edit, to the text arriving in the scene.
// The scene and the binding must name the same kind and version, here screenplay version 2, and
// start from the same loaded text.
void tst_TextPreparation::background_store_lands_in_the_held_version()
{
    QFETCH(bool, typing_meanwhile);
    const KindEditor editor(SceneTextKind::Screenplay);
    const QString loaded = screenplay_html({{QStringLiteral("INT. QUAY - DAY"), 0}, {QStringLiteral("Gulls."), 0}});
    editor.load(loaded);
    const auto scene = std::make_shared<Scene>(QStringLiteral("Quay"));
    scene->store_text(SceneTextKind::Screenplay, 2, loaded);
    SceneTextBinding binding;
    binding.bind(scene, SceneTextKind::Screenplay, 2, *editor.text_edit()->document(), loaded);
    BackgroundTextStore store;
    const QTextDocument& document = *editor.text_edit()->document();

    // Nothing has been typed since bind(), so there is nothing to store and start() has to refuse.
    QVERIFY(!store.start(binding, document, [&] { return editor.script->stored_html_writer(); }));
    editor.type(QStringLiteral(" They cry."));
    // The expected text is fixed before the store starts, so it holds " They cry." but not the "
    // Again." typed later.
    const QString written = editor.stored_html();
    // Created before the start that is meant to succeed, so its signal cannot be missed.
    QSignalSpy stored(&store, &BackgroundTextStore::stored);
    QVERIFY(store.start(binding, document, [&] { return editor.script->stored_html_writer(); }));
    if (typing_meanwhile)
        editor.type(QStringLiteral(" Again."));
    QTRY_COMPARE(stored.count(), 1);

    QCOMPARE(scene->screenplay_versions[2], written);
    // The neighbouring version must stay empty, which shows that the text went only to the version
    // the binding names.
    QCOMPARE(scene->screenplay_versions[1], QString());
    // The text just stored becomes what edits are measured against: with nothing typed meanwhile
    // the document counts as unedited, while " Again." still leaves it to be stored.
    QCOMPARE(binding.edited(document), typing_meanwhile);
}

void tst_TextPreparation::preparer_hands_back_the_newest_only_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("a second start") << false;
    QTest::newRow("a cancel") << true;
}

void tst_TextPreparation::preparer_hands_back_the_newest_only()
{
    QFETCH(bool, cancel);
    TextPreparer preparer;
    QStringList landed;
    // The callback keeps references to preparer and landed, so none may run after this function
    // returns. It records just the first paragraph, enough to tell which start it came from.
    const auto start = [&](const QString& text) {
        preparer.start({numbered_paragraphs(2000, text), {}, {}, {}}, [&](const PreparedText& prepared) {
            QVERIFY(QThread::currentThread() == preparer.thread());
            landed.append(prepared.fragment.toPlainText().section(QLatin1Char('\n'), 0, 0));
        });
    };
    start(QStringLiteral("first"));
    if (cancel)
        preparer.cancel();
    else
        start(QStringLiteral("second"));
    // After a cancel the preparer may stop being busy while a worker is still running, so this
    // wait alone does not prove that nothing more will land.
    QTRY_VERIFY(!preparer.busy());
    // Whatever the workers still held has landed too.
    QThreadPool::globalInstance()->waitForDone();
    // Has to follow waitForDone(): a result queued by a worker that finishes late would be missed
    // if events were handled first.
    QCoreApplication::processEvents();
    QCOMPARE(landed, cancel ? QStringList() : QStringList{QStringLiteral("second 0")});
}

void tst_TextPreparation::height_follows_the_lazy_layout_data()
{
    QTest::addColumn<int>("paragraphs");
    QTest::addColumn<bool>("exact_at_once");
    QTest::newRow("short text") << 20 << true;
    QTest::newRow("long text") << 4000 << false;
}

// Reads the height once straight after setting the text and again when the layout is done. The
// editor must be shown first, since the layout depends on its real width.
void tst_TextPreparation::height_follows_the_lazy_layout()
{
    QFETCH(int, paragraphs);
    QFETCH(bool, exact_at_once);
    QTextEdit editor;
    editor.resize(600, 400);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    editor.setHtml(numbered_paragraphs(paragraphs, QStringLiteral("the morning light fell across the harbour")));
    const QTextDocument& document = *editor.document();

    // Must come before any call to size(), which makes Qt finish the whole layout and would leave
    // nothing partial to measure.
    const qreal at_once = laid_out_height(document);
    // Asked after laid_out_height(), so the long row also proves that reading the height did not
    // complete the layout.
    QCOMPARE(layout_finished(document), exact_at_once);
    // Turning the event loop lets Qt lay out the remaining paragraphs in steps; only then is
    // size() taken as the full height.
    QTRY_VERIFY(layout_finished(document));
    const qreal full = document.size().height();
    QVERIFY(at_once > 0);
    // Twenty paragraphs are laid out at once, so the heights are equal. Of 4000 only the beginning
    // is, and its height must stay under half of the full one.
    if (exact_at_once)
        QCOMPARE(at_once, full);
    else
        QVERIFY2(at_once < full / 2, qPrintable(QStringLiteral("%1 of %2").arg(at_once).arg(full)));
    QCOMPARE(laid_out_height(document), full);
}

// The moc output is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
TORVEL_TEST_MAIN(tst_TextPreparation)
#include "tst_text_preparation.moc"

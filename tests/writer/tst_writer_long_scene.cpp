// Objective: a long scene, whose text the Writer makes ready off the GUI thread, shows in the
// editor of either mode with its comments once ready, as a short one shows at once; until then its
// editor is empty, takes no typing and stores nothing, so that whatever the writer does meanwhile
// (another scene, another version, a save, a new project) no word of it is lost or misplaced, and
// a text that lands late is dropped. Once shown, it is edited and stored like any other.
#include "model/project_container.h"
#include "support/editor_forms.h"
#include "support/test_main.h"
#include "writer/comment_manager.h"
#include "writer/oversized_text_view.h"
#include "writer/persistent_font_text_edit.h"
#include "writer/scene_editor.h"
#include "writer/screenplay_edit.h"
#include "writer/text_preparation.h"
#include "writer_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QMessageBox>
#include <QTextDocumentFragment>
#include <QThreadPool>
#include <QtTest>

namespace {

constexpr int LONG_SCENE_PARAGRAPHS = 1500;

QString plain_text_of(const QString& html) { return QTextDocumentFragment::fromHtml(html).toPlainText(); }

// A scene text long enough to be made ready off the GUI thread, in the stored form of `mode`.
QString long_text(const QString& mode)
{
    QStringList book;
    QList<std::pair<QString, int>> script;
    for (int i = 0; i < LONG_SCENE_PARAGRAPHS; ++i) {
        const QString line = QStringLiteral("The lantern swings over the quiet water, beat %1.").arg(i);
        book.append(line);
        script.append({i % 3 == 1 ? QStringLiteral("MARA") : line, i % 3 == 1 ? 211 : 0});
    }
    const QString html = mode == QLatin1String("Book") ? book_html(book) : screenplay_html(script);
    if (!loads_off_the_gui_thread(html))
        qFatal("the long scene is too short to be made ready off the GUI thread");
    return html;
}

// Comments over the first and the last words of the long text.
ordered_json comments_on_long_text(const QString& mode)
{
    const QString text = plain_text_of(long_text(mode));
    const int last = int(text.lastIndexOf(QLatin1String("beat")));
    return comment_records_to_json({{new_comment_id(), 4, 11, text.mid(4, 7), {QStringLiteral("Opening"), 1}},
                                    {new_comment_id(), last, last + 4, text.mid(last, 4), {QStringLiteral("End"), 2}}});
}

}  // namespace

class tst_WriterLongScene : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void long_scene_shows_once_ready_data();
    void long_scene_shows_once_ready();
    void acting_before_the_text_arrives_loses_nothing_data();
    void acting_before_the_text_arrives_loses_nothing();
    void typing_after_arrival_is_stored_data();
    void typing_after_arrival_is_stored();
    void oversized_scene_is_shown_read_only_data();
    void oversized_scene_is_shown_read_only();
    void long_script_is_stored_after_a_pause_data();
    void long_script_is_stored_after_a_pause();

private:
    WriterController& writer() const { return fixture_->writer; }
    WriterPage& page() const { return fixture_->page(); }
    std::shared_ptr<Scene> scene(int index) const { return fixture_->scene(index); }
    QTextEdit* editor_of(const QString& mode) const
    {
        return mode == QLatin1String("Script") ? static_cast<QTextEdit*>(page().screenplay_editor)
                                               : static_cast<QTextEdit*>(page().book_editor->editor);
    }
    VersionSlots<QString>& versions_of(Scene& scene, const QString& mode) const
    {
        return mode == QLatin1String("Script") ? scene.screenplay_versions : scene.book_versions;
    }
    // Gives scene 1 the long text in `mode`, with comments, and shows it: the text is then on its way.
    void choose_long_scene(const QString& mode)
    {
        writer().select_mode(mode);
        versions_of(*scene(1), mode)[1] = long_text(mode);
        (mode == QLatin1String("Script") ? scene(1)->comments.screenplay : scene(1)->comments.book)[1] =
            comments_on_long_text(mode);
        fixture_->select(scene(1));
        QVERIFY(writer().text_pending());
    }
    // Until every preparation started has landed or been dropped.
    static void let_preparations_land()
    {
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }

    std::unique_ptr<WriterFixture> fixture_;
};

void tst_WriterLongScene::init() { fixture_ = std::make_unique<WriterFixture>(); }

void tst_WriterLongScene::cleanup() { fixture_.reset(); }

void tst_WriterLongScene::long_scene_shows_once_ready_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("Book") << "Book";
    QTest::newRow("Script") << "Script";
}

void tst_WriterLongScene::long_scene_shows_once_ready()
{
    QFETCH(QString, mode);
    choose_long_scene(mode);
    QTextEdit* editor = editor_of(mode);
    const QString stored = versions_of(*scene(1), mode)[1];
    QVERIFY(editor->toPlainText().isEmpty());
    QVERIFY(editor->isReadOnly());

    QTRY_VERIFY(!writer().text_pending());
    QCOMPARE(editor->toPlainText(), plain_text_of(stored));
    QVERIFY(!editor->isReadOnly());
    QVERIFY(editor->placeholderText().isEmpty());
    QVERIFY(!editor->document()->isModified());
    const CommentManager* comments = manager_for(*editor);
    QVERIFY(comments);
    const QList<CommentRecord> shown = comments->serialize();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.last().data.text, QStringLiteral("End"));
    QCOMPARE(shown.last().anchor_text, QStringLiteral("beat"));

    // Shown and unchanged, it is not stored again.
    fixture_->select(scene(0));
    QCOMPARE(versions_of(*scene(1), mode)[1], stored);
}

void tst_WriterLongScene::acting_before_the_text_arrives_loses_nothing_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("act");
    for (const char* mode : {"Book", "Script"})
        for (const char* act : {"type", "another scene", "another version", "save", "new project"})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(mode, act))) << mode << act;
}

void tst_WriterLongScene::acting_before_the_text_arrives_loses_nothing()
{
    QFETCH(QString, mode);
    QFETCH(QString, act);
    versions_of(*scene(0), mode)[1] = QStringLiteral("<p>THE FIRST SCENE</p>");
    choose_long_scene(mode);
    const std::shared_ptr<Scene> long_scene = scene(1);
    const QString stored = versions_of(*long_scene, mode)[1];
    const ordered_json comments = long_scene->to_dict()["comments"];
    QTextEdit* editor = editor_of(mode);
    const QString path = fixture_->program.path("novel.tvl");

    if (act == QLatin1String("type")) {
        editor->setFocus();
        QTest::keyClicks(editor, QStringLiteral("lost"));
        writer().flush_writer_editors();
    } else if (act == QLatin1String("another scene")) {
        fixture_->select(scene(0));
    } else if (act == QLatin1String("another version")) {
        page().version_combo->setCurrentIndex(1);
    } else if (act == QLatin1String("save")) {
        fixture_->prompts.file_names.enqueue(path);
        QVERIFY(fixture_->session.save_project());
    } else {
        fixture_->prompts.answers.enqueue(QMessageBox::Discard);
        fixture_->session.new_project();
    }
    let_preparations_land();

    QCOMPARE(versions_of(*long_scene, mode)[1], stored);
    QCOMPARE(long_scene->to_dict()["comments"], comments);
    if (act == QLatin1String("type")) {
        QCOMPARE(editor->toPlainText(), plain_text_of(stored));
    } else if (act == QLatin1String("another scene")) {
        QCOMPARE(editor->toPlainText(), QStringLiteral("THE FIRST SCENE"));
    } else if (act == QLatin1String("another version")) {
        QCOMPARE(long_scene->current_version, 2);
        QCOMPARE(editor->toPlainText(), plain_text_of(stored));  // a blank version shows the one below
    } else if (act == QLatin1String("save")) {
        const Project saved = Project::from_dict(read_tvl_dict(path));
        QCOMPARE(versions_of(*saved.get_flat_scenes().at(1), mode)[1], stored);
    } else {
        QVERIFY(editor->toPlainText().isEmpty());
        QVERIFY(editor->isReadOnly());
        QVERIFY(!writer().current_scene());
    }
}

void tst_WriterLongScene::typing_after_arrival_is_stored_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("Book") << "Book";
    QTest::newRow("Script") << "Script";
}

void tst_WriterLongScene::typing_after_arrival_is_stored()
{
    QFETCH(QString, mode);
    choose_long_scene(mode);
    QTRY_VERIFY(!writer().text_pending());
    QTextEdit* editor = editor_of(mode);
    const QString before = editor->toPlainText();
    editor->setFocus();
    editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor, QStringLiteral(" THE END"));

    fixture_->select(scene(0));

    QCOMPARE(plain_text_of(versions_of(*scene(1), mode)[1]), before + QStringLiteral(" THE END"));
    const CommentMode comments = mode == QLatin1String("Book") ? CommentMode::Book : CommentMode::Screenplay;
    QCOMPARE(stored_comment_records(*scene(1), comments, 1).size(), 2);
}

// Objective: a scene whose text is too large to edit (here a paragraph longer than an editor takes)
// opens without the GUI thread parsing it and shows every word read-only in place of the mode's
// editor; nothing is stored from it, so its text stays exactly as stored through another scene and
// a save, and the next scene brings the editor back.
void tst_WriterLongScene::oversized_scene_is_shown_read_only_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("Book") << "Book";
    QTest::newRow("Script") << "Script";
}

void tst_WriterLongScene::oversized_scene_is_shown_read_only()
{
    QFETCH(QString, mode);
    writer().select_mode(mode);
    const QString words = QStringLiteral("harbour lantern ");
    const QString text = words.repeated(int(MAX_EDITABLE_PARAGRAPH / words.size()) + 2).trimmed();
    const QString html = mode == QLatin1String("Book") ? book_html({text}) : screenplay_html({{text, 0}});
    versions_of(*scene(1), mode)[1] = html;
    QWidget* mode_pane =
        mode == QLatin1String("Book") ? static_cast<QWidget*>(page().book_editor) : page().screenplay_pane;
    OversizedTextView* view = page().oversized_view;

    fixture_->select(scene(1));
    QTRY_VERIFY(!writer().text_pending());
    QVERIFY(view->isVisible());
    QVERIFY(!mode_pane->isVisible());
    QVERIFY(writer().oversized_text_of_mode());
    QVERIFY2(view->notice()->text().contains(QLocale().toString(text.size())), qPrintable(view->notice()->text()));
    QCOMPARE(view->lines_view()->toPlainText().remove(QLatin1Char('\n')), text);
    QVERIFY(view->lines_view()->isReadOnly());
    QVERIFY(editor_of(mode)->isReadOnly());

    fixture_->select(scene(0));
    QVERIFY(!view->isVisible());
    QVERIFY(mode_pane->isVisible());
    QVERIFY(!editor_of(mode)->isReadOnly());
    const QString path = fixture_->program.path("novel.tvl");
    fixture_->prompts.file_names.enqueue(path);
    QVERIFY(fixture_->session.save_project());

    QCOMPARE(versions_of(*scene(1), mode)[1], html);
    QCOMPARE(versions_of(*Project::from_dict(read_tvl_dict(path)).get_flat_scenes().at(1), mode)[1], html);
}

// Objective: a long script's stored form, written off the GUI thread once the writer pauses, lands
// in the scene; words typed while it is written are stored after it, and a scene chosen meanwhile
// finds every typed word stored first, never replaced by the older copy landing late.
void tst_WriterLongScene::long_script_is_stored_after_a_pause_data()
{
    QTest::addColumn<bool>("leave_at_once");
    QTest::newRow("the writer waits") << false;
    QTest::newRow("another scene while it is written") << true;
}

void tst_WriterLongScene::long_script_is_stored_after_a_pause()
{
    QFETCH(bool, leave_at_once);
    scene(0)->screenplay_versions[1] = QStringLiteral("<p>THE FIRST SCENE</p>");
    choose_long_scene(QStringLiteral("Script"));
    QTRY_VERIFY(!writer().text_pending());
    QTextEdit* editor = editor_of(QStringLiteral("Script"));
    const QString before = editor->toPlainText();
    const QString typed = before + QStringLiteral(" THE END AT LAST");
    editor->setFocus();
    editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor, QStringLiteral(" THE END"));
    // A write the first key started lands before the pause, as it does for a writer who stops to
    // think; the store the pause asks for would otherwise follow that write together with the
    // words typed below.
    let_preparations_land();
    fixture_->clock.advance(std::chrono::seconds(1));  // the store after the pause starts
    QTest::keyClicks(editor, QStringLiteral(" AT LAST"));
    if (leave_at_once) {
        fixture_->select(scene(0));
        QCOMPARE(plain_text_of(scene(1)->screenplay_versions[1]), typed);
    } else {
        QTRY_COMPARE(plain_text_of(scene(1)->screenplay_versions[1]), before + QStringLiteral(" THE END"));
        fixture_->let_time_pass(std::chrono::seconds(1));
        QTRY_COMPARE(plain_text_of(scene(1)->screenplay_versions[1]), typed);
    }
    let_preparations_land();

    QCOMPARE(plain_text_of(scene(1)->screenplay_versions[1]), typed);
    QCOMPARE(scene(0)->screenplay_versions[1], QStringLiteral("<p>THE FIRST SCENE</p>"));
    QVERIFY(fixture_->session._is_project_dirty());
}

TORVEL_TEST_MAIN(tst_WriterLongScene)
#include "tst_writer_long_scene.moc"

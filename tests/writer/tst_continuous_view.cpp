// Objective: the continuous view shows a chapter, act or book as one column of scene blocks with
// separators whose weight follows the story's structure, writes back only the blocks that were
// edited (each into its own scene), counts a block's edit as unsaved work that save, close, New
// and Open store first, and follows the story when its structure changes. It builds the blocks
// near the view a few per turn, keeps the chosen scene at the top while their heights settle,
// loses nothing typed before it is done, and follows a caret the arrow keys move.
#include "continuous_fixture.h"
#include "script_lines.h"
#include "support/test_main.h"
#include "support/test_metatypes.h"
#include "writer/aggregate_view.h"
#include "writer/comment_manager.h"
#include "writer/persistent_font_text_edit.h"
#include "writer/scene_block_widget.h"
#include "writer/scene_editor.h"
#include "writer/screenplay_edit.h"
#include "writer/separator_widget.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QScrollBar>
#include <QSet>
#include <QTextBlock>
#include <QtTest>

using std::chrono::milliseconds;

namespace {

// What follows the choice of a scene while the column shows it.
enum class AfterTheChoice { Nothing, RefreshAfterOpening, NarrowerPane, HiddenSeparatorLines };
// What the writer does while the column is still being built.
enum class WriterAct { ChooseAnotherScene, Save, SingleSceneDisplay, ChapterDisplay };

// Paragraphs long enough to wrap, many more lines than the markup's length suggests.
QString tall_html(const QString& name)
{
    QString html;
    for (int line = 1; line <= 30; ++line)
        html += paragraph_html(QStringLiteral("Line %1 of %2, which runs on past the width of a narrow pane so that "
                                              "it wraps onto a second line there.")
                                   .arg(line)
                                   .arg(name));
    return html;
}

}  // namespace

Q_DECLARE_METATYPE(AfterTheChoice)
Q_DECLARE_METATYPE(WriterAct)

class tst_ContinuousView : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void nothing_to_display_data();
    void nothing_to_display();
    void separator_kinds_data();
    void separator_kinds();
    void hidden_lines_make_thin_separators();
    void scrolling_changes_nothing();
    void an_edit_is_written_back_only_from_its_block();
    void a_block_stores_as_the_single_editor_does_data();
    void a_block_stores_as_the_single_editor_does();
    void a_paste_into_a_block_keeps_its_structure();
    void a_block_edit_is_unsaved_work_stored_before_a_save();
    void a_structure_change_elsewhere_regroups_the_column();
    void scene_scope_returns_to_the_single_editor();
    void highlights_count_across_blocks();
    void a_block_keeps_its_scene_comments();
    void elements_survive_storing_and_reloading_data();
    void elements_survive_storing_and_reloading();
    void the_chosen_scene_keeps_its_place_data();
    void the_chosen_scene_keeps_its_place();
    void a_long_column_builds_only_near_the_view();
    void nothing_is_lost_before_the_column_is_built_data();
    void nothing_is_lost_before_the_column_is_built();
    void arrow_keys_bring_the_caret_into_view_data();
    void arrow_keys_bring_the_caret_into_view();

private:
    AggregateView& show(const QString& scope, const QString& anchor);
    // Builds every block and lets the column settle.
    void settle();
    // Lets the column build what is within reach of the view, a slice per turn, and settle; false
    // when it never finishes.
    bool finish_building();
    void type_into(SceneBlockWidget& block, const QString& text);
    // A chapter of `count` scenes of one short line each, "Long 1" to "Long <count>", at the end
    // of the book, shown in the outliner.
    void add_long_chapter(int count);
    // How far below the view's top the scene's block starts.
    int place_in_view(const Scene& scene) const;

    std::unique_ptr<ContinuousFixture> fixture_;
};

void tst_ContinuousView::init() { fixture_ = std::make_unique<ContinuousFixture>(); }

void tst_ContinuousView::cleanup() { fixture_.reset(); }

AggregateView& tst_ContinuousView::show(const QString& scope, const QString& anchor)
{
    fixture_->writer._set_display_scope(scope, fixture_->named(anchor));
    settle();
    return *fixture_->writer.aggregate_view();
}

void tst_ContinuousView::settle()
{
    fixture_->let_time_pass(milliseconds(20));
    AggregateView& view = *fixture_->writer.aggregate_view();
    for (const std::shared_ptr<Scene>& scene : view.column().scenes)
        view.built_block_of(scene.get());
    fixture_->let_time_pass(milliseconds(20));
}

bool tst_ContinuousView::finish_building()
{
    const AggregateView& view = *fixture_->writer.aggregate_view();
    for (int turn = 0; turn < 1000 && view.building_in_slices(); ++turn)
        fixture_->let_time_pass(milliseconds(1));
    for (int turn = 0; turn < 3; ++turn)
        fixture_->let_time_pass(milliseconds(10));  // the blocks' late sizing and the column's layout
    return !view.building_in_slices();
}

void tst_ContinuousView::add_long_chapter(int count)
{
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names.append(QStringLiteral("Long %1").arg(i));
    auto chapter = story_chapter("Long", names);
    for (const std::shared_ptr<Scene>& scene : chapter->scenes)
        scene->book_versions[1] = paragraph_html(QStringLiteral("Text of %1.").arg(scene->name));
    fixture_->project().books.first()->acts.last()->chapters.append(chapter);
    fixture_->window.model.build_tree();
    fixture_->window.outliner_host.view.expandAll();
}

int tst_ContinuousView::place_in_view(const Scene& scene) const
{
    AggregateView& view = *fixture_->writer.aggregate_view();
    return view.built_block_of(&scene)->y() - view.verticalScrollBar()->value();
}

void tst_ContinuousView::type_into(SceneBlockWidget& block, const QString& text)
{
    block.inner()->setFocus();
    fixture_->let_time_pass(milliseconds(10));
    block.inner()->moveCursor(QTextCursor::End);
    QTest::keyClicks(block.inner(), text);
}

void tst_ContinuousView::nothing_to_display_data()
{
    QTest::addColumn<bool>("empty_project");
    QTest::newRow("anchor in no chapter") << false;
    QTest::newRow("project without scenes") << true;
}

void tst_ContinuousView::nothing_to_display()
{
    QFETCH(bool, empty_project);
    AggregateView& view = show(QStringLiteral("Book"), QStringLiteral("A"));
    QCOMPARE(view.blocks().size(), 5);
    if (empty_project)
        fixture_->project().books.first()->acts.clear();
    view.show_scope(QStringLiteral("book"), std::make_shared<Scene>(QStringLiteral("Loose")));
    QVERIFY(view.placeholder());
    QCOMPARE(view.placeholder()->text(), QStringLiteral("Nothing to display here yet."));
    QVERIFY(view.blocks().isEmpty());
    QVERIFY(view.separators().isEmpty());
}

void tst_ContinuousView::separator_kinds_data()
{
    QTest::addColumn<QString>("scope");
    QTest::addColumn<QString>("anchor");
    QTest::addColumn<QStringList>("scenes");
    QTest::addColumn<QStringList>("kinds");
    QTest::newRow("book: an act boundary beats the chapter one")
        << "Book" << "C" << QStringList{"A", "B", "C", "D", "E"}
        << QStringList{SEP_SCENE, SEP_CHAPTER, SEP_ACT, SEP_SCENE};
    QTest::newRow("act") << "Act" << "B" << QStringList{"A", "B", "C"} << QStringList{SEP_SCENE, SEP_CHAPTER};
    QTest::newRow("chapter") << "Chapter" << "E" << QStringList{"D", "E"} << QStringList{SEP_SCENE};
    QTest::newRow("a chapter of one scene") << "Chapter" << "C" << QStringList{"C"} << QStringList{};
}

void tst_ContinuousView::separator_kinds()
{
    QFETCH(QString, scope);
    QFETCH(QString, anchor);
    QFETCH(QStringList, scenes);
    QFETCH(QStringList, kinds);
    // An empty chapter between two others changes nothing: their scenes still meet at a chapter.
    fixture_->project().books.first()->acts.first()->chapters.insert(1, story_chapter("Empty", {}));
    AggregateView& view = show(scope, anchor);
    QStringList shown;
    for (const SceneBlockWidget* block : view.blocks())
        shown.append(block->scene->name);
    QCOMPARE(shown, scenes);
    QStringList shown_kinds;
    for (const SeparatorWidget* separator : view.separators()) {
        shown_kinds.append(separator->kind);
        QCOMPARE(separator->height(), SeparatorWidget::height_for(separator->kind, true));
    }
    QCOMPARE(shown_kinds, kinds);
    // The column starts with a block: nothing above the first scene.
    QCOMPARE(view.widget()->layout()->itemAt(0)->widget(), static_cast<QWidget*>(view.blocks().first()));
}

void tst_ContinuousView::hidden_lines_make_thin_separators()
{
    AggregateView& view = show(QStringLiteral("Book"), QStringLiteral("A"));
    fixture_->writer._on_separator_lines_toggled(false);
    fixture_->let_time_pass(milliseconds(10));
    for (const SeparatorWidget* separator : view.separators())
        QCOMPARE(separator->height(), SeparatorWidget::HIDDEN_HEIGHT);
    QVERIFY(!fixture_->project().aggregate_separator_lines);
    fixture_->writer._on_separator_lines_toggled(true);
    fixture_->let_time_pass(milliseconds(10));
    QCOMPARE(view.separators().at(2)->height(), 60);
    QCOMPARE(view.separators().at(1)->height(), 43);
    QCOMPARE(view.separators().at(0)->height(), 30);
}

void tst_ContinuousView::scrolling_changes_nothing()
{
    QMap<QString, QString> before;
    for (const auto& scene : fixture_->project().get_flat_scenes())
        before.insert(scene->name, scene->book_versions[1]);
    AggregateView& view = show(QStringLiteral("Book"), QStringLiteral("A"));
    QScrollBar* bar = view.verticalScrollBar();
    for (int value = bar->minimum(); value <= bar->maximum(); value += 40) {
        bar->setValue(value);
        fixture_->let_time_pass(milliseconds(1));
    }
    fixture_->session.commit_pending_edits();
    for (const SceneBlockWidget* block : view.blocks())
        QVERIFY2(!block->is_dirty(), qPrintable(block->scene->name));
    for (const auto& scene : fixture_->project().get_flat_scenes())
        QCOMPARE(scene->book_versions[1], before.value(scene->name));
    QVERIFY(!fixture_->session._is_project_dirty());
}

void tst_ContinuousView::an_edit_is_written_back_only_from_its_block()
{
    AggregateView& view = show(QStringLiteral("Chapter"), QStringLiteral("A"));
    SceneBlockWidget* a = view.blocks().at(0);
    SceneBlockWidget* b = view.blocks().at(1);
    const QString b_before = b->scene->book_versions[1];
    type_into(*a, QStringLiteral(" More"));
    QVERIFY(a->is_dirty());
    QVERIFY(!b->is_dirty());
    QCOMPARE(plain_of(a->scene->book_versions[1]), QStringLiteral("Text of A."));  // not yet written
    b->inner()->setFocus();
    fixture_->let_time_pass(milliseconds(10));
    QCOMPARE(plain_of(a->scene->book_versions[1]), QStringLiteral("Text of A. More"));
    QCOMPARE(b->scene->book_versions[1], b_before);
    QVERIFY(!a->is_dirty());
    // The sidebar follows the focused block without loading the single editor.
    QCOMPARE(fixture_->writer.current_scene(), b->scene);
    QCOMPARE(fixture_->page().scene_title_label->text(), QStringLiteral("B"));
    QCOMPARE(fixture_->page().book_editor->_external_target.data(), b->inner());
}

// Objective: a block's editor pastes as the single editor does: another program's heading, pasted
// into a new paragraph, stays a heading without its colour, and is written back to the scene.
// Objective: a block and the single editor of a mode store the same typing into their scene as
// the same text: both go through one store path with the editor's own stored form. A block whose
// text was never touched stores nothing, however often it is written back.
void tst_ContinuousView::a_block_stores_as_the_single_editor_does_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<SceneTextKind>("kind");
    QTest::newRow("book") << "Book" << SceneTextKind::Book;
    QTest::newRow("script") << "Script" << SceneTextKind::Screenplay;
}

void tst_ContinuousView::a_block_stores_as_the_single_editor_does()
{
    QFETCH(QString, mode);
    QFETCH(SceneTextKind, kind);
    const std::shared_ptr<Scene> a = fixture_->named("A");
    const std::shared_ptr<Scene> b = fixture_->named("B");
    a->store_text(kind, 1, b->versions(kind)[1]);  // the same text in both scenes
    fixture_->writer.load_version_content(1);
    fixture_->writer.select_mode(mode);
    QTextEdit* single = kind == SceneTextKind::Book ? static_cast<QTextEdit*>(fixture_->page().book_editor->editor)
                                                    : static_cast<QTextEdit*>(fixture_->page().screenplay_editor);
    single->setFocus();
    single->moveCursor(QTextCursor::End);
    QTest::keyClicks(single, QStringLiteral(" More"));
    fixture_->session.commit_pending_edits();

    AggregateView& view = show(QStringLiteral("Chapter"), QStringLiteral("A"));
    SceneBlockWidget* untouched = view.blocks().at(0);
    SceneBlockWidget* block = view.blocks().at(1);
    QCOMPARE(block->scene, b);
    const QString a_stored = a->versions(kind)[1];
    type_into(*block, QStringLiteral(" More"));
    fixture_->session.commit_pending_edits();

    QVERIFY(plain_of(a_stored).endsWith(QStringLiteral(" More")));
    QCOMPARE(b->versions(kind)[1], a_stored);
    a->store_text(kind, 1, QStringLiteral("<p>Stored elsewhere.</p>"));
    untouched->write_back();
    QCOMPARE(a->versions(kind)[1], QStringLiteral("<p>Stored elsewhere.</p>"));
}

void tst_ContinuousView::a_paste_into_a_block_keeps_its_structure()
{
    AggregateView& view = show(QStringLiteral("Chapter"), QStringLiteral("A"));
    SceneBlockWidget* b = view.blocks().at(1);
    type_into(*b, QString());
    QTest::keyClick(b->inner(), Qt::Key_Return);
    auto* data = new QMimeData;
    data->setHtml(QStringLiteral("<h1 style='color:red'>Pasted</h1><p>body</p>"));
    data->setText(QStringLiteral("Pasted\nbody"));
    QGuiApplication::clipboard()->setMimeData(data);
    QTest::keyClick(b->inner(), Qt::Key_V, Qt::ControlModifier);

    const QTextBlock heading = b->inner()->document()->findBlockByNumber(1);
    QCOMPARE(heading.text(), QStringLiteral("Pasted"));
    QCOMPARE(heading.blockFormat().headingLevel(), 1);
    QVERIFY(!heading.begin().fragment().charFormat().hasProperty(QTextFormat::ForegroundBrush));
    view.blocks().at(0)->inner()->setFocus();
    fixture_->let_time_pass(milliseconds(10));
    QCOMPARE(plain_of(b->scene->book_versions[1]), QStringLiteral("Text of B.\nPasted\nbody"));
    QVERIFY(b->scene->book_versions[1].contains(QLatin1String("<h1")));
}

void tst_ContinuousView::a_block_edit_is_unsaved_work_stored_before_a_save()
{
    AggregateView& view = show(QStringLiteral("Act"), QStringLiteral("A"));
    SceneBlockWidget* c = view.blocks().at(2);
    QVERIFY(!fixture_->session._is_project_dirty());
    type_into(*c, QStringLiteral(" Late"));
    QVERIFY(fixture_->session._is_project_dirty());
    // Save, close, New and Open all store the pending edits first.
    fixture_->session.commit_pending_edits();
    QCOMPARE(plain_of(c->scene->book_versions[1]), QStringLiteral("Text of C. Late"));
    QVERIFY(!c->is_dirty());
}

void tst_ContinuousView::a_structure_change_elsewhere_regroups_the_column()
{
    AggregateView& view = show(QStringLiteral("Act"), QStringLiteral("A"));
    QCOMPARE(view.separators().at(1)->kind, SEP_CHAPTER);
    const SceneBlockWidget* first = view.blocks().first();
    // The two chapters become one: the same scenes, but they now meet within a chapter.
    auto& chapters = fixture_->project().books.first()->acts.first()->chapters;
    chapters.first()->scenes.append(chapters.at(1)->scenes);
    chapters.removeAt(1);
    view.rebuild_if_active();
    QVERIFY(view.built_block_of(first->scene.get()) != first);
    settle();
    QCOMPARE(view.separators().at(1)->kind, SEP_SCENE);
    // Nothing changed since: no rebuild.
    const SceneBlockWidget* rebuilt = view.blocks().first();
    view.rebuild_if_active();
    QCOMPARE(view.built_block_of(rebuilt->scene.get()), rebuilt);
}

void tst_ContinuousView::scene_scope_returns_to_the_single_editor()
{
    AggregateView& view = show(QStringLiteral("Chapter"), QStringLiteral("A"));
    type_into(*view.blocks().at(0), QStringLiteral(" Kept"));
    fixture_->writer._set_display_scope(QStringLiteral("Scene"));
    fixture_->let_time_pass(milliseconds(10));
    QVERIFY(view.isHidden());
    QVERIFY(fixture_->page().book_editor->editor_scroll->isVisible());
    QCOMPARE(plain_of(fixture_->named("A")->book_versions[1]), QStringLiteral("Text of A. Kept"));
    QCOMPARE(fixture_->page().book_editor->editor->toPlainText(), QStringLiteral("Text of A. Kept"));
    QCOMPARE(fixture_->project().display_scope, QStringLiteral("Scene"));
}

void tst_ContinuousView::highlights_count_across_blocks()
{
    fixture_->named("B")->book_versions[1] = paragraph_html(QStringLiteral("an ox, an ant"));
    AggregateView& view = show(QStringLiteral("Book"), QStringLiteral("A"));
    QCOMPARE(view.highlight_matches(QStringLiteral("AN")), 3);  // "an ox, an ant"
    QCOMPARE(view.highlight_matches(QStringLiteral("of")), 4);
    fixture_->let_time_pass(milliseconds(20));
    const SceneBlockWidget* a = view.blocks().first();
    QCOMPARE(a->inner()->textCursor().position(), 5);  // "Text of": the first match, in the upper block
    QCOMPARE(a->inner()->extraSelections().size(), 1);
    QCOMPARE(view.highlight_matches(QString()), 0);
    QVERIFY(a->inner()->extraSelections().isEmpty());
}

void tst_ContinuousView::a_block_keeps_its_scene_comments()
{
    const auto b = fixture_->named("B");
    b->comments.book[1] = ordered_json::array(
        {{{"id", "c1"}, {"start", 0}, {"end", 4}, {"anchor_text", "Text"}, {"text", "check this"}}});
    AggregateView& view = show(QStringLiteral("Chapter"), QStringLiteral("A"));
    SceneBlockWidget* block = view.blocks().at(1);
    QCOMPARE(block->scene, b);
    const CommentManager* comments = manager_for(*block->inner());
    QVERIFY(comments);
    QCOMPARE(comments->comment_id_at_position(2), QStringLiteral("c1"));
    // An edit after the comment is written back with the comment still on its words.
    type_into(*block, QStringLiteral(" More"));
    view.flush_all();
    QCOMPARE(plain_of(b->book_versions[1]), QStringLiteral("Text of B. More"));
    const ordered_json& records = b->comments.book.records(1);
    QCOMPARE(records.size(), size_t(1));
    QCOMPARE(json_string(records.at(0), "anchor_text"), QStringLiteral("Text"));
    QCOMPARE(json_int(records.at(0), "start"), 0);
}

// Objective: the element a writer gives a paragraph survives storing and loading again, in the
// single editor and in a continuous-view block, also where the paragraph's text alone would say
// another element.
void tst_ContinuousView::elements_survive_storing_and_reloading_data()
{
    QTest::addColumn<QStringList>("script");
    QTest::newRow("heading without a slug") << QStringList{"Scene Heading: OPENING TITLES", "Action: Rain."};
    QTest::newRow("heading with a compound slug") << QStringList{"Scene Heading: INT./EXT. CAR - MOVING"};
    QTest::newRow("action ending in a colon") << QStringList{"Action: She makes a heated phone call:"};
    QTest::newRow("fade in as action") << QStringList{"Action: FADE IN:", "Action: Rain."};
    QTest::newRow("speech opening with a bracket")
        << QStringList{"Character: ANN", "Dialogue: (to herself) Not again."};
    QTest::newRow("action opening with a bracket") << QStringList{"Action: (The lights go out.)"};
    QTest::newRow("transitions without a colon") << QStringList{"Transition: FADE OUT.", "Transition: CUT TO BLACK."};
    QTest::newRow("an empty cue") << QStringList{"Action: The door opens.", "Character: "};
}

void tst_ContinuousView::elements_survive_storing_and_reloading()
{
    QFETCH(QStringList, script);
    fixture_->writer.select_mode(QStringLiteral("Script"));
    ScreenplayEdit& single = *fixture_->page().screenplay_editor;
    write_script(single, script);
    // Stored on the way to another scene, loaded again on the way back.
    fixture_->select(fixture_->named("B"));
    fixture_->select(fixture_->named("A"));
    QCOMPARE(script_lines(single), script);

    // Written in B's block, stored when the column is shown again and built from the stored text.
    AggregateView& view = show(QStringLiteral("Chapter"), QStringLiteral("A"));
    QCOMPARE(script_lines(*view.blocks().at(0)->screenplay_editor()), script);
    write_script(*view.blocks().at(1)->screenplay_editor(), script);
    show(QStringLiteral("Chapter"), QStringLiteral("A"));
    QCOMPARE(script_lines(*view.blocks().at(1)->screenplay_editor()), script);
}

// Objective: a scene chosen while the column shows starts 8 px below the view's top and stays there
// while the blocks around it are built with heights far from those expected, and when the column
// is rebuilt after opening, the pane narrows or the separators thin.
void tst_ContinuousView::the_chosen_scene_keeps_its_place_data()
{
    QTest::addColumn<AfterTheChoice>("after");
    QTest::newRow("chosen in the outliner") << AfterTheChoice::Nothing;
    QTest::newRow("the refresh after opening the project") << AfterTheChoice::RefreshAfterOpening;
    QTest::newRow("a narrower pane") << AfterTheChoice::NarrowerPane;
    QTest::newRow("separator lines hidden") << AfterTheChoice::HiddenSeparatorLines;
}

void tst_ContinuousView::the_chosen_scene_keeps_its_place()
{
    QFETCH(AfterTheChoice, after);
    for (const std::shared_ptr<Scene>& scene : fixture_->project().get_flat_scenes())
        scene->book_versions[1] = tall_html(scene->name);
    show(QStringLiteral("Book"), QStringLiteral("A"));
    if (after == AfterTheChoice::RefreshAfterOpening) {
        fixture_->writer.apply_project_editor_settings();  // as a project opens showing the book
        fixture_->let_time_pass(milliseconds(0));
    }

    const std::shared_ptr<Scene> d = fixture_->named("D");
    fixture_->select(d);
    QVERIFY(finish_building());
    QCOMPARE(place_in_view(*d), AggregateView::SCROLL_TOP_GAP);
    switch (after) {
    case AfterTheChoice::Nothing:
        break;
    case AfterTheChoice::RefreshAfterOpening:
        fixture_->let_time_pass(milliseconds(WriterController::SCOPE_RESTORE_REFRESH_MS));
        break;
    case AfterTheChoice::NarrowerPane:
        fixture_->frame->resize(700, fixture_->frame->height());
        break;
    case AfterTheChoice::HiddenSeparatorLines:
        fixture_->writer._on_separator_lines_toggled(false);
        break;
    }
    QVERIFY(finish_building());

    QCOMPARE(fixture_->writer.current_scene(), d);
    QCOMPARE(place_in_view(*d), AggregateView::SCROLL_TOP_GAP);
}

// Objective: showing a book of many scenes builds nothing at once and then only the blocks within
// reach of the view: every block the view shows, none of the far ones.
void tst_ContinuousView::a_long_column_builds_only_near_the_view()
{
    add_long_chapter(120);
    const std::shared_ptr<Scene> middle = fixture_->named(QStringLiteral("Long 60"));
    fixture_->writer._set_display_scope(QStringLiteral("Book"), middle);
    AggregateView& view = *fixture_->writer.aggregate_view();
    QVERIFY(view.blocks().isEmpty());
    QVERIFY(view.building_in_slices());
    QVERIFY(finish_building());

    QSet<const Scene*> built;
    for (const SceneBlockWidget* block : view.blocks()) {
        QVERIFY(block->is_built());
        QVERIFY(block->isVisible());
        built.insert(block->scene.get());
    }
    const QList<std::shared_ptr<Scene>>& scenes = view.column().scenes;
    QVERIFY(!built.contains(scenes.first().get()));
    QVERIFY(!built.contains(scenes.last().get()));
    // From the chosen scene down to the view's bottom, every block is there.
    const int view_bottom = view.verticalScrollBar()->value() + view.viewport()->height();
    int shown = 0;
    for (qsizetype i = scenes.indexOf(middle); i < scenes.size(); ++i) {
        QVERIFY2(built.contains(scenes[i].get()), qPrintable(scenes[i]->name));
        ++shown;
        if (view.built_block_of(scenes[i].get())->geometry().bottom() >= view_bottom)
            break;
    }
    QVERIFY(shown > 5);
    QCOMPARE(place_in_view(*middle), AggregateView::SCROLL_TOP_GAP);
}

// Objective: what the writer types into the first block shown is stored, whatever they do next
// while the column is still building the blocks around it.
void tst_ContinuousView::nothing_is_lost_before_the_column_is_built_data()
{
    QTest::addColumn<WriterAct>("act");
    QTest::newRow("choosing another scene") << WriterAct::ChooseAnotherScene;
    QTest::newRow("saving") << WriterAct::Save;
    QTest::newRow("returning to the single editor") << WriterAct::SingleSceneDisplay;
    QTest::newRow("showing the chapter instead") << WriterAct::ChapterDisplay;
}

void tst_ContinuousView::nothing_is_lost_before_the_column_is_built()
{
    QFETCH(WriterAct, act);
    add_long_chapter(120);
    const std::shared_ptr<Scene> middle = fixture_->named(QStringLiteral("Long 60"));
    fixture_->writer._set_display_scope(QStringLiteral("Book"), middle);
    AggregateView& view = *fixture_->writer.aggregate_view();
    QTextEdit* editor = view.built_block_of(middle.get())->inner();
    QTextCursor cursor = editor->textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral(" Kept"));
    QVERIFY(view.building_in_slices());
    QVERIFY(fixture_->session._is_project_dirty());

    switch (act) {
    case WriterAct::ChooseAnotherScene:
        fixture_->select(fixture_->named("B"));
        break;
    case WriterAct::Save:
        fixture_->session.commit_pending_edits();
        break;
    case WriterAct::SingleSceneDisplay:
        fixture_->writer._set_display_scope(QStringLiteral("Scene"));
        break;
    case WriterAct::ChapterDisplay:
        fixture_->writer._set_display_scope(QStringLiteral("Chapter"));
        break;
    }
    QVERIFY(finish_building());
    fixture_->session.commit_pending_edits();

    QCOMPARE(plain_of(middle->book_versions[1]), QStringLiteral("Text of Long 60. Kept"));
    QVERIFY(fixture_->session._is_project_dirty());
}

// Objective: the arrow keys move the caret through a block taller than the view, and the column
// scrolls to keep the caret in view, down to the block's end and up to its start.
void tst_ContinuousView::arrow_keys_bring_the_caret_into_view_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<QTextCursor::MoveOperation>("from");
    QTest::addColumn<QTextCursor::MoveOperation>("to");
    QTest::newRow("down to the end") << Qt::Key_Down << QTextCursor::Start << QTextCursor::End;
    QTest::newRow("up to the start") << Qt::Key_Up << QTextCursor::End << QTextCursor::Start;
}

void tst_ContinuousView::arrow_keys_bring_the_caret_into_view()
{
    QFETCH(Qt::Key, key);
    QFETCH(QTextCursor::MoveOperation, from);
    QFETCH(QTextCursor::MoveOperation, to);
    fixture_->named("A")->book_versions[1] = tall_html(QStringLiteral("A"));
    AggregateView& view = show(QStringLiteral("Chapter"), QStringLiteral("A"));
    QTextEdit* editor = view.built_block_of(fixture_->named("A").get())->inner();
    QVERIFY(editor->height() > 2 * view.viewport()->height());
    editor->setFocus();
    editor->moveCursor(from);
    fixture_->let_time_pass(milliseconds(10));
    // The caret's end of the block shows, the other end is out of view.
    QScrollBar* bar = view.verticalScrollBar();
    bar->setValue(from == QTextCursor::Start ? bar->minimum() : bar->maximum());
    fixture_->let_time_pass(milliseconds(10));

    // Until the caret stops, on the last line or the first.
    for (int press = 0, before = -1; press < 500 && editor->textCursor().position() != before; ++press) {
        before = editor->textCursor().position();
        QTest::keyClick(editor, key);
    }
    fixture_->let_time_pass(milliseconds(10));

    QTextCursor far_end(editor->document());
    far_end.movePosition(to);
    QCOMPARE(editor->textCursor().block(), far_end.block());
    const QRect caret = editor->cursorRect();
    const int caret_top = editor->viewport()->mapTo(view.viewport(), caret.topLeft()).y();
    QVERIFY2(caret_top >= 0, qPrintable(QString::number(caret_top)));
    QVERIFY2(caret_top + caret.height() <= view.viewport()->height(), qPrintable(QString::number(caret_top)));
}

TORVEL_TEST_MAIN(tst_ContinuousView)
#include "tst_continuous_view.moc"

// Objective: the mind map's sidebar as the writer uses it: the inspector of a book, act, chapter or
// scene showing its summary, a scene's notes, the tags of the cards below it and the Sources items
// linked to it, its edits stored in the model and counted as unsaved; and the card editor, in which
// every change of text, tags, icon or theme is one EditCardCommand that undo takes back.
#include "mindmap_fixture.h"
#include "model/card_commands.h"
#include "outline/index_card_view.h"
#include "outline/limited_text_edits.h"
#include "mindmap/auto_grow_summary_edit.h"
#include "mindmap/card_editor_panel.h"
#include "support/test_main.h"
#include "widgets/card_pickers.h"
#include "mindmap/mindmap_animation.h"
#include "mindmap/mindmap_sidebar.h"
#include "widgets/source_tile.h"
#include "mindmap/structural_inspector_panel.h"
#include "widgets/tag_pill_bar.h"
#include "writer/writer_controller.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>

// Runs the sidebar inside a real main window: each test builds its own SidebarFixture, selects a
// bubble, lets the window settle and then looks at the panel that came up. A selected story bubble
// brings up the inspector and a selected card brings up the card editor, one at a time. The two
// store edits differently: the inspector writes to the model when a text box loses focus and
// leaves the undo stack alone, while the card editor pushes a command. Tests that check the
// unsaved state therefore mark the project clean after selecting and before editing.
class tst_MindmapSidebar : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this once before the first test, so the setting holds for every test in the
    // class.
    void initTestCase() { set_mindmap_animations_enabled(false); }
    void inspector_sections_data();
    void inspector_sections();
    void leaving_a_text_box_stores_it_and_marks_the_project_changed_data();
    void leaving_a_text_box_stores_it_and_marks_the_project_changed();
    void summary_edit_reaches_the_writers_index_cards_data();
    void summary_edit_reaches_the_writers_index_cards();
    void sources_follow_the_scene_ancestry_data();
    void sources_follow_the_scene_ancestry();
    void card_change_is_one_edit_card_command_data();
    void card_change_is_one_edit_card_command();
    void typing_commits_after_a_pause_keeping_the_cursor();
    void card_text_loses_font_sizes();
};

namespace {

// Adds tags to the two cards of the base fixture and shortcuts to the sidebar's panels. The tags
// go straight into the model with no rebuild of the map, so the inspector has to read them when a
// bubble is selected.
class SidebarFixture : public MindmapFixture {
public:
    SidebarFixture()
    {
        // The two lists share `harbour`, and the second holds an empty tag. The inspector should
        // merge them to fog, harbour, night: no repeat, no empty pill, in order of first
        // appearance.
        card_with_text(project(), "a")->tags = {"fog", "harbour"};
        card_with_text(project(), "b")->tags = {"harbour", "", "night"};
    }
    MindmapSidebar& sidebar() const { return *tab()->sidebar(); }
    StructuralInspectorPanel& inspector() const { return *sidebar().inspector(); }
    CardEditorPanel& editor() const { return *sidebar().card_editor(); }
    // A name of one character is looked up as a card's text, a longer one as the name of a book,
    // act, chapter or scene. The bubble must exist, as the result is used without a check.
    void show(const QString& name)
    {
        // Clearing first means the bubble ends up selected alone, whatever an earlier call left
        // selected.
        select_only({});
        (name.size() == 1 ? card_node(name) : node_named(name))->setSelected(true);
        settle();
    }
    bool dirty() const { return window->session()._is_project_dirty(); }
    // Types into the box and clicks back into the map, which stores what the box holds.
    void type_and_leave(AutoGrowSummaryEdit* box, const QString& typed) const
    {
        // Keys reach the box only once it has the focus, and the focus may arrive a few events
        // later, hence the wait before typing.
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        QTest::keyClicks(box, typed);
        // Losing the focus is what stores the text, so the caller may read the model only after
        // this wait.
        tab()->view()->setFocus();
        QTRY_VERIFY(!box->hasFocus());
    }
};

}  // namespace

void tst_MindmapSidebar::inspector_sections_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<QStringList>("tags");
    QTest::newRow("chapter: summary and its scenes' card tags, no notes")
        << "C1" << QStringList{"Chapter Summary", "Tags"} << QStringList{"fog", "harbour", "night"};
    QTest::newRow("scene: summary, notes and tags") << "S1" << QStringList{"Scene Summary", "Scene Notes", "Tags"}
                                                    << QStringList{"fog", "harbour", "night"};
    // With no card below it, S2 has no Tags section at all instead of an empty one.
    QTest::newRow("scene without cards") << "S2" << QStringList{"Scene Summary", "Scene Notes"} << QStringList{};
    QTest::newRow("book") << "Saga" << QStringList{"Book Summary", "Tags"} << QStringList{"fog", "harbour", "night"};
}

void tst_MindmapSidebar::inspector_sections()
{
    QFETCH(QString, name);
    QFETCH(QStringList, headers);
    QFETCH(QStringList, tags);
    SidebarFixture f;
    f.show(name);
    QVERIFY(f.inspector().isVisible());
    QVERIFY(!f.editor().isVisible());
    QCOMPARE(f.inspector().headers(), headers);
    const QList<TagPillBar*> pills = f.inspector().findChildren<TagPillBar*>();
    // All tags share a single pill bar, and without tags no bar is built.
    QCOMPARE(pills.size(), tags.isEmpty() ? 0 : 1);
    if (!tags.isEmpty())
        QCOMPARE(pills.first()->tags(), tags);
}

void tst_MindmapSidebar::leaving_a_text_box_stores_it_and_marks_the_project_changed_data()
{
    QTest::addColumn<bool>("notes");
    QTest::addColumn<QString>("typed");
    QTest::newRow("summary") << false << "Rain on the quay";
    QTest::newRow("notes") << true << "Check the tide tables";
    QTest::newRow("unchanged summary") << false << "";
}

void tst_MindmapSidebar::leaving_a_text_box_stores_it_and_marks_the_project_changed()
{
    QFETCH(bool, notes);
    QFETCH(QString, typed);
    SidebarFixture f;
    f.show("S2");
    // Selecting comes first, so that whatever makes the project dirty after this line is the edit
    // itself.
    f.window->session()._mark_project_clean();
    f.type_and_leave(notes ? f.inspector().notes_edit() : f.inspector().summary_edit(), typed);
    const auto scene = find_scene(f.project(), "S2");
    QCOMPARE(notes ? scene->notes : scene->summary, typed);
    // Leaving the box marks the project changed even in the row where the text stays as it was.
    QVERIFY(f.dirty());
    QCOMPARE(f.stack().count(), 0);  // an inspector edit is no undo step
}

void tst_MindmapSidebar::summary_edit_reaches_the_writers_index_cards_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("a chapter") << "C1";
    QTest::newRow("an act") << "A1";
}

void tst_MindmapSidebar::summary_edit_reaches_the_writers_index_cards()
{
    QFETCH(QString, name);
    SidebarFixture f;
    // Choosing the bubble makes its outliner row current, so the Writer tab, left behind, shows
    // its index cards under its summary.
    f.show(name);
    // The pointer is fetched before the edit and read again after it, so the index cards must
    // update in place without the Writer tab being opened again.
    IndexCardView* cards = f.window->components().writer.shown_index_card_view();
    QVERIFY(cards);
    QCOMPARE(cards->summary->toPlainText(), QString());
    f.type_and_leave(f.inspector().summary_edit(), QStringLiteral("Low tide at dawn"));
    QCOMPARE(cards->summary->toPlainText(), QStringLiteral("Low tide at dawn"));
}

void tst_MindmapSidebar::sources_follow_the_scene_ancestry_data()
{
    // The one item is linked to act A1. A scene also shows what is linked to the act above it, and
    // the act shows its own links, but chapter C1 does not take over those of its act. U1 stands
    // under A2, so it has nothing to show.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("shown");
    QTest::newRow("a scene of the act") << "S1" << true;
    QTest::newRow("a scene of the act's other chapter") << "T2" << true;
    QTest::newRow("the act itself") << "A1" << true;
    QTest::newRow("a chapter of the act") << "C1" << false;
    QTest::newRow("a scene of another act") << "U1" << false;
}

void tst_MindmapSidebar::sources_follow_the_scene_ancestry()
{
    QFETCH(QString, name);
    QFETCH(bool, shown);
    SidebarFixture f;
    // Braced pairs become a JSON object here, so the lists are spelled out with
    // `ordered_json::array`, which keeps a single element a list.
    ordered_json item = {{"id", "src-1"}, {"name", "Harbour map"}, {"type", "note"},
                         {"links", ordered_json::array({find_act(f.project(), "A1")->id.toStdString()})}};
    f.project().gallery_albums = ordered_json{{"Research", ordered_json::array({item})}};
    f.show(name);
    QCOMPARE(f.inspector().headers().contains("Sources (1)"), shown);
    const QList<SourceTile*> tiles = f.inspector().findChildren<SourceTile*>();
    QCOMPARE(tiles.size(), shown ? 1 : 0);
    if (shown) {
        // The tooltip names the album that holds the item, which is the key in `gallery_albums`.
        QCOMPARE(tiles.first()->toolTip(), QStringLiteral("in Research"));
        QCOMPARE(tiles.first()->source().name, QStringLiteral("Harbour map"));
    }
}

void tst_MindmapSidebar::card_change_is_one_edit_card_command_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("tags line, a repeat kept and an empty entry dropped") << "tags";
    QTest::newRow("icon 3") << "icon";
    QTest::newRow("no icon") << "no icon";
    QTest::newRow("theme 4") << "theme";
    QTest::newRow("text") << "text";
}

void tst_MindmapSidebar::card_change_is_one_edit_card_command()
{
    QFETCH(QString, change);
    SidebarFixture f;
    const auto card = card_with_text(f.project(), "a");
    // The row that removes the icon needs one to remove, so it starts with icon 3; the others
    // start with none. Otherwise the click would change nothing and no command could be expected.
    card->icon = change == "no icon" ? std::optional<int>(3) : std::nullopt;
    card->image_name = QStringLiteral("quay.png");
    f.show("a");
    QVERIFY(f.editor().isVisible());
    QVERIFY(!f.inspector().isVisible());
    QCOMPARE(f.editor().card(), card);
    f.window->session()._mark_project_clean();
    // This is a copy of the card's values, not a second pointer, because the edit changes the card
    // in place.
    const Card before = *card;
    // A slot's position is its value: slot 3 sets icon 3 and slot 0 takes the icon away. The theme
    // slots are used the same way, with slot 4 for theme 4.
    const QList<QPushButton*> icon_slots = f.editor().icon_picker()->findChildren<QPushButton*>();
    const QList<QPushButton*> theme_slots = f.editor().theme_picker()->findChildren<QPushButton*>();
    if (change == "tags") {
        // The line is split at commas, each part is trimmed and empty parts are dropped, but
        // repeats stay: the result is gull, harbour, gull.
        f.editor().tags_line()->setText("gull, , harbour ,gull");
        // QLineEdit does not emit this signal on `setText`, so the test emits it to commit the
        // line.
        emit f.editor().tags_line()->editingFinished();
    } else if (change == "icon") {
        QTest::mouseClick(icon_slots[3], Qt::LeftButton);
    } else if (change == "no icon") {
        QTest::mouseClick(icon_slots[0], Qt::LeftButton);
    } else if (change == "theme") {
        QTest::mouseClick(theme_slots[4], Qt::LeftButton);
    } else {
        // Typed text has no closing signal here; it is committed once TEXT_COMMIT_MS has passed
        // after the typing.
        f.editor().text_edit()->setFocus();
        QTest::keyClicks(f.editor().text_edit(), "z");
        f.fixture.let_time_pass(std::chrono::milliseconds(CardEditorPanel::TEXT_COMMIT_MS));
    }
    f.settle();
    QCOMPARE(f.stack().count(), 1);
    QVERIFY(dynamic_cast<const EditCardCommand*>(f.stack().command(0)));
    QVERIFY(f.dirty());
    if (change == "tags")
        QCOMPARE(card->tags, (QStringList{"gull", "harbour", "gull"}));
    else if (change == "icon")
        QCOMPARE(card->icon, std::optional<int>(3));
    else if (change == "no icon")
        QCOMPARE(card->icon, std::nullopt);
    else if (change == "theme")
        QCOMPARE(card->theme, 4);
    else
        QVERIFY(card->text != before.text && card->text.contains('z'));
    QCOMPARE(card->image_name, before.image_name);  // the other fields ride along unchanged
    // One undo must bring back all the fields, since the change was a single command.
    f.stack().undo();
    QCOMPARE(card->tags, before.tags);
    QCOMPARE(card->icon, before.icon);
    QCOMPARE(card->theme, before.theme);
    QCOMPARE(card->text, before.text);
}

void tst_MindmapSidebar::typing_commits_after_a_pause_keeping_the_cursor()
{
    SidebarFixture f;
    const auto card = card_with_text(f.project(), "a");
    f.show("a");
    QTextEdit* text = f.editor().text_edit();
    text->setFocus();
    QTRY_VERIFY(text->hasFocus());
    // The cursor goes behind the `a`, so typing `bc` makes `abc` and the cursor should stand at 3
    // after the commit.
    text->moveCursor(QTextCursor::End);
    QTest::keyClicks(text, "bc");
    // The pause is checked at both edges: one millisecond short of it nothing is committed, and
    // the last millisecond commits both keys as one step.
    f.fixture.let_time_pass(std::chrono::milliseconds(CardEditorPanel::TEXT_COMMIT_MS - 1));
    QCOMPARE(f.stack().count(), 0);  // not before the pause
    f.fixture.let_time_pass(std::chrono::milliseconds(1));
    QCOMPARE(f.stack().count(), 1);
    f.settle();
    QCOMPARE(card->text, QStringLiteral("abc"));
    // The commit rebuilt the canvas, which selected the card again; the writer types on.
    QVERIFY(text->hasFocus());
    QCOMPARE(text->textCursor().position(), 3);
    // The pause starts again for new typing, and the same text box must still be in use after the
    // rebuild.
    QTest::keyClicks(text, "d");
    f.fixture.let_time_pass(std::chrono::milliseconds(CardEditorPanel::TEXT_COMMIT_MS));
    QCOMPARE(card->text, QStringLiteral("abcd"));
}

void tst_MindmapSidebar::card_text_loses_font_sizes()
{
    SidebarFixture f;
    const auto card = card_with_text(f.project(), "a");
    // The property name is in capitals, so stripping it must not depend on case.
    card->text = QStringLiteral("<span style=\"FONT-SIZE: 30pt; color: red\">big</span>");
    // The text was changed in the model behind the map's back, so the map is rebuilt before the
    // card is selected.
    f.tab()->rebuild_from_project();
    f.select_only({});
    // The card is found by its id, because its text is no longer `a`.
    f.tab()->node(card->id)->setSelected(true);
    f.settle();
    // This is the format of the first run of text in the first paragraph, which holds the whole
    // word.
    const QTextCharFormat format = f.editor().text_edit()->document()->begin().begin().fragment().charFormat();
    QCOMPARE(format.fontPointSize(), 0.0);  // no size of its own: the editor's 12 point
    // The colour from the same style survives, so only the size is taken out.
    QCOMPARE(format.foreground().color(), QColor(Qt::red));
}

TORVEL_TEST_MAIN(tst_MindmapSidebar)
#include "tst_mindmap_sidebar.moc"

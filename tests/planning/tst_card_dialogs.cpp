// Objective: the card dialogs add and edit cards wherever a writer asks for them — the target of
// Add Card follows the given place, else the outliner's scene, else the Writer's scene, else the
// loose cards; Ctrl+D, the tool palette's button and Shift+C open it from the window, Ctrl+D also
// from inside the book and screenplay editors without touching their text, Shift+C only outside
// text fields; an empty card is refused; typed text is stored lean with "<" and "&" kept; Edit
// Card keeps the card's picture and is one undo step; the chosen colour theme is the next
// dialog's first choice.
#include "app/themes.h"
#include "app/tool_palette.h"
#include "model/color_tables.h"
#include "planning/add_stack_dialog.h"
#include "planning/card_dialog.h"
#include "planning/card_operations.h"
#include "widgets/card_pickers.h"
#include "planning/plain_text_paste_edit.h"
#include "planning/work_area.h"
#include "planning/work_box_widget.h"
#include "support/core_keys.h"
#include "support/menu_actions.h"
#include "support/planner_fixture.h"
#include "support/test_main.h"
#include "writer/persistent_font_text_edit.h"
#include "writer/scene_editor.h"
#include "writer/screenplay_edit.h"
#include "writer/writer_controller.h"
#include "writer/writer_page.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

// Opens the card dialogs through the real window, menus, keys and buttons, and answers them from a
// script. A test first queues an answer in the prompts' dialog_answers and then triggers the
// command; the answer runs on the open dialog, types into it and accepts or rejects it. Afterwards
// the test reads the cards, the prompts shown and the undo count. The order matters, since an
// answer queued after the trigger comes too late for that dialog. The size and position tests skip
// the prompts and build a CardDialog themselves.
class tst_CardDialogs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void add_card_target_data();
    void add_card_target();
    void add_card_needs_a_selected_scene();
    void prefilled_tags_once_each();
    void empty_card_is_refused();
    void typed_text_is_stored_lean();
    void theme_carries_to_the_next_dialog();
    void edit_from_double_click_keeps_the_picture();
    void emptied_edit_changes_nothing();
    void edit_rebuilds_the_board_only_when_needed_data();
    void edit_rebuilds_the_board_only_when_needed();
    void pickers_stay_square_in_both_themes_data();
    void pickers_stay_square_in_both_themes();
    void edit_dialog_sits_over_its_anchor_data();
    void edit_dialog_sits_over_its_anchor();
    void board_menus_add_cards();
    void ctrl_d_from_the_editors_data();
    void ctrl_d_from_the_editors();
    void palette_button_adds_to_the_selected_scene();
    void shift_c_only_outside_text_fields();

private:
    // Valid only between init() and cleanup(). It can hand out a changeable fixture from a const
    // method because a const unique_ptr does not make its target const.
    PlannerFixture& p() const { return *planner_; }
    ScriptedPrompts& prompts() const { return planner_->fixture.prompts; }
    // The next card dialog is answered by `answer`.
    void answer_card_dialog(const std::function<void(CardDialog&)>& answer) const;
    // The next card dialog gets `text` typed and OK pressed.
    void type_card(const QString& text) const;
    QModelIndex outliner_index(const OutlineObject& object) const;
    void show_window() const;

    // Owned here and rebuilt for each test function and each data row, so cards, selection, undo
    // steps and the last theme start afresh.
    std::unique_ptr<PlannerFixture> planner_;
};

namespace {

// Tests find the new card by this text, so it must differ from the card texts the fixture starts
// with.
const QString TYPED = QStringLiteral("New card");

}  // namespace

void tst_CardDialogs::initTestCase() { configure_test_core_keys(); }

void tst_CardDialogs::init() { planner_ = std::make_unique<PlannerFixture>(); }

void tst_CardDialogs::cleanup() { planner_.reset(); }

// The answer is copied into the queue because it runs later, when the dialog opens. Casting to a
// reference throws if another kind of dialog takes the answer, so a wrong dialog cannot pass
// unnoticed.
void tst_CardDialogs::answer_card_dialog(const std::function<void(CardDialog&)>& answer) const
{
    prompts().dialog_answers.enqueue([answer](QDialog& dialog) { answer(dynamic_cast<CardDialog&>(dialog)); });
}

// Captures the text by value, as this method has returned by the time the dialog opens. The keys
// go through the editor's normal key handling, so escaping and formatting are tested too.
void tst_CardDialogs::type_card(const QString& text) const
{
    answer_card_dialog([text](CardDialog& dialog) {
        QTest::keyClicks(dialog.editor(), text);
        dialog.accept();
    });
}

// Looks the row up on each call, so no index is kept across a change of the model.
QModelIndex tst_CardDialogs::outliner_index(const OutlineObject& object) const
{
    return p().window->context().outliner_model()._find_index(object);
}

// Keyboard focus and shortcuts need an active window. A failed QVERIFY in here returns only from
// this helper; the calling test goes on to its next line.
void tst_CardDialogs::show_window() const
{
    p().window->show();
    QVERIFY(QTest::qWaitForWindowActive(p().window.get()));
}

void tst_CardDialogs::add_card_target_data()
{
    QTest::addColumn<QString>("given");     // a scene or box name, "loose", or "" for none
    QTest::addColumn<QString>("selected");  // the outliner's selected row, "" for none
    QTest::addColumn<QString>("writer");    // the Writer's scene, "" for none
    QTest::addColumn<QString>("target");

    // The first three rows set a different scene in the outliner and in the Writer, so a target
    // taken from the wrong source shows up as a card in the wrong place.
    QTest::newRow("given scene over the selection") << "S2"
                                                    << "S1"
                                                    << "T1"
                                                    << "S2";
    QTest::newRow("given box") << "W1"
                               << "S1"
                               << "T1"
                               << "W1";
    QTest::newRow("forced to the loose cards") << "loose"
                                               << "S1"
                                               << "T1"
                                               << "loose";
    QTest::newRow("the outliner's scene") << ""
                                          << "S1"
                                          << "T1"
                                          << "S1";
    // A chapter is a selection but not a scene, so the search goes on to the Writer's T1 instead
    // of stopping at C1.
    QTest::newRow("a chapter selected: the Writer's scene") << ""
                                                            << "C1"
                                                            << "T1"
                                                            << "T1";
    QTest::newRow("nothing selected: the Writer's scene") << ""
                                                          << ""
                                                          << "T1"
                                                          << "T1";
    QTest::newRow("no scene anywhere: the loose cards") << ""
                                                        << ""
                                                        << ""
                                                        << "loose";
}

// Sets up the outliner and the Writer separately, adds one card, then compares the expected
// target's texts before the add, after it and after undo.
void tst_CardDialogs::add_card_target()
{
    QFETCH(QString, given);
    QFETCH(QString, selected);
    QFETCH(QString, writer);
    QFETCH(QString, target);
    QTreeView* outliner = p().window->outliner();
    if (!writer.isEmpty())
        outliner->setCurrentIndex(outliner_index(p().scene(writer)));
    // Confirms the set-up: making a row current is what moves the Writer to that scene, and the
    // rows with a Writer scene depend on it.
    QCOMPARE(p().window->components().writer.current_scene(), writer.isEmpty() ? nullptr : p().scene(writer));
    // Selecting without making the row current leaves the Writer on its scene.
    outliner->selectionModel()->clearSelection();
    if (!selected.isEmpty()) {
        // A name that finds no scene is looked up as a chapter, as with "C1".
        const OutlineObject object =
            p().scene(selected) ? OutlineObject(p().scene(selected)) : OutlineObject(p().chapter(selected));
        outliner->selectionModel()->select(outliner_index(object),
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // An empty optional means that no place was given and starts the fallback. That differs from
    // LOOSE_CARDS, which is a given place: with S1 selected, "" ends in S1 but "loose" ends in the
    // loose cards.
    std::optional<CardContainer> container;
    if (given == QLatin1String("loose"))
        container = LOOSE_CARDS;
    else if (given == QLatin1String("W1"))
        container = p().project().work_boxes.first();
    else if (!given.isEmpty())
        container = p().scene(given);
    // Read before the add, so the check demands exactly one more card at the end of the list, and
    // undo must bring this list back.
    const QStringList before = p().card_texts(target);

    type_card(TYPED);
    p().window->components().card_operations.add_card(container);
    PlannerFixture::settle();
    QCOMPARE(prompts().titles(), QStringList{"Add Card"});
    QCOMPARE(p().card_texts(target), before + QStringList{TYPED});
    QCOMPARE(p().stack().count(), 1);
    p().stack().undo();
    QCOMPARE(p().card_texts(target), before);
}

// This command has no fallback, unlike add_card: with chapter C1 current it tells the writer to
// select a scene and adds nothing. No dialog answer is queued for that half because no card dialog
// should open.
void tst_CardDialogs::add_card_needs_a_selected_scene()
{
    p().window->outliner()->setCurrentIndex(outliner_index(p().chapter("C1")));
    p().window->components().card_operations.on_add_card_to_selected_scene();
    QCOMPARE(prompts().shown.size(), 1);
    QCOMPARE(prompts().shown.first().kind, QStringLiteral("information"));
    QCOMPARE(prompts().shown.first().title, QStringLiteral("Select a scene"));
    QCOMPARE(prompts().shown.first().text, QStringLiteral("Please select a scene to add a card."));
    QCOMPARE(p().stack().count(), 0);

    p().window->outliner()->setCurrentIndex(outliner_index(p().scene("S2")));
    type_card(TYPED);
    p().window->components().card_operations.on_add_card_to_selected_scene();
    QCOMPARE(p().card_texts("S2"), (QStringList{"f", TYPED}));
}

void tst_CardDialogs::prefilled_tags_once_each()
{
    QString shown_tags;
    // Capturing by reference works because the dialog is answered before add_card_with_tags
    // returns, while shown_tags still exists.
    answer_card_dialog([&shown_tags](CardDialog& dialog) {
        shown_tags = dialog.looks()->tags_field()->text();
        QTest::keyClicks(dialog.editor(), TYPED);
        // The field then reads "storm, Mara, , harbour "; the blank piece is dropped and the last
        // one trimmed, which leaves three tags.
        dialog.looks()->tags_field()->setText(dialog.looks()->tags_field()->text() + QStringLiteral(", , harbour "));
        dialog.accept();
    });
    // The timeline's strips ask through this hook.
    p().host().add_card_with_tags(p().scene("S3"), {"storm", "", "Mara", "storm"});
    // The empty tag and the second "storm" are gone before the writer sees the field, and the
    // order of first appearance is kept.
    QCOMPARE(shown_tags, QStringLiteral("storm, Mara"));
    QCOMPARE(p().card(TYPED)->tags, (QStringList{"storm", "Mara", "harbour"}));
    QCOMPARE(p().card_texts("S3"), QStringList{TYPED});
}

void tst_CardDialogs::empty_card_is_refused()
{
    // Both tries happen inside one answer, because a refused accept() leaves the same dialog open.
    answer_card_dialog([this](CardDialog& dialog) {
        QTest::keyClicks(dialog.editor(), QStringLiteral("   "));
        dialog.accept();
        // Rejected is also the result a QDialog starts with, so this shows that accept() did not
        // go through.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // Two entries: the card dialog itself and the warning above it. The count is still 2 after
        // the second try, so the good text raised no further warning.
        QCOMPARE(prompts().shown.size(), 2);
        QCOMPARE(prompts().shown.last().kind, QStringLiteral("warning"));
        QCOMPARE(prompts().shown.last().title, QStringLiteral("Add Card"));
        QCOMPARE(prompts().shown.last().text,
                 QStringLiteral("A card can't be empty.\n\nPlease type some text for your card, or press Cancel."));
        // Still open: the writer types and tries again.
        QTest::keyClicks(dialog.editor(), QStringLiteral("Real"));
        dialog.accept();
    });
    p().window->components().card_operations.add_card(p().scene("S3"));
    QCOMPARE(prompts().shown.size(), 2);
    QCOMPARE(p().card_texts("S3"), QStringList{"Real"});

    // This time nothing is typed and there is no second try, so the scene keeps its one card and
    // the undo stack its one step.
    answer_card_dialog([](CardDialog& dialog) { dialog.accept(); });
    p().window->components().card_operations.add_card(p().scene("S3"));
    QCOMPARE(prompts().shown.last().title, QStringLiteral("Add Card"));
    QCOMPARE(p().card_texts("S3"), QStringList{"Real"});
    QCOMPARE(p().stack().count(), 1);
}

void tst_CardDialogs::typed_text_is_stored_lean()
{
    answer_card_dialog([](CardDialog& dialog) {
        PlainTextPasteEdit* editor = dialog.editor();
        QTest::keyClicks(editor, QStringLiteral("a < b & c"));
        // Two Returns make an empty paragraph between the two texts, which must survive as a blank
        // line.
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::keyClick(editor, Qt::Key_Return);
        // With nothing selected, the action sets the format for the text typed next, so it has to
        // come before "Harbour" and after the plain line.
        dialog.bold_action()->trigger();
        QTest::keyClicks(editor, QStringLiteral("Harbour"));
        // The bold check follows the caret.
        editor->moveCursor(QTextCursor::Start);
        QVERIFY(!dialog.bold_action()->isChecked());
        editor->moveCursor(QTextCursor::End);
        QVERIFY(dialog.bold_action()->isChecked());
        dialog.accept();
    });
    p().window->components().card_operations.add_card(p().scene("S3"));
    QCOMPARE(p().scene("S3")->cards.size(), 1);
    // Each paragraph break is stored as "<br />" and a newline: one after the first line, one
    // after the empty line. The document head, paragraph tags and styles that Qt's own HTML output
    // carries must not be stored.
    QCOMPARE(p().scene("S3")->cards.first()->text, QStringLiteral("a &lt; b &amp; c<br />\n<br />\n<b>Harbour</b>"));
}

void tst_CardDialogs::theme_carries_to_the_next_dialog()
{
    const QString chosen_bg = QLatin1String(themes[4].bg);
    answer_card_dialog([&chosen_bg](CardDialog& dialog) {
        // The fixture is new, so no earlier choice exists and the first dialog starts at theme 0.
        QCOMPARE(dialog.looks()->theme(), 0);
        // Relies on the picker's buttons being created in theme order, so that button 4 stands for
        // theme 4.
        dialog.looks()->theme_picker()->findChildren<QPushButton*>().at(4)->click();
        QVERIFY(dialog.editor()->styleSheet().contains(chosen_bg));
        QTest::keyClicks(dialog.editor(), TYPED);
        dialog.accept();
    });
    p().window->components().card_operations.add_card(p().scene("S3"));
    QCOMPARE(p().card(TYPED)->theme, 4);

    // Rejecting keeps this a pure look at the preset: no second card and no second undo step,
    // hence the count of 1 at the end.
    answer_card_dialog([&chosen_bg](CardDialog& dialog) {
        QCOMPARE(dialog.looks()->theme(), 4);
        QVERIFY(dialog.editor()->styleSheet().contains(chosen_bg));
        dialog.reject();
    });
    p().window->components().card_operations.add_card(p().scene("S3"));
    // Queued directly because answer_card_dialog accepts only a CardDialog. Add Stack must start
    // with the same last-used theme.
    prompts().dialog_answers.enqueue([](QDialog& dialog) {
        QCOMPARE(dynamic_cast<AddStackDialog&>(dialog).request().theme, 4);
        dialog.reject();
    });
    p().host().add_stack();
    QCOMPARE(prompts().titles(), (QStringList{"Add Card", "Add Card", "Add Stack"}));
    QCOMPARE(p().stack().count(), 1);
}

void tst_CardDialogs::edit_from_double_click_keeps_the_picture()
{
    const std::shared_ptr<Card> card = p().card("a");
    // Written straight to the card, past the undo stack, so the later count of 1 is the edit
    // alone.
    card->tags = {"storm", "Mara"};
    card->icon = 2;
    card->theme = 1;
    card->image_b64 = QStringLiteral("aW1hZ2U=");
    card->image_name = QStringLiteral("harbour.png");
    card->thumb_b64 = QStringLiteral("dGh1bWI=");
    // Shows the changed card on the board; the widget is fetched only afterwards, since a reload
    // may replace widgets.
    p().reload();
    CardWidget* widget = p().card_widget("a");
    QVERIFY(widget);
    answer_card_dialog([](CardDialog& dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Edit Card"));
        QCOMPARE(dialog.editor()->toPlainText(), QStringLiteral("a"));
        QCOMPARE(dialog.looks()->tags_field()->text(), QStringLiteral("storm, Mara"));
        QCOMPARE(dialog.looks()->icon(), std::optional<int>(2));
        QCOMPARE(dialog.looks()->theme(), 1);
        // Selects the old "a" so that the typing replaces it instead of adding to it.
        dialog.editor()->selectAll();
        QTest::keyClicks(dialog.editor(), QStringLiteral("Changed <b>"));
        dialog.looks()->tags_field()->setText(QStringLiteral("storm"));
        dialog.looks()->icon_picker()->findChildren<QPushButton*>().at(5)->click();
        dialog.looks()->theme_picker()->findChildren<QPushButton*>().at(3)->click();
        dialog.accept();
    });
    // The answer is already queued, because the dialog opens while this double click is being
    // handled.
    QTest::mouseDClick(widget, Qt::LeftButton);
    PlannerFixture::settle();
    QCOMPARE(prompts().titles(), QStringList{"Edit Card"});
    QCOMPARE(card->text, QStringLiteral("Changed &lt;b&gt;"));
    QCOMPARE(card->tags, QStringList{"storm"});
    QCOMPARE(card->icon, std::optional<int>(5));
    QCOMPARE(card->theme, 3);
    // The answer never touches the picture, so an edit that built a new card from the dialog's
    // fields alone would lose these three values.
    QCOMPARE(card->image_b64, std::optional<QString>("aW1hZ2U="));
    QCOMPARE(card->image_name, std::optional<QString>("harbour.png"));
    QCOMPARE(card->thumb_b64, std::optional<QString>("dGh1bWI="));
    // card_widget finds a card by its stored text, so the escaped form is needed here.
    QVERIFY(p().card_widget(QStringLiteral("Changed &lt;b&gt;")));
    QCOMPARE(p().host().window().planner_last_theme(), 3);

    QCOMPARE(p().stack().count(), 1);
    // One undo must bring back text, icon and tags together, and the picture must still be there.
    p().stack().undo();
    QCOMPARE(card->text, QStringLiteral("a"));
    QCOMPARE(card->icon, std::optional<int>(2));
    QCOMPARE(card->tags, (QStringList{"storm", "Mara"}));
    QCOMPARE(card->thumb_b64, std::optional<QString>("dGh1bWI="));
}

// Edit differs from Add here: the emptied dialog does close as accepted, but edit_card then drops
// the change. The card is still found under "b", and no empty undo step is left.
void tst_CardDialogs::emptied_edit_changes_nothing()
{
    answer_card_dialog([](CardDialog& dialog) {
        dialog.editor()->clear();
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    });
    p().window->components().card_operations.edit_card(p().card("b"));
    QCOMPARE(prompts().titles(), QStringList{"Edit Card"});
    QVERIFY(p().card("b"));
    QCOMPARE(p().stack().count(), 0);
}

void tst_CardDialogs::edit_rebuilds_the_board_only_when_needed_data()
{
    QTest::addColumn<bool>("retagged");
    QTest::addColumn<bool>("filtered");
    QTest::addColumn<bool>("rebuilt");
    QTest::newRow("text only") << false << false << false;
    QTest::newRow("a new tag") << true << false << true;
    // The text alone can change what a filter shows, so under a filter the full rebuild is
    // expected even without a new tag.
    QTest::newRow("text only under a filter") << false << true << true;
}

// A card's box shows the edit either way; the whole board is built again only when the card may
// enter or leave a filter's view or brings a tag the filter rows must offer.
void tst_CardDialogs::edit_rebuilds_the_board_only_when_needed()
{
    QFETCH(bool, retagged);
    QFETCH(bool, filtered);
    QFETCH(bool, rebuilt);
    if (filtered)
        p().filter_by_tag(QStringLiteral("kept"), {QStringLiteral("b")});
    // Created after the filter is set, so that refreshes sent while setting it are not counted as
    // the edit's.
    QSignalSpy full_refreshes(&p().host(), &PlannerHost::all_cards_refreshed);
    answer_card_dialog([&](CardDialog& dialog) {
        dialog.editor()->setPlainText(QStringLiteral("b, edited"));
        if (retagged)
            dialog.looks()->tags_field()->setText(QStringLiteral("storm"));
        dialog.accept();
    });
    p().window->components().card_operations.edit_card(p().card("b"));
    // Lets pending board updates run first; counting earlier could miss a refresh that was put
    // off.
    PlannerFixture::settle();
    QVERIFY(p().card_widget(QStringLiteral("b, edited")));
    // Only whether a full refresh happened matters, not how many, so several in a row also pass.
    QCOMPARE(full_refreshes.count() > 0, rebuilt);
}

void tst_CardDialogs::pickers_stay_square_in_both_themes_data()
{
    QTest::addColumn<QString>("theme");
    QTest::newRow("light") << "Light";
    QTest::newRow("dark") << "Dark";
}

// The theme's button padding and height must not stretch the pickers' small squares.
void tst_CardDialogs::pickers_stay_square_in_both_themes()
{
    QFETCH(QString, theme);
    // The style sheet applies to the whole application. The guard clears it even when a failed
    // check returns early, so later rows and tests are not styled by this one.
    const auto restore = qScopeGuard([] { qApp->setStyleSheet({}); });
    qApp->setStyleSheet(application_style_sheet(theme, "sans", 10));
    CardDialog dialog(CardDialog::Purpose::Add, {}, {});
    dialog.show();
    // Widgets get their real sizes from the layout only once the dialog is shown.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QList<QPushButton*> icons = dialog.looks()->icon_picker()->findChildren<QPushButton*>();
    const QList<QPushButton*> colours = dialog.looks()->theme_picker()->findChildren<QPushButton*>();
    // The counts are checked first because the loops below would pass on empty lists.
    QCOMPARE(icons.size(), 10);
    QCOMPARE(colours.size(), 10);
    for (const QPushButton* button : icons)
        QCOMPARE(button->size(), QSize(28, 28));
    for (const QPushButton* button : colours)
        QCOMPARE(button->size(), QSize(34, 34));
}

void tst_CardDialogs::edit_dialog_sits_over_its_anchor_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("middle of the screen") << "middle";
    QTest::newRow("top left corner") << "top left";
    QTest::newRow("bottom right corner") << "bottom right";
}

void tst_CardDialogs::edit_dialog_sits_over_its_anchor()
{
    QFETCH(QString, where);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget anchor;
    // Without a frame, the position set by move() is also the top left of the widget itself, so
    // the corner sums below hold.
    anchor.setWindowFlag(Qt::FramelessWindowHint);
    anchor.resize(20, 20);
    // QRect's bottomRight() is the last pixel inside. With a right edge at 1919 the anchor starts
    // at 1919 - 19 = 1900 and covers 1900 to 1919, its full 20 pixels. In the middle, half its
    // size is taken off instead.
    const QPoint corner = where == QLatin1String("middle")     ? area.center() - QPoint(10, 10)
                          : where == QLatin1String("top left") ? area.topLeft()
                                                               : area.bottomRight() - QPoint(19, 19);
    anchor.move(corner);
    anchor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&anchor));
    CardDialog dialog(CardDialog::Purpose::Edit, QStringLiteral("Storm"), {});
    // The dialog is never shown here, so centre_over alone must settle its position from the size
    // it has now.
    dialog.centre_over(anchor);
    const QRect placed(dialog.pos(), dialog.size());
    QVERIFY2(
        area.contains(placed),
        qPrintable(
            QStringLiteral("%1,%2 %3x%4").arg(placed.x()).arg(placed.y()).arg(placed.width()).arg(placed.height())));
    const QPoint anchor_centre = anchor.mapToGlobal(anchor.rect().center());
    // Whole-pixel centres can be off by one in each direction, hence the 2. In the corners a
    // dialog larger than the anchor would hang off the screen, so it must be pushed back until its
    // corner meets the screen's.
    if (where == QLatin1String("middle"))
        QVERIFY((placed.center() - anchor_centre).manhattanLength() <= 2);
    else if (where == QLatin1String("top left"))
        QCOMPARE(placed.topLeft(), area.topLeft());
    else
        QCOMPARE(placed.bottomRight(), area.bottomRight());
}

// Both menus are filled but never opened; their actions are triggered directly, each after its own
// answer is queued.
void tst_CardDialogs::board_menus_add_cards()
{
    WorkArea* area = p().host().tab()->work_area;
    QMenu board_menu;
    area->fill_context_menu(board_menu);
    QVERIFY(action_named(board_menu, "Add Card")->isEnabled());
    type_card(QStringLiteral("Loose one"));
    QVERIFY(trigger_action(board_menu, "Add Card"));
    PlannerFixture::settle();
    QCOMPARE(p().card_texts("loose"), (QStringList{"x", "y", "Loose one"}));

    // A second menu, since fill_context_menu adds to the menu it is given and "Add Card" would
    // otherwise be in there twice.
    QMenu box_menu;
    // Found by its title because the list also holds the box of the loose cards.
    for (WorkBoxWidget* box : p().host().tab()->work_area->boxes())
        if (box->title_label()->text() == QLatin1String("W1"))
            box->fill_context_menu(box_menu);
    type_card(QStringLiteral("Boxed"));
    QVERIFY(trigger_action(box_menu, "Add Card"));
    PlannerFixture::settle();
    QCOMPARE(p().card_texts("W1"), (QStringList{"p", "q", "Boxed"}));
    QVERIFY(p().card_widget("Boxed"));
}

void tst_CardDialogs::ctrl_d_from_the_editors_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("book editor") << "Book";
    QTest::newRow("screenplay editor") << "Script";
}

// The shortcut must reach the window although a text editor has the focus, and the editor must not
// act on the key as well.
void tst_CardDialogs::ctrl_d_from_the_editors()
{
    QFETCH(QString, mode);
    show_window();
    p().window->outliner()->setCurrentIndex(outliner_index(p().scene("S1")));
    p().window->tabs()->setCurrentWidget(p().window->tab_page("writer"));
    WriterPage* page = p().window->components().writer.page();
    page->mode_combo->setCurrentText(mode);
    // Both branches are cast to QTextEdit because the two editors have different types and ?:
    // needs a common one.
    QTextEdit* editor = mode == QLatin1String("Script") ? static_cast<QTextEdit*>(page->screenplay_editor)
                                                        : static_cast<QTextEdit*>(page->book_editor->editor);
    editor->setFocus();
    // Focus may arrive only after some event handling, so this waits instead of checking once.
    QTRY_VERIFY(editor->hasFocus());
    const QString text = QStringLiteral("First paragraph.\nSecond paragraph.");
    editor->setPlainText(text);
    QTextCursor caret(editor->document());
    // Position 17, as the paragraph break counts as one character. Some platforms treat Ctrl+D as
    // a delete key in text fields; with text after the caret, that would remove the "S" and show
    // in the last check.
    caret.setPosition(int(QStringLiteral("First paragraph.\n").size()));  // the start of the second
    editor->setTextCursor(caret);

    type_card(QStringLiteral("From the keys"));
    QTest::keyClick(editor, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(prompts().titles(), QStringList{"Add Card"});
    QCOMPARE(p().card_texts("S1"), (QStringList{"a", "b", "c", "d", "e", "From the keys"}));
    QCOMPARE(editor->toPlainText(), text);
}

// The button follows the outliner's current scene, so T1 is made current before the click; it
// already holds "t".
void tst_CardDialogs::palette_button_adds_to_the_selected_scene()
{
    QToolButton* button = p().window->tool_palette().add_cards_btn;
    QVERIFY(button->isEnabled());
    QCOMPARE(button->toolTip(), QStringLiteral("Add Card (ctrl+D)"));
    p().window->outliner()->setCurrentIndex(outliner_index(p().scene("T1")));
    type_card(TYPED);
    button->click();
    QCOMPARE(p().card_texts("T1"), (QStringList{"t", TYPED}));
}

// The same key is pressed twice with S2 selected and only the focus differs, so the focus alone
// decides between a typed letter and a dialog.
void tst_CardDialogs::shift_c_only_outside_text_fields()
{
    show_window();
    p().window->outliner()->setCurrentIndex(outliner_index(p().scene("S2")));
    p().window->tabs()->setCurrentWidget(p().window->tab_page("writer"));
    QTextEdit* editor = p().window->components().writer.page()->book_editor->editor;
    editor->setFocus();
    QTRY_VERIFY(editor->hasFocus());
    editor->setPlainText(QStringLiteral("Cap"));
    // setPlainText leaves the caret at the start, which would give "CCap" instead of "CapC".
    editor->moveCursor(QTextCursor::End);
    QTest::keyClick(editor, 'C', Qt::ShiftModifier);
    QCOMPARE(editor->toPlainText(), QStringLiteral("CapC"));
    // No answer is queued up to here, as no dialog or message should appear while the editor takes
    // the key.
    QVERIFY(prompts().shown.isEmpty());

    // Away from the text, the same key opens the card dialog for the selected scene.
    QTreeView* outliner = p().window->outliner();
    // Moving the focus does not change the selection, so S2 is still the target.
    outliner->setFocus();
    QTRY_VERIFY(outliner->hasFocus());
    type_card(TYPED);
    QTest::keyClick(outliner, 'C', Qt::ShiftModifier);
    QCOMPARE(prompts().titles(), QStringList{"Add Card"});
    QCOMPARE(p().card_texts("S2"), (QStringList{"f", TYPED}));
}

// As with other Q_OBJECT classes in a .cpp file, the moc include has to follow the class.
TORVEL_TEST_MAIN(tst_CardDialogs)
#include "tst_card_dialogs.moc"

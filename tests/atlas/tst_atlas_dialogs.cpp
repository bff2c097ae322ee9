// Objective: the Atlas's dialogs and editors: adding a category from a preset or a custom name,
// the field rows, the tag proposed for a new item, and the template editor's deletion of a field,
// which asks first only when an item of the category holds a value under its label.
#include "atlas/add_category_dialog.h"
#include "atlas/add_item_dialog.h"
#include "atlas/atlas_tree.h"
#include "atlas/category_template_editor.h"
#include "atlas/shape_grid.h"
#include "atlas/template_field_list.h"
#include "atlas/template_field_row.h"
#include "atlas_tab_fixture.h"
#include "model/project.h"
#include "support/test_main.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>

// Drives the Atlas dialogs, the field row and the template editor through their own widgets, then
// compares what they show and return. A slot with a matching `_data` function runs once for each
// row that function adds, and fetches the row's columns by name. Most slots build a single dialog
// or row without a project behind it; the field deletion test opens a whole tab, because the
// question it expects depends on the items stored in the project. Slots share only the constant
// presets, so they can run in any order.
class tst_AtlasDialogs : public QObject {
    Q_OBJECT
private slots:
    void presets_in_use_are_not_offered();
    void custom_entry_needs_both_names_data();
    void custom_entry_needs_both_names();
    void preset_result_keeps_labelled_fields();
    void field_row_edits_its_field_data();
    void field_row_edits_its_field();
    void item_tag_is_proposed_from_the_name_data();
    void item_tag_is_proposed_from_the_name();
    void deleting_a_field_asks_only_when_used_data();
    void deleting_a_field_asks_only_when_used();
    void field_moves_stop_at_the_ends();
};

namespace {

// Ship has no plural, so the tests can see the singular stand in for it in the list. None of the
// presets has fields or a default picture; a test that needs them works on its own copy.
const QList<CategoryPreset> PRESETS{
    {.singular = "Character", .plural = "Characters", .icon = 1},
    {.singular = "Location", .plural = "Locations", .icon = 2},
    {.singular = "Ship", .plural = "", .icon = 5},
};

// Returns the entries in row order, the custom one included, so one comparison checks filtering,
// order and wording together.
QStringList offered(const AddCategoryDialog& dialog)
{
    QStringList names;
    for (int i = 0; i < dialog.choices()->count(); ++i)
        names.append(dialog.choices()->item(i)->text());
    return names;
}

}  // namespace

void tst_AtlasDialogs::presets_in_use_are_not_offered()
{
    // The last argument holds the singular names already taken: "Character" drops out, while the
    // uncategorised name matches no preset and removes nothing.
    AddCategoryDialog dialog(nullptr, std::nullopt, PRESETS, {"Character", UNCATEGORISED_TAGS});
    QCOMPARE(dialog.windowTitle(), "Add Category");
    QCOMPARE(offered(dialog), QStringList({"Locations", "Ship", "✎  Custom…"}));
    // The first remaining entry is selected without a click, and the header, the icon and the OK
    // button must already agree with it.
    QCOMPARE(dialog.choices()->currentRow(), 0);
    QCOMPARE(dialog.header()->text(), "Locations");
    QCOMPARE(dialog.selected_icon(), 2);
    QVERIFY(dialog.ok_button()->isEnabled());

    // Passing a category turns the dialog into an editor: the title changes and the icon starts
    // from the category's own 7.
    AddCategoryDialog edit(nullptr, AtlasCategory{.singular = "Ship", .plural = "Ships", .icon = 7}, {}, {});
    QCOMPARE(edit.windowTitle(), "Edit Category");
    QCOMPARE(edit.selected_icon(), 7);
    // The grid's buttons are looked up by icon number, so button 3 gives icon 3.
    edit.shape_grid()->button(3)->click();
    QCOMPARE(edit.selected_icon(), 3);
}

void tst_AtlasDialogs::custom_entry_needs_both_names_data()
{
    QTest::addColumn<QString>("singular");
    QTest::addColumn<QString>("plural");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("header");
    QTest::newRow("nothing typed") << ""
                                   << "" << false << "Custom category";
    QTest::newRow("singular only") << "Ship"
                                   << "" << false << "Custom category";
    // Blanks count as nothing typed, so OK stays off and the header keeps its placeholder.
    QTest::newRow("blanks for a plural") << "Ship"
                                         << "   " << false << "Custom category";
    // The blanks around both names are trimmed, in the header as well as in the result.
    QTest::newRow("both") << " Ship "
                          << " Ships " << true << "Ships";
}

void tst_AtlasDialogs::custom_entry_needs_both_names()
{
    QFETCH(QString, singular);
    QFETCH(QString, plural);
    QFETCH(bool, ok);
    QFETCH(QString, header);
    AddCategoryDialog dialog(nullptr, std::nullopt, PRESETS, {});
    // The custom entry comes last, after the presets on offer: with three presets and none in use
    // it is row 3 of 4.
    dialog.choices()->setCurrentRow(dialog.choices()->count() - 1);
    // The dialog is never shown, so isVisible() would be false for every child; isVisibleTo()
    // tells whether the field would appear with the dialog.
    QVERIFY(dialog.singular_field()->isVisibleTo(&dialog));
    QCOMPARE(dialog.selected_icon(), 1);
    QVERIFY(dialog.field_list()->rows().isEmpty());
    dialog.singular_field()->setText(singular);
    dialog.plural_field()->setText(plural);
    QCOMPARE(dialog.ok_button()->isEnabled(), ok);
    QCOMPARE(dialog.header()->text(), header);
    // The result is read only when OK could be pressed. It holds the trimmed names and no default
    // picture, as no preset lies behind it.
    if (ok) {
        const CategoryPreset chosen = dialog.selected_preset();
        QCOMPARE(chosen.singular, "Ship");
        QCOMPARE(chosen.plural, "Ships");
        QVERIFY(chosen.default_image.isEmpty());
    }
}

void tst_AtlasDialogs::preset_result_keeps_labelled_fields()
{
    // A copy, because the shared presets are constant and the other tests count on their having no
    // fields.
    QList<CategoryPreset> presets = PRESETS;
    presets[0].default_image = "category_defaults/character.png";
    presets[0].template_fields = {{.type = "text", .label = "Age"}, {.type = "textarea", .label = "Arc"}};
    AddCategoryDialog dialog(nullptr, std::nullopt, presets, {});
    // Character is the first entry and so already selected; its two fields have rows from the
    // start.
    QCOMPARE(dialog.field_list()->rows().size(), 2);
    dialog.add_field_button()->click();
    QCOMPARE(dialog.field_list()->rows().size(), 3);
    // findChildren also counts row widgets still waiting for deletion, so this runs the event loop
    // until exactly three are left.
    QTRY_COMPARE(dialog.field_list()->findChildren<TemplateFieldRow*>().size(), 3);
    // The first two trade places; the added field keeps no label and is left out.
    emit dialog.field_list()->rows().first()->move_down_requested(dialog.field_list()->rows().first());
    dialog.shape_grid()->button(9)->click();

    // The icon picked in the grid replaces the preset's 1, while the name and the default picture
    // come through unchanged.
    const CategoryPreset chosen = dialog.selected_preset();
    QCOMPARE(chosen.singular, "Character");
    QCOMPARE(chosen.default_image, "category_defaults/character.png");
    QCOMPARE(chosen.icon, 9);
    QCOMPARE(chosen.template_fields,
             (QList<AtlasField>{{.type = "textarea", .label = "Arc"}, {.type = "text", .label = "Age"}}));
}

void tst_AtlasDialogs::field_row_edits_its_field_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("options_typed");
    QTest::addColumn<bool>("options_shown");
    QTest::addColumn<QStringList>("options");
    // The options the row starts with in the test; types that take no options must leave them as
    // they were.
    const QStringList kept{"Old"};
    // Splitting at the commas gives " Red", " ", "Blue " and "Green"; each part is trimmed and the
    // blank one dropped.
    QTest::newRow("dropdown") << "combobox"
                              << " Red, ,Blue ,Green" << true << QStringList({"Red", "Blue", "Green"});
    QTest::newRow("radio") << "radio"
                           << "Yes,No" << true << QStringList({"Yes", "No"});
    QTest::newRow("multi-select") << "multiselect"
                                  << "A" << true << QStringList({"A"});
    // The options box is hidden for this type, and "Red" typed into it must not reach the field.
    QTest::newRow("text keeps old options") << "text"
                                            << "Red" << false << kept;
    QTest::newRow("rating keeps old options") << "rating"
                                              << "Red" << false << kept;
}

void tst_AtlasDialogs::field_row_edits_its_field()
{
    QFETCH(QString, type);
    QFETCH(QString, options_typed);
    QFETCH(bool, options_shown);
    QFETCH(QStringList, options);
    TemplateFieldRow row({.type = "radio", .label = "Mood", .options = {"Old"}});
    QSignalSpy changed(&row, &TemplateFieldRow::changed);
    QCOMPARE(row.options_field()->text(), "Old");
    // The selector is searched by the type name stored as item data, not by the text shown to the
    // user.
    row.type_selector()->setCurrentIndex(row.type_selector()->findData(type));
    // keyClicks sends key events and so raises textEdited as a user would; setText and clear raise
    // only textChanged. The label must come out trimmed after both kinds of change.
    QTest::keyClicks(row.label_field(), "  ");
    row.label_field()->setText("");
    QTest::keyClicks(row.label_field(), "  Hair Colour ");
    row.options_field()->clear();
    QTest::keyClicks(row.options_field(), options_typed);

    QCOMPARE(row.field().type, type);
    QCOMPARE(row.field().label, "Hair Colour");
    QCOMPARE(row.field().options, options);
    QCOMPARE(row.options_field()->isVisibleTo(&row), options_shown);
    // Only a lower bound, as the count differs by row: the "radio" row, for one, selects the type
    // it already has.
    QVERIFY(changed.count() > 2);
}

void tst_AtlasDialogs::item_tag_is_proposed_from_the_name_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("focus_tag");
    QTest::addColumn<QString>("tag");
    // Without a blank or a change of focus the word may still grow, so no tag is proposed.
    QTest::newRow("one word: not yet") << "Grey" << false << "";
    QTest::newRow("one word, then the tag field") << "Grey" << true << "grey";
    // The tag is made when the blank is typed, and "Tower" adds nothing to it.
    QTest::newRow("a blank completes the word") << "Grey Tower" << false << "grey";
    // "Ann's" becomes "anns" without its apostrophe; "anns" and "anns2" are taken, so the number
    // goes on to 3.
    QTest::newRow("a taken tag gets a number") << "Ann's boat" << false << "anns3";
    // "!!" leaves no usable character, so the fallback "tag" is proposed, and the "x" after it
    // changes nothing.
    QTest::newRow("nothing to make a tag of") << "!! x" << false << "tag";
}

void tst_AtlasDialogs::item_tag_is_proposed_from_the_name()
{
    QFETCH(QString, typed);
    QFETCH(bool, focus_tag);
    QFETCH(QString, tag);
    AddItemDialog dialog(nullptr, "Ships", [](const QString& t) { return t == "anns" || t == "anns2"; });
    dialog.show();
    // The window must be on screen before focus can move between its fields, which the second row
    // depends on.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.name_field()->setFocus();
    QTest::keyClicks(dialog.name_field(), typed);
    if (focus_tag) {
        dialog.tag_field()->setFocus();
        // Focus may arrive only after events are processed, so this waits before the tag is read.
        QTRY_VERIFY(dialog.tag_field()->hasFocus());
    }
    QCOMPARE(dialog.tag_field()->text(), tag);
    QCOMPARE(dialog.windowTitle(), "Add Item");
    QStringList labels;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        labels.append(label->text());
    QVERIFY(labels.contains("Category: Ships"));
}

void tst_AtlasDialogs::deleting_a_field_asks_only_when_used_data()
{
    QTest::addColumn<QString>("values");    // JSON: the values of ann and bo under "Age"
    QTest::addColumn<QString>("question");  // empty: none asked
    QTest::newRow("nobody filled it in") << R"([null, null])"
                                         << "";
    QTest::newRow("empty text, empty list") << R"(["", []])"
                                            << "";
    // False and 0 count as unfilled, just like null, empty text and an empty list.
    QTest::newRow("false and zero") << R"([false, 0])"
                                    << "";
    // Only ann's "40" counts; bo's empty text does not.
    QTest::newRow("one value")
        << R"(["40", ""])"
        << R"(1 entry in this category use "Age". Deleting this field will remove their values for it. Continue?)";
    QTest::newRow("two values")
        << R"([3, true])"
        << R"(2 entries in this category use "Age". Deleting this field will remove their values for it. Continue?)";
}

void tst_AtlasDialogs::deleting_a_field_asks_only_when_used()
{
    QFETCH(QString, values);
    QFETCH(QString, question);
    const ordered_json stored = ordered_json::parse(values.toStdString());
    // Each answer gets a fresh fixture, since a deletion changes the project.
    for (const bool yes : {false, true}) {
        AtlasTabFixture fixture;
        Project& project = fixture.project();
        project.atlas.category("Character")->template_fields = {{.type = "text", .label = "Age"},
                                                                {.type = "text", .label = "Home"}};
        for (int i = 0; i < 2; ++i) {
            AtlasItem& item = project.add_or_get_tag(i == 0 ? "ann" : "bo", "Character", QStringLiteral("Someone"));
            // A null leaves the key out altogether, whereas "" or 0 is stored under it; the check
            // on ann's values below relies on that difference.
            if (!stored[i].is_null())
                item.custom_fields["Age"] = stored[i];
        }
        // An item elsewhere with a value under the same label is not counted or touched.
        project.add_or_get_tag("port", "Location", QStringLiteral("Port")).custom_fields["Age"] = "old";
        InventoryApp& tab = fixture.show_tab();
        // Selecting the category's row makes it the one the template editor works on.
        tab.tree()->setCurrentItem(tab.tree()->category_row("Character"));
        // Queued beforehand, because delete_field asks and takes the answer before it returns.
        fixture.prompts.answers.enqueue(yes ? QMessageBox::Yes : QMessageBox::No);

        tab.template_editor()->delete_field(0);
        const bool asked = !question.isEmpty();
        QCOMPARE(fixture.prompts.titles(), asked ? QStringList{"Delete field?"} : QStringList());
        if (asked)
            QCOMPARE(fixture.prompts.shown.first().text, question);
        const bool deleted = !asked || yes;
        const QList<AtlasField>& fields = project.atlas.category("Character")->template_fields;
        QCOMPARE(fields.size(), deleted ? 1 : 2);
        // "Home" is last whether or not "Age" before it has gone, so this holds for both sizes.
        QCOMPARE(fields.last().label, "Home");
        // Values go only with a Yes; unused ones stay, as nothing asked about them.
        const bool values_removed = asked && yes;
        // With "40" stored, Yes removes the key and No keeps it. With "" stored the field goes
        // unasked but the key stays; with null there was never a key.
        QCOMPARE(project.atlas.items.find("ann")->custom_fields.contains("Age"),
                 !values_removed && !stored[0].is_null());
        QCOMPARE(project.atlas.items.find("port")->custom_fields["Age"], "old");
        QCOMPARE(tab.template_editor()->field_list()->rows().size(), fields.size());
        if (!asked)
            break;  // nothing was asked: the answer does not matter
    }
}

void tst_AtlasDialogs::field_moves_stop_at_the_ends()
{
    QList<AtlasField> fields{{.label = "a"}, {.label = "b"}, {.label = "c"}};
    // The first field has no neighbour above and the last none below: both calls return false and
    // must leave the list alone.
    QVERIFY(!swap_with_neighbour(fields, 0, -1));
    QVERIFY(!swap_with_neighbour(fields, 2, 1));
    // Moving index 2 up turns a, b, c into a, c, b; the comparison would also reveal a change made
    // by the refused moves.
    QVERIFY(swap_with_neighbour(fields, 2, -1));
    QCOMPARE(fields, (QList<AtlasField>{{.label = "a"}, {.label = "c"}, {.label = "b"}}));
}

TORVEL_TEST_MAIN(tst_AtlasDialogs)
#include "tst_atlas_dialogs.moc"

// Objective: the Atlas tab on screen: what a selection in the tree shows, the arrow of every
// category row (an empty one too), which drops the tree refuses and what an accepted drop does to
// the record, the remembered sidebar width, the description's placeholder, and the tag field's
// rename.
#include "atlas/atlas_profile_page.h"
#include "atlas/atlas_tree.h"
#include "atlas/category_template_editor.h"
#include "atlas_tab_fixture.h"
#include "model/project.h"
#include "support/contrast.h"
#include "support/test_main.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStackedWidget>

// Drives the whole tab over a small story and compares what the widgets show with what the
// project's record holds. init() gives every data row a new fixture; most tests then fill the
// project, show the tab, and act on the tree, splitter or fields through string keys that row()
// turns into tree rows. The project is filled before the tab is shown, and the stored width test
// rebuilds the fixture because settings are passed to its constructor. Signals that Qt sends only
// for real user input are emitted by hand.
class tst_AtlasTab : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void selection_decides_the_page_data();
    void selection_decides_the_page();
    void every_category_shows_its_arrow();
    void drops_follow_the_rules_data();
    void drops_follow_the_rules();
    void stored_sidebar_width_data();
    void stored_sidebar_width();
    void dragged_sidebar_width_data();
    void dragged_sidebar_width();
    void description_placeholder_data();
    void description_placeholder();
    void tag_field_renames_everywhere();
    void profile_fields_show_their_start();

private:
    // Characters: ann, bo; Locations: port; uncategorised: fog (on a card).
    InventoryApp& show_story();
    QTreeWidgetItem* row(const QString& key) const;
    static QStringList tags_under(const QTreeWidgetItem* category);

    // Held by pointer so that a test can replace it with one built on other settings.
    std::unique_ptr<AtlasTabFixture> fixture_;
};

// Qt Test calls this before each test function and again for each of its data rows, so no row sees
// the changes of the one before.
void tst_AtlasTab::init() { fixture_ = std::make_unique<AtlasTabFixture>(); }

// Runs after a failed row too, so the fixture is gone before init() makes the next.
void tst_AtlasTab::cleanup() { fixture_.reset(); }

InventoryApp& tst_AtlasTab::show_story()
{
    Project& project = fixture_->project();
    project.add_or_get_tag("ann", "Character", QStringLiteral("Ann"));
    project.add_or_get_tag("bo", "Character", QStringLiteral("Bo"));
    project.add_or_get_tag("port", "Location", QStringLiteral("Port"));
    // "fog" is never added to the record by hand. It stands only on this card, and showing the tab
    // is what lists it among the uncategorised tags.
    project.uncategorized_cards = {std::make_shared<Card>("c", QStringList{"fog"})};
    return fixture_->show_tab();
}

// Takes a category's singular or a tag. Categories are tried first, so a tag spelt like a category
// could not be reached. Callers use the result unchecked, so the key must exist in the story.
QTreeWidgetItem* tst_AtlasTab::row(const QString& key) const
{
    AtlasTree& tree = *fixture_->tab->tree();
    if (QTreeWidgetItem* category = tree.category_row(key))
        return category;
    return tree.find_item_by_tag(key);
}

// Lists the keys of the direct children in the order shown, ready to compare with the record's
// order.
QStringList tst_AtlasTab::tags_under(const QTreeWidgetItem* category)
{
    QStringList tags;
    for (int i = 0; i < category->childCount(); ++i)
        tags.append(AtlasTree::key_of(category->child(i)));
    return tags;
}

void tst_AtlasTab::selection_decides_the_page_data()
{
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("profile_enabled");
    QTest::newRow("one item") << QStringList{"ann"} << int(InventoryApp::PROFILE_PAGE) << true;
    QTest::newRow("one category") << QStringList{"Character"} << int(InventoryApp::TEMPLATE_PAGE) << false;
    // This row stands at the top level like a category but has no template to edit, so the page
    // stays blank.
    QTest::newRow("uncategorised tags") << QStringList{UNCATEGORISED_TAGS} << int(InventoryApp::BLANK_PAGE) << false;
    QTest::newRow("a category and an item")
        << QStringList{"Character", "ann"} << int(InventoryApp::BLANK_PAGE) << false;
    QTest::newRow("two items") << QStringList{"ann", "port"} << int(InventoryApp::BLANK_PAGE) << false;
}

void tst_AtlasTab::selection_decides_the_page()
{
    QFETCH(QStringList, selected);
    QFETCH(int, page);
    QFETCH(bool, profile_enabled);
    InventoryApp& tab = show_story();
    // An item shown first, so that a later selection has something to take away.
    tab.tree()->setCurrentItem(row("bo"));
    QVERIFY(tab.profile()->isEnabled());

    tab.tree()->clearSelection();
    // Rows are added one by one, and the page follows each change. With "ann" and "port" the
    // profile opens for the first and must close again at the second.
    for (const QString& key : selected)
        row(key)->setSelected(true);
    QCOMPARE(tab.stack()->currentIndex(), page);
    QCOMPARE(tab.profile()->isEnabled(), profile_enabled);
    // There is a current tag exactly when the profile page shows, so code asking for it never acts
    // on a mixed or empty selection.
    QCOMPARE(tab.current_tag().has_value(), page == InventoryApp::PROFILE_PAGE);
    if (page == InventoryApp::PROFILE_PAGE)
        QCOMPARE(tab.profile()->tag_field()->text(), selected.first());
    if (page == InventoryApp::TEMPLATE_PAGE)
        QCOMPARE(tab.template_editor()->title()->text(), "Characters");
}

// Categories with items stand open; empty ones stay closed, since a view draws no arrow on an open
// row without children, and each shows the arrow in the margin left of its row.
void tst_AtlasTab::every_category_shows_its_arrow()
{
    InventoryApp& tab = show_story();
    AtlasTree& tree = *tab.tree();
    // grab() renders the rows into a pixmap, which is measured in device pixels, while the item
    // rectangles are in logical ones.
    const QImage picture = tree.viewport()->grab().toImage();
    const qreal ratio = picture.devicePixelRatio();
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* category = tree.topLevelItem(i);
        // An empty category must stay closed, or its arrow would vanish.
        QCOMPARE(category->isExpanded(), category->childCount() > 0);
        const QRect row = tree.visualItemRect(category);
        // The strip one indentation wide directly left of the row, where the view draws the arrow.
        const QRectF margin(row.left() - tree.indentation(), row.top(), tree.indentation(), row.height());
        // At a ratio of 2 a margin 20 wide covers 40 pixels of the picture; unscaled, the check
        // would look at the wrong place on a dense screen.
        const QRect in_picture = QRectF(margin.topLeft() * ratio, margin.size() * ratio).toRect();
        // The margin must hold something that stands out from its background, whatever its shape;
        // the category's name is printed on failure.
        QVERIFY2(drawn_contrast(picture, in_picture) > 1.5, qPrintable(category->text(0)));
    }
}

void tst_AtlasTab::drops_follow_the_rules_data()
{
    QTest::addColumn<QStringList>("dragged");
    QTest::addColumn<QString>("target");
    // A DropPlace stored as int; the test casts it back.
    QTest::addColumn<int>("where");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("categories");  // the record's order afterwards
    QTest::addColumn<QStringList>("characters");  // the Characters order afterwards

    // The order of an untouched record. Refused drops expect exactly this list again.
    const QStringList categories{UNCATEGORISED_TAGS, "Character", "Object", "Location", "Plot", "Idea"};
    const QStringList characters{"ann", "bo"};
    const int above = int(AtlasTree::DropPlace::Above);
    const int below = int(AtlasTree::DropPlace::Below);
    const int onto = int(AtlasTree::DropPlace::Onto);
    QTest::newRow("category onto the middle of another")
        << QStringList{"Character"} << "Location" << onto << false << categories << characters;
    // Character leaves its second place and goes in after Location, so Object and Location each
    // move up by one.
    QTest::newRow("category below another")
        << QStringList{"Character"} << "Location" << below << true
        << QStringList{UNCATEGORISED_TAGS, "Object", "Location", "Character", "Plot", "Idea"} << characters;
    // Accepting this would push the uncategorised tags out of the first place.
    QTest::newRow("category next to the uncategorised tags")
        << QStringList{"Character"} << UNCATEGORISED_TAGS << above << false << categories << characters;
    // The one way shown here to give a tag a category: dropped between two items it joins theirs,
    // at that very position.
    QTest::newRow("uncategorised tag between two characters")
        << QStringList{"fog"} << "bo" << above << true << categories << QStringList{"ann", "fog", "bo"};
    // A drop onto a row names no position between rows, so it is refused even where the category
    // itself would suit.
    QTest::newRow("uncategorised tag onto a category row")
        << QStringList{"fog"} << "Character" << onto << false << categories << characters;
    QTest::newRow("uncategorised tag onto a character row")
        << QStringList{"fog"} << "ann" << onto << false << categories << characters;
    QTest::newRow("character reordered") << QStringList{"bo"} << "ann" << above << true << categories
                                         << QStringList{"bo", "ann"};
    // Unlike an uncategorised tag, an item that has a category cannot be dragged into another one.
    QTest::newRow("character among the locations")
        << QStringList{"ann"} << "port" << below << false << categories << characters;
    // One unsuitable row refuses the whole drop; the row that might have moved alone stays too.
    QTest::newRow("rows of two parents") << QStringList{"ann", "Location"} << "Idea" << below << false << categories
                                         << characters;
}

void tst_AtlasTab::drops_follow_the_rules()
{
    QFETCH(QStringList, dragged);
    QFETCH(QString, target);
    QFETCH(int, where);
    QFETCH(bool, accepted);
    QFETCH(QStringList, categories);
    QFETCH(QStringList, characters);
    InventoryApp& tab = show_story();
    AtlasTree& tree = *tab.tree();
    // Noted before the drop: no drop may add or lose a top-level row, as a drag handled by the
    // view itself could.
    const int top_level = tree.topLevelItemCount();
    QList<QTreeWidgetItem*> rows;
    for (const QString& key : dragged)
        rows.append(row(key));

    // The return value alone is not enough; the checks below compare the record and the tree
    // separately, since either could change without the other.
    QCOMPARE(tree.drop_rows(rows, row(target), AtlasTree::DropPlace(where)), accepted);

    const AtlasRecord& atlas = fixture_->project().atlas;
    QStringList stored;
    for (const AtlasCategory& category : atlas.categories)
        stored.append(category.singular);
    QCOMPARE(stored, categories);
    QCOMPARE(*atlas.orders.find("Character"), characters);
    QCOMPARE(tags_under(tree.category_row("Character")), characters);
    QCOMPARE(tree.topLevelItemCount(), top_level);
    // Covers the item's own category as well as the order list: after its accepted drop "fog" must
    // itself say "Character".
    for (const QString& tag : characters)
        QCOMPARE(atlas.items.find(tag)->category, "Character");
    // "fog" is in exactly one of the two orders, neither lost nor listed twice.
    QCOMPARE(atlas.orders.find(UNCATEGORISED_TAGS)->contains("fog"), !characters.contains("fog"));
}

void tst_AtlasTab::stored_sidebar_width_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<int>("width");
    // Numbers outside 180 to 800 are moved to the nearer limit: 1200 gives 800, and 20 below gives
    // 180.
    QTest::newRow("too wide") << QByteArray(R"({"atlas_sidebar_width": 1200})") << 800;
    QTest::newRow("too narrow") << QByteArray(R"({"atlas_sidebar_width": 20})") << 180;
    // A value of the wrong type counts as missing and gives the default of 380, not a limit.
    QTest::newRow("not a number") << QByteArray(R"({"atlas_sidebar_width": "wide"})") << 380;
    QTest::newRow("missing") << QByteArray("{}") << 380;
    QTest::newRow("in range") << QByteArray(R"({"atlas_sidebar_width": 450})") << 450;
}

void tst_AtlasTab::stored_sidebar_width()
{
    QFETCH(QByteArray, settings);
    QFETCH(int, width);
    fixture_.reset();  // its program folder goes before the next one is made
    // The settings have to be there before the tab is shown, so the fixture from init() cannot be
    // reused.
    fixture_ = std::make_unique<AtlasTabFixture>(settings);
    InventoryApp& tab = fixture_->show_tab();
    // The sidebar is the splitter's second pane, hence index 1.
    QCOMPARE(tab.splitter()->sizes().value(1), width);
}

void tst_AtlasTab::dragged_sidebar_width_data()
{
    QTest::addColumn<int>("dragged_to");  // -1: the sidebar hidden by the window's Sidebar button
    QTest::addColumn<int>("stored");      // 0: nothing stored
    // A hidden sidebar has no width worth remembering; storing it, even raised to 180, would lose
    // the width the user had chosen.
    QTest::newRow("hidden") << -1 << 0;
    QTest::newRow("narrower than the least") << 120 << 180;
    QTest::newRow("a usual width") << 520 << 520;
}

void tst_AtlasTab::dragged_sidebar_width()
{
    QFETCH(int, dragged_to);
    QFETCH(int, stored);
    InventoryApp& tab = fixture_->show_tab();
    // Reads the file afresh through a separate object, so a value that was only set in memory does
    // not count as saved.
    const auto in_file = [] {
        AppSettings reread = AppSettings::for_data_folder();
        reread.load();
        return reread.integer("atlas_sidebar_width", 0);
    };
    const qint64 before = in_file();
    // Erased in memory only. If the key turns up there again, the save put it there, while the
    // file keeps its old value for comparison.
    fixture_->settings.values.erase("atlas_sidebar_width");
    QSplitter& splitter = *tab.splitter();
    // The new sizes must add up to the present total; QSplitter shares out any difference among
    // the panes, and the sidebar would miss the wanted width.
    const int total = splitter.sizes().value(0) + splitter.sizes().value(1);
    if (dragged_to < 0)
        tab.set_sidebar_visible(false);
    else
        splitter.setSizes({total - dragged_to, dragged_to});
    // setSizes() and hiding a pane do not send this signal, only a dragged handle does. Handle 1
    // is the one between the two panes.
    emit splitter.splitterMoved(splitter.sizes().value(0), 1);

    // One millisecond short of the delay nothing may be stored; the next one completes it. This
    // pins the delay from both sides.
    fixture_->let_time_pass(std::chrono::milliseconds(InventoryApp::SIDEBAR_SAVE_DELAY_MS - 1));
    QVERIFY(!fixture_->settings.values.contains("atlas_sidebar_width"));
    fixture_->let_time_pass(std::chrono::milliseconds(1));
    if (stored == 0) {
        QVERIFY(!fixture_->settings.values.contains("atlas_sidebar_width"));
        QCOMPARE(in_file(), before);
        return;
    }
    // The value must be in memory and in the file, already limited: 120 is stored as 180.
    QCOMPARE(fixture_->settings.values["atlas_sidebar_width"].get<int>(), stored);
    QCOMPARE(in_file(), stored);
}

void tst_AtlasTab::description_placeholder_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("placeholder");
    // The article follows the first letter of the category: "an idea" and "an object", but "a
    // location".
    QTest::newRow("Idea") << "Idea"
                          << "Add a 2-3 sentence description about an idea, Harbour.";
    QTest::newRow("Object") << "Object"
                            << "Add a 2-3 sentence description about an object, Harbour.";
    QTest::newRow("Location") << "Location"
                              << "Add a 2-3 sentence description about a location, Harbour.";
    QTest::newRow("Uncategorised") << UNCATEGORISED_TAGS
                                   << "Add a 2-3 sentence description about an uncategorised tags, Harbour.";
}

void tst_AtlasTab::description_placeholder()
{
    QFETCH(QString, category);
    QFETCH(QString, placeholder);
    // The name carries markup, yet the expected text says plain Harbour: the tags must be stripped
    // for a placeholder, which shows text as it stands.
    fixture_->project().add_or_get_tag("harbour", category, QStringLiteral("<b>Harbour</b>"));
    fixture_->project().uncategorized_cards = {std::make_shared<Card>("c", QStringList{"harbour"})};
    InventoryApp& tab = fixture_->show_tab();
    QVERIFY(tab.select_tag("harbour"));
    QCOMPARE(tab.profile()->description()->placeholderText(), placeholder);
}

// A rename typed into the tag field reaches the record, the tree, the cards and the host, and a
// taken tag is refused with the old one put back.
void tst_AtlasTab::tag_field_renames_everywhere()
{
    InventoryApp& tab = show_story();
    // Gives the rename a card to change, next to a tag that must stay as it is.
    fixture_->project().uncategorized_cards.first()->tags.append("ann");
    QVERIFY(tab.select_tag("ann"));
    QLineEdit& field = *tab.profile()->tag_field();

    // Typed text is turned into a valid tag: lower case, with the space and the exclamation mark
    // removed.
    field.setText("Anne Marie!");
    // setText() does not send editingFinished, which normally follows Enter or loss of focus.
    emit field.editingFinished();
    QCOMPARE(tab.current_tag(), QString("annemarie"));
    QCOMPARE(field.text(), "annemarie");
    QVERIFY(!fixture_->project().atlas.items.contains("ann"));
    // Only the key changes; the display name stays "Ann", and so the row reads "Ann (annemarie)".
    QCOMPARE(fixture_->project().atlas.items.find("annemarie")->name, "Ann");
    // The tag is replaced in place, so the order of the card's tags is kept.
    QCOMPARE(fixture_->project().uncategorized_cards.first()->tags, QStringList({"fog", "annemarie"}));
    QVERIFY(tab.find_item_by_tag("annemarie"));
    QCOMPARE(tab.find_item_by_tag("annemarie")->text(0), "Ann (annemarie)");
    QCOMPARE(fixture_->host.renames, 1);

    // "bo" belongs to another item. The user is told, the field returns to the current tag, and
    // the host's count stays at 1 because nothing was renamed.
    field.setText("bo");
    emit field.editingFinished();
    QCOMPARE(fixture_->prompts.titles(), QStringList{"Duplicate Tag"});
    QCOMPARE(field.text(), "annemarie");
    QCOMPARE(fixture_->host.renames, 1);
}

// A long name or list of other names shows its beginning, not its end, when the profile opens.
void tst_AtlasTab::profile_fields_show_their_start()
{
    AtlasItem& harbour = fixture_->project().add_or_get_tag(
        "harbour", "Location", QStringLiteral("The Old Harbour below the Lighthouse at Saltwater Quay"));
    // Set through the reference into the record before the tab is shown, so the profile finds it
    // when it opens.
    harbour.nicknames = QStringLiteral("the landing, Fisher's Steps, the long mole, the quay, the old pier");
    fixture_->project().uncategorized_cards = {std::make_shared<Card>("c", QStringList{"harbour"})};
    InventoryApp& tab = fixture_->show_tab();
    QVERIFY(tab.select_tag("harbour"));
    const AtlasProfilePage& page = *tab.profile();
    // A line edit scrolls to keep its cursor in view, and setText() leaves the cursor at the end.
    // Position 0 is therefore what makes the beginning visible.
    for (const QLineEdit* field : {page.name_editor(), page.tag_field(), page.nicknames_field()})
        QCOMPARE(field->cursorPosition(), 0);
    // Moving the cursor must leave the text whole.
    QCOMPARE(page.nicknames_field()->text(), harbour.nicknames);
}

TORVEL_TEST_MAIN(tst_AtlasTab)
#include "tst_atlas_tab.moc"

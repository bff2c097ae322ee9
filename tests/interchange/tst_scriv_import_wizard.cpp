// Objective: the import wizard shows the binder with the role of each item and the outline that
// will result once it has read them (the controls wait till then, and a wizard closed meanwhile
// leaves nothing running), with the words it will import and a warning naming the texts the roles
// leave out, follows the role commands the writer clicks, enables Import only with scenes to
// import, converts on a worker and adds the books in one go, leaves the project untouched when
// cancelled, and the File menu's flow shows its messages for a folder without a project, a broken
// project and a finished import, with what was left out.
#include "interchange/scriv_import_wizard.h"
#include "scriv_fixture.h"
#include "scriv_test_host.h"
#include "support/scripted_prompts.h"
#include "support/test_main.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

namespace {

// Draft › Act folder › two chapter folders with two and three scenes.
void fill_novel(ScrivFixture& fixture)
{
    // Each scene's default text is its title and one more word, as in "S5 text", so the five
    // scenes come to the 10 words that the tests below expect.
    fixture.roots = {fixture.draft({fixture.folder(
        "Act One", {fixture.folder("Chapter A", {fixture.doc("S1"), fixture.doc("S2")}),
                    fixture.folder("Chapter B", {fixture.doc("S3"), fixture.doc("S4"), fixture.doc("S5")})})})};
}

// Waits for the rows and the preview the wizard makes after it opens or after a change of roles.
bool read_through(ScrivenerImportWizard& wizard)
{
    // Reading and previewing are two stages, and both must be over before rows, counts or buttons
    // can be relied on. Events keep running while it waits; after 10 seconds it returns false, so
    // callers check the result.
    return QTest::qWaitFor([&] { return !wizard.reading() && !wizard.previewing(); }, 10000);
}

QTreeView* binder_tree(ScrivenerImportWizard& wizard) { return wizard.findChild<QTreeView*>("binder_tree"); }

// The binder rows whose title matches, anywhere in the tree.
QModelIndexList binder_rows(ScrivenerImportWizard& wizard, const QString& title,
                            Qt::MatchFlags flags = Qt::MatchExactly)
{
    QAbstractItemModel* model = binder_tree(wizard)->model();
    // The search starts at the first top row and has no limit on hits (-1), so it covers the whole
    // tree. It returns the title column's indexes, in which callers look for parents and
    // neighbouring columns.
    return model->match(model->index(0, 0), Qt::DisplayRole, title, -1, flags | Qt::MatchRecursive);
}

QPushButton* import_button(ScrivenerImportWizard& wizard)
{
    // The wizard's Import button is the standard Ok button with another label, so it is found by
    // its role and not by its text.
    return wizard.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
}

QString status_text(ScrivenerImportWizard& wizard) { return wizard.findChild<QLabel*>("status_line")->text(); }

// Clicks the binder rows with these titles, the second and later with Ctrl held.
void select_rows(ScrivenerImportWizard& wizard, const QStringList& titles)
{
    QTreeView* tree = binder_tree(wizard);
    // The first click is a plain one and so clears whatever was selected before; Ctrl on the later
    // ones adds to it.
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    for (const QString& title : titles) {
        const QModelIndexList rows = binder_rows(wizard, title);
        // A title that occurs twice would make the click ambiguous, so the fixtures of tests that
        // select rows keep those titles unique.
        QVERIFY2(rows.size() == 1, qPrintable(title));
        // A row outside the visible part has no place to click, so it is scrolled into view before
        // its rectangle is asked for. This also needs a wizard that show() has put on screen.
        tree->scrollTo(rows[0]);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, modifiers, tree->visualRect(rows[0]).center());
        modifiers = Qt::ControlModifier;
    }
    QCOMPARE(tree->selectionModel()->selectedRows().size(), titles.size());
}

// Sets the role in the combo box and no more; the selected rows take it when "apply_selected" is
// clicked. A label that is not in the list gives index -1 and an empty text, so the check fails.
void choose_role(ScrivenerImportWizard& wizard, const QString& label)
{
    auto* combo = wizard.findChild<QComboBox*>("role_combo");
    combo->setCurrentIndex(combo->findText(label));
    QVERIFY(combo->currentText() == label);
}

// Clicks the command's button and waits for the preview it asks for.
void click(ScrivenerImportWizard& wizard, const char* name)
{
    QTest::mouseClick(wizard.findChild<QAbstractButton*>(name), Qt::LeftButton);
    // The command changes the roles and a new preview follows, so a test that read the trees
    // without waiting could see the old state.
    QVERIFY(read_through(wizard));
}

// Reads the second column, which shows what a row will be imported as. An unknown title gives an
// invalid index and so an empty string, which makes the caller's comparison fail instead of
// crashing.
QString becomes(ScrivenerImportWizard& wizard, const QString& title)
{
    return binder_rows(wizard, title).value(0).siblingAtColumn(1).data().toString();
}

// The preview's rows, indented by depth.
QStringList preview_rows(ScrivenerImportWizard& wizard)
{
    QStringList rows;
    const QAbstractItemModel* model = wizard.findChild<QTreeView*>("preview_tree")->model();
    // The lambda calls itself for the children, which is why it is a std::function with a name and
    // not an auto lambda. An invalid parent index stands for the root, and each level adds two
    // spaces: a scene under book, act and chapter gets six.
    const std::function<void(const QModelIndex&, int)> walk = [&](const QModelIndex& parent, int depth) {
        for (int i = 0; i < model->rowCount(parent); ++i) {
            const QModelIndex row = model->index(i, 0, parent);
            rows.append(QString(depth * 2, ' ') + row.data().toString());
            walk(row, depth + 1);
        }
    };
    walk({}, 0);
    return rows;
}

// The wizard as the writer sees it: shown, so that rows can be clicked.
void show(ScrivenerImportWizard& wizard)
{
    wizard.show();
    // Clicks go to positions inside the window, so the rows must have been laid out on screen
    // first.
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));
}

}  // namespace

// Most tests follow one path: write a fixture, open the wizard on it with a test host, wait with
// read_through(), act as the writer would, then compare the status line, the trees and the host's
// project. Those that click rows also call show(); the others press buttons directly or just read
// the widgets.
class tst_ScrivImportWizard : public QObject {
    Q_OBJECT
private slots:
    void reads_the_binder_after_opening();
    void closing_while_reading();
    void status_line_counts_with_labels_data();
    void status_line_counts_with_labels();
    void ignoring_the_only_folder_disables_import();
    void auto_map_and_promote();
    void import_adds_the_books();
    void cancel_changes_nothing();
    void failure_while_adding_keeps_the_wizard_open();
    void menu_flow_messages();
};

void tst_ScrivImportWizard::reads_the_binder_after_opening()
{
    ScrivFixture fixture;
    QList<FixtureItem> chapters;
    // Thirty chapters of twenty scenes give 600 scenes, enough rows to show that a larger binder
    // arrives complete and in its place.
    for (int c = 0; c < 30; ++c) {
        QList<FixtureItem> scenes;
        for (int s = 0; s < 20; ++s)
            scenes.append(fixture.doc(QStringLiteral("Scene %1.%2").arg(c + 1).arg(s + 1)));
        chapters.append(fixture.folder(QStringLiteral("Chapter %1").arg(c + 1), scenes));
    }
    fixture.roots = {fixture.draft(chapters)};
    ScrivTestHost host;
    ScrivenerImportWizard wizard(fixture.write(), host);
    // The checks up to read_through() run before the event loop does, so they see the wizard as it
    // is on opening, with its controls still off.
    QVERIFY(wizard.reading());
    QVERIFY(wizard.roles().isEmpty());  // the binder itself is read on a worker
    QCOMPARE(status_text(wizard), QString("Reading the Scrivener project…"));
    QVERIFY(!import_button(wizard)->isEnabled());
    QVERIFY(!wizard.findChild<QAbstractButton*>("apply_selected")->isEnabled());

    QVERIFY(read_through(wizard));
    QTreeView* tree = binder_tree(wizard);
    // Neither the chapters nor the manuscript folder begin with "Scene", so the prefix counts the
    // scenes alone.
    QCOMPARE(binder_rows(wizard, "Scene", Qt::MatchStartsWith).size(), 600);
    QCOMPARE(binder_rows(wizard, "Scene 30.20").value(0).parent().data().toString(), QString("Chapter 30"));
    // Row 29 under the first root is the thirtieth chapter, so the tree is opened down to its last
    // folder, not just at the top.
    QVERIFY(tree->isExpanded(tree->model()->index(29, 0, tree->model()->index(0, 0))));
    QCOMPARE(becomes(wizard, "Scene 12.3"), QString("Scene"));
    // One book, one act, 30 chapters and 600 scenes. The fixture has no folder for an act; the
    // preview supplies one because chapters need a place.
    QCOMPARE(preview_rows(wizard).size(), 1 + 1 + 30 + 600);
    // The default text repeats the title, and "Scene 1.1" plus one word makes three, so 600 scenes
    // give 1,800 words.
    QVERIFY(status_text(wizard).endsWith("30 Chapters · 600 Scenes · 1,800 words"));
    QVERIFY(import_button(wizard)->isEnabled());
    QVERIFY(wizard.findChild<QAbstractButton*>("apply_selected")->isEnabled());
}

void tst_ScrivImportWizard::closing_while_reading()
{
    ScrivFixture fixture;
    fill_novel(fixture);
    ScrivTestHost host;
    // Held by pointer so that the test can destroy the wizard while its worker is still reading.
    auto wizard = std::make_unique<ScrivenerImportWizard>(fixture.write(), host);
    QVERIFY(wizard->reading());
    wizard.reset();
    QTest::qWait(200);  // the worker's answer arrives with no wizard left to take it
    // The one book is the host's own, present from the start.
    QCOMPARE(host.commands.project.books.size(), 1);
}

void tst_ScrivImportWizard::status_line_counts_with_labels_data()
{
    QTest::addColumn<bool>("renamed");
    QTest::addColumn<QString>("status");
    QTest::newRow("default labels") << false << "Will import:  1 Book · 1 Act · 2 Chapters · 5 Scenes · 10 words";
    QTest::newRow("the writer's labels") << true << "Will import:  1 Novel · 1 Part · 2 Sections · 5 Beats · 10 words";
}

void tst_ScrivImportWizard::status_line_counts_with_labels()
{
    QFETCH(bool, renamed);
    QFETCH(QString, status);
    ScrivFixture fixture;
    fill_novel(fixture);
    ScrivTestHost host;
    // The labels are set before the wizard is built, so its first texts already use them.
    if (renamed)
        host.labels = {{"Book", "Novel"}, {"Act", "Part"}, {"Chapter", "Section"}, {"Scene", "Beat"}};
    ScrivenerImportWizard wizard(fixture.write(), host);
    QVERIFY(read_through(wizard));
    QCOMPARE(status_text(wizard), status);
    QVERIFY(import_button(wizard)->isEnabled());
    QCOMPARE(import_button(wizard)->text(), QString("Import"));
    // The role column uses the writer's label just as the status line does, so the two cannot
    // disagree about what an act is called.
    QCOMPARE(becomes(wizard, "Act One"), renamed ? QString("Part") : QString("Act"));
    // The draft folder holds the outline but adds no level to it: its children are placed as if it
    // were not there.
    QCOMPARE(becomes(wizard, "Manuscript"), QString("Pass through"));
}

void tst_ScrivImportWizard::ignoring_the_only_folder_disables_import()
{
    ScrivFixture fixture;
    fill_novel(fixture);
    ScrivTestHost host;
    ScrivenerImportWizard wizard(fixture.write(), host);
    show(wizard);
    QVERIFY(read_through(wizard));
    // Only the folder is selected, yet the empty preview below shows that ignoring it takes the
    // chapters and scenes inside along.
    select_rows(wizard, {"Act One"});
    choose_role(wizard, "Ignore");
    click(wizard, "apply_selected");
    QVERIFY(!import_button(wizard)->isEnabled());
    QCOMPARE(preview_rows(wizard), QStringList());
    // All counts fall to zero, and the 10 words reappear as left out: five texts of 2 words, each
    // named so that the writer can find it. The line about missing scenes explains why Import is
    // disabled.
    QCOMPARE(status_text(wizard),
             QString("Will import:  0 Books · 0 Acts · 0 Chapters · 0 Scenes · 0 words\n⚠ No manuscript scenes were "
                     "found — nothing to import into the outline.\n⚠ 10 words left out by the chosen roles: “S1” (2 "
                     "words), “S2” (2 words), “S3” (2 words), “S4” (2 words), “S5” (2 words)."));
    // Reset brings back the roles the wizard proposed at first, and with them the scenes that
    // enable Import again.
    click(wizard, "reset_roles");
    QVERIFY(import_button(wizard)->isEnabled());
    QCOMPARE(becomes(wizard, "Act One"), QString("Act"));
}

void tst_ScrivImportWizard::auto_map_and_promote()
{
    ScrivFixture fixture;
    // The prologue lies loose in the draft, and a whole old draft lies in the research folder,
    // where it is first taken as a source.
    fixture.roots = {fixture.draft({fixture.doc("Prologue")}),
                     fixture.research({fixture.folder(
                         "Old Draft", {fixture.folder("Part", {fixture.doc("X"), fixture.doc("Y")})})})};
    ScrivTestHost host;
    ScrivenerImportWizard wizard(fixture.write(), host);
    show(wizard);
    QVERIFY(read_through(wizard));
    QCOMPARE(becomes(wizard, "Old Draft"), QString("Source"));
    select_rows(wizard, {"Old Draft"});
    // Auto-map gives roles by nesting: the folder that holds a folder becomes an act, the one that
    // holds texts a chapter, and the texts scenes.
    click(wizard, "auto_map");
    QCOMPARE(becomes(wizard, "Old Draft"), QString("Act"));
    QCOMPARE(becomes(wizard, "Part"), QString("Chapter"));
    QCOMPARE(becomes(wizard, "X"), QString("Scene"));
    // The Research folder still files what is left; the act lands under a book of its own.
    QCOMPARE(preview_rows(wizard), (QStringList{"Imported Book", "  Act 1", "    Chapter 1", "      Prologue",
                                                "  Old Draft", "    Part", "      X", "      Y"}));
    select_rows(wizard, {"Part"});
    // Promoting moves the selected row and what is inside it up one level together: the chapter
    // becomes an act and its scenes become chapters.
    click(wizard, "promote");
    QCOMPARE(becomes(wizard, "Part"), QString("Act"));
    QCOMPARE(becomes(wizard, "X"), QString("Chapter"));
    // The row stays selected between clicks, so two steps down take Part from act through chapter
    // to scene, and its children from chapter through scene to card.
    click(wizard, "demote");
    click(wizard, "demote");
    QCOMPARE(becomes(wizard, "Part"), QString("Scene"));
    QCOMPARE(becomes(wizard, "Y"), QString("Card"));
    // Part is now a scene directly under an act, so a chapter is made to hold it, and its two
    // cards are shown as a count instead of by name.
    QCOMPARE(preview_rows(wizard), (QStringList{"Imported Book", "  Act 1", "    Chapter 1", "      Prologue",
                                                "  Old Draft", "    Chapter 1", "      Part", "        2 cards"}));

    // Rows a command left alone still follow a change of theme.
    QPalette dark = wizard.palette();
    dark.setColor(QPalette::Base, Qt::black);
    dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    wizard.setPalette(dark);
    // No command was applied to Prologue, so nothing but the new palette can have changed its
    // colour. Both columns are checked because each cell has a colour of its own.
    const QModelIndex prologue = binder_rows(wizard, "Prologue").value(0);
    QCOMPARE(prologue.data(Qt::ForegroundRole).value<QColor>(), QColor(0xee, 0xee, 0xee));
    QCOMPARE(prologue.siblingAtColumn(1).data(Qt::ForegroundRole).value<QColor>(), QColor(0xee, 0xee, 0xee));
}

void tst_ScrivImportWizard::import_adds_the_books()
{
    ScrivFixture fixture;
    fill_novel(fixture);
    ScrivTestHost host;
    ScrivenerImportWizard wizard(fixture.write(), host);
    QVERIFY(read_through(wizard));
    // Created before the click, so that the signal cannot be missed.
    QSignalSpy accepted(&wizard, &QDialog::accepted);
    import_button(wizard)->click();
    // Conversion goes on after the click returns. The tree is disabled meanwhile, so the roles
    // cannot change under the import.
    QVERIFY(wizard.importing());
    QVERIFY(!binder_tree(wizard)->isEnabled());
    QVERIFY(accepted.wait(10000));
    // The numbers are books, scenes, sources and words, followed by an empty list of warnings.
    QCOMPARE(wizard.import_result(), (std::optional<ScrivImportCounts>{{1, 5, 0, 10, {}}}));
    QCOMPARE(host.stack.count(), 1);
    const auto& book = host.commands.project.books.last();
    // Second chapter, third scene: the last text of the fixture has arrived in its place, so order
    // and nesting held.
    QCOMPARE(book->acts[0]->chapters[1]->scenes[2]->name, QString("S5"));
    QVERIFY(book->acts[0]->chapters[1]->scenes[2]->book_versions[1].contains("S5 text"));
}

void tst_ScrivImportWizard::cancel_changes_nothing()
{
    ScrivFixture fixture;
    fill_novel(fixture);
    ScrivTestHost host;
    ScrivenerImportWizard wizard(fixture.write(), host);
    show(wizard);
    QVERIFY(read_through(wizard));
    // One role is changed first, so the comparison at the end can show that cancelling keeps the
    // writer's choices and does not fall back to the proposal.
    select_rows(wizard, {"S2"});
    choose_role(wizard, "Card");
    click(wizard, "apply_selected");
    const ScrivRoles roles = wizard.roles();
    import_button(wizard)->click();
    // Cancel pressed while converting: the dialog stays open, only the conversion stops.
    wizard.reject();
    QTRY_VERIFY_WITH_TIMEOUT(!wizard.importing(), 10000);
    QCOMPARE(status_text(wizard), QString("Import cancelled."));
    QCOMPARE(wizard.import_result(), std::nullopt);
    // No undo step, no new book and no reload of the sources: a cancelled import leaves the writer
    // nothing to take back.
    QCOMPARE(host.stack.count(), 0);
    QCOMPARE(host.commands.project.books.size(), 1);
    QCOMPARE(host.gallery_loads, 0);
    QCOMPARE(wizard.roles(), roles);
    // The controls return, so the import can be started again from the same wizard with the same
    // roles.
    QVERIFY(import_button(wizard)->isEnabled());
    QVERIFY(binder_tree(wizard)->isEnabled());
}

void tst_ScrivImportWizard::failure_while_adding_keeps_the_wizard_open()
{
    ScrivFixture fixture;
    fill_novel(fixture);
    ScrivTestHost host;
    // Makes the host turn the book down, so the failure comes after reading and conversion have
    // succeeded, in the step that changes the project.
    host.refuse_books = true;
    ScrivenerImportWizard wizard(fixture.write(), host);
    QVERIFY(read_through(wizard));
    QSignalSpy accepted(&wizard, &QDialog::accepted);
    import_button(wizard)->click();
    QTRY_VERIFY_WITH_TIMEOUT(!wizard.importing(), 10000);
    // The status line names the stage that failed and, after the colon, the reason.
    QCOMPARE(status_text(wizard), QString("Import failed while adding: the project cannot take the book"));
    // The dialog was not accepted and has no result, so a caller cannot take the failed import for
    // a finished one.
    QCOMPARE(accepted.count(), 0);
    QCOMPARE(wizard.import_result(), std::nullopt);
    QVERIFY(import_button(wizard)->isEnabled());
    QVERIFY(binder_tree(wizard)->isEnabled());
}

// Three rounds share one host and one set of prompts: a folder without a project, a project with a
// broken index, and a good one. The shown prompts are cleared between rounds so that each is
// judged by its own messages.
void tst_ScrivImportWizard::menu_flow_messages()
{
    ScriptedPrompts& prompts = ScriptedPrompts::install();
    ScrivTestHost host;
    QTemporaryDir plain;
    prompts.file_names.enqueue(plain.path());
    import_scrivener(nullptr, host);
    // Just the folder chooser and the message: without an index the wizard does not open at all.
    QCOMPARE(prompts.shown.size(), 2);
    QCOMPARE(prompts.shown[0].title, QString("Import Scrivener Project — choose the .scriv folder"));
    QCOMPARE(prompts.shown[0].text, QString("/home/writer/novels"));
    QCOMPARE(prompts.shown[1].title, QString("Import Scrivener Project"));
    QCOMPARE(prompts.shown[1].text,
             QString("That folder isn't a Scrivener 3 project — no .scrivx file was found inside it.\n\n(A .scriv is a "
                     "folder; on macOS right-click it and choose Show Package Contents, then pick that folder.)"));

    // The same folder now has an index file, so it passes the first check, and the failure appears
    // only when the wizard reads it.
    write_fixture_file(plain.filePath("Broken.scrivx"), "<ScrivenerProject><Binder>");
    prompts.shown.clear();
    prompts.file_names.enqueue(plain.path());
    prompts.dialog_answers.enqueue([](QDialog& dialog) {
        // The binder is read on a worker: the wizard closes itself when it cannot be.
        QSignalSpy rejected(&dialog, &QDialog::rejected);
        QVERIFY(rejected.wait(10000));
    });
    // The call returns after the dialog has closed and the message has been shown, so the prompts
    // can be checked at once.
    import_scrivener(nullptr, host);
    QCOMPARE(prompts.shown.last().kind, QString("critical"));
    QCOMPARE(prompts.shown.last().title, QString("Import Failed"));
    QVERIFY(prompts.shown.last().text.startsWith("Could not read the Scrivener project:\n\n"));

    ScrivFixture fixture;
    fill_novel(fixture);
    fixture.roots.append(fixture.research({fixture.doc("Note")}));
    // The trash folder is proposed as ignored, and its four words must turn up in the final
    // message as left out.
    fixture.roots.append(fixture.folder("Trash", {fixture.doc("Cut scene", "Words cut for good")}, "TrashFolder"));
    prompts.shown.clear();
    prompts.file_names.enqueue(fixture.write());
    prompts.dialog_answers.enqueue([](QDialog& dialog) {
        // The cast relies on the wizard being the one dialog this flow opens through the queued
        // answer.
        auto& wizard = static_cast<ScrivenerImportWizard&>(dialog);
        QVERIFY(read_through(wizard));
        QSignalSpy accepted(&wizard, &QDialog::accepted);
        import_button(wizard)->click();
        QVERIFY(accepted.wait(10000));
    });
    import_scrivener(nullptr, host);
    // A finished import is reported as a warning here because some words were left out.
    QCOMPARE(prompts.shown.last().kind, QString("warning"));
    QCOMPARE(prompts.shown.last().title, QString("Scrivener Import Complete"));
    // Five scenes of two words and a note of two make the 12 words imported. The four words in the
    // trash are counted apart, under the folder's name.
    QCOMPARE(prompts.shown.last().text, QString("5 scenes across 1 book imported.\n1 item added to Sources.\n12 words "
                                                "imported.\n\n⚠ 4 words left out by the chosen roles: “Trash” (4 "
                                                "words)."));
    // The host's own book and the one from the last round; the two failed rounds added none.
    QCOMPARE(host.commands.project.books.size(), 2);
}

TORVEL_TEST_MAIN(tst_ScrivImportWizard)
#include "tst_scriv_import_wizard.moc"

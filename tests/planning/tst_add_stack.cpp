// Objective: Add Stack turns typed lines into cards of a new work box as one undo step, numbering
// every line (blank ones use up their number), framing each card with the bold prefix and the
// italic suffix, and keeping typed "<" and "&" as text; the new box and its cards show in the
// planner's work area, which takes its remembered width once the tab has a real size. A stack
// without a box name or without any line creates nothing.
#include "planning/stack_cards.h"
#include "planning/work_area.h"
#include "planning/work_box_widget.h"
#include "support/core_keys.h"
#include "support/planner_fixture.h"
#include "support/test_main.h"

#include <QSplitter>
#include <QTextDocument>
#include <QtTest>

// Checks the two text helpers through data tables, then runs whole stack requests through a
// PlannerFixture and reads the project, the undo stack and the board back. Qt Test calls a slot
// once per row of its matching _data slot, and initTestCase once before the rest. Tests that need
// a planner build their own fixture, so project changes do not carry over from one row to the
// next. Board checks come after settle(), while project checks read the model directly. The width
// test builds its own PlannerTab on the fixture's host and calls the sizing step by hand.
class tst_AddStack : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void card_text_data();
    void card_text();
    void tags_from_text_data();
    void tags_from_text();
    void stack_is_one_undo_step();
    void nothing_without_name_or_lines_data();
    void nothing_without_name_or_lines();
    void work_area_gets_its_remembered_width_data();
    void work_area_gets_its_remembered_width();
};

namespace {

// Gives the text a reader would see: QTextDocument resolves entities and drops real tags, so
// "&lt;b&gt;" comes back as "<b>" while a true bold tag leaves only its content.
QString shown_text(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

}  // namespace

void tst_AddStack::initTestCase() { configure_test_core_keys(); }

void tst_AddStack::card_text_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("numbering");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("shown");

    // Outer spaces go, and an empty prefix or suffix leaves no stray colon or brackets.
    QTest::newRow("plain") << "  Storm at sea  " << false << ""
                           << ""
                           << "Storm at sea"
                           << "Storm at sea";
    QTest::newRow("numbered") << "Storm" << true << ""
                              << ""
                              << "<b>#3</b> Storm"
                              << "#3 Storm";
    // Prefix and suffix are trimmed before they are framed: " Ch. " becomes "Ch.:" and " draft "
    // becomes "(draft)", in the order prefix, number, line, suffix.
    QTest::newRow("all three") << "Storm" << true << " Ch. "
                               << " draft "
                               << "<b>Ch.:</b> <b>#3</b> Storm (<i>draft</i>)"
                               << "Ch.: #3 Storm (draft)";
    QTest::newRow("typed markup stays text") << "a < b & <b>c</b>" << false << ""
                                             << ""
                                             << "a &lt; b &amp; &lt;b&gt;c&lt;/b&gt;"
                                             << "a < b & <b>c</b>";
    QTest::newRow("prefix and suffix escaped") << "x" << false << "R&D"
                                               << "<draft>"
                                               << "<b>R&amp;D:</b> x (<i>&lt;draft&gt;</i>)"
                                               << "R&D: x (<draft>)";
}

void tst_AddStack::card_text()
{
    QFETCH(QString, line);
    QFETCH(bool, numbering);
    QFETCH(QString, prefix);
    QFETCH(QString, suffix);
    QFETCH(QString, html);
    QFETCH(QString, shown);

    StackRequest request;
    request.numbering = numbering;
    request.prefix = prefix;
    request.suffix = suffix;
    // The caller passes the number in, here 3, and it shows only when numbering is on: "numbered"
    // gives "#3 Storm", "plain" drops it.
    const QString text = stack_card_text(line, 3, request);
    QCOMPARE(text, html);
    QCOMPARE(shown_text(text), shown);
}

void tst_AddStack::tags_from_text_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("tags");
    QTest::newRow("trimmed") << " harbour , Mara " << QStringList{"harbour", "Mara"};
    // Splitting at the commas gives "", "", "storm", "  " and ""; only one piece has text after
    // trimming.
    QTest::newRow("empty pieces dropped") << ",,storm,  ," << QStringList{"storm"};
    QTest::newRow("nothing") << "   " << QStringList{};
}

void tst_AddStack::tags_from_text()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, tags);
    // The leading :: is needed: inside the class the bare name finds the test slot, which takes no
    // arguments.
    QCOMPARE(::tags_from_text(typed), tags);
}

void tst_AddStack::stack_is_one_undo_step()
{
    PlannerFixture p;
    // The text splits into "First < beat", "", "  Third & last  " and "". The blank second line
    // uses up number 2, so the cards are #1 and #3, and the final newline adds no card. The last
    // two values are icon 4 and theme 6.
    StackRequest request{"  Beats  ", "First < beat\n\n  Third & last  \n", "Ch.", "draft", true, {"storm"}, 4, 6};
    QVERIFY(p.host().add_stack_from(request));
    PlannerFixture::settle();

    const Project& project = p.project();
    QCOMPARE(project.work_boxes.size(), 2);
    // This shared pointer keeps the box alive while undo has it out of the project, so redo can be
    // checked for the same object.
    const std::shared_ptr<WorkBox> box = project.work_boxes.last();
    QCOMPARE(box->name, QStringLiteral("Beats"));
    QStringList shown;
    for (const auto& card : box->cards) {
        shown << shown_text(card->text);
        QCOMPARE(card->tags, QStringList{"storm"});
        QCOMPARE(card->theme, 6);
        QCOMPARE(card->icon, std::optional<int>(4));
    }
    QCOMPARE(shown, (QStringList{"Ch.: #1 First < beat (draft)", "Ch.: #3 Third & last (draft)"}));
    QCOMPARE(p.host().window().planner_last_theme(), 6);
    QVERIFY(project.atlas.items.contains("storm"));
    QCOMPARE(p.stack().count(), 1);
    QCOMPARE(p.stack().text(0), QStringLiteral("Add stack 'Beats'"));

    // The work area shows the new box with its cards, before the loose cards.
    const QList<WorkBoxWidget*> boxes = p.host().tab()->work_area->boxes();
    // One box was there before, the new one follows, and the last has no work box behind it
    // because it holds the loose cards.
    QCOMPARE(boxes.size(), 3);
    QCOMPARE(boxes[1]->work_box, box);
    QCOMPARE(boxes[1]->card_widgets().size(), 2);
    QVERIFY(!boxes[2]->work_box);

    // Redo must put back the same box and cards; cards built afresh could get other ids, and later
    // undo steps may refer to the old ones.
    const QString first_id = box->cards.first()->id;
    p.stack().undo();
    PlannerFixture::settle();
    QCOMPARE(project.work_boxes.size(), 1);
    QCOMPARE(p.host().tab()->work_area->boxes().size(), 2);
    p.stack().redo();
    QCOMPARE(project.work_boxes.last(), box);
    QCOMPARE(box->cards.first()->id, first_id);
}

void tst_AddStack::nothing_without_name_or_lines_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QString>("log");
    QTest::newRow("no name") << "   "
                             << "a line"
                             << "No box name provided";
    // Splits into a space, a tab and a space, which are all blank once trimmed.
    QTest::newRow("blank lines only") << "Box"
                                      << " \n\t\n "
                                      << "No valid card text provided";
}

void tst_AddStack::nothing_without_name_or_lines()
{
    QFETCH(QString, name);
    QFETCH(QString, lines);
    QFETCH(QString, log);

    PlannerFixture p;
    // Must come before the call: Qt Test fails the test if the announced warning never arrives.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(log));
    // Only name and lines are given; the other request fields keep their defaults.
    QVERIFY(!p.host().add_stack_from({name, lines}));
    QCOMPARE(p.project().work_boxes.size(), 1);
    QCOMPARE(p.stack().count(), 0);
}

void tst_AddStack::work_area_gets_its_remembered_width_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("saved");
    QTest::addColumn<int>("work_width");  // 0: left as it was
    QTest::newRow("room enough") << 1000 << 470 << 470;
    // Of 500 pixels the work area gets 400 rather than the saved 470, which leaves 100 for the
    // other pane and the handle.
    QTest::newRow("narrow splitter") << 500 << 470 << 400;
    QTest::newRow("no real size yet") << 250 << 470 << 0;
    // 5000 becomes 1000 although the splitter has 1600, so the limit applies to the saved value
    // and not only to the room available.
    QTest::newRow("saved width clamped") << 1600 << 5000 << 1000;
}

void tst_AddStack::work_area_gets_its_remembered_width()
{
    QFETCH(int, total);
    QFETCH(int, saved);
    QFETCH(int, work_width);

    PlannerFixture p;
    // Stored before the tab is built, so the value is in place whenever the tab reads it.
    p.window->settings().values["planner_work_area_width"] = saved;
    PlannerTab tab(p.host());
    tab.planner_splitter->resize(total, 400);
    const QList<int> before = tab.planner_splitter->sizes();
    tab._apply_planner_splitter_sizes();
    // This row ends here: with no width applied, the once-only checks below have nothing to start
    // from.
    if (work_width == 0) {
        QCOMPARE(tab.planner_splitter->sizes(), before);
        return;
    }
    QCOMPARE(tab.planner_splitter->sizes().value(1), work_width);
    // Once applied, the user's dragging decides; only a forced call applies it again.
    tab.planner_splitter->setSizes({total - 300, 300});
    tab._apply_planner_splitter_sizes();
    QCOMPARE(tab.planner_splitter->sizes().value(1), 300);
    tab._apply_planner_splitter_sizes(true);
    QCOMPARE(tab.planner_splitter->sizes().value(1), work_width);
}

// The Q_OBJECT class is defined in a .cpp file, so the generated moc code has to be included below
// it for the slots to be found.
TORVEL_TEST_MAIN(tst_AddStack)
#include "tst_add_stack.moc"

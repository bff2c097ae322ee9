// Objective: stack templates are read leniently from "stack_templates.json" (defaults for what a
// template leaves out, unknown field types left out, any broken file giving no templates), the
// wizard lists them by category and builds each form afresh, its filled-in fields become card
// lines by the rules of each field type, an all-empty form is refused with "Nothing to add", and
// the lines land in the Add Stack dialog after what is there, or tell the writer there are no
// templates. The shipped file is one of them.
#include "planning/add_stack_dialog.h"
#include "planning/stack_templates_dialog.h"
#include "support/scripted_prompts.h"
#include "support/temp_program.h"
#include "support/test_main.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

// Takes stack templates from JSON to the text in the Add Stack editor. Files written into a
// temporary folder go through _load_stack_templates(), single entries through
// StackTemplate::from_dict(), and the result through template_lines() or a StackTemplatesDialog
// that is filled in by code. QtTest calls init() and cleanup() around every data row, so each row
// has its own program folder and prompts. The dialog tests reach the form by position in
// field_controls(), which makes the order of fields in scene_template() part of what they check.
class tst_StackTemplates : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void reading_fills_defaults();
    void broken_files_give_no_templates_data();
    void broken_files_give_no_templates();
    void shipped_templates_read_cleanly();
    void shown_label_data();
    void shown_label();
    void lines_of_fields_data();
    void lines_of_fields();
    void wizard_lists_by_category();
    void wizard_output_from_the_form();
    void all_empty_form_is_refused();
    void template_button_fills_the_lines_data();
    void template_button_fills_the_lines();
    void no_templates_is_said();

private:
    // Not owned: it points at what ScriptedPrompts::install() returned in init(), so use it only
    // between init() and cleanup().
    ScriptedPrompts* prompts_ = nullptr;
    // Made anew for each row. no_templates_is_said() relies on that, as it needs a program folder
    // without a template file.
    std::unique_ptr<TempProgram> program_;
};

namespace {

// Takes the extra keys by value and sets type and label last, so these two win over the same keys
// in `extra`. field("checkbox", "Done", {{"default", true}}) gives default, type, label, in that
// order.
ordered_json field(const char* type, const char* label, ordered_json extra = ordered_json::object())
{
    extra["type"] = type;
    extra["label"] = label;
    return extra;
}

// The inner pair starts with a string, so the braces build an object with the one key "templates"
// and not an array of two values.
ordered_json templates_file(const ordered_json& templates) { return ordered_json{{"templates", templates}}; }

void write_file(const QString& path, const QByteArray& bytes)
{
    // The local QFile flushes and closes when the helper returns, so a loader called afterwards
    // reads all the bytes.
    QFile file(path);
    // QVERIFY works only in a function returning void, and on failure it leaves just this helper:
    // the test is marked failed while its caller goes on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray json_bytes(const ordered_json& value) { return QByteArray::fromStdString(value.dump()); }

// The test template: a text with its label and a tooltip, a dropdown, a textarea, a checkbox and
// a note.
ordered_json scene_template()
{
    // Controls by index: 0 line edit, 1 combo box, 2 text edit, 3 check box, 4 label of the static
    // text. Even untouched, the form yields the lines "No" and "Act Two", so it can't serve for
    // the all-empty case.
    return ordered_json{{"name", "Scene"},
                        {"category", "Scenes"},
                        {"description", "Goal and outcome"},
                        {"fields", ordered_json::array({
                                       field("text", "1) Goal", {{"include_label", true}, {"tooltip", "What for"}}),
                                       field("dropdown", "Outcome", {{"options", {"Yes", "No"}}, {"default", "No"}}),
                                       field("textarea", "Notes"),
                                       field("checkbox", "Hook", {{"if_checked", "Ends on a hook"}}),
                                       {{"type", "static"}, {"text", " Act Two "}},
                                   })}};
}

}  // namespace

void tst_StackTemplates::init()
{
    program_ = std::make_unique<TempProgram>();
    prompts_ = &ScriptedPrompts::install();
}

void tst_StackTemplates::cleanup()
{
    // Undoes init() in reverse order. QtTest runs this after a failed row too, so a failure
    // doesn't leave its prompts installed for the next one.
    install_prompts(nullptr);
    program_.reset();
}

void tst_StackTemplates::reading_fills_defaults()
{
    QTemporaryDir folder;
    // Four fields go in and three come out: the empty object becomes a text field, the slider is
    // dropped, and so the checkbox is read back at index 1 and the dropdown at index 2.
    const ordered_json fields = ordered_json::array({
        ordered_json::object(),
        field("slider", "Unknown"),
        field("checkbox", "Done", {{"default", true}}),
        field("dropdown", "Pick", {{"options", {"a", "b"}}, {"default", "b"}, {"optional", true}}),
    });
    // The second template has an empty category and no "fields" key. The empty string must count
    // like a missing category, and the missing list must give no fields rather than an error.
    write_file(folder.filePath("stack_templates.json"),
               json_bytes(templates_file(
                   ordered_json::array({ordered_json{{"fields", fields}}, ordered_json{{"category", ""}}}))));
    // Has to stand before the load. It also works as a check, since QtTest fails the test if the
    // announced message never comes.
    QTest::ignoreMessage(QtWarningMsg, "Unknown template field type: 'slider'");
    const QList<StackTemplate> templates = _load_stack_templates(folder.path());
    QCOMPARE(templates.size(), 2);
    const StackTemplate& first = templates.first();
    QCOMPARE(first.name, QStringLiteral("(unnamed)"));
    QCOMPARE(first.category, QStringLiteral("Uncategorized"));
    QCOMPARE(templates.last().category, QStringLiteral("Uncategorized"));
    QCOMPARE(first.description, QString());
    QCOMPARE(first.fields.size(), 3);
    QCOMPARE(first.fields[0].type, TemplateFieldType::Text);
    // The flags were not in the JSON at all, so this pins their defaults to false.
    QVERIFY(!first.fields[0].optional && !first.fields[0].include_label);
    QCOMPARE(first.fields[1].type, TemplateFieldType::Checkbox);
    QVERIFY(first.fields[1].default_checked);
    QCOMPARE(first.fields[2].options, QStringList({"a", "b"}));
    QCOMPARE(first.fields[2].default_text, QStringLiteral("b"));
    QVERIFY(first.fields[2].optional);
    QVERIFY(templates.last().fields.isEmpty());
}

void tst_StackTemplates::broken_files_give_no_templates_data()
{
    // Null and empty differ here: QByteArray() means that no file is written, while an empty but
    // non-null value would write an empty file.
    QTest::addColumn<QByteArray>("content");  // none: no file
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("message");

    // The level is part of the contract: a missing file is only information, a wrong shape is a
    // warning, and text that can't be parsed is critical. The patterns leave the path and the
    // parser's own wording open.
    QTest::newRow("missing") << QByteArray() << int(QtInfoMsg) << "stack_templates.json not found at .*";
    QTest::newRow("templates not a list") << QByteArray(R"({"templates": {"name": "x"}})") << int(QtWarningMsg)
                                          << "stack_templates.json: 'templates' is not a list";
    QTest::newRow("not JSON") << QByteArray("{\"templates\": [") << int(QtCriticalMsg)
                              << "Failed to load stack_templates.json: .*";
    // Valid JSON with a list at the top has no "templates" key to look up; it must end in the same
    // warning and not in an exception.
    QTest::newRow("not an object") << QByteArray("[1, 2]") << int(QtWarningMsg)
                                   << "stack_templates.json: 'templates' is not a list";
}

void tst_StackTemplates::broken_files_give_no_templates()
{
    QFETCH(QByteArray, content);
    QFETCH(int, level);
    QFETCH(QString, message);
    QTemporaryDir folder;
    if (!content.isNull())
        write_file(folder.filePath("stack_templates.json"), content);
    QTest::ignoreMessage(QtMsgType(level), QRegularExpression(message));
    QVERIFY(_load_stack_templates(folder.path()).isEmpty());
}

void tst_StackTemplates::shipped_templates_read_cleanly()
{
    // Turns the reader's leniency into strictness for this one file: an unknown field type,
    // elsewhere just a warning, fails the test here.
    QTest::failOnWarning(QRegularExpression(".*"));
    // The test runner has to set TORVEL_SOURCE_DIR; without it the path is just "/resources". A
    // file that isn't found gives only an information message, which failOnWarning() lets pass, so
    // the size check below has to catch it.
    const QList<StackTemplate> templates =
        _load_stack_templates(qEnvironmentVariable("TORVEL_SOURCE_DIR") + QStringLiteral("/resources"));
    QVERIFY(templates.size() >= 4);
    QSet<QString> categories;
    for (const StackTemplate& entry : templates) {
        QVERIFY2(!entry.fields.isEmpty(), qPrintable(entry.name));
        QVERIFY2(!entry.description.isEmpty(), qPrintable(entry.name));
        categories.insert(entry.category);
        // A dropdown's default has to equal one of its options letter for letter, case included.
        // The label in the failure text tells which field to mend.
        for (const TemplateField& each : entry.fields)
            if (each.type == TemplateFieldType::Dropdown)
                QVERIFY2(each.options.contains(each.default_text), qPrintable(entry.name + ": " + each.label));
    }
    QVERIFY(categories.size() >= 3);
    // "Uncategorized" is what the reader fills in for a missing category, so its absence shows
    // that the shipped templates name theirs.
    QVERIFY(!categories.contains(QStringLiteral("Uncategorized")));
}

void tst_StackTemplates::shown_label_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("shown");
    QTest::newRow("number and dot") << "3. Midpoint"
                                    << "Midpoint";
    QTest::newRow("number and bracket") << "12) Return"
                                        << "Return";
    // The number is cut only if a dot or bracket and then a blank follow it. In "1.5 acts" a 5
    // follows the dot, so the whole label stays.
    QTest::newRow("no blank after the number stays") << "1.5 acts"
                                                     << "1.5 acts";
    QTest::newRow("no number") << "Goal"
                               << "Goal";
}

void tst_StackTemplates::shown_label()
{
    QFETCH(QString, label);
    QFETCH(QString, shown);
    // The label is set directly, without from_dict(), so the row tests the cutting of the number
    // alone.
    TemplateField each;
    each.label = label;
    QCOMPARE(each.shown_label(), shown);
}

void tst_StackTemplates::lines_of_fields_data()
{
    QTest::addColumn<QByteArray>("field_json");
    // Each row gives both a text and a checked state, though a field type reads at most one of
    // them; the other is filler.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QStringList>("lines");

    // The JSON names no type, so these rows also depend on text being the default type.
    QTest::newRow("text trimmed") << QByteArray(R"({"label": "Goal"})") << "  win  " << false << QStringList{"win"};
    // The card line keeps the label's own number, unlike the form, which shows the label without
    // it: " 1) Goal " with "win" becomes "1) Goal: win".
    QTest::newRow("text with its label") << QByteArray(R"({"label": " 1) Goal ", "include_label": true})") << "win"
                                         << false << QStringList{"1) Goal: win"};
    QTest::newRow("empty text skipped") << QByteArray(R"({"label": "Goal", "include_label": true})") << "  " << false
                                        << QStringList{};
    // An optional text field keeps its place when left empty: it gives its label without a colon,
    // or an empty line if no label is asked for. Without "optional" it gives no line at all.
    QTest::newRow("optional empty with label gives the label")
        << QByteArray(R"({"label": "Secret", "include_label": true, "optional": true})") << "" << false
        << QStringList{"Secret"};
    // A list holding one empty string is not the same as an empty list: the first adds an empty
    // card line, the second adds nothing.
    QTest::newRow("optional empty without label gives an empty line")
        << QByteArray(R"({"label": "Secret", "optional": true})") << "" << false << QStringList{""};
    // The label counts only after trimming; otherwise this row would give ": win".
    QTest::newRow("label of blanks is no label")
        << QByteArray(R"({"label": "  ", "include_label": true})") << "win" << false << QStringList{"win"};
    // Newlines and tabs shrink to single blanks, so one field stays one card line however many
    // lines were typed.
    QTest::newRow("textarea collapses white space")
        << QByteArray(R"({"type": "textarea"})") << " one\n\n two\tthree " << false << QStringList{"one two three"};
    QTest::newRow("dropdown") << QByteArray(R"({"type": "dropdown", "label": "Tone", "include_label": true})") << "Dark"
                              << false << QStringList{"Tone: Dark"};
    QTest::newRow("checkbox checked") << QByteArray(
        R"({"type": "checkbox", "label": "Hook", "if_checked": " Hooked ", "if_unchecked": "Flat"})")
                                      << "" << true << QStringList{"Hooked"};
    QTest::newRow("checkbox unchecked") << QByteArray(
        R"({"type": "checkbox", "label": "Hook", "if_checked": "Hooked", "if_unchecked": "Flat"})")
                                        << "" << false << QStringList{"Flat"};
    // A checkbox speaks only through if_checked and if_unchecked. If the matching one is missing,
    // neither "optional" nor "include_label" brings a line back, unlike for text fields.
    QTest::newRow("checked with nothing to say, even optional")
        << QByteArray(R"({"type": "checkbox", "label": "Hook", "optional": true, "include_label": true})") << "" << true
        << QStringList{};
    QTest::newRow("static as it is, never labelled")
        << QByteArray(R"({"type": "static", "label": "Note", "include_label": true, "text": " Act Two "})") << ""
        << false << QStringList{"Act Two"};
    QTest::newRow("empty static skipped even optional")
        << QByteArray(R"({"type": "static", "text": " ", "optional": true})") << "" << false << QStringList{};
}

void tst_StackTemplates::lines_of_fields()
{
    QFETCH(QByteArray, field_json);
    QFETCH(QString, text);
    QFETCH(bool, checked);
    QFETCH(QStringList, lines);
    // The field is wrapped in a template so that it passes through the same parsing and defaults
    // as one read from a file.
    const StackTemplate parsed = StackTemplate::from_dict(
        ordered_json{{"fields", ordered_json::array({ordered_json::parse(field_json.toStdString())})}});
    // Guards the next line, where the single input value is meant for the single field: a dropped
    // field would otherwise show up as a puzzling difference in lines.
    QCOMPARE(parsed.fields.size(), 1);
    QCOMPARE(template_lines(parsed.fields, {{text, checked}}), lines);
}

void tst_StackTemplates::wizard_lists_by_category()
{
    const ordered_json other{
        {"name", "Sketch"}, {"category", "People"}, {"fields", ordered_json::array({field("text", "Name")})}};
    const ordered_json empty_named{{"name", "Later scene"}, {"category", "Scenes"}};
    QList<StackTemplate> templates;
    // "Scenes" comes before "People" on purpose: the categories are expected in order of first
    // appearance, and sorting them would give People first.
    for (const ordered_json& entry : {scene_template(), other, empty_named})
        templates.append(StackTemplate::from_dict(entry));
    StackTemplatesDialog wizard(templates);

    QStringList categories;
    for (int row = 0; row < wizard.category_list()->count(); ++row)
        categories.append(wizard.category_list()->item(row)->text());
    QCOMPARE(categories, QStringList({"All", "Scenes", "People"}));
    // Nothing has been clicked yet: the constructor itself must select "All" and the first
    // template and build that template's form.
    QCOMPARE(wizard.category_list()->currentRow(), 0);
    QCOMPARE(wizard.template_list()->count(), 3);
    QCOMPARE(wizard.template_list()->currentItem()->text(), QStringLiteral("Scene"));
    QCOMPARE(wizard.description()->text(), QStringLiteral("Goal and outcome"));
    // The static text counts as a control too, which makes five and keeps control positions equal
    // to field positions.
    QCOMPARE(wizard.field_controls().size(), 5);

    wizard.category_list()->setCurrentRow(2);
    QCOMPARE(wizard.template_list()->count(), 1);
    QCOMPARE(wizard.template_list()->currentItem()->text(), QStringLiteral("Sketch"));
    QCOMPARE(wizard.field_controls().size(), 1);
    // Typing in one template's form leaves the next one's fresh.
    qobject_cast<QLineEdit*>(wizard.field_controls().first())->setText(QStringLiteral("Mara"));
    // The detour leads to "Later scene", which has neither fields nor description, so anything
    // left over from the form before would show here.
    wizard.category_list()->setCurrentRow(1);
    QCOMPARE(wizard.template_list()->count(), 2);
    wizard.template_list()->setCurrentRow(1);
    QVERIFY(wizard.field_controls().isEmpty());
    QCOMPARE(wizard.description()->text(), QString());
    wizard.category_list()->setCurrentRow(2);
    // The controls are fetched again because going back builds a new form; the line edit that held
    // "Mara" belonged to the old one.
    QCOMPARE(qobject_cast<QLineEdit*>(wizard.field_controls().first())->text(), QString());
}

void tst_StackTemplates::wizard_output_from_the_form()
{
    StackTemplatesDialog wizard({StackTemplate::from_dict(scene_template())});
    // These pointers hold for this form only, so no other template may be chosen while they are in
    // use.
    const QList<QWidget*> controls = wizard.field_controls();
    // The rows show their own step number instead of the label's, and the tooltip on both.
    QList<QLabel*> labels;
    // findChildren() returns all of the dialog's labels, so the step number is what singles out
    // the first row's.
    for (QLabel* label : wizard.findChildren<QLabel*>())
        if (label->text().startsWith(QLatin1String("1. ")))
            labels.append(label);
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.first()->text(), QStringLiteral("1. Goal"));
    QCOMPARE(labels.first()->toolTip(), QStringLiteral("What for"));
    QCOMPARE(controls[0]->toolTip(), QStringLiteral("What for"));
    // "No" is the second option, so this shows that the default was applied and not merely the
    // first entry left standing.
    QCOMPARE(qobject_cast<QComboBox*>(controls[1])->currentText(), QStringLiteral("No"));
    QCOMPARE(qobject_cast<QLabel*>(controls[4])->text(), QStringLiteral("5. Act Two"));

    qobject_cast<QLineEdit*>(controls[0])->setText(QStringLiteral(" Reach the harbour "));
    qobject_cast<QPlainTextEdit*>(controls[2])->setPlainText(QStringLiteral("Rain\nall night"));
    qobject_cast<QCheckBox*>(controls[3])->setChecked(true);
    // Called directly in place of a click on the button. The dialog is never run, so no event loop
    // is needed.
    wizard.accept();
    QCOMPARE(wizard.result(), int(QDialog::Accepted));
    // One line for each field in form order: the typed blanks are trimmed, the break in "Rain\nall
    // night" becomes a blank, and the goal has its original "1)" again although the form showed
    // "1. Goal".
    QCOMPARE(wizard.generated_text,
             QStringLiteral("1) Goal: Reach the harbour\nNo\nRain all night\nEnds on a hook\nAct Two"));
    QVERIFY(prompts_->shown.isEmpty());
}

void tst_StackTemplates::all_empty_form_is_refused()
{
    // Leaves out dropdown and static fields, because those give lines even when the writer enters
    // nothing.
    const ordered_json empty_form{{"name", "Empty"},
                                  {"fields", ordered_json::array({field("text", "A", {{"include_label", true}}),
                                                                  field("textarea", "B"), field("checkbox", "C")})}};
    StackTemplatesDialog wizard({StackTemplate::from_dict(empty_form)});
    // Sets a known starting value, so the check after accept() shows that the refusal left the
    // result alone.
    wizard.setResult(QDialog::Rejected);
    wizard.accept();
    QCOMPARE(wizard.result(), int(QDialog::Rejected));
    QCOMPARE(wizard.generated_text, QString());
    QCOMPARE(prompts_->shown.size(), 1);
    QCOMPARE(prompts_->shown.first().title, QStringLiteral("Nothing to add"));
    QCOMPARE(prompts_->shown.first().text,
             QStringLiteral("All fields are empty — fill in at least one before clicking Use Template."));
}

void tst_StackTemplates::template_button_fills_the_lines_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::newRow("empty editor") << ""
                                  << "1) Goal: Win\nNo\nAct Two";
    QTest::newRow("blank editor") << " \n "
                                  << "1) Goal: Win\nNo\nAct Two";
    // The line breaks at the end are cut before one empty line is put in: "Opening\nStorm\n\n\n"
    // keeps "Opening\nStorm" and then gets "\n\n" and the template's lines.
    QTest::newRow("after the lines, one empty line apart") << "Opening\nStorm\n\n\n"
                                                           << "Opening\nStorm\n\n1) Goal: Win\nNo\nAct Two";
}

void tst_StackTemplates::template_button_fills_the_lines()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    // The file must be in place before the click on the template button, which is what needs it.
    write_file(program_->path("program/stack_templates.json"),
               json_bytes(templates_file(ordered_json::array({scene_template()}))));
    AddStackDialog dialog(0);
    dialog.lines_editor()->setPlainText(before);
    // Queued before the click because the wizard opens and closes inside click(). The lambda may
    // hold `dialog` by reference, since it runs while that is still alive.
    prompts_->dialog_answers.enqueue([&dialog](QDialog& shown) {
        // The cast to a reference throws if some other dialog turns up, so a wrong dialog can't
        // pass unnoticed.
        auto& wizard = dynamic_cast<StackTemplatesDialog&>(shown);
        QCOMPARE(wizard.parentWidget(), &dialog);
        qobject_cast<QLineEdit*>(wizard.field_controls().first())->setText(QStringLiteral("Win"));
        wizard.accept();
    });
    dialog.template_button()->click();
    QCOMPARE(prompts_->titles(), QStringList{"Stack Templates"});
    QCOMPARE(dialog.lines_editor()->toPlainText(), after);
    // The caret ends up behind the inserted lines. A line break counts as one position in both
    // numbers, so they can be compared directly.
    QCOMPARE(dialog.lines_editor()->textCursor().position(), after.size());
    // A cancelled wizard leaves the lines alone.
    prompts_->dialog_answers.enqueue([](QDialog& shown) { shown.reject(); });
    dialog.template_button()->click();
    QCOMPARE(dialog.lines_editor()->toPlainText(), after);
}

void tst_StackTemplates::no_templates_is_said()
{
    // No file was written to this row's program folder, so the click must lead to the message and
    // not to an empty wizard.
    AddStackDialog dialog(0);
    dialog.lines_editor()->setPlainText(QStringLiteral("Kept"));
    dialog.template_button()->click();
    QCOMPARE(prompts_->shown.size(), 1);
    QCOMPARE(prompts_->shown.first().kind, QStringLiteral("information"));
    QCOMPARE(prompts_->shown.first().title, QStringLiteral("No Templates"));
    QCOMPARE(prompts_->shown.first().text,
             QStringLiteral("No stack templates were found.\n\nAdd templates to stack_templates.json next to the app "
                            "to see them here."));
    QCOMPARE(dialog.lines_editor()->toPlainText(), QStringLiteral("Kept"));
}

TORVEL_TEST_MAIN(tst_StackTemplates)
#include "tst_stack_templates.moc"

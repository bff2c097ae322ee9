// Objective: what reaches the screenplay editor from outside it is counted and shaped as a
// script: Fountain text pasted from other programs becomes elements, the editor's own copies keep
// theirs and count nothing, keystrokes and deleted words feed the scene's statistics, the two
// popups offer the names and locations written anywhere in the project, and the toolbar follows
// and sets the caret's element.
#include "screenplay_fixture.h"

#include "model/app_settings.h"
#include "support/test_main.h"
#include "writer/screenplay_completer.h"
#include "writer/screenplay_tool_binding.h"

#include <QAction>
#include <QActionGroup>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The rows a popup shows; none while it is hidden.
QStringList shown_rows(const ScreenplayCompleter* completer)
{
    QStringList rows;
    // A null or hidden completer gives an empty list, so tests can compare a closed popup with an
    // empty QStringList.
    if (!completer || !completer->isVisible())
        return rows;
    for (int i = 0; i < completer->count(); ++i)
        rows.append(completer->item(i)->text());
    return rows;
}

// Stored screenplay text of a script, as the editor stores it.
QString stored(const QStringList& script)
{
    // A throwaway fixture serialises the script, so the rows get the markup the editor itself
    // writes and no test has to spell that markup out.
    ScreenplayFixture writer;
    writer.write(script);
    return writer.editor->stored_html();
}

// Any kind other than "html" goes in as plain text, and the HTML branch sets no plain text beside
// it.
void put_on_clipboard(const QString& kind, const QString& content)
{
    auto* data = new QMimeData;
    if (kind == QLatin1String("html"))
        data->setHtml(content);
    else
        data->setText(content);
    // The clipboard takes ownership of the mime data, which is why it has no parent and is not
    // deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
}

}  // namespace

// Qt Test runs the private slots in order of declaration and feeds each test the rows of the slot
// with the same name plus "_data". The system clipboard outlives a single test, so a test that
// pastes must first set or clear it.
class tst_ScreenplayInput : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void external_paste_data();
    void external_paste();
    void own_copies_keep_their_elements_and_count_nothing();
    void keystrokes_and_deletions_data();
    void keystrokes_and_deletions();
    void navigation_keys_wait_for_a_popup();
    void completion_offers_data();
    void completion_offers();
    void accepting_a_location_completes_the_heading();
    void popup_keys_and_switches();
    void toolbar_follows_and_sets_the_element();
    void autofill_switches_are_saved_at_once();
    void font_chooser_lists_the_families_and_names_the_choice();
    void metrics_describe_the_stored_grid();
};

// Qt Test calls this once, ahead of the first test.
void tst_ScreenplayInput::initTestCase() { use_staged_program_folder(); }

// Objective: text from another program is counted as pasted writing and, when it has a script's
// structure, becomes elements; a single line goes into the paragraph at the caret.
void tst_ScreenplayInput::external_paste_data()
{
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<int>("caret_offset");  // in the last paragraph
    QTest::addColumn<QString>("kind");      // "text" or "html"
    QTest::addColumn<QString>("content");
    // Each entry is one paragraph as described() reports it: the element's name, a colon, a space
    // and the text. The list covers the whole document, not just what was pasted.
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("pasted_words");

    // The words are split at white space, so the lone dash counts: "INT.", "PARK", "-" and "DAY"
    // make 4, and "A dog runs." adds 3, which gives 7.
    QTest::newRow("a heading and an action")
        << QStringList{"Action: "} << 0 << "text"
        << "INT. PARK - DAY\nA dog runs." << QStringList{"Scene Heading: INT. PARK - DAY", "Action: A dog runs."} << 7;
    // Offset 2 lies between "He" and " runs.", so " fast" lands inside the sentence and no
    // paragraph is added.
    QTest::newRow("one line joins the paragraph") << QStringList{"Action: He runs."} << 2 << "text"
                                                  << " fast" << QStringList{"Action: He fast runs."} << 1;
    // The line ends before JOHN and after the speech leave no blank paragraphs, and each CR LF
    // pair is a single break. The speech takes over the blank last paragraph, while "Rain." above
    // it stays. The count is 1 + 1 + 2 = 4.
    QTest::newRow("a speech with CR LF line ends")
        << QStringList{"Action: Rain.", "Action: "} << 0 << "text"
        << "\r\nJOHN\r\n(quietly)\r\nCome here.\r\n"
        << QStringList{"Action: Rain.", "Character: JOHN", "Parenthetical: (quietly)", "Dialogue: Come here."} << 4;
    // The lower-case "cut to:" is recognised as a transition and its text is stored in capitals.
    QTest::newRow("a transition in capitals")
        << QStringList{"Action: "} << 0 << "text"
        << "The end.\ncut to:" << QStringList{"Action: The end.", "Transition: CUT TO:"} << 4;
    // The doubled backslashes are C++ escapes, so the clipboard holds \*twice\*. An escaped
    // asterisk is ordinary text and survives, whereas the marks around "door" and "slowly" go. The
    // heading gives 4 words and the action 6.
    QTest::newRow("emphasis marks are not pasted")
        << QStringList{"Action: "} << 0 << "text"
        << "INT. PARK - DAY\nHe opens the _door_ *slowly*, \\*twice\\*."
        << QStringList{"Scene Heading: INT. PARK - DAY", "Action: He opens the door slowly, *twice*."} << 10;
    // With nothing that looks like a script, each line still becomes its own paragraph and stays
    // an Action.
    QTest::newRow("lines without structure") << QStringList{"Action: "} << 0 << "text"
                                             << "one\ntwo" << QStringList{"Action: one", "Action: two"} << 2;
    // The lower-case heading is recognised and put in capitals. The bold of "waits" must not
    // survive, which the format loop in external_paste() checks.
    QTest::newRow("HTML from another program") << QStringList{"Action: "} << 0 << "html"
                                               << "<p>int. hall</p><p>She <b>waits</b>.</p>"
                                               << QStringList{"Scene Heading: INT. HALL", "Action: She waits."} << 4;
    // The blanks are pasted as they are, two in the first paragraph and one in the second, but
    // they hold no words, so the paste leaves the statistics untouched.
    QTest::newRow("white space only") << QStringList{"Action: "} << 0 << "text"
                                      << "  \n " << QStringList{"Action:   ", "Action:  "} << 0;
}

void tst_ScreenplayInput::external_paste()
{
    QFETCH(QStringList, script);
    QFETCH(int, caret_offset);
    QFETCH(QString, kind);
    QFETCH(QString, content);
    QFETCH(QStringList, expected);
    QFETCH(int, pasted_words);
    ScreenplayFixture fixture;
    fixture.write(script);
    fixture.place_caret(int(script.size()) - 1, caret_offset);
    put_on_clipboard(kind, content);

    // The real shortcut is sent, so the editor's key handling is tested together with the paste.
    QTest::keyClick(fixture.editor.get(), Qt::Key_V, Qt::ControlModifier);

    QCOMPARE(fixture.described(), expected);
    QCOMPARE(fixture.stat("pasted_words"), pasted_words);
    // A paste without words is no paste event, which the white space row relies on.
    QCOMPARE(fixture.stat("paste_events"), pasted_words > 0 ? 1 : 0);
    // The project's running total has to move in step with the scene's own figure.
    QCOMPARE(fixture.host.project.user_usage->screenplay_pasted_words, pasted_words);
    // Neither the shortcut nor the characters it brings in count as typing.
    QCOMPARE(fixture.stat("keystrokes"), 0);
    // However many paragraphs arrive, one undo takes the paste back. The count also shows that
    // write() leaves no undo step of its own.
    QCOMPARE(fixture.editor->undo_history().undo_count(), 1);
    // Headings are bold and nothing else is; pasted text takes the screenplay font.
    for (QTextBlock block = fixture.editor->document()->begin(); block.isValid(); block = block.next()) {
        // The check goes through the fragments, the runs of equal format inside a paragraph, so
        // one bold word in an action is enough to fail it.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            // Comparing the two conditions tests both directions: a heading that is not bold
            // fails, and so does bold text in another element.
            QCOMPARE(format.fontWeight() == QFont::Bold, ScreenplayEdit::element_of(block) == ElementType::SCENE);
            QCOMPARE(format.fontFamilies().toStringList(), QStringList{"Courier Prime"});
        }
    }
}

void tst_ScreenplayInput::own_copies_keep_their_elements_and_count_nothing()
{
    ScreenplayFixture source;
    source.write({"Action: Rain.", "Character: ANN", "Dialogue: Not tonight.", "Action: "});
    QTextCursor selection(source.editor->document()->findBlockByNumber(1));
    // The selection ends at the start of the blank paragraph 3, so it takes in the paragraph break
    // after the dialogue. That makes the copy two whole paragraphs rather than one and a half.
    selection.setPosition(source.editor->document()->findBlockByNumber(3).position(), QTextCursor::KeepAnchor);
    source.editor->setTextCursor(selection);
    QTest::keyClick(source.editor.get(), Qt::Key_C, Qt::ControlModifier);
    // The system clipboard alone does not tell the editor's own copy from foreign text; this state
    // on the host goes with the copy.
    QVERIFY(source.host.clipboard.internal_copy_pending);

    // Pasted into a zoomed editor sharing the window's clipboard memory, twice.
    ScreenplayFixture target;
    // Each fixture has a host of its own, so the state of the copy must be handed over before the
    // first paste.
    target.host.clipboard = source.host.clipboard;
    target.write({"Action: "});
    target.editor->set_zoom_level(150);
    QTest::keyClick(target.editor.get(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(target.editor.get(), Qt::Key_V, Qt::ControlModifier);

    // Each paste goes in ahead of the target's blank action, which therefore stays last, and the
    // second copy follows the first.
    QCOMPARE(target.described(), (QStringList{"Character: ANN", "Dialogue: Not tonight.", "Character: ANN",
                                              "Dialogue: Not tonight.", "Action: "}));
    QCOMPARE(target.stat("pasted_words"), 0);
    QCOMPARE(target.stat("paste_events"), 0);
    QVERIFY(!target.host.clipboard.internal_copy_pending);
    // Paragraph 3 is the dialogue of the second paste. Its margin must match the target's grid at
    // 150 % zoom, so margins in pixels cannot simply be carried over from the source editor.
    const QTextBlock dialogue = target.editor->document()->findBlockByNumber(3);
    QCOMPARE(dialogue.blockFormat().leftMargin(), target.editor->grid().dialogue_left_px());
}

void tst_ScreenplayInput::keystrokes_and_deletions_data()
{
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<int>("anchor");  // document positions of the selection
    QTest::addColumn<int>("position");
    // The key events are kept as a value in the row and replayed later on the editor of that row's
    // fixture.
    QTest::addColumn<QTestEventList>("events");
    QTest::addColumn<int>("keystrokes");
    QTest::addColumn<int>("deleted_words");

    QTestEventList typing;
    typing.addKeyClicks(QStringLiteral("ab c."));
    // "ab c." is five characters, and the space and the full stop count like the letters.
    QTest::newRow("typed characters, space included") << QStringList{"Action: "} << 0 << 0 << typing << 5 << 0;
    // Capitals are applied to a character's name as it is typed; the change of case must not add
    // to the count.
    QTest::newRow("typed in capitals") << QStringList{"Character: "} << 0 << 0 << typing << 5 << 0;
    QTestEventList moving;
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Tab, Qt::Key_Left, Qt::Key_Escape})
        moving.addKeyClick(key);
    QTest::newRow("Enter, Tab and movement") << QStringList{"Action: one"} << 3 << 3 << moving << 0 << 0;
    QTestEventList backspace;
    backspace.addKeyClick(Qt::Key_Backspace);
    // Position 7 is the end of "one two". Backspace takes away one letter there, which is not
    // counted as a deleted word.
    QTest::newRow("Backspace without a selection") << QStringList{"Action: one two"} << 7 << 7 << backspace << 0 << 0;
    QTestEventList del;
    del.addKeyClick(Qt::Key_Delete);
    // Positions 0 to 2 are ANN, 3 is the paragraph break and 4 to 11 are "Not now.", so 0 to 12
    // selects the whole text: three words in two paragraphs.
    QTest::newRow("a selection across paragraphs")
        << QStringList{"Character: ANN", "Dialogue: Not now."} << 0 << 12 << del << 0 << 3;
    // Positions 3 to 4 hold just the space between the words, so something is deleted but no word
    // is.
    QTest::newRow("a selection of white space") << QStringList{"Action: one two"} << 3 << 4 << del << 0 << 0;
    QTestEventList paste;
    paste.addKeyClick(Qt::Key_V, Qt::ControlModifier);
    // The test clears the clipboard first, so the shortcut has nothing to insert and the row looks
    // at the key press alone.
    QTest::newRow("Ctrl+V is no keystroke") << QStringList{"Action: one"} << 3 << 3 << paste << 0 << 0;
}

void tst_ScreenplayInput::keystrokes_and_deletions()
{
    QFETCH(QStringList, script);
    QFETCH(int, anchor);
    QFETCH(int, position);
    QFETCH(QTestEventList, events);
    QFETCH(int, keystrokes);
    QFETCH(int, deleted_words);
    // Without this, content left by an earlier test would be pasted by the Ctrl+V row.
    QGuiApplication::clipboard()->clear();
    ScreenplayFixture fixture;
    fixture.write(script);
    QTextCursor cursor(fixture.editor->document());
    cursor.setPosition(anchor);
    // KeepAnchor selects from anchor to position; when the two are equal the result is a plain
    // caret.
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    fixture.editor->setTextCursor(cursor);

    events.simulate(fixture.editor.get());

    QCOMPARE(fixture.stat("keystrokes"), keystrokes);
    QCOMPARE(fixture.stat("deleted_words"), deleted_words);
    QCOMPARE(fixture.host.project.user_usage->screenplay_deleted_words, deleted_words);
    // Typing in the screenplay must not be credited to the book statistics of the same scene.
    QCOMPARE(fixture.host.current_scene->version_stats.book[1]["keystrokes"], 0);
}

void tst_ScreenplayInput::navigation_keys_wait_for_a_popup()
{
    ScreenplayFixture fixture;
    fixture.host.navigates = true;
    // The cue JOHN in another scene gives the popup something to offer once "j" is typed.
    fixture.host.project.get_flat_scenes().first()->screenplay_versions[1] = stored({"Character: JOHN"});
    fixture.write({"Action: Rain.", "Character: "});

    // No popup is open on the blank name, so the key reaches the host and is counted once.
    QTest::keyClick(fixture.editor.get(), Qt::Key_PageDown);
    QCOMPARE(fixture.host.navigations, 1);

    QTest::keyClicks(fixture.editor.get(), QStringLiteral("j"));
    QVERIFY(fixture.editor->_completer_visible());
    // The count staying at 1 shows that neither this key nor Page Up gets through to the host
    // while the popup is open.
    QTest::keyClick(fixture.editor.get(), Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(fixture.editor.get(), Qt::Key_PageUp);
    QCOMPARE(fixture.host.navigations, 1);
}

// Objective: the popups offer what is written in the live text and in every stored version of
// the project's other scenes, never the paragraph being typed, filtered by what is typed.
void tst_ScreenplayInput::completion_offers_data()
{
    QTest::addColumn<QStringList>("elsewhere");     // stored in version 3 of another scene
    QTest::addColumn<QStringList>("shown_stored");  // stored for the shown scene itself
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("character_rows");
    QTest::addColumn<QStringList>("location_rows");

    // The extension "(O.S.)" is cut off, so one person is not offered under several spellings, and
    // the dialogue below the cue is not offered at all.
    QTest::newRow("a cue of another scene, extension dropped")
        << QStringList{"Character: JOHN (O.S.)", "Dialogue: Hm."} << QStringList{} << QStringList{"Character: "} << "j"
        << QStringList{"JOHN"} << QStringList{};
    // MAUD and MARTHA come from the live text and are sorted by name, not by place in the script.
    // MAVIS stands just in the shown scene's stored text, which the live text replaces, and the
    // "MA" being typed is not offered back.
    QTest::newRow("live cues, not the one typed, nor the shown scene's stored text")
        << QStringList{} << QStringList{"Character: MAVIS"}
        << QStringList{"Character: MAUD", "Dialogue: Hi.", "Character: MARTHA", "Dialogue: Yes.", "Character: "} << "ma"
        << QStringList{"MARTHA", "MAUD"} << QStringList{};
    QTest::newRow("nothing starts so") << QStringList{"Character: JOHN"} << QStringList{} << QStringList{"Character: "}
                                       << "x" << QStringList{} << QStringList{};
    // What follows the slug is matched, so "ki" finds KIOSK although its heading says EXT. and
    // INT. was typed. The action starting with "EXTRA" is no heading and adds no location.
    QTest::newRow("a location of another scene")
        << QStringList{"Scene Heading: INT. KITCHEN - NIGHT", "Action: EXTRA guests wait.", "Scene Heading: EXT. KIOSK"}
        << QStringList{} << QStringList{"Scene Heading: "} << "int. ki" << QStringList{}
        << QStringList{"KIOSK", "KITCHEN - NIGHT"};
    // Nothing has been typed after the slug yet, so there is nothing to match and the popup stays
    // closed.
    QTest::newRow("a slug alone offers nothing")
        << QStringList{"Scene Heading: INT. KITCHEN - NIGHT"} << QStringList{} << QStringList{"Scene Heading: "}
        << "ext. " << QStringList{} << QStringList{};
}

void tst_ScreenplayInput::completion_offers()
{
    QFETCH(QStringList, elsewhere);
    QFETCH(QStringList, shown_stored);
    QFETCH(QStringList, script);
    QFETCH(QString, typed);
    QFETCH(QStringList, character_rows);
    QFETCH(QStringList, location_rows);
    ScreenplayFixture fixture;
    const std::shared_ptr<Scene> other = fixture.host.project.get_flat_scenes().first();
    // Version 3 is used, not the first, to show that the search goes beyond version 1.
    if (!elsewhere.isEmpty())
        other->screenplay_versions[3] = stored(elsewhere);
    fixture.host.current_scene->screenplay_versions[1] = shown_stored.isEmpty() ? QString() : stored(shown_stored);
    fixture.write(script);

    QTest::keyClicks(fixture.editor.get(), typed);

    // Both popups are compared in each row, so one that opens in the wrong kind of paragraph is
    // caught too.
    QCOMPARE(shown_rows(fixture.editor->character_completer()), character_rows);
    QCOMPARE(shown_rows(fixture.editor->scene_completer()), location_rows);
}

void tst_ScreenplayInput::accepting_a_location_completes_the_heading()
{
    ScreenplayFixture fixture;
    fixture.host.project.get_flat_scenes().first()->store_text(SceneTextKind::Screenplay, 1,
                                                               stored({"Scene Heading: INT. KITCHEN - NIGHT"}));
    fixture.write({"Scene Heading: "});
    QTest::keyClicks(fixture.editor.get(), QStringLiteral("INT. KI"));
    QCOMPARE(shown_rows(fixture.editor->scene_completer()), QStringList{"KITCHEN - NIGHT"});

    // Return takes the first row without an arrow key before it.
    QTest::keyClick(fixture.editor.get(), Qt::Key_Return);

    // The accepted location replaces the typed "KI" and keeps "INT. ", and a new action follows
    // for the caret to land in.
    QCOMPARE(fixture.described(), (QStringList{"Scene Heading: INT. KITCHEN - NIGHT", "Action: "}));
    QCOMPARE(fixture.caret(), QStringLiteral("1:0"));
    QVERIFY(!fixture.editor->_scene_completer_visible());
    // One undo takes back the completion and the new paragraph together and returns to the text as
    // typed.
    QTest::keyClick(fixture.editor.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(fixture.described(), QStringList{"Scene Heading: INT. KI"});
}

void tst_ScreenplayInput::popup_keys_and_switches()
{
    ScreenplayFixture fixture;
    fixture.write({"Character: ANN", "Dialogue: Hi.", "Character: ABE", "Dialogue: Yo.", "Character: "});
    QTest::keyClicks(fixture.editor.get(), QStringLiteral("a"));
    const ScreenplayCompleter* popup = fixture.editor->character_completer();
    QCOMPARE(shown_rows(popup), (QStringList{"ABE", "ANN"}));
    // The first row is current as soon as the popup opens, which is why Return can accept at once.
    QCOMPARE(popup->currentRow(), 0);
    QTest::keyClick(fixture.editor.get(), Qt::Key_Down);
    QTest::keyClick(fixture.editor.get(), Qt::Key_Down);
    QCOMPARE(popup->currentRow(), 1);  // no wrap at the end
    // The arrow keys move through the popup and leave the typed name alone.
    QCOMPARE(fixture.described().last(), QStringLiteral("Character: A"));

    QTest::keyClick(fixture.editor.get(), Qt::Key_Backspace);  // the name is blank again
    QVERIFY(!popup->isVisible());
    // The second letter narrows the list: ABE no longer matches, ANN still does.
    QTest::keyClicks(fixture.editor.get(), QStringLiteral("an"));
    QCOMPARE(shown_rows(popup), QStringList{"ANN"});
    // Escape closes the popup without accepting a row, so the name stays as typed.
    QTest::keyClick(fixture.editor.get(), Qt::Key_Escape);
    QVERIFY(!popup->isVisible());
    QCOMPARE(fixture.described().last(), QStringLiteral("Character: AN"));

    // The switch is set directly on the editor here; the toolbar's way to it is tested in
    // autofill_switches_are_saved_at_once().
    fixture.editor->character_autofill_enabled = false;
    QTest::keyClicks(fixture.editor.get(), QStringLiteral("n"));
    QVERIFY(!popup->isVisible());
}

QList<QAction*> element_tools(QObject* owner)
{
    // An action group is exclusive by default, so checking one tool unchecks the one before it.
    auto* group = new QActionGroup(owner);
    QList<QAction*> tools;
    for (const ElementType element : ELEMENT_TYPES) {
        auto* action = new QAction(element_name(element), group);
        action->setCheckable(true);
        // checked_tool() reads the element's name back from here.
        action->setData(element_name(element));
        // The list follows ELEMENT_TYPES, and toolbar_follows_and_sets_the_element() indexes it by
        // the enum's value, so the two orders must agree.
        tools.append(action);
    }
    return tools;
}

// A toolbar on its own settings file, bound to a fixture's editor.
struct ToolbarFixture {
    ToolbarFixture()
        : settings(QDir(folder.path()).filePath("app_settings.json"), QString()), tools(element_tools(&owner)),
          scene_autofill(&owner), character_autofill(&owner),
          binding(tools, &scene_autofill, &character_autofill, &fonts, settings)
    {
        // The defaults go in before the editor is attached, and the temporary folder keeps the
        // real settings file out of the test.
        settings.values = default_settings();
        for (QAction* autofill : {&scene_autofill, &character_autofill}) {
            autofill->setCheckable(true);
            // Both switches start on, so that unchecking one later is a real change and emits
            // toggled().
            autofill->setChecked(true);
        }
        binding.set_target(script.editor.get());
    }

    QString checked_tool() const
    {
        // The group allows one checked tool at a time, so the first hit is the answer; an empty
        // string means none is checked.
        for (const QAction* tool : tools)
            if (tool->isChecked())
                return tool->data().toString();
        return {};
    }

    // Members are built in order of declaration and destroyed in reverse. The folder comes first
    // because the settings path is made from it, and it is removed last.
    QTemporaryDir folder;
    AppSettings settings;
    // The owner is declared before the two autofill actions, which are its children but also
    // members. They are destroyed first and leave its child list; in the other order the owner
    // would try to delete them itself.
    QObject owner;
    QList<QAction*> tools;
    QAction scene_autofill;
    QAction character_autofill;
    QComboBox fonts;
    ScreenplayFixture script;
    // Declared last, the binding is built after the widgets and the editor it refers to and goes
    // away before them.
    ScreenplayToolBinding binding;
};

void tst_ScreenplayInput::toolbar_follows_and_sets_the_element()
{
    ToolbarFixture toolbar;
    toolbar.script.write({"Action: ann", "Dialogue: Hi.", "Action: "});
    QCOMPARE(toolbar.checked_tool(), QStringLiteral("Action"));

    toolbar.script.place_caret(1, 1);
    QCOMPARE(toolbar.checked_tool(), QStringLiteral("Dialogue"));
    // Checking a tool because the caret moved must not act on the paragraph as a click would.
    QCOMPARE(toolbar.script.described()[1], QStringLiteral("Dialogue: Hi."));

    toolbar.script.place_caret(0, -1);
    // setChecked() emits toggled() but not triggered(), so the binding has to react to the change
    // of state.
    toolbar.tools[int(ElementType::CHARACTER)]->setChecked(true);
    QCOMPARE(toolbar.script.described()[0], QStringLiteral("Character: ANN"));
    // A single undo step shows that the earlier caret moves, which also changed the checked tool,
    // left nothing in the history.
    QCOMPARE(toolbar.script.editor->undo_history().undo_count(), 1);

    // Tab on a blank line changes the element without moving the caret; the tools follow.
    toolbar.script.place_caret(2, 0);
    QTest::keyClick(toolbar.script.editor.get(), Qt::Key_Tab);
    QCOMPARE(toolbar.checked_tool(), QStringLiteral("Character"));
}

void tst_ScreenplayInput::autofill_switches_are_saved_at_once()
{
    ToolbarFixture toolbar;
    toolbar.script.write({"Character: ANN", "Dialogue: Hi.", "Character: "});
    QTest::keyClicks(toolbar.script.editor.get(), QStringLiteral("a"));
    QVERIFY(toolbar.script.editor->_completer_visible());

    // One change of the switch has three effects checked below: the open popup closes, the
    // editor's flag goes off and the file is written.
    toolbar.character_autofill.setChecked(false);

    QVERIFY(!toolbar.script.editor->_completer_visible());
    QVERIFY(!toolbar.script.editor->character_autofill_enabled);
    QVERIFY(toolbar.script.editor->scene_autofill_enabled);
    // The file is read back from disk, since the values in memory would not show that they were
    // saved.
    QFile file(toolbar.settings.file_path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const ordered_json saved = ordered_json::parse(file.readAll().toStdString());
    // The fallback is the opposite of the expected value here and in the next check, so a missing
    // key fails instead of passing by chance.
    QCOMPARE(saved.value("character_autofill_enabled", true), false);
    QCOMPARE(saved.value("scene_autofill_enabled", false), true);
}

// The family is the whole script's: the binding names it, and the Writer puts it on the single
// editor, every block and the project (the window's tests follow it there).
void tst_ScreenplayInput::font_chooser_lists_the_families_and_names_the_choice()
{
    ToolbarFixture toolbar;
    // The chooser has one entry for each family the editor knows.
    QCOMPARE(toolbar.fonts.count(), toolbar.script.editor->font_families.size());
    QCOMPARE(toolbar.fonts.currentText(), QStringLiteral("Courier Prime"));
    QSignalSpy chosen(&toolbar.binding, &ScreenplayToolBinding::font_chosen);

    toolbar.fonts.setFocus();
    // A key press stands for the user's choice. Down moves to the next entry, so Courier Prime
    // must not be the last one in the list.
    QTest::keyClick(&toolbar.fonts, Qt::Key_Down);

    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.first().first().toString(), toolbar.fonts.currentText());
    // This rules out a signal sent without a change of family.
    QVERIFY(toolbar.fonts.currentText() != QStringLiteral("Courier Prime"));
}

void tst_ScreenplayInput::metrics_describe_the_stored_grid()
{
    QWidget window;
    FakeWriterHost host;
    auto* editor = new ScreenplayEdit(&host, &window);
    // At 200 % the grid on screen differs from the stored one, so metrics taken from the wrong
    // grid would show up below.
    editor->set_zoom_level(200);
    const ScreenplayMetrics metrics = resolve_screenplay_metrics({&window});
    // The editor is found through the window it is a child of, and the source names that route.
    QCOMPARE(metrics.source, QStringLiteral("live_editor"));
    QCOMPARE(metrics.char_width, editor->stored_grid().char_width);
    QCOMPARE(metrics.character_left, qRound(editor->stored_grid().character_left_px()));
    // The size is the script's own 12 points and does not double with the zoom.
    QCOMPARE(metrics.font_point_size, 12);
    QCOMPARE(metrics.font_family, QStringLiteral("Courier Prime"));
}

// Q_OBJECT stands in a .cpp file here, so the generated .moc file has to be included after the
// class.
TORVEL_TEST_MAIN(tst_ScreenplayInput)
#include "tst_screenplay_input.moc"

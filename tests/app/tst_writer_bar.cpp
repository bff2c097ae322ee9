// The Writer bar's zoom and spell controls drive the book and screenplay editors: typed, preset,
// key and wheel zooms within 50 to 200 %, and spell checking switched for the running program and
// the project. Script mode shows the screenplay editor with its toolbar.
#include "app/main_window.h"
#include "interchange/screenplay_metrics.h"
#include "support/window_fixture.h"
#include "writer/persistent_font_text_edit.h"
#include "writer/scene_editor.h"
#include "writer/screenplay_edit.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTextBlock>
#include <QToolButton>
#include <QtTest>

// Checks one zoom, spelling or mode change at a time against a real, shown main window, comparing
// the window's own state with that of the editors behind it. Qt Test calls init before and cleanup
// after every test and every data row, so a zoom or spell setting left by one cannot reach the
// next. The zoom table feeds one test that turns each row's action text into a control event and
// then checks both editors, the page width and the combo box. The remaining tests send keys and
// clicks to the widgets.
class tst_WriterBar : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void zoom_choices_data();
    void zoom_choices();
    void zoom_keys_reach_the_editor();
    void spell_toggle_switches_the_editor_and_the_project();
    void script_mode_shows_the_screenplay_editor();

private:
    std::unique_ptr<WindowFixture> fixture_;
    std::unique_ptr<MainWindow> window_;
};

void tst_WriterBar::init()
{
    fixture_ = std::make_unique<WindowFixture>();
    // Written before the window is made, because the zoom tests expect the window to start at 125
    // and to return there on reset.
    fixture_->program.write("program/app_settings.json", R"({"default_zoom_level": 125})");
    window_ = fixture_->make_window();
    window_->new_project();
    window_->resize(1200, 800);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void tst_WriterBar::cleanup()
{
    // The window goes before the fixture that made it, the same order in which the members would
    // be destroyed.
    window_.reset();
    fixture_.reset();
}

void tst_WriterBar::zoom_choices_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QString>("shown");

    // An action is a verb and an argument split at the first colon, so this row types "135 %" into
    // the combo box.
    QTest::newRow("typed with a percent sign") << 100 << "type:135 %" << 135 << "135%";
    QTest::newRow("typed text keeps the zoom") << 110 << "type:abc" << 110 << "110%";
    QTest::newRow("typed too large") << 100 << "type:900" << 200 << "200%";
    QTest::newRow("typed too small") << 100 << "type:10" << 50 << "50%";
    QTest::newRow("preset chosen") << 100 << "preset:175" << 175 << "175%";
    QTest::newRow("wheel up near the top") << 198 << "wheel:120" << 200 << "200%";
    // The size of the turn does not count: -960 moves the zoom by 5, from 100 to 95. In the row
    // above, a step up from 198 stops at the limit of 200.
    QTest::newRow("wheel down, however far") << 100 << "wheel:-960" << 95 << "95%";
    QTest::newRow("wheel without a vertical step") << 100 << "wheel:0" << 100 << "100%";
    QTest::newRow("reset to the setting") << 60 << "reset" << 125 << "125%";
}

void tst_WriterBar::zoom_choices()
{
    QFETCH(int, start);
    QFETCH(QString, action);
    QFETCH(int, zoom);
    QFETCH(QString, shown);
    // Gives each row its own starting point in place of the 125 from the settings.
    window_->_apply_zoom_to_editors(start);

    const QString verb = action.section(QLatin1Char(':'), 0, 0);
    // For "reset" there is no colon, so the argument is empty and the last branch below runs.
    const QString argument = action.section(QLatin1Char(':'), 1);
    if (verb == QLatin1String("type")) {
        window_->zoom_combo->lineEdit()->setText(argument);
        // Setting text from code does not emit editingFinished, so the signal is sent by hand as
        // if Enter had been pressed.
        emit window_->zoom_combo->lineEdit()->editingFinished();
    } else if (verb == QLatin1String("preset")) {
        const int index = window_->zoom_combo->findData(argument.toInt());
        window_->zoom_combo->setCurrentIndex(index);
        // Changing the index from code does not emit activated, which Qt reserves for a user's
        // choice.
        emit window_->zoom_combo->activated(index);
    } else if (verb == QLatin1String("wheel")) {
        // The step must report true even for a delta of 0, which leaves the zoom at 100.
        QVERIFY(window_->zoom_wheel_step(argument.toInt()));
    } else {
        window_->zoom_reset();
    }

    QCOMPARE(window_->zoom_level, zoom);
    QCOMPARE(window_->book_editor->zoom_factor, zoom / 100.0);
    QCOMPARE(window_->screenplay_editor->zoom_percent(), zoom);
    // The width is 60 characters plus a part that scales with the zoom, 190 at 100 % and 380 at
    // 200 %.
    QCOMPARE(window_->screenplay_container->maximumWidth(),
             qRound(60 * window_->screenplay_editor->char_width() + 190 * zoom / 100.0));
    QCOMPARE(window_->zoom_combo->currentText(), shown);
    QCOMPARE(window_->zoom_combo->count(), 9);  // a typed zoom is never added to the presets
}

void tst_WriterBar::zoom_keys_reach_the_editor()
{
    QCOMPARE(window_->zoom_level, 125);  // the setting applies at start
    PersistentFontTextEdit* editor = window_->book_editor->editor;
    editor->setFocus();
    // Keys move by 10 where the wheel moves by 5: 125 to 135, then two steps down to 115.
    QTest::keyClick(editor, Qt::Key_Equal, Qt::ControlModifier);
    QCOMPARE(window_->zoom_level, 135);
    QTest::keyClick(editor, Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(window_->zoom_level, 115);
    QTest::keyClick(editor, Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(window_->zoom_level, 125);
    QCOMPARE(window_->book_editor->zoom_factor, 1.25);
}

void tst_WriterBar::spell_toggle_switches_the_editor_and_the_project()
{
    PersistentFontTextEdit* editor = window_->book_editor->editor;
    QVERIFY(!editor->spell_highlighter());

    window_->spell_toggle->click();
    QVERIFY(window_->spell_check_enabled);
    QVERIFY(window_->project->spell_check_enabled);
    QVERIFY(editor->spell_highlighter());
    QVERIFY(window_->screenplay_editor->spell_highlighter());

    window_->spell_toggle->click();
    QVERIFY(!window_->project->spell_check_enabled);
    QVERIFY(!editor->spell_highlighter());
    QVERIFY(!window_->screenplay_editor->spell_highlighter());

    // A project saved with spell checking on turns it on when its settings are applied.
    window_->project->spell_check_enabled = true;
    // Setting the project's flag bypasses the button, so this call has to bring the button and the
    // highlighter into line with it.
    window_->apply_project_editor_settings();
    QVERIFY(window_->spell_toggle->isChecked());
    QVERIFY(editor->spell_highlighter());
}

void tst_WriterBar::script_mode_shows_the_screenplay_editor()
{
    ScreenplayEdit* script = window_->screenplay_editor;
    // A widget on a tab that is not current counts as not visible, so the Writer tab must be in
    // front before the visibility checks.
    window_->tabs->setCurrentWidget(window_->writer_tab);
    window_->mode_combo->setCurrentIndex(1);
    QVERIFY(window_->screenplay_pane->isVisible());
    QVERIFY(script->isVisible());
    QVERIFY(!window_->book_editor->isVisible());
    QCOMPARE(resolve_screenplay_metrics({window_.get()}).source, QStringLiteral("live_editor"));

    // The toolbar's font chooser lists the editor's families and shows its family.
    QCOMPARE(window_->screenplay_font_combo->count(), script->font_families.size());
    QCOMPARE(window_->screenplay_font_combo->currentText(), script->current_font_family);

    // Typing goes through the editor's element rules; the Edit menu's Undo uses its history.
    script->clear();
    script->activateWindow();
    script->setFocus();
    // Window activation may arrive later through the event loop, so wait for the focus before
    // typing and undoing.
    QTRY_COMPARE(QApplication::focusWidget(), script);
    QTest::keyClicks(script, QStringLiteral("int. dock"));
    QCOMPARE(ScreenplayEdit::element_of(script->document()->firstBlock()), ElementType::SCENE);
    QCOMPARE(script->toPlainText(), QStringLiteral("INT. DOCK"));
    QVERIFY(window_->element_actions.first()->isChecked());
    // One undo takes back the last word with its space, not a single letter, and keeps the
    // capitals.
    window_->focus_aware_undo();
    QCOMPARE(script->toPlainText(), QStringLiteral("INT."));

    window_->mode_combo->setCurrentIndex(0);
    QVERIFY(window_->book_editor->isVisible());
    QVERIFY(!window_->screenplay_pane->isVisible());
}

QTEST_MAIN(tst_WriterBar)
#include "tst_writer_bar.moc"

// Objective: the writer bar's controls drive the book and screenplay editors: typed, preset and
// wheel zooms within 50 to 200 %, spell checking switched for the running program and the
// project, Script mode showing the screenplay editor with its toolbar, and the statistics shown in
// the widest form that fits while the outliner shows its figures.
#include "interchange/screenplay_metrics.h"
#include "support/test_main.h"
#include "writer/persistent_font_text_edit.h"
#include "writer/scene_editor.h"
#include "writer/screenplay_edit.h"
#include "writer_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextBlock>
#include <QToolButton>
#include <QtTest>

class tst_WriterBar : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void zoom_choices_data();
    void zoom_choices();
    void spell_toggle_switches_the_editor_and_the_project();
    void script_mode_shows_the_screenplay_editor();
    void statistics_show_in_stats_mode();

private:
    WriterPage& page() const { return fixture_->page(); }
    WriterController& writer() const { return fixture_->writer; }

    std::unique_ptr<WriterFixture> fixture_;
};

void tst_WriterBar::init() { fixture_ = std::make_unique<WriterFixture>(R"({"default_zoom_level": 125})"); }

void tst_WriterBar::cleanup() { fixture_.reset(); }

void tst_WriterBar::zoom_choices_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QString>("shown");

    QTest::newRow("typed with a percent sign") << 100 << "type:135 %" << 135 << "135%";
    QTest::newRow("typed text keeps the zoom") << 110 << "type:abc" << 110 << "110%";
    QTest::newRow("typed too large") << 100 << "type:900" << 200 << "200%";
    QTest::newRow("typed too small") << 100 << "type:10" << 50 << "50%";
    QTest::newRow("preset chosen") << 100 << "preset:175" << 175 << "175%";
    QTest::newRow("wheel up near the top") << 198 << "wheel:120" << 200 << "200%";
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
    writer()._apply_zoom_to_editors(start);

    const QString verb = action.section(QLatin1Char(':'), 0, 0);
    const QString argument = action.section(QLatin1Char(':'), 1);
    if (verb == QLatin1String("type")) {
        page().zoom_combo->lineEdit()->setText(argument);
        emit page().zoom_combo->lineEdit()->editingFinished();
    } else if (verb == QLatin1String("preset")) {
        const int index = page().zoom_combo->findData(argument.toInt());
        page().zoom_combo->setCurrentIndex(index);
        emit page().zoom_combo->activated(index);
    } else if (verb == QLatin1String("wheel")) {
        QVERIFY(writer().zoom_wheel_step(argument.toInt()));
    } else {
        writer().zoom_reset();
    }

    QCOMPARE(writer().zoom_level(), zoom);
    QCOMPARE(page().book_editor->zoom_factor, zoom / 100.0);
    QCOMPARE(page().screenplay_editor->zoom_percent(), zoom);
    QCOMPARE(page().screenplay_container->maximumWidth(),
             qRound(60 * page().screenplay_editor->char_width() + 190 * zoom / 100.0));
    QCOMPARE(page().zoom_combo->currentText(), shown);
    QCOMPARE(page().zoom_combo->count(), 9);  // a typed zoom is never added to the presets
}

void tst_WriterBar::spell_toggle_switches_the_editor_and_the_project()
{
    PersistentFontTextEdit* editor = page().book_editor->editor;
    QVERIFY(!editor->spell_highlighter());

    page().spell_toggle->click();
    QVERIFY(writer().spell_check_enabled());
    QVERIFY(fixture_->project().spell_check_enabled);
    QVERIFY(editor->spell_highlighter());
    QVERIFY(page().screenplay_editor->spell_highlighter());

    page().spell_toggle->click();
    QVERIFY(!fixture_->project().spell_check_enabled);
    QVERIFY(!editor->spell_highlighter());
    QVERIFY(!page().screenplay_editor->spell_highlighter());

    // A project saved with spell checking on turns it on when its settings are applied.
    fixture_->project().spell_check_enabled = true;
    writer().apply_project_editor_settings();
    QVERIFY(page().spell_toggle->isChecked());
    QVERIFY(editor->spell_highlighter());
}

void tst_WriterBar::script_mode_shows_the_screenplay_editor()
{
    ScreenplayEdit* script = page().screenplay_editor;
    page().mode_combo->setCurrentIndex(1);
    QVERIFY(page().screenplay_pane->isVisible());
    QVERIFY(script->isVisible());
    QVERIFY(!page().book_editor->isVisible());
    QCOMPARE(resolve_screenplay_metrics({fixture_->frame.get()}).source, QStringLiteral("live_editor"));

    // The toolbar's font chooser lists the editor's families and shows its family.
    QCOMPARE(page().screenplay_font_combo->count(), script->font_families.size());
    QCOMPARE(page().screenplay_font_combo->currentText(), script->current_font_family);

    // Typing goes through the editor's element rules, and the toolbar shows the element.
    script->clear();
    script->activateWindow();
    script->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), script);
    QTest::keyClicks(script, QStringLiteral("int. dock"));
    QCOMPARE(ScreenplayEdit::element_of(script->document()->firstBlock()), ElementType::SCENE);
    QCOMPARE(script->toPlainText(), QStringLiteral("INT. DOCK"));
    QVERIFY(page().element_actions.first()->isChecked());

    page().mode_combo->setCurrentIndex(0);
    QVERIFY(page().book_editor->isVisible());
    QVERIFY(!page().screenplay_pane->isVisible());
}

void tst_WriterBar::statistics_show_in_stats_mode()
{
    PersistentFontTextEdit* editor = page().book_editor->editor;
    editor->setFocus();
    QTest::keyClicks(editor, QStringLiteral("one two three"));
    fixture_->window.model.set_stats_mode(true);
    writer().on_stats_mode_toggled(true);

    QVERIFY(page().stats_right_group->isVisible());
    QVERIFY(writer().stats_cache());
    QCOMPARE(writer().stats_cache()->book_scene_words, 3);
    const QList<QLabel*> labels = page().stats_right_group->findChildren<QLabel*>();
    QVERIFY(!labels.isEmpty());
    // The full or the short form, whichever fits the bar.
    QVERIFY2(labels.first()->text().startsWith(QLatin1String("Scene: 3 w")), qPrintable(labels.first()->text()));

    fixture_->window.model.set_stats_mode(false);
    writer().on_stats_mode_toggled(false);
    QVERIFY(!page().stats_right_group->isVisible());

    // Turning the labels on counts at once, even right after a throttled count.
    writer().update_stats();
    QTest::keyClicks(editor, QStringLiteral(" four"));
    fixture_->window.model.set_stats_mode(true);
    writer().on_stats_mode_toggled(true);
    QCOMPARE(writer().stats_cache()->book_scene_words, 4);

    // Typing recounts once the throttle allows, and not while another tab is current.
    QTest::keyClicks(editor, QStringLiteral(" five"));
    fixture_->let_time_pass(std::chrono::seconds(1));
    QCOMPARE(writer().stats_cache()->book_scene_words, 5);
    fixture_->window.tab_current = false;
    QTest::keyClicks(editor, QStringLiteral(" six"));
    fixture_->let_time_pass(std::chrono::seconds(1));
    QCOMPARE(writer().stats_cache()->book_scene_words, 5);
}

TORVEL_TEST_MAIN(tst_WriterBar)
#include "tst_writer_bar.moc"

// Objective: the Designed Book settings form announces each change of the writer once and none of
// a restore, fills what a saved record leaves out as a run reads it, greys out what its boxes turn
// off; in the Publisher the mode can be chosen, its settings survive a save and a reopen, and the
// preview pane shows the summary of the SAVED project, redrawn as a setting changes.
#include "designed_book/designed_book_panel.h"
#include "designed_book/designed_book_settings_form.h"
#include "designed_book/designed_project.h"
#include "model/project_container.h"
#include "publishing/fake_publisher_window.h"
#include "publishing/publisher_preview_pane.h"
#include "support/staged_program.h"
#include "support/test_main.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Works the settings form first on its own and then inside a PublisherWidget set on a fake window.
// Tests find controls by object name, change them as a writer would, and read the outcome from
// to_user_settings_dict, a signal spy, the summary text or the record that a save leaves in the
// window's project. The publisher tests hand over the mode object before they choose the content
// type or ask for its form. They ask for the form again after a trip to another mode instead of
// trusting an earlier pointer.
template <typename Control>
Control* control(const QWidget& owner, const char* name)
{
    // findChild searches nested children and also matches subclasses, so control<QWidget> finds a
    // control of whatever widget class. The warning names a mistyped object name before the caller
    // uses the null result.
    auto* found = owner.findChild<Control*>(QString::fromLatin1(name));
    if (!found)
        qWarning() << "no control" << name;
    return found;
}

// ordered_json keeps its keys in insertion order, so the list shows the order in which the form
// wrote them.
QStringList keys_of(const ordered_json& record)
{
    QStringList keys;
    for (auto it = record.begin(); it != record.end(); ++it)
        keys << QString::fromStdString(it.key());
    return keys;
}

// Null while another mode's panel is showing, because the cast to DesignedBookPanel fails then.
DesignedBookSettingsForm* form_of(const PublisherWidget& publisher)
{
    auto* panel = qobject_cast<DesignedBookPanel*>(publisher.mode_panel());
    return panel ? panel->form() : nullptr;
}

QString summary_text(const PublisherWidget& publisher) { return publisher.preview_pane()->summary_text(); }

}  // namespace

// Qt Test runs initTestCase first and then the other private slots in declaration order. A slot
// ending in _data supplies the rows for the slot of the same name.
class tst_DesignedBookPanel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void restore_fills_what_is_missing_data();
    void restore_fills_what_is_missing();
    void restoring_announces_nothing();
    void boxes_grey_out_their_controls();
    void settings_survive_a_save_and_reopen();
    void another_projects_settings_win_over_a_hidden_panel();
    void summary_follows_the_saved_project();
    void publisher_offers_the_mode_once_given();
    void a_run_scrolls_its_progress_into_view();
};

// The breaks column is checked twice for each row: as the restored tick and as the enabled state
// of the side list.
void tst_DesignedBookPanel::restore_fills_what_is_missing_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<bool>("breaks");
    QTest::addColumn<QString>("side");
    QTest::addColumn<QString>("paragraph_style");
    QTest::addColumn<QString>("design");
    QTest::newRow("missing Chapter Breaks ticks the box") << QByteArray("{}") << true << "Don't force"
                                                          << "Designer"
                                                          << "Serif";
    // Each of the four values differs from what an empty record gives, so a form that merely reset
    // itself would fail here.
    QTest::newRow("saved values") << QByteArray(R"({"Chapter Breaks": false, "Chapter Force Side": "Verso",
                                                    "P Style": "default", "Drop Caps Design": "Playful"})")
                                  << false << "Verso"
                                  << "default"
                                  << "Playful";
    // An empty string counts as no value: the side and the paragraph style come out as they do for
    // an empty record.
    QTest::newRow("empty values") << QByteArray(R"({"Chapter Force Side": "", "P Style": ""})") << true << "Don't force"
                                  << "Designer"
                                  << "Serif";
    // "Gone" is not a design on offer, so the restore ends on "Serif", the same design an absent
    // key gives.
    QTest::newRow("a design that no longer exists")
        << QByteArray(R"({"Drop Caps Design": "Gone"})") << true << "Don't force"
        << "Designer"
        << "Serif";
}

void tst_DesignedBookPanel::restore_fills_what_is_missing()
{
    QFETCH(QByteArray, record);
    QFETCH(bool, breaks);
    QFETCH(QString, side);
    QFETCH(QString, paragraph_style);
    QFETCH(QString, design);
    // A new form for each row keeps one row's values from leaking into the next.
    DesignedBookSettingsForm form;
    // What the writer had before the project's record came: a saved record overrides it.
    control<QCheckBox>(form, "chapter_breaks_check")->setChecked(false);
    control<QComboBox>(form, "chapter_force_side_box")->setCurrentText("Recto");
    control<QComboBox>(form, "P Style")->setCurrentText("default");
    form.apply_settings(ordered_json::parse(record.toStdString()));
    const ordered_json settings = form.to_user_settings_dict();
    QCOMPARE(json_truthy(settings, "Chapter Breaks"), breaks);
    QCOMPARE(json_string(settings, "Chapter Force Side"), side);
    QCOMPARE(json_string(settings, "P Style"), paragraph_style);
    QCOMPARE(json_string(settings, "Drop Caps Design"), design);
    // The box was unticked by hand above, which greys the side list. The rows that tick it again
    // must therefore enable the list as part of the restore.
    QCOMPARE(control<QComboBox>(form, "chapter_force_side_box")->isEnabled(), breaks);
}

void tst_DesignedBookPanel::restoring_announces_nothing()
{
    DesignedBookSettingsForm form;
    // The spy is attached before the restore, so a signal sent at any point during apply_settings
    // is counted.
    QSignalSpy changes(&form, &DesignedBookSettingsForm::settings_changed);
    form.apply_settings({{"Page Count", "Book"},
                         {"Page Count Offset", 4},
                         {"Auto Tab", false},
                         {"Drop Caps Enabled", true},
                         {"Drop Caps Scale", 2.25},
                         {"Page Color", "#fdf6e3"},
                         {"Styled Box Style", "default"}});
    QCOMPARE(changes.count(), 0);
    const ordered_json settings = form.to_user_settings_dict();
    // Seven keys went in and nineteen come out: the form writes its full record, including
    // settings the restored one left out.
    QCOMPARE(settings.size(), size_t(19));
    // "Chapter Breaks" comes between two keys that were restored though it was not in the record,
    // so the order is the form's own and not that of the input.
    QCOMPARE(keys_of(settings).mid(0, 6), (QStringList{"Page Count", "Page Count Offset", "Chapter Breaks", "Auto Tab",
                                                       "Chapter Force Side", "Predictable Pagination"}));
    QCOMPARE(json_string(settings, "Page Count"), QString("Book"));
    QCOMPARE(json_int(settings, "Page Count Offset"), 4);
    QVERIFY(!json_truthy(settings, "Auto Tab"));
    // The value 2.25 needs two decimals; a spin box rounding to one would change it.
    QCOMPARE(json_double(settings, "Drop Caps Scale"), 2.25);
    QCOMPARE(json_string(settings, "Page Color"), QString("#fdf6e3"));
    QVERIFY(control<QDoubleSpinBox>(form, "drop_caps_scale_box")->isEnabled());

    // Qt controls signal a change only when the value really differs, so 5 follows the restored 4.
    // The checkbox and the table style must likewise start from another value for the count to
    // reach three.
    control<QSpinBox>(form, "page_count_offset_box")->setValue(5);
    control<QCheckBox>(form, "predictable_pagination_check")->setChecked(true);
    control<QComboBox>(form, "Table Style")->setCurrentText("default");
    QCOMPARE(changes.count(), 3);
}

void tst_DesignedBookPanel::boxes_grey_out_their_controls()
{
    DesignedBookSettingsForm form;
    auto* breaks = control<QCheckBox>(form, "chapter_breaks_check");
    auto* side = control<QComboBox>(form, "chapter_force_side_box");
    auto* caps = control<QCheckBox>(form, "drop_caps_enabled_check");
    // A new form starts with drop caps off and chapter breaks on, so their dependent controls
    // start in opposite states.
    QVERIFY(!control<QComboBox>(form, "drop_caps_design_box")->isEnabled());
    QVERIFY(side->isEnabled());
    // The side is chosen before the box is unticked, to show that greying out the list keeps its
    // selection. Ticking the box again brings "Verso" back into use, and the record still holds
    // it.
    side->setCurrentText("Verso");
    breaks->setChecked(false);
    QVERIFY(!side->isEnabled());
    QCOMPARE(side->currentText(), QString("Verso"));
    breaks->setChecked(true);
    QVERIFY(side->isEnabled());
    QCOMPARE(json_string(form.to_user_settings_dict(), "Chapter Force Side"), QString("Verso"));
    caps->setChecked(true);
    // The three controls are looked up as plain QWidget because they are of different classes. The
    // name is passed on as the failure message.
    for (const char* name : {"drop_caps_design_box", "drop_caps_scale_box", "drop_caps_color_swatch"})
        QVERIFY2(control<QWidget>(form, name)->isEnabled(), name);
    QCOMPARE(control<QWidget>(form, "page_color_swatch")->toolTip(), QString("#ffffff"));
    QCOMPARE(control<QWidget>(form, "page_color_swatch")->size(), QSize(48, 24));
}

void tst_DesignedBookPanel::settings_survive_a_save_and_reopen()
{
    // Declared outside the block so that only this record outlives the first window and publisher;
    // the second half cannot pick up a value left in a live panel.
    ordered_json saved;
    {
        // Locals are destroyed in reverse order, so the publisher goes before the mode and the
        // window it was given.
        FakePublisherWindow window;
        DesignedBookPublishing mode;
        PublisherWidget publisher(window);
        publisher.set_designed_book_mode(&mode);
        publisher.choose_content_type("Designed Book");
        DesignedBookSettingsForm* form = form_of(publisher);
        QVERIFY(form);
        control<QSpinBox>(*form, "page_count_offset_box")->setValue(3);
        control<QCheckBox>(*form, "chapter_breaks_check")->setChecked(false);
        control<QCheckBox>(*form, "drop_caps_enabled_check")->setChecked(true);
        control<QComboBox>(*form, "drop_caps_design_box")->setCurrentText("Geometric");
        control<QDoubleSpinBox>(*form, "drop_caps_scale_box")->setValue(2.5);
        // Edits in the form must reach the window as changes. Their exact number is left open.
        QVERIFY(window.changes > 0);
        // A trip to another mode and back keeps the values in the stash meanwhile.
        publisher.choose_content_type("Screenplay");
        publisher.choose_content_type("Designed Book");
        QCOMPARE(control<QSpinBox>(*form_of(publisher), "page_count_offset_box")->value(), 3);
        // The save is made while Screenplay is showing, so the Designed Book values have to come
        // from the stash and not from a visible panel.
        publisher.choose_content_type("Screenplay");
        publisher.save_settings_to_project();
        saved = window.project.publisher_settings;
    }
    const ordered_json& designed = json_object(saved, "designed_book");
    // Five settings were edited, yet the full record of nineteen is saved.
    QCOMPARE(designed.size(), size_t(19));
    QCOMPARE(json_int(designed, "Page Count Offset"), 3);
    QVERIFY(!json_truthy(designed, "Chapter Breaks"));
    QCOMPARE(json_string(designed, "Drop Caps Design"), QString("Geometric"));

    FakePublisherWindow window;
    window.project.publisher_settings = saved;
    // The save was made in Screenplay mode, so the content type is set here to make the second
    // publisher open in Designed Book.
    window.project.publisher_settings["content_type"] = "Designed Book";
    DesignedBookPublishing mode;
    PublisherWidget publisher(window);
    // No content type is chosen and no settings are applied by hand after this: handing over the
    // mode must be enough to bring up the form filled from the project's record.
    publisher.set_designed_book_mode(&mode);
    DesignedBookSettingsForm* form = form_of(publisher);
    QVERIFY(form);
    QCOMPARE(publisher.content_type(), QString("Designed Book"));
    QCOMPARE(control<QSpinBox>(*form, "page_count_offset_box")->value(), 3);
    QVERIFY(!control<QCheckBox>(*form, "chapter_breaks_check")->isChecked());
    QVERIFY(!control<QComboBox>(*form, "chapter_force_side_box")->isEnabled());
    QCOMPARE(control<QComboBox>(*form, "drop_caps_design_box")->currentText(), QString("Geometric"));
    QCOMPARE(control<QDoubleSpinBox>(*form, "drop_caps_scale_box")->value(), 2.5);
    QVERIFY(control<QComboBox>(*form, "drop_caps_design_box")->isEnabled());
}

void tst_DesignedBookPanel::another_projects_settings_win_over_a_hidden_panel()
{
    FakePublisherWindow window;
    DesignedBookPublishing mode;
    PublisherWidget publisher(window);
    publisher.set_designed_book_mode(&mode);
    publisher.choose_content_type("Designed Book");
    // This 3 belongs to the first project. It must appear neither in the save nor in the panel
    // once the second project's 9 has been applied.
    control<QSpinBox>(*form_of(publisher), "page_count_offset_box")->setValue(3);
    publisher.choose_content_type("Quick Publish");

    // Opening another project while its panel is hidden: the saved record is what a save writes.
    publisher.forget_stashed_panels();
    // The stash is dropped before the new record is applied, so the save below writes 9 although
    // the panel was never shown for this project.
    publisher.apply_settings_dict({{"content_type", "Quick Publish"}, {"designed_book", {{"Page Count Offset", 9}}}});
    publisher.save_settings_to_project();
    QCOMPARE(json_int(json_object(window.project.publisher_settings, "designed_book"), "Page Count Offset"), 9);
    publisher.choose_content_type("Designed Book");
    QCOMPARE(control<QSpinBox>(*form_of(publisher), "page_count_offset_box")->value(), 9);
}

void tst_DesignedBookPanel::summary_follows_the_saved_project()
{
    QTemporaryDir dir;
    FakePublisherWindow window;
    DesignedBookPublishing mode;
    PublisherWidget publisher(window);
    publisher.set_designed_book_mode(&mode);
    publisher.choose_content_type("Designed Book");
    QVERIFY(summary_text(publisher).contains("Designed Book Publishing"));  // never saved

    auto* publish = publisher.findChild<QPushButton*>("publish_button");
    QCOMPARE(publish->text(), QString("Publish Designed Book"));
    QVERIFY(publish->isEnabled());
    QCOMPARE(
        publish->toolTip(),
        QString("Publish this book as a pair of PDFs per chapter\n(Left & Right versions) into publish_directory/."));
    QVERIFY(publisher.findChild<QPushButton*>("render_section_button")->isEnabled());

    const QString path = dir.filePath("novel.tvl");
    write_tvl_dict(path, designed_project::project(), true);
    // Set after the file is written, so the path never points to a file that does not exist yet.
    window.project.file_path = path;
    DesignedBookSettingsForm* form = form_of(publisher);
    // Assigning the path is a plain field write that tells the publisher nothing; it is this edit
    // that sets off the redraw.
    control<QSpinBox>(*form, "page_count_offset_box")->setValue(1);
    // The saved file is read off the GUI thread; the summary follows once it is.
    QTRY_VERIFY(summary_text(publisher).contains("Master page geometry"));
    QVERIFY(summary_text(publisher).contains("+1 · numbering starts 1 page later (skip the first 1 page)"));
    // Drawn into the preview in dark ink, whatever the theme's text colour.
    const QImage drawn = publisher.preview_pane()->page_label()->pixmap().toImage();
    QVERIFY(!drawn.isNull());
    bool dark_ink = false;
    // A fully transparent pixel reads as black, so darkness alone would pass on an empty picture.
    // The pixel must also have an alpha above 200, with a grey level below 96 of 255. Every second
    // row is enough, and the flag ends both loops at the first hit.
    for (int y = 0; y < drawn.height() && !dark_ink; y += 2)
        for (int x = 0; x < drawn.width() && !dark_ink; ++x)
            dark_ink = qAlpha(drawn.pixel(x, y)) > 200 && qGray(drawn.pixel(x, y)) < 0x60;
    QVERIFY(dark_ink);

    // Checked at once, without waiting: the saved file has been read by now, so a changed setting
    // redraws the summary directly.
    control<QSpinBox>(*form, "page_count_offset_box")->setValue(-2);
    QVERIFY(summary_text(publisher).contains("-2 · numbering starts 2 pages earlier"));
    form->apply_settings({{"Page Count Offset", 7}});
    QVERIFY(!summary_text(publisher).contains("+7"));  // a restore redraws nothing by itself
}

void tst_DesignedBookPanel::publisher_offers_the_mode_once_given()
{
    FakePublisherWindow window;
    PublisherWidget publisher(window);
    auto* box = publisher.findChild<QComboBox*>("content_type_box");
    auto* items = qobject_cast<QStandardItemModel*>(box->model());
    const int designed = box->findText("Designed Book");
    // The entry is listed from the start but disabled, so findText gives a valid index before the
    // mode is there.
    QVERIFY(!items->item(designed)->isEnabled());
    DesignedBookPublishing mode;
    publisher.set_designed_book_mode(&mode);
    QVERIFY(items->item(designed)->isEnabled());

    // The application hands the mode over before a tab built in stages has its settings panel.
    PublisherWidget staged(window, nullptr, StagedBuildMode::InStages);
    // No stage has been built by this test yet, so the publisher has to remember the mode until
    // the content type box exists.
    staged.set_designed_book_mode(&mode);
    // The work happens in the condition; the loop ends when build_next_stage returns false.
    while (staged.build_next_stage()) {
    }
    auto* staged_box = staged.findChild<QComboBox*>("content_type_box");
    QVERIFY(qobject_cast<QStandardItemModel*>(staged_box->model())->item(designed)->isEnabled());
}

// The shipped styles and the drop-cap letters drawn at build time.
void tst_DesignedBookPanel::a_run_scrolls_its_progress_into_view()
{
    QScrollArea scroll;
    scroll.setWidgetResizable(true);
    // Made with new and without a parent because setWidget hands ownership to the scroll area.
    auto* panel = new DesignedBookPanel;
    scroll.setWidget(panel);
    // A height of 300 must be too small for the panel, or the progress bar would be in view from
    // the start and the test would prove nothing.
    scroll.resize(360, 300);
    scroll.show();
    QVERIFY(QTest::qWaitForWindowExposed(&scroll));
    QCOMPARE(scroll.verticalScrollBar()->value(), 0);
    // Maps the widget's corner into viewport coordinates, where scrolled-off content lies outside
    // the rectangle. The whole widget has to fit: one cut off at the edge counts as not shown.
    const auto shown_in_viewport = [&](const QWidget* widget) {
        const QRect place(widget->mapTo(scroll.viewport(), QPoint()), widget->size());
        return scroll.viewport()->rect().contains(place);
    };
    QVERIFY(!shown_in_viewport(panel->progress_bar()));

    // Showing the button changes the panel's layout, which Qt settles through later events. The
    // check below therefore keeps trying until both the bar and the button are in view.
    panel->cancel_button()->show();
    panel->bring_progress_into_view();
    QTRY_VERIFY(shown_in_viewport(panel->progress_bar()) && shown_in_viewport(panel->cancel_button()));
}

void tst_DesignedBookPanel::initTestCase() { use_staged_program_folder(); }

// Widgets need a QApplication, so the guiless main will not do here.
TORVEL_TEST_MAIN(tst_DesignedBookPanel)
#include "tst_designed_book_panel.moc"

// Objective: the Publisher tab keeps every choice of the writer per project: switching content
// types rebuilds the panels without losing a value, colour or cover; a save writes the Publisher's
// keys and leaves the keys of other parts alone; stored records from older or foreign projects
// open sensibly (a paper the mode does not offer, the cover's older name, unknown values); the
// preview follows changes once per burst and only with Live Preview on; the Style Editor page
// hides the outliner and gives it back; the window's commands answer while the tab is missing,
// and the Word export, not built yet, says so.
#include "fake_publisher_window.h"
#include "publishing/color_swatch_button.h"
#include "publishing/cover_picker.h"
#include "publishing/mode_panel.h"
#include "publishing/publisher_commands.h"
#include "publishing/quick_publish_panel.h"
#include "support/manual_clock.h"
#include "support/control_states.h"
#include "support/scripted_prompts.h"
#include "support/test_main.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QtTest>

namespace {

QComboBox* named_box(const PublisherWidget& publisher, const char* name)
{
    return publisher.findChild<QComboBox*>(QString::fromLatin1(name));
}

template <typename Control>
Control* panel_field(const PublisherWidget& publisher, const char* key)
{
    return qobject_cast<Control*>(publisher.mode_panel()->field(QString::fromLatin1(key)));
}

// Chooses an item as the writer does, announcing the choice.
void pick(QComboBox* box, const QString& text)
{
    const int index = box->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    box->setCurrentIndex(index);
    emit box->activated(index);
}

QStringList items_of(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items.append(box->itemText(i));
    return items;
}

QStringList keys_of(const ordered_json& record)
{
    QStringList keys;
    for (auto it = record.begin(); it != record.end(); ++it)
        keys.append(QString::fromStdString(it.key()));
    return keys;
}

QString text_at(const ordered_json& record, const char* mode, const char* key)
{
    return json_string(json_object(record, mode), key);
}

}  // namespace

class tst_PublisherWidget : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void switching_modes_keeps_values();
    void panels_kept_until_the_labels_change();
    void saving_in_another_mode_keeps_quick_publish_values();
    void save_keeps_keys_of_other_parts();
    void paper_per_mode_data();
    void paper_per_mode();
    void contact_lines_capped();
    void older_cover_name();
    void stored_values_that_do_not_fit();
    void designed_book_record_kept();
    void reopening_a_saved_project();
    void edits_mark_the_project_and_loads_do_not();
    void contents_block_follows_its_check();
    void built_in_stages_as_at_once_data();
    void built_in_stages_as_at_once();

    void unbuilt_features_shown_disabled_data();
    void unbuilt_features_shown_disabled();
    void certificate_form_is_live_data();
    void certificate_form_is_live();

    void live_preview_makes_one_render_per_burst();
    void live_preview_off_renders_nothing();

    void style_editor_page_hides_the_outliner();
    void sidebar_follows_the_page();
    void publish_button_stays_in_view();

    void commands_before_the_publisher_exists_data();
    void commands_before_the_publisher_exists();
    void word_export_command_switches_to_quick_publish();
    void second_button_starts_its_export_data();
    void second_button_starts_its_export();

private:
    ScriptedPrompts* prompts_ = nullptr;
    ManualClock* clock_ = nullptr;
};

void tst_PublisherWidget::init()
{
    prompts_ = &ScriptedPrompts::install();
    clock_ = &ManualClock::install();
}

void tst_PublisherWidget::cleanup() { install_clock(nullptr); }

// Objective: Quick Publish values, both colours and the cover survive a trip to Screenplay and
// back; Screenplay's own values survive the return trip too.
void tst_PublisherWidget::switching_modes_keeps_values()
{
    FakePublisherWindow window;
    PublisherWidget publisher(window);
    QPointer<QuickPublishPanel> panel = qobject_cast<QuickPublishPanel*>(publisher.mode_panel());
    QVERIFY(panel);
    panel_field<QSpinBox>(publisher, "font_size")->setValue(15);
    pick(panel_field<QComboBox>(publisher, "text_align"), "Right");
    prompts_->colors << QColor("#112233") << QColor("#445566");
    panel->text_swatch()->click();
    panel->heading_swatch()->click();
    prompts_->file_names << "/covers/sea.png";
    panel->cover_picker()->findChild<QPushButton*>("ebook_cover_image_button")->click();
    QCOMPARE(panel->cover_picker()->findChild<QLineEdit*>("ebook_cover_display")->text(), QString("sea.png"));

    pick(named_box(publisher, "content_type_box"), "Screenplay");
    QCOMPARE(publisher.mode_panel()->mode_key(), QString("screenplay"));
    panel_field<QLineEdit>(publisher, "title")->setText("Low Tide");
    pick(named_box(publisher, "content_type_box"), "Quick Publish");

    auto* back = qobject_cast<QuickPublishPanel*>(publisher.mode_panel());
    QVERIFY(back && back == panel);  // kept, hidden, while Screenplay showed
    QCOMPARE(panel_field<QSpinBox>(publisher, "font_size")->value(), 15);
    QCOMPARE(panel_field<QComboBox>(publisher, "text_align")->currentText(), QString("Right"));
    QCOMPARE(back->text_swatch()->color(), QString("#112233"));
    QCOMPARE(back->heading_swatch()->color(), QString("#445566"));
    QCOMPARE(back->cover_picker()->reference(), QString("/covers/sea.png"));
    QCOMPARE(back->cover_picker()->findChild<QLineEdit*>("ebook_cover_display")->text(), QString("sea.png"));

    const ordered_json record = publisher.collect_settings_dict();
    QCOMPARE(json_int(json_object(record, "ebook"), "font_size"), 15);
    QCOMPARE(text_at(record, "ebook", "text_color"), QString("#112233"));
    QCOMPARE(text_at(record, "ebook", "chapter_color"), QString("#445566"));
    QCOMPARE(text_at(record, "ebook", "cover_path"), QString("/covers/sea.png"));
    QCOMPARE(text_at(record, "screenplay", "title"), QString("Low Tide"));
}

// Objective: a type's panel shown again is the one kept from its last visit, so a switch builds
// nothing; new structure labels in the settings give new panels that use them.
void tst_PublisherWidget::panels_kept_until_the_labels_change()
{
    FakePublisherWindow window;
    PublisherWidget publisher(window);
    QComboBox* content_type = named_box(publisher, "content_type_box");
    pick(content_type, "Styled Book");
    QPointer<ModePanel> styled = publisher.mode_panel();
    pick(content_type, "Screenplay");
    QVERIFY(styled && !styled->isVisibleTo(&publisher));
    pick(content_type, "Styled Book");
    QCOMPARE(publisher.mode_panel(), styled.data());
    QVERIFY(styled->isVisibleTo(&publisher));

    pick(content_type, "Screenplay");
    window.labels["Chapter"] = "Part";
    pick(content_type, "Styled Book");
    QVERIFY(!styled);
    QCOMPARE(panel_field<QCheckBox>(publisher, "render_chapter_titles")->text(), QString("Part Titles"));
}

// Objective: a save made while another mode shows writes what was changed in Quick Publish
// earlier in the same run, and the record's keys come in the format's order.
void tst_PublisherWidget::saving_in_another_mode_keeps_quick_publish_values()
{
    FakePublisherWindow window;
    PublisherWidget publisher(window);
    panel_field<QCheckBox>(publisher, "number_pages")->setChecked(true);
    panel_field<QSpinBox>(publisher, "tab_size")->setValue(7);
    pick(named_box(publisher, "content_type_box"), "Screenplay");
    publisher.save_settings_to_project();

    const ordered_json& saved = window.project.publisher_settings;
    QCOMPARE(keys_of(saved),
             (QStringList{"content_type", "paper_size", "margin_top", "margin_bottom", "margin_left", "margin_right",
                          "live_preview", "ebook", "screenplay", "styled_book", "designed_book"}));
    QCOMPARE(json_string(saved, "content_type"), QString("Screenplay"));
    QVERIFY(json_truthy(json_object(saved, "ebook"), "number_pages"));
    QCOMPARE(json_int(json_object(saved, "ebook"), "tab_size"), 7);
    // Every key of the panel's table is written, with the colours and the cover.
    const QStringList ebook_keys = keys_of(json_object(saved, "ebook"));
    for (const QString& key : _EBOOK_FIELDS + QStringList{"text_color", "chapter_color", "cover_path"})
        QVERIFY2(ebook_keys.contains(key), qPrintable(key));
    const QStringList screenplay_keys = keys_of(json_object(saved, "screenplay"));
    for (const QString& key : _SCREENPLAY_FIELDS)
        QVERIFY2(screenplay_keys.contains(key), qPrintable(key));
}

// Objective: the Styles Editor's and the Scrivener export's records, and a key nobody knows,
// come out of a save exactly as they went in.
void tst_PublisherWidget::save_keeps_keys_of_other_parts()
{
    FakePublisherWindow window;
    const ordered_json styles_editor = {{"selected_style", "Noir"}, {"zoom", 125}};
    const ordered_json scriv_export = {{"last_folder", "/tmp/out"}, {"include_notes", true}};
    window.project.publisher_settings = {{"styles_editor", styles_editor},
                                         {"content_type", "Styled Book"},
                                         {"scriv_export", scriv_export},
                                         {"from_a_later_version", {1, 2, 3}}};
    PublisherWidget publisher(window);
    publisher.load_settings_from_project();
    QCOMPARE(publisher.content_type(), QString("Styled Book"));
    publisher.save_settings_to_project();
    publisher.save_settings_to_project();

    const ordered_json& saved = window.project.publisher_settings;
    QCOMPARE(saved["styles_editor"], styles_editor);
    QCOMPARE(saved["scriv_export"], scriv_export);
    QCOMPARE(saved["from_a_later_version"], ordered_json({1, 2, 3}));
    QCOMPARE(json_string(saved, "content_type"), QString("Styled Book"));
    QVERIFY(json_object(saved, "styled_book").contains("style_name"));
}

void tst_PublisherWidget::paper_per_mode_data()
{
    QTest::addColumn<QString>("content_type");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");

    QTest::newRow("screenplay has no legal paper") << "Screenplay"
                                                   << "Legal (US)"
                                                   << "A4";
    QTest::newRow("screenplay letter") << "Screenplay"
                                       << "Letter (US)"
                                       << "Letter (US)";
    QTest::newRow("book modes offer legal") << "Quick Publish"
                                            << "Legal (US)"
                                            << "Legal (US)";
    QTest::newRow("styled book trade") << "Styled Book"
                                       << "6x9 in (Trade)"
                                       << "6x9 in (Trade)";
    QTest::newRow("unknown paper") << "Quick Publish"
                                   << "Foolscap"
                                   << "A4";
}

// Objective: each mode offers its papers, and a stored paper the mode does not offer opens on
// one it does.
void tst_PublisherWidget::paper_per_mode()
{
    QFETCH(QString, content_type);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    FakePublisherWindow window;
    PublisherWidget publisher(window);
    publisher.apply_settings_dict({{"content_type", content_type}, {"paper_size", stored}});

    QCOMPARE(publisher.content_type(), content_type);
    QComboBox* paper = named_box(publisher, "paper_box");
    QCOMPARE(paper->currentText(), shown);
    if (content_type == "Screenplay")
        QCOMPARE(items_of(paper), (QStringList{"A4", "Letter (US)"}));
    else
        QCOMPARE(paper->count(), 5);
    QCOMPARE(json_string(publisher.collect_settings_dict(), "paper_size"), shown);
}

// Objective: seven lines pasted into the contact field keep the first five, the cursor at the
// end, and the change still schedules the preview.
void tst_PublisherWidget::contact_lines_capped()
{
    FakePublisherWindow window;
    PublisherWidget publisher(window);
    pick(named_box(publisher, "content_type_box"), "Screenplay");
    auto* contact = panel_field<QPlainTextEdit>(publisher, "contact_info");
    QVERIFY(contact);
    contact->clear();
    QSignalSpy renders(&publisher, &PublisherWidget::preview_requested);
    contact->insertPlainText("Tidewater Films\nmara@example.com\n555 0100\n1 Quay Road\nPortsmouth\nUK\nFax 555 0101");

    QCOMPARE(contact->toPlainText(), QString("Tidewater Films\nmara@example.com\n555 0100\n1 Quay Road\nPortsmouth"));
    QCOMPARE(contact->textCursor().position(), contact->toPlainText().size());
    clock_->advance(std::chrono::milliseconds(PREVIEW_DEBOUNCE_MS));
    QCOMPARE(renders.count(), 1);
    QCOMPARE(text_at(publisher.collect_settings_dict(), "screenplay", "contact_info"), contact->toPlainText());
}

// Objective: a Styled Book record holding only the cover's older name shows it as the cover once
// the panel shows and saves it under the current name; a cleared cover stays cleared.
void tst_PublisherWidget::older_cover_name()
{
    FakePublisherWindow window;
    window.project.publisher_settings = {{"styled_book", {{"title_image_path", "/covers/old map.jpg"}}}};
    PublisherWidget publisher(window);
    publisher.load_settings_from_project();
    pick(named_box(publisher, "content_type_box"), "Styled Book");

    CoverPicker* picker = publisher.mode_panel()->cover_picker();
    QCOMPARE(picker->reference(), QString("/covers/old map.jpg"));
    QCOMPARE(picker->findChild<QLineEdit*>("styled_book_cover_display")->text(), QString("old map.jpg"));
    publisher.save_settings_to_project();
    const ordered_json& styled = json_object(window.project.publisher_settings, "styled_book");
    QCOMPARE(json_string(styled, "cover_path"), QString("/covers/old map.jpg"));
    QVERIFY(!styled.contains("title_image_path"));

    picker->findChild<QPushButton*>("styled_book_cover_clear_button")->click();
    publisher.save_settings_to_project();
    PublisherWidget reopened(window);
    reopened.load_settings_from_project();
    pick(named_box(reopened, "content_type_box"), "Styled Book");
    QCOMPARE(reopened.mode_panel()->cover_picker()->reference(), QString());
}

// Objective: a stored value a control cannot take (a deleted style, an unknown font, a number out
// of range, a colour that is none, a value of the wrong kind) leaves the control sensible, and a
// missing key leaves its control alone.
void tst_PublisherWidget::stored_values_that_do_not_fit()
{
    FakePublisherWindow window;
    PublisherWidget publisher(window);
    panel_field<QComboBox>(publisher, "chapter_align")->setCurrentText("Left");
    publisher.apply_settings_dict({{"margin_top", 250},
                                   {"margin_left", "wide"},
                                   {"ebook",
                                    {{"font_family", "Comic Sans Deluxe"},
                                     {"font_size", 30},
                                     {"text_color", "not a colour"},
                                     {"chapter_color", "#abcdef"},
                                     {"number_pages", 1},
                                     {"text_title_text", 42}}},
                                   {"styled_book", {{"style_name", "A style since deleted"}}}});

    QCOMPARE(publisher.findChild<QSpinBox*>("margin_top")->value(), 100);
    QCOMPARE(publisher.findChild<QSpinBox*>("margin_left")->value(), 25);
    QCOMPARE(panel_field<QComboBox>(publisher, "font_family")->currentText(), QString("EB Garamond"));
    QCOMPARE(panel_field<QSpinBox>(publisher, "font_size")->value(), 24);
    QCOMPARE(panel_field<QComboBox>(publisher, "chapter_align")->currentText(), QString("Left"));
    QVERIFY(panel_field<QCheckBox>(publisher, "number_pages")->isChecked());
    QCOMPARE(panel_field<QLineEdit>(publisher, "text_title_text")->text(), QString());
    auto* panel = qobject_cast<QuickPublishPanel*>(publisher.mode_panel());
    QCOMPARE(panel->text_swatch()->color(), QString("#000000"));
    QCOMPARE(panel->heading_swatch()->color(), QString("#abcdef"));
    pick(named_box(publisher, "content_type_box"), "Styled Book");
    QCOMPARE(panel_field<QComboBox>(publisher, "style_name")->currentText(), QString("default"));
}

// Objective: a project saved in Designed Book mode opens in it with the page controls hidden and
// its unbuilt run disabled, and its Designed Book record survives a save untouched.
void tst_PublisherWidget::designed_book_record_kept()
{
    FakePublisherWindow window;
    const ordered_json designed = {{"Page Count", "Book"}, {"Drop Caps Enabled", true}, {"P Style", "Noir"}};
    window.project.publisher_settings = {{"content_type", "Designed Book"}, {"designed_book", designed}};
    PublisherWidget publisher(window);
    QSignalSpy renders(&publisher, &PublisherWidget::preview_requested);
    publisher.load_settings_from_project();

    QCOMPARE(publisher.content_type(), QString("Designed Book"));
    QCOMPARE(publisher.mode_panel()->mode_key(), QString("designed_book"));
    for (const char* name : {"paper_box", "margin_top", "live_preview_check", "update_preview_button"})
        QVERIFY2(!publisher.findChild<QWidget*>(name)->isVisibleTo(&publisher), name);
    auto* publish = publisher.findChild<QPushButton*>("publish_button");
    QCOMPARE(publish->text(), QString("Publish Designed Book"));
    QVERIFY(!publish->isEnabled());
    QVERIFY(publisher.findChild<QPushButton*>("render_section_button")->isVisibleTo(&publisher));
    QVERIFY(!publisher.findChild<QPushButton*>("second_publish_button")->isVisibleTo(&publisher));
    QCOMPARE(renders.count(), 0);

    publisher.save_settings_to_project();
    QCOMPARE(window.project.publisher_settings["designed_book"], designed);
}

void tst_PublisherWidget::built_in_stages_as_at_once_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::newRow("new project") << QByteArray("{}");
    QTest::newRow("screenplay") << QByteArray(R"json({"content_type": "Screenplay", "paper_size": "Letter (US)",
        "margin_top": 30, "screenplay": {"title": "Low Tide"}})json");
    QTest::newRow("quick publish") << QByteArray(R"json({"content_type": "Quick Publish", "live_preview": false,
        "ebook": {"text_color": "#112233", "cover_path": "/covers/sea.png", "font_size": 15}})json");
    QTest::newRow("styled book") << QByteArray(R"json({"content_type": "Styled Book", "paper_size": "A5",
        "styled_book": {"title_image_path": "/covers/old map.jpg"}})json");
    QTest::newRow("designed book") << QByteArray(R"json({"content_type": "Designed Book",
        "designed_book": {"Page Count": "Book"}})json");
}

// Objective: a page built one stage at a time ends as a page built at once, on every control and
// in the record it saves, both showing the project's stored settings; building marks nothing
// changed.
void tst_PublisherWidget::built_in_stages_as_at_once()
{
    QFETCH(QByteArray, record);
    FakePublisherWindow window;
    window.project.publisher_settings = ordered_json::parse(record.toStdString());
    PublisherWidget at_once(window);
    PublisherWidget staged(window, nullptr, StagedBuildMode::InStages);
    // The shell alone, whose only choice is the preview's zoom: the settings come in the stages.
    QCOMPARE(staged.findChildren<QComboBox*>(), QList{staged.findChild<QComboBox*>("publisher_zoom_box")});
    int stages = 1;
    while (staged.build_next_stage())
        ++stages;
    QVERIFY2(stages > 2, "the page was built in one or two pieces");
    QVERIFY(!staged.build_next_stage());

    const QStringList controls = control_states(at_once);
    QVERIFY(controls.size() > 20);
    QCOMPARE(control_states(staged), controls);
    const QString saved = QString::fromStdString(at_once.collect_settings_dict().dump());
    QCOMPARE(QString::fromStdString(staged.collect_settings_dict().dump()), saved);
    QCOMPARE(staged.collect_settings_dict().value("content_type", "Quick Publish"),
             window.project.publisher_settings.value("content_type", "Quick Publish"));
    QCOMPARE(window.changes, 0);
}

// Objective: what one project saved opens the same in a new tab (the path of Save, then Open):
// the record read back from the project collects to the same record.
void tst_PublisherWidget::reopening_a_saved_project()
{
    FakePublisherWindow window;
    {
        PublisherWidget publisher(window);
        pick(named_box(publisher, "content_type_box"), "Styled Book");
        panel_field<QCheckBox>(publisher, "render_scene_titles")->setChecked(true);
        panel_field<QComboBox>(publisher, "toc_scenes_list")->setCurrentText("Ordered");
        pick(named_box(publisher, "paper_box"), "A5");
        publisher.findChild<QSpinBox*>("margin_right")->setValue(31);
        publisher.findChild<QCheckBox*>("live_preview_check")->setChecked(false);
        publisher.save_settings_to_project();
    }
    const ordered_json saved = window.project.publisher_settings;
    PublisherWidget reopened(window);
    reopened.load_settings_from_project();

    QCOMPARE(reopened.content_type(), QString("Styled Book"));
    QVERIFY(panel_field<QCheckBox>(reopened, "render_scene_titles")->isChecked());
    QCOMPARE(named_box(reopened, "paper_box")->currentText(), QString("A5"));
    QVERIFY(!reopened.findChild<QCheckBox*>("live_preview_check")->isChecked());
    QCOMPARE(reopened.collect_settings_dict(), saved);
}

// Objective: the writer's changes to a setting mark the project changed, so closing asks to save
// them; loading a project's record, switching modes in code and saving mark nothing.
void tst_PublisherWidget::edits_mark_the_project_and_loads_do_not()
{
    FakePublisherWindow window;
    window.project.publisher_settings = {{"content_type", "Screenplay"}, {"screenplay", {{"title", "Low Tide"}}}};
    PublisherWidget publisher(window);
    publisher.load_settings_from_project();
    publisher.on_content_type_changed("Quick Publish");
    publisher.save_settings_to_project();
    QCOMPARE(window.changes, 0);

    panel_field<QSpinBox>(publisher, "chapter_font_size")->setValue(20);
    QVERIFY(window.changes > 0);
    const int after_panel_edit = window.changes;
    publisher.findChild<QSpinBox*>("margin_bottom")->setValue(12);
    QVERIFY(window.changes > after_panel_edit);
    const int after_margin = window.changes;
    pick(named_box(publisher, "content_type_box"), "Styled Book");
    QVERIFY(window.changes > after_margin);
}

// Objective: the Styled Book's contents block shows only while "Table of Contents" is ticked,
// also when the tick comes from a stored record, and its checks carry the user's level labels.
void tst_PublisherWidget::contents_block_follows_its_check()
{
    FakePublisherWindow window;
    window.labels = {{"Act", "Part"}, {"Chapter", "Episode"}, {"Scene", "Beat"}};
    PublisherWidget publisher(window);
    publisher.apply_settings_dict({{"content_type", "Styled Book"}, {"styled_book", {{"include_contents", false}}}});
    auto* contents = panel_field<QCheckBox>(publisher, "include_contents");
    QWidget* heading_text = publisher.mode_panel()->field("toc_heading_text");
    QVERIFY(!heading_text->isVisibleTo(publisher.mode_panel()));
    contents->setChecked(true);
    QVERIFY(heading_text->isVisibleTo(publisher.mode_panel()));

    QCOMPARE(panel_field<QCheckBox>(publisher, "render_chapter_titles")->text(), QString("Episode Titles"));
    QCOMPARE(panel_field<QCheckBox>(publisher, "render_scene_titles")->text(), QString("Beat Titles"));
    QCOMPARE(panel_field<QCheckBox>(publisher, "toc_acts")->text(), QString("Parts"));
    QCOMPARE(panel_field<QCheckBox>(publisher, "toc_scenes")->text(), QString("Beats"));
}

void tst_PublisherWidget::unbuilt_features_shown_disabled_data()
{
    QTest::addColumn<QString>("content_type");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");

    QTest::newRow("book designer cover") << "Quick Publish"
                                         << "ebook_cover_designer_button"
                                         << "Designer";
}

// Objective: what later parts of the program bring (designer covers, the Designed Book) is in place under its own
// name, and disabled.
void tst_PublisherWidget::unbuilt_features_shown_disabled()
{
    QFETCH(QString, content_type);
    QFETCH(QString, control);
    QFETCH(QString, text);
    FakePublisherWindow window;
    PublisherWidget publisher(window);
    publisher.choose_content_type(content_type);

    auto* widget = publisher.findChild<QAbstractButton*>(control);
    QVERIFY(widget);
    QCOMPARE(widget->text(), text);
    QVERIFY(widget->isVisibleTo(&publisher));
    QVERIFY(!widget->isEnabled());
    auto* types = qobject_cast<QStandardItemModel*>(named_box(publisher, "content_type_box")->model());
    QVERIFY(!types->item(2)->isEnabled());
    QCOMPARE(types->item(2)->text(), QString("Designed Book"));
}

void tst_PublisherWidget::certificate_form_is_live_data()
{
    QTest::addColumn<QString>("content_type");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<bool>("with_author");
    QTest::newRow("Quick Publish") << "Quick Publish"
                                   << "ebook" << true;
    QTest::newRow("Styled Book") << "Styled Book"
                                 << "styled_book" << true;
    QTest::newRow("Screenplay: its Written by names the author") << "Screenplay"
                                                                 << "screenplay" << false;
}

// Objective: "Include Certificate" can be ticked in every mode and redraws the preview; the book
// modes' author field is editable only while it is ticked, and its edits redraw the preview too.
void tst_PublisherWidget::certificate_form_is_live()
{
    QFETCH(QString, content_type);
    QFETCH(QString, prefix);
    QFETCH(bool, with_author);
    FakePublisherWindow window;
    PublisherWidget publisher(window);
    publisher.choose_content_type(content_type);
    QSignalSpy renders(&publisher, &PublisherWidget::preview_requested);
    // One preview render follows the change, after the usual pause.
    const auto redraws = [&](const std::function<void()>& change) {
        renders.clear();
        change();
        clock_->advance(std::chrono::milliseconds(PREVIEW_DEBOUNCE_MS));
        return renders.count() == 1;
    };

    auto* include = publisher.findChild<QCheckBox*>(prefix + "_include_cert_check");
    QVERIFY(include && include->isEnabled() && !include->isChecked());
    auto* author = publisher.findChild<QLineEdit*>(prefix + "_cert_author_edit");
    QCOMPARE(author != nullptr, with_author);
    if (author)
        QVERIFY(!author->isEnabled());
    QVERIFY(redraws([include] { include->click(); }));
    if (!author)
        return;
    QVERIFY(author->isEnabled());
    QCOMPARE(author->placeholderText(), QString("Your name (for the certificate)"));
    QVERIFY(redraws([author] { QTest::keyClicks(author, "Mara"); }));
    include->click();
    QVERIFY(!author->isEnabled());
}

// Objective: with Live Preview on, a burst of changes yields one render 400 ms after the last.
void tst_PublisherWidget::live_preview_makes_one_render_per_burst()
{
    FakePublisherWindow window;
    PublisherWidget publisher(window);
    QSignalSpy renders(&publisher, &PublisherWidget::preview_requested);
    for (int size : {13, 14, 15}) {
        panel_field<QSpinBox>(publisher, "font_size")->setValue(size);
        clock_->advance(std::chrono::milliseconds(PREVIEW_DEBOUNCE_MS - 100));
    }
    QCOMPARE(renders.count(), 0);
    clock_->advance(std::chrono::milliseconds(99));
    QCOMPARE(renders.count(), 0);
    clock_->advance(std::chrono::milliseconds(1));
    QCOMPARE(renders.count(), 1);
    clock_->advance(std::chrono::milliseconds(10 * PREVIEW_DEBOUNCE_MS));
    QCOMPARE(renders.count(), 1);
}

// Objective: with Live Preview off, changing the font renders nothing; "Update Preview" does.
void tst_PublisherWidget::live_preview_off_renders_nothing()
{
    FakePublisherWindow window;
    PublisherWidget publisher(window);
    publisher.findChild<QCheckBox*>("live_preview_check")->setChecked(false);
    QSignalSpy renders(&publisher, &PublisherWidget::preview_requested);
    pick(panel_field<QComboBox>(publisher, "font_family"), "Alegreya Sans");
    publisher.update_preview();
    clock_->advance(std::chrono::milliseconds(10 * PREVIEW_DEBOUNCE_MS));
    QCOMPARE(renders.count(), 0);

    publisher.findChild<QPushButton*>("update_preview_button")->click();
    QCOMPARE(renders.count(), 1);
}

// Objective: the "Style Editor" button shows the Style Editor page, which asks the window for the
// editor once, hides the outliner and gives the writer's own outliner state back on leaving,
// however often the pages flip; without the toolbar nothing is touched.
void tst_PublisherWidget::style_editor_page_hides_the_outliner()
{
    FakePublisherWindow window;
    PublisherWidget publisher(window);
    FakeStylesEditor editor;
    window.on_launch_styles_editor = [&] {
        publisher.attach_styles_editor(&editor);
        publisher.set_mode("styles");
    };

    publisher.findChild<QPushButton*>("styles_mode_button")->click();
    QCOMPARE(publisher.current_mode(), QString("styles"));
    QCOMPARE(window.styles_launches, 1);
    QCOMPARE(editor.parentWidget() != nullptr, true);
    QCOMPARE(window.outliner_toggle, std::optional<bool>(false));
    publisher.set_mode("preview");
    QCOMPARE(window.outliner_toggle, std::optional<bool>(true));
    publisher.set_mode("styles");
    publisher.set_mode("styles");
    publisher._restore_outliner_after_styles();
    QCOMPARE(window.outliner_toggle, std::optional<bool>(true));
    QCOMPARE(window.styles_launches, 1);

    publisher.set_mode("nonsense");
    QCOMPARE(publisher.current_mode(), QString("styles"));

    window.outliner_toggle.reset();
    publisher.set_mode("preview");
    publisher.set_mode("styles");
    QVERIFY(!window.outliner_toggle);
}

// Objective: the Sidebar button hides the settings beside the preview and the editor's own panel
// on the Style Editor page, and the choice carries over when the pages flip.
void tst_PublisherWidget::sidebar_follows_the_page()
{
    FakePublisherWindow window;
    PublisherWidget publisher(window);
    FakeStylesEditor editor;
    publisher.attach_styles_editor(&editor);
    auto* settings = publisher.findChild<QScrollArea*>("publisher_settings_scroll");
    auto* publish = publisher.findChild<QPushButton*>("publish_button");

    publisher.set_right_sidebar_visible(false);
    QVERIFY(!settings->isVisibleTo(&publisher));
    QVERIFY(!publish->isVisibleTo(&publisher));
    publisher.set_mode("styles");
    QVERIFY(editor.settings_panel->isHidden());
    publisher.set_right_sidebar_visible(true);
    QVERIFY(!editor.settings_panel->isHidden());
    publisher.set_mode("preview");
    QVERIFY(settings->isVisibleTo(&publisher));
    QVERIFY(publish->isVisibleTo(&publisher));
}

// Objective: on a short screen the settings scroll, and the Publish button stays below them in view.
void tst_PublisherWidget::publish_button_stays_in_view()
{
    FakePublisherWindow window;
    PublisherWidget publisher(window);
    publisher.resize(1100, 520);
    publisher.show();
    QVERIFY(QTest::qWaitForWindowExposed(&publisher));
    auto* settings = publisher.findChild<QScrollArea*>("publisher_settings_scroll");
    auto* publish = publisher.findChild<QPushButton*>("publish_button");
    QVERIFY(settings->verticalScrollBar()->maximum() > 0);  // the settings do not fit
    settings->verticalScrollBar()->setValue(0);
    QVERIFY(!settings->isAncestorOf(publish));
    QVERIFY(publish->isVisible());
    QVERIFY(publisher.rect().contains(QRect(publish->mapTo(&publisher, QPoint(0, 0)), publish->size())));
}

void tst_PublisherWidget::commands_before_the_publisher_exists_data()
{
    QTest::addColumn<bool>("word");
    QTest::addColumn<QString>("title");
    QTest::newRow("quick publish") << false << "Quick Publish";
    QTest::newRow("word export") << true << "Word Export";
}

// Objective: while the tab is not built the window's commands say so and do nothing else.
void tst_PublisherWidget::commands_before_the_publisher_exists()
{
    QFETCH(bool, word);
    QFETCH(QString, title);
    FakePublisherWindow window;
    if (word)
        export_word_document(window, nullptr);
    else
        quick_publish(window, nullptr);

    QCOMPARE(prompts_->shown.size(), 1);
    QCOMPARE(prompts_->shown[0].kind, QString("warning"));
    QCOMPARE(prompts_->shown[0].title, title);
    QCOMPARE(prompts_->shown[0].text, QString("The publisher hasn't initialised yet — please try again in a moment."));
}

// Objective: the window's command brings the tab to Quick Publish and starts the export there,
// which asks for the file first; cancelling it ends the export with nothing else shown.
void tst_PublisherWidget::word_export_command_switches_to_quick_publish()
{
    FakePublisherWindow window;
    PublisherWidget publisher(window);
    publisher.choose_content_type("Screenplay");
    prompts_->file_names.enqueue(QString());  // the writer cancels the save dialog
    export_word_document(window, &publisher);
    QCOMPARE(publisher.content_type(), QString("Quick Publish"));
    QCOMPARE(prompts_->titles(), QStringList{"Save Word Document"});
    QCOMPARE(prompts_->shown[0].kind, QString("save file"));
}

void tst_PublisherWidget::second_button_starts_its_export_data()
{
    QTest::addColumn<QString>("content_type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("dialog");
    QTest::newRow("word") << "Quick Publish"
                          << "Export Word Doc"
                          << "Save Word Document";
    QTest::newRow("fountain") << "Screenplay"
                              << "Publish Fountain"
                              << "Save Fountain File";
}

// Objective: the mode's second button is live and starts that mode's export.
void tst_PublisherWidget::second_button_starts_its_export()
{
    QFETCH(QString, content_type);
    QFETCH(QString, text);
    QFETCH(QString, dialog);
    FakePublisherWindow window;
    PublisherWidget publisher(window);
    publisher.choose_content_type(content_type);
    auto* button = publisher.findChild<QPushButton*>("second_publish_button");
    QCOMPARE(button->text(), text);
    QVERIFY(button->isVisibleTo(&publisher));
    QVERIFY(button->isEnabled());
    prompts_->file_names.enqueue(QString());  // the writer cancels
    button->click();
    QCOMPARE(prompts_->titles(), QStringList{dialog});
}

TORVEL_TEST_MAIN(tst_PublisherWidget)
#include "tst_publisher_widget.moc"

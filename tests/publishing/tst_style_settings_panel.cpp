// Objective: the Styles Editor's settings panel edits every key of a style and nothing else. Its
// nine sections follow step by step when built in the background (the first at once, then one
// every 30 ms) and all at once when flushed; every field writes its own key the moment it changes, while
// loading a style changes no key and announces nothing; values a file holds that the fields do not
// offer show sensibly (seven columns as three, an unknown icon as the built-in marker, an unknown
// font first in the list); the border rows follow "Same on all sides"; a colour field offers
// "transparent" only where the style allows it; and a background image is stored scaled to 1024
// pixels at most.
#include "platform/json_text.h"
#include "publishing/collapsible_section.h"
#include "publishing/color_swatch_button.h"
#include "publishing/list_icons.h"
#include "publishing/style_fonts.h"
#include "publishing/style_settings_panel.h"
#include "publishing/style_template.h"
#include "support/manual_clock.h"
#include "support/scripted_prompts.h"
#include "support/temp_program.h"
#include "support/test_main.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest>

// QtTest calls init() before and cleanup() after each test function and each data row, so no case
// sees another's prompts, clock or data folder. Panels are locals of the tests and are gone before
// cleanup() runs. The class is declared in a source file, which is why the .moc include at the end
// is needed.
class tst_StyleSettingsPanel : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void sections_follow_one_per_step();
    void flush_builds_the_rest_at_once();
    void every_field_writes_its_own_key();
    void loading_a_style_says_nothing();
    void values_not_offered_data();
    void values_not_offered();
    void border_rows_follow_the_uniform_flag();
    void colour_field_transparency_data();
    void colour_field_transparency();
    void background_image_is_scaled_and_stored();
    void unreadable_background_image_is_told();

private:
    // Owned here rather than in each test, so that the folder outlives the panels and is dropped
    // by cleanup().
    std::unique_ptr<TempProgram> program_;
    // Neither this nor clock_ is owned: init() points both at what install() returns, and they are
    // good only until cleanup() uninstalls them.
    ScriptedPrompts* prompts_ = nullptr;
    ManualClock* clock_ = nullptr;
};

namespace {

// The order counts, as the tests compare whole lists and prefixes of this one: mid(0, 2) is "Page"
// and "Heading 1 (H1)".
const QStringList SECTION_TITLES{"Page",  "Heading 1 (H1)", "Heading 2 (H2)", "Paragraph", "Image",
                                 "Table", "Unordered List", "Ordered List",   "Styled Box"};

// The titles of the panel's top-level sections, in order.
QStringList section_titles(const SettingsPanel& panel)
{
    // Direct children only, because the Border blocks inside a section are CollapsibleSections too
    // and would otherwise show up among the nine titles.
    QStringList titles;
    for (const CollapsibleSection* section :
         panel.widget()->findChildren<CollapsibleSection*>(Qt::FindDirectChildrenOnly))
        titles.append(section->title_button()->text());
    return titles;
}

// The record a field's name points at: "h1.font_size", "styled_box.upper.color".
std::pair<RecordPath, std::string> key_of(const QString& object_name)
{
    // Three parts name a record inside a section, two a key of the section itself, which leaves
    // the path's part empty. The name must hold at least one dot, or parts[1] is out of range.
    const QStringList parts = object_name.split(u'.');
    if (parts.size() == 3)
        return {{parts[0].toStdString(), parts[1].toStdString()}, parts[2].toStdString()};
    return {{parts[0].toStdString(), {}}, parts[1].toStdString()};
}

// Looks up the value a field's name points at. The result is a reference, so a caller that needs
// the value beyond the current statement copies it, as every_field_writes_its_own_key() does for
// the combo boxes.
const ordered_json& value_at(const Style& style, const QString& object_name)
{
    const auto [path, key] = key_of(object_name);
    const ordered_json& section = json_object(style, path.section);
    const ordered_json& record = path.part.empty() ? section : json_object(section, path.part);
    // Static because it is returned by reference. It is a JSON null, so a key that is absent
    // compares unequal to every number, flag or text a test expects.
    static const ordered_json missing;
    const ordered_json* value = json_find(record, key);
    return value ? *value : missing;
}

// Picks the controls whose object name is the path of one key. The custom page size, the page
// margins and the background image controls have dotted names too, but are kept out of the walk
// over the fields and out of its count.
bool is_style_field(const QObject* field)
{
    return field->objectName().contains(u'.') && !field->objectName().startsWith(QLatin1String("page.custom"))
           && !field->objectName().startsWith(QLatin1String("page.margin"))
           && !field->objectName().contains(QLatin1String("bg_image_"));
}

}  // namespace

// The fonts and icons are set here because the tests build their panels afterwards, and the rows
// of values_not_offered_data() rely on exactly these names: "star.svg" is known, "gone.svg" and
// "Brush Script" are not.
void tst_StyleSettingsPanel::init()
{
    program_ = std::make_unique<TempProgram>();
    prompts_ = &ScriptedPrompts::install();
    clock_ = &ManualClock::install();
    set_available_fonts({"EB Garamond", "Lora"});
    set_available_list_icons({"leaf.svg", "star.svg"});
}

// A failed QCOMPARE leaves its test at once, so the uninstalling stands here, where QtTest runs it
// after a failure as well.
void tst_StyleSettingsPanel::cleanup()
{
    install_prompts(nullptr);
    install_clock(nullptr);
    program_.reset();
}

void tst_StyleSettingsPanel::sections_follow_one_per_step()
{
    // The last argument asks for the build in the background; the tests that pass false find every
    // field right after construction. With true there is no section until the clock moves.
    SettingsPanel panel(std::nullopt, default_style(), true);
    QVERIFY(section_titles(panel).isEmpty());
    // The first step is due after 0 ms, yet it still needs the clock to be advanced before it
    // runs.
    clock_->advance(std::chrono::milliseconds(0));
    QCOMPARE(section_titles(panel), SECTION_TITLES.mid(0, 1));
    // 29 ms is one short of the step, so the count must stay at one; the next millisecond brings
    // the second section.
    clock_->advance(std::chrono::milliseconds(29));
    QCOMPARE(section_titles(panel).size(), 1);
    clock_->advance(std::chrono::milliseconds(1));
    QCOMPARE(section_titles(panel), SECTION_TITLES.mid(0, 2));
    // A record's Border, a list's own rows and each part of the styled box follow in steps of
    // their own: twenty, and the stretch below them.
    clock_->advance(std::chrono::milliseconds(30 * 18));
    QCOMPARE(section_titles(panel), SECTION_TITLES);
    // Twenty steps have run by now: one at 0 ms, one at 30 ms and eighteen more up to 570 ms. The
    // last, at 600 ms, adds only the stretch, so every title is there while the build still counts
    // as pending.
    QVERIFY(panel.build_pending());
    clock_->advance(std::chrono::milliseconds(30));
    QVERIFY(!panel.build_pending());
    // Only the first heading starts open.
    for (const CollapsibleSection* section :
         panel.widget()->findChildren<CollapsibleSection*>(Qt::FindDirectChildrenOnly))
        QCOMPARE(section->is_open(), section->title_button()->text() == QLatin1String("Heading 1 (H1)"));
}

void tst_StyleSettingsPanel::flush_builds_the_rest_at_once()
{
    SettingsPanel panel(std::nullopt, default_style(), true);
    QSignalSpy changed(&panel, &SettingsPanel::changed);
    // Runs the first step alone, so that the flush has to carry on from a half-built panel and not
    // start from nothing.
    clock_->advance(std::chrono::milliseconds(0));
    panel.flush_deferred_build();
    QCOMPARE(section_titles(panel), SECTION_TITLES);
    QVERIFY(!panel.build_pending());
    // Long enough for all the steps to have come due; a step still scheduled after the flush would
    // add a section twice.
    clock_->advance(std::chrono::milliseconds(1000));
    QCOMPARE(section_titles(panel), SECTION_TITLES);
    QCOMPARE(changed.count(), 0);  // building gives fields their values without a word
}

// Finds the fields by type and object name instead of from a list, so a new field joins the test
// once its name is the path of its key.
void tst_StyleSettingsPanel::every_field_writes_its_own_key()
{
    SettingsPanel panel(std::nullopt, default_style(), false);
    QSignalSpy changed(&panel, &SettingsPanel::changed);
    int fields = 0;
    for (QSpinBox* spin : panel.findChildren<QSpinBox*>()) {
        if (!is_style_field(spin))
            continue;
        const Style before = panel.style();
        // A spin box signals only a real change, so the new value must differ: one higher, or the
        // minimum when the field stands at its maximum.
        const int value = spin->value() == spin->maximum() ? spin->minimum() : spin->value() + 1;
        spin->setValue(value);
        QCOMPARE(value_at(panel.style(), spin->objectName()), ordered_json(value));
        // Only that key changed.
        ordered_json expected = before;
        // The same change is made by hand on the copy taken before, in the nested record if the
        // path has one. Comparing whole styles then shows any other key that moved.
        const auto [path, key] = key_of(spin->objectName());
        (path.part.empty() ? expected[path.section] : expected[path.section][path.part])[key] = value;
        QVERIFY2(panel.style() == expected, qPrintable(spin->objectName()));
        ++fields;
    }
    for (QCheckBox* check : panel.findChildren<QCheckBox*>()) {
        if (!is_style_field(check))
            continue;
        const bool value = !check->isChecked();
        check->setChecked(value);
        QVERIFY2(value_at(panel.style(), check->objectName()) == ordered_json(value), qPrintable(check->objectName()));
        ++fields;
    }
    // A box with fewer than two entries is passed over, since it has no other entry to change to
    // and would announce nothing.
    for (QComboBox* box : panel.findChildren<QComboBox*>()) {
        if (!is_style_field(box) || box->count() < 2)
            continue;
        // The remainder wraps the last entry round to the first: with three entries, index 2 goes
        // to 0.
        box->setCurrentIndex((box->currentIndex() + 1) % box->count());
        const ordered_json stored = value_at(panel.style(), box->objectName());
        const QString data = box->currentData().toString();
        // Boxes differ in what they store: the text shown, a text kept as the entry's data, or a
        // number kept as data. A match with one of the three is enough.
        QVERIFY2(stored == ordered_json(box->currentText().toStdString()) || stored == ordered_json(data.toStdString())
                     || stored == ordered_json(box->currentData().toInt()),
                 qPrintable(box->objectName()));
        ++fields;
    }
    // Every field announced its change, once.
    QCOMPARE(changed.count(), fields);
    // Guards against an empty pass: if the name filter matched nothing, the loops would check
    // nothing and the counts would agree at 0.
    QVERIFY(fields > 150);
}

void tst_StyleSettingsPanel::loading_a_style_says_nothing()
{
    SettingsPanel panel(std::nullopt, default_style(), false);
    QSignalSpy changed(&panel, &SettingsPanel::changed);
    // The changes touch one control of each kind (spin box, check box, colour button, combo box)
    // and one nested record.
    Style other = default_style();
    other["h1"]["font_size"] = 44;
    other["h1"]["bold"] = false;
    other["styled_box"]["upper"]["color"] = "#abcdef";
    other["table"]["caption_position"] = "bottom";

    panel.set_style(other);

    QCOMPARE(changed.count(), 0);
    QCOMPARE(panel.style(), merge_defaults(other));
    QCOMPARE(panel.findChild<QSpinBox*>("h1.font_size")->value(), 44);
    QVERIFY(!panel.findChild<QCheckBox*>("h1.bold")->isChecked());
    QCOMPARE(panel.findChild<ColorButton*>("styled_box.upper.color")->color(), QStringLiteral("#abcdef"));
    QCOMPARE(panel.findChild<QComboBox*>("table.caption_position")->currentText(), QStringLiteral("bottom"));
}

void tst_StyleSettingsPanel::values_not_offered_data()
{
    // The stored value is JSON text so that a row can give a number, a text or a value of the
    // wrong kind; the test parses it with loads().
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("stored");  // JSON
    QTest::addColumn<QString>("shown");
    QTest::newRow("seven columns") << "ul.columns"
                                   << "7"
                                   << "3";
    QTest::newRow("unknown icon") << "ul.marker_icon"
                                  << R"("gone.svg")"
                                  << "(built-in)";
    QTest::newRow("known icon") << "ul.marker_icon"
                                << R"("star.svg")"
                                << "star";
    QTest::newRow("unknown font") << "p.font_family"
                                  << R"("Brush Script")"
                                  << "Brush Script";
    QTest::newRow("font of the wrong kind") << "p.font_family"
                                            << "12"
                                            << "EB Garamond";
    QTest::newRow("unknown alignment") << "h1.text_align"
                                       << R"("middle")"
                                       << "left";
    QTest::newRow("size as text") << "h2.font_size"
                                  << R"("big")"
                                  << "22 px";
    // A number beyond the range is shown as the nearest one offered, so 500 reads 96; the text in
    // the row above holds no number and reads 22.
    QTest::newRow("size out of range") << "h2.font_size"
                                       << "500"
                                       << "96 px";
}

void tst_StyleSettingsPanel::values_not_offered()
{
    QFETCH(QString, field);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    Style style = default_style();
    const auto [path, key] = key_of(field);
    // Writes straight into the section and ignores the path's part, so the rows may name only
    // two-part fields.
    style[path.section][key] = loads(stored.toStdString());
    SettingsPanel panel(std::nullopt, style, false);

    QWidget* control = panel.findChild<QWidget*>(field);
    QVERIFY(control);
    // A row may name a combo box or a spin box. The spin box is read through text(), which
    // includes the unit, hence "22 px" in the rows.
    if (auto* box = qobject_cast<QComboBox*>(control))
        QCOMPARE(box->currentText(), shown);
    else
        QCOMPARE(qobject_cast<QSpinBox*>(control)->text(), shown);
    // Showing it changed nothing: the file's own value stays until the writer picks another.
    QCOMPARE(value_at(panel.style(), field), loads(stored.toStdString()));
}

void tst_StyleSettingsPanel::border_rows_follow_the_uniform_flag()
{
    SettingsPanel panel(std::nullopt, default_style(), false);
    // The Border of the first heading, opened.
    CollapsibleSection* border = nullptr;
    // Several sections are titled "Border", and the heading's own section also contains
    // h1.border_width because the search goes down through all levels. Title and field together
    // single out the right one.
    for (CollapsibleSection* section : panel.findChildren<CollapsibleSection*>())
        if (section->title_button()->text() == QLatin1String("Border")
            && section->findChild<QSpinBox*>("h1.border_width"))
            border = section;
    QVERIFY(border);
    panel.resize(400, 3000);
    // isVisible() is true only when every ancestor is shown, so both the panel and the Border
    // section must be open before the rows can be told apart.
    panel.show();
    border->set_open(true);
    auto* uniform = panel.findChild<QCheckBox*>("h1.border_uniform");
    auto* width = panel.findChild<QSpinBox*>("h1.border_width");
    auto* top = panel.findChild<QSpinBox*>("h1.border_top_width");
    QVERIFY(uniform->isChecked());
    // Opening may take some turns of the event loop, so this check waits; the later ones don't, as
    // the rows switch as soon as the flag does.
    QTRY_VERIFY(width->isVisible());
    QVERIFY(!top->isVisible());

    uniform->setChecked(false);
    QVERIFY(!width->isVisible());
    QVERIFY(top->isVisible());
    QCOMPARE(value_at(panel.style(), "h1.border_uniform"), ordered_json(false));

    // The default style has the flag on, as checked above. Loading it must switch the rows back
    // without any click on the check box.
    Style uniform_style = default_style();
    panel.set_style(uniform_style);
    QVERIFY(width->isVisible());
    QVERIFY(!top->isVisible());
}

void tst_StyleSettingsPanel::colour_field_transparency_data()
{
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<QString>("after_right_click");
    QTest::addColumn<QString>("tooltip");
    QTest::newRow("allowed") << true << "transparent"
                             << "transparent — click to pick; right-click for transparent";
    QTest::newRow("not allowed") << false << "#336699"
                                 << "#336699 — click to pick a colour";
}

void tst_StyleSettingsPanel::colour_field_transparency()
{
    QFETCH(bool, allowed);
    QFETCH(QString, after_right_click);
    QFETCH(QString, tooltip);
    // The button is tested by itself, without a panel, as the permission is an argument of its
    // constructor.
    ColorButton button(QStringLiteral("#336699"), allowed);
    QSignalSpy changed(&button, &ColorSwatchButton::color_changed);
    QCOMPARE(button.size(), QSize(26, 24));
    QCOMPARE(button.cursor().shape(), Qt::PointingHandCursor);

    QTest::mouseClick(&button, Qt::RightButton);

    QCOMPARE(button.color(), after_right_click);
    QCOMPARE(changed.count(), allowed ? 1 : 0);
    QCOMPARE(button.toolTip(), tooltip);

    // A left click picks a colour, written in lower case; the dialog starts at white for transparent.
    prompts_->colors.enqueue(QColor(QStringLiteral("#AABBCC")));
    QTest::mouseClick(&button, Qt::LeftButton);
    // The scripted prompt records the colour the dialog opened with as its text.
    QCOMPARE(prompts_->shown.last().text, allowed ? QStringLiteral("#ffffff") : QStringLiteral("#336699"));
    QCOMPARE(button.color(), QStringLiteral("#aabbcc"));
    QCOMPARE(changed.last().first().toString(), QStringLiteral("#aabbcc"));
}

void tst_StyleSettingsPanel::background_image_is_scaled_and_stored()
{
    SettingsPanel panel(std::nullopt, default_style(), false);
    auto* state = panel.findChild<QLabel*>("styled_box.box.bg_image_state");
    QCOMPARE(state->text(), QStringLiteral("(none)"));
    // The width is the longer side: 2400 shrinks to 1024, and 600 by the same factor to 256.
    QImage wide(2400, 600, QImage::Format_RGB32);
    wide.fill(QColor(QStringLiteral("#3a6ea5")));
    const QString file = program_->path("wide.jpg");
    QVERIFY(wide.save(file));
    prompts_->file_names.enqueue(file);
    QSignalSpy changed(&panel, &SettingsPanel::changed);

    panel.findChild<QPushButton*>("styled_box.box.bg_image_choose")->click();
    // wait() only notices a signal sent after it starts, so this relies on the image being stored
    // after the click has returned.
    QVERIFY(changed.wait());

    const QByteArray stored =
        QByteArray::fromStdString(value_at(panel.style(), "styled_box.box.bg_image_b64").get<std::string>());
    const QImage picture = QImage::fromData(QByteArray::fromBase64(stored), "PNG");
    QCOMPARE(picture.size(), QSize(1024, 256));
    // Four base64 characters carry three bytes, so 8192 characters make 6144 bytes or 6 KB. The
    // divisions round down, and anything under 1 KB is shown as 1.
    const qsizetype kilobytes = std::max<qsizetype>(1, stored.size() * 3 / 4 / 1024);
    QCOMPARE(state->text(), QStringLiteral("(image set — ~%1 KB)").arg(kilobytes));
    QCOMPARE(prompts_->titles(), QStringList{"Choose background image"});

    panel.findChild<QPushButton*>("styled_box.box.bg_image_clear")->click();
    QCOMPARE(value_at(panel.style(), "styled_box.box.bg_image_b64"), ordered_json(""));
    QCOMPARE(state->text(), QStringLiteral("(none)"));
    // One change for the chosen image and one for clearing it.
    QCOMPARE(changed.count(), 2);
    // Clearing nothing changes nothing.
    panel.findChild<QPushButton*>("styled_box.box.bg_image_clear")->click();
    QCOMPARE(changed.count(), 2);
}

void tst_StyleSettingsPanel::unreadable_background_image_is_told()
{
    SettingsPanel panel(std::nullopt, default_style(), false);
    // The name ends in .png, so it is the content that has to be refused, not the extension.
    const QString file = program_->path("notes.png");
    QFile text(file);
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a picture at all");
    text.close();
    prompts_->file_names.enqueue(file);

    panel.findChild<QPushButton*>("styled_box.box.bg_image_choose")->click();

    // The message comes after the click has returned, so the test waits for the second title; the
    // first is the file dialog.
    QTRY_COMPARE(prompts_->titles(), (QStringList{"Choose background image", "Background Image"}));
    QVERIFY(prompts_->shown.last().text.startsWith(QStringLiteral("Couldn't load image: ")));
    QCOMPARE(value_at(panel.style(), "styled_box.box.bg_image_b64"), ordered_json(""));
}

TORVEL_TEST_MAIN(tst_StyleSettingsPanel)
#include "tst_style_settings_panel.moc"

/*
 * Builds two columns of settings controls from the stored values and turns the controls back into
 * JSON values. Each constructor fills its group boxes through the small factory helpers and only
 * then wires the controls to changed(), so the first fill goes unreported. write_into() reads the
 * controls into the object the caller passes. The compile folder takes another path: choosing one
 * writes straight into the settings before changed() is emitted. The static tables tie labels to
 * settings keys, and building and saving walk them by the same index.
 */
#include "app/settings_columns.h"

#include "app/interface_fonts.h"
#include "app/startup.h"
#include "model/app_settings.h"
#include "model/font_tables.h"
#include "platform/folder_probe.h"
#include "platform/prompts.h"
#include "platform/settings_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <optional>

Q_LOGGING_CATEGORY(lcSettingsPage, "app.settings_page")

namespace {

constexpr int GROUP_SPACING = 14;
constexpr int NARROW_FIELD = 70;
constexpr int MEDIUM_FIELD = 110;

// These words are both the entries shown and the values stored under default_scene_tab. Writer has
// to stay first, because a stored tab that is not listed falls back to index 0.
const QStringList DEFAULT_TABS{"Writer", "Planner", "Atlas", "Timeline", "Bubbles", "Sources", "Designer"};
// The order settles ties in nearest_entry_index(): a stored 500 is 100 away from both 400 and 600,
// and the earlier entry, 400, is selected.
const QList<double> IMAGE_WIDTHS{100, 200, 400, 600, 800, 1024, 1280, 1600, 1920, 2560, 3200, 4096};
const QList<double> BOOK_FONT_SIZES{7, 8, 9, 10, 11, 12, 13, 14, 18, 24, 36};
// The ratio is what gets stored, not the name. A stored 0.3 opens as High, since 0.33 is 0.03 away
// and 0.25 is 0.05 away.
const QList<std::pair<const char*, double>> FOCUS_POSITIONS{
    {"Top", 0.25}, {"High", 0.33}, {"Center", 0.5}, {"Low", 0.67}};
const QString COMPILE_PROBE_FILE = QStringLiteral(".torvel_permission_test");

// One level of the project's structure: its form label, the settings key its word is saved under,
// the tooltip and the words on offer.
struct NamingRow {
    const char* label;
    const char* key;
    const char* tooltip;
    QStringList words;
};

// A row's position is also the position of its box in label_combos, both when building and when
// saving. The first word of a row is its fallback for a blank or unlisted stored word, so
// reordering the words changes that fallback.
const std::array<NamingRow, 4> NAMING_ROWS{{
    {"Project type:", "project_type_label", "What to call the project (e.g. Book, Series, Script)",
     {"Book", "Series", "Script", "Screenplay", "Play", "Story", "Document", "Project", "Collection"}},
    {"Major division:", "major_division_label", "What to call the top-level division (e.g. Act, Part)",
     {"Act", "Part", "Section", "Arc", "Volume", "Season", "Book"}},
    {"Sub division:", "sub_division_label", "What to call the mid-level division (e.g. Chapter)",
     {"Chapter", "Episode", "Sequence", "Installment", "Section", "Part", "Unit"}},
    {"Writing unit:", "writing_unit_label", "What to call individual writing units (e.g. Scene)",
     {"Scene", "Article", "Entry", "Post", "Note", "Chapter", "Section", "Item"}},
}};

struct StartupCheck {
    const char* text;
    const char* key;
    const char* tooltip;
};

// The index ties each entry to its box in startup_checks and also sets its cell in the two-column
// grid.
const std::array<StartupCheck, 6> STARTUP_CHECKS{{
    {"Toolbar", "show_toolbar", "Show the main toolbar on startup"},
    {"Outliner", "show_outliner", "Show the project outliner on startup"},
    {"Tabs", "show_tabs", "Show the tab bar on startup"},
    {"Stats", "enable_stats_by_default", "Show writing statistics on startup"},
    {"Sidebar", "show_workarea", "Show the side workarea on startup"},
    {"Welcome screen", "show_welcome_on_startup", "Show the welcome screen on app launch"},
}};

// _build_atlas_group() picks from these by the fixed positions 0, 1 and 2, so the order Small,
// Medium, Large must hold.
const std::array<std::pair<const char*, const char*>, 3> ATLAS_ICON_SIZES{{
    {"Small", "Small icon size on Atlas / Timeline tag pills"},
    {"Medium", "Medium icon size on Atlas / Timeline tag pills"},
    {"Large", "Large icon size on Atlas / Timeline tag pills"},
}};

QSpinBox* number_field(int minimum, int maximum, const QString& suffix, const QString& tooltip, int value,
                       int step = 1)
{
    auto* spin = new QSpinBox;
    // The range has to be set before the value. A new spin box only reaches 99, so a stored 250
    // words per page would first be cut to 99 and then raised to the minimum of 100. A stored
    // value outside the range is pulled to the nearer end.
    spin->setRange(minimum, maximum);
    spin->setSingleStep(step);
    spin->setSuffix(suffix);
    spin->setToolTip(tooltip);
    spin->setValue(value);
    return spin;
}

QComboBox* list_box(const QStringList& entries, const QString& tooltip)
{
    auto* box = new QComboBox;
    // Filling an empty box selects its first entry, so a caller that finds no match for its stored
    // value still has a selection.
    box->addItems(entries);
    box->setToolTip(tooltip);
    return box;
}

// A list of numbers shown with a unit, each entry carrying its number; the stored value picks the
// nearest entry.
QComboBox* number_list(const QList<double>& numbers, const QString& unit, const QString& tooltip, double stored)
{
    auto* box = new QComboBox;
    for (double number : numbers)
        box->addItem(QString::number(number) + unit, number);
    box->setToolTip(tooltip);
    // The box may show another number than the one stored: a stored width of 900 shows as 800, and
    // write_into() then saves 800.
    box->setCurrentIndex(nearest_entry_index(numbers, stored));
    return box;
}

QCheckBox* check_box(const QString& text, const QString& tooltip, bool checked)
{
    auto* check = new QCheckBox(text);
    check->setToolTip(tooltip);
    check->setChecked(checked);
    return check;
}

// Several controls on one form row, left-aligned.
QWidget* row_of(std::initializer_list<QWidget*> widgets)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // Keeps the row from being squeezed below the smallest size its controls need.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    for (QWidget* widget : widgets)
        layout->addWidget(widget);
    // The stretch takes up the spare width, which is what holds the controls to the left.
    layout->addStretch(1);
    return row;
}

QGroupBox* group_of(const QString& title, QLayout* layout)
{
    // Installing the layout makes the group box the parent of the widgets in it, so the layout
    // must not already belong to another widget.
    auto* group = new QGroupBox(title);
    group->setLayout(layout);
    return group;
}

// Installs the column's outer layout, without margins of its own, so that only GROUP_SPACING
// separates the group boxes.
QVBoxLayout* column_layout(QWidget* column)
{
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(GROUP_SPACING);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    return layout;
}

// The number an entry carries, or the number before the first blank of its text.
std::optional<double> entry_number(const QComboBox& box)
{
    bool ok = false;
    // An entry without data, or with data that is no number, clears ok and leads on to the text.
    const double carried = box.currentData().toDouble(&ok);
    if (ok)
        return carried;
    // Text such as "800 px" is cut to "800" before it is converted. Text that does not start with
    // a number gives nullopt, and the caller chooses what to do then.
    const double shown = box.currentText().section(QLatin1Char(' '), 0, 0).toDouble(&ok);
    return ok ? std::optional(shown) : std::nullopt;
}

}  // namespace

// Finds the closest entry by a single scan that keeps the earlier one on a tie. For 900 in
// IMAGE_WIDTHS, 800 is 100 away and 1024 is 124 away, so the result is index 4. An empty list
// gives -1, which as a combo box index means no selection.
int nearest_entry_index(const QList<double>& entries, double value)
{
    int best = -1;
    for (int i = 0; i < entries.size(); ++i)
        if (best < 0 || std::abs(entries[i] - value) < std::abs(entries[best] - value))
            best = i;
    return best;
}

// Searches the column's whole widget tree, so it must run after the groups are built and added; a
// control added later is not reported. The column is the context of every connection, which ends
// them when it is destroyed.
void report_every_control_change(QWidget& column, const std::function<void()>& changed)
{
    for (QComboBox* box : column.findChildren<QComboBox*>())
        QObject::connect(box, &QComboBox::currentIndexChanged, &column, changed);
    for (QSpinBox* spin : column.findChildren<QSpinBox*>())
        QObject::connect(spin, &QSpinBox::valueChanged, &column, changed);
    // Checkable buttons cover check boxes and radio buttons, and leave out push buttons such as
    // the compile folder's. Switching between two radio buttons toggles both, so changed runs
    // twice for one click.
    for (QAbstractButton* button : column.findChildren<QAbstractButton*>())
        if (button->isCheckable())
            QObject::connect(button, &QAbstractButton::toggled, &column, changed);
}

// ---- General, naming, Atlas icons ----

GeneralSettingsColumn::GeneralSettingsColumn(const AppSettings& settings, QWidget* parent) : QWidget(parent)
{
    QVBoxLayout* layout = column_layout(this);
    layout->addWidget(_build_general_group(settings));
    layout->addWidget(_build_naming_group(settings));
    layout->addWidget(_build_atlas_group(settings));
    // Spare height goes below the last group, so the groups stay together at the top.
    layout->addStretch(1);
    // Wired last, since the builders set values on the controls and those would otherwise be
    // reported as the user's changes.
    report_every_control_change(*this, [this] { emit changed(); });
}

QWidget* GeneralSettingsColumn::_build_general_group(const AppSettings& settings)
{
    QFormLayout* form = settings_form();
    default_tab_combo = list_box(DEFAULT_TABS, tr("Tab to open when starting a new project"));
    const QString tab = settings.string("default_scene_tab", QStringLiteral("Writer"));
    // indexOf() gives -1 for a tab that is not listed, and max() turns that into 0, the Writer
    // entry.
    default_tab_combo->setCurrentIndex(std::max(qsizetype(0), DEFAULT_TABS.indexOf(tab)));
    form->addRow(tr("Default tab:"), default_tab_combo);

    sans_radio = new QRadioButton(tr("Sans"));
    sans_radio->setToolTip(tr("Use a sans-serif font for the app interface"));
    serif_radio = new QRadioButton(tr("Serif"));
    serif_radio->setToolTip(tr("Use a serif font for the app interface"));
    (settings.string("ui_font_role") == QLatin1String("serif") ? serif_radio : sans_radio)->setChecked(true);
    // Radio buttons exclude each other among siblings. The row widget becomes the parent of these
    // two, which keeps them apart from the Atlas size buttons in their own row.
    form->addRow(tr("Interface font:"), row_of({sans_radio, serif_radio}));

    // write_into() clamps to the same 8 to 18, so both places need changing if the range does.
    ui_font_size_spin = number_field(
        8, 18, tr(" pt"),
        tr("Point size for the app's interface (tabs, menus, labels, dropdowns). If text feels too small, increase "
           "this; if your tabs overflow, decrease it."),
        clamp_ui_font_size(json_find(settings.values, "ui_font_size"), DEFAULT_UI_FONT_SIZE));
    ui_font_size_spin->setFixedWidth(90);
    form->addRow(tr("Interface font size:"), ui_font_size_spin);

    auto* checks = new QWidget;
    auto* grid = new QGridLayout(checks);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSizeConstraint(QLayout::SetMinimumSize);
    // Fills the grid two to a row: index 3, Stats, lands in row 1, column 1. A key missing from
    // the settings counts as switched on.
    for (size_t i = 0; i < STARTUP_CHECKS.size(); ++i) {
        const StartupCheck& check = STARTUP_CHECKS[i];
        startup_checks[i] = check_box(tr(check.text), tr(check.tooltip), settings.flag(check.key, true));
        grid->addWidget(startup_checks[i], int(i / 2), int(i % 2));
    }
    form->addRow(tr("On startup:"), checks);

    // Without a stored width the list opens at 800 px, which is one of its own entries.
    image_width_combo = number_list(IMAGE_WIDTHS, tr(" px"), tr("Maximum size for imported images (resized on import)"),
                                    double(settings.integer("gallery_max_import_width", 800)));
    form->addRow(tr("Image max resolution:"), image_width_combo);
    return group_of(tr("General"), form);
}

QWidget* GeneralSettingsColumn::_build_naming_group(const AppSettings& settings)
{
    QFormLayout* form = settings_form();
    form->addRow(settings_hint(tr("Choose what you want to call each level of your project's structure. These labels "
                                  "appear throughout the app (outliner, dialogs, menus).")));
    for (size_t i = 0; i < NAMING_ROWS.size(); ++i) {
        const NamingRow& row = NAMING_ROWS[i];
        label_combos[i] = list_box(row.words, tr(row.tooltip));
        // A word that is not offered leaves the first one selected.
        label_combos[i]->setCurrentIndex(std::max(qsizetype(0), row.words.indexOf(settings.string(row.key))));
        form->addRow(tr(row.label), label_combos[i]);
    }
    return group_of(tr("Project naming convention"), form);
}

QWidget* GeneralSettingsColumn::_build_atlas_group(const AppSettings& settings)
{
    QFormLayout* form = settings_form();
    const QString stored = settings.string("atlas_icon_size");
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (size_t i = 0; i < ATLAS_ICON_SIZES.size(); ++i) {
        atlas_icon_radios[i] = new QRadioButton(tr(ATLAS_ICON_SIZES[i].first));
        atlas_icon_radios[i]->setToolTip(tr(ATLAS_ICON_SIZES[i].second));
        layout->addWidget(atlas_icon_radios[i]);
    }
    layout->addStretch(1);
    // Only these two exact words are told apart; a blank or unknown size falls to index 1, Medium.
    const bool is_small = stored == QLatin1String("Small");
    const bool is_large = stored == QLatin1String("Large");
    atlas_icon_radios[is_small ? 0 : is_large ? 2 : 1]->setChecked(true);
    form->addRow(tr("Atlas Icons:"), row);
    return group_of(tr("Atlas Icons"), form);
}

// Writes this column's keys into the caller's object and leaves its other keys as they were. The
// result depends on the controls alone, so a stored word that was not on offer is replaced by the
// entry shown in its place.
void GeneralSettingsColumn::write_into(ordered_json& values) const
{
    values["default_scene_tab"] = default_tab_combo->currentText().toStdString();
    values["ui_font_role"] = serif_radio->isChecked() ? "serif" : "sans";
    values["ui_font_size"] = std::clamp(ui_font_size_spin->value(), 8, 18);
    for (size_t i = 0; i < STARTUP_CHECKS.size(); ++i)
        values[STARTUP_CHECKS[i].key] = startup_checks[i]->isChecked();
    // Without a readable number the key is not written, so a width already in the object survives.
    // Otherwise the number carried by the entry is saved as a whole number, 1024 for "1024 px".
    if (const std::optional<double> width = entry_number(*image_width_combo))
        values["gallery_max_import_width"] = int(*width);
    else
        qCWarning(lcSettingsPage) << "Could not save gallery_max_import_width; leaving existing value untouched";
    for (size_t i = 0; i < NAMING_ROWS.size(); ++i)
        values[NAMING_ROWS[i].key] = label_combos[i]->currentText().toStdString();
    for (QRadioButton* radio : atlas_icon_radios)
        if (radio->isChecked())
            values["atlas_icon_size"] = radio->text().toStdString();
}

// ---- Writer defaults, page counting, publisher defaults ----

WriterSettingsColumn::WriterSettingsColumn(AppSettings& settings, QWidget* parent)
    : QWidget(parent), settings_(settings)
{
    QVBoxLayout* layout = column_layout(this);
    layout->addWidget(_build_writer_group());
    layout->addWidget(_build_page_counting_group());
    layout->addWidget(_build_publisher_group());
    layout->addStretch(1);
    // This follows the building of all three groups, for the same reason as in the general column.
    // The Choose button is not checkable and so needs its own connection below.
    report_every_control_change(*this, [this] { emit changed(); });
    connect(compile_choose_button, &QPushButton::clicked, this, &WriterSettingsColumn::_choose_compile_folder);
}

QWidget* WriterSettingsColumn::_build_writer_group()
{
    QFormLayout* form = settings_form();
    // Lets the fields widen with the column on every platform, where the style's default might
    // keep them at their preferred size.
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    writer_mode_combo = list_box({tr("Book"), tr("Script")}, tr("Default writer mode on new projects"));
    // Only the exact word Script selects index 1; a blank or other value opens as Book.
    writer_mode_combo->setCurrentIndex(settings_.string("default_writer_mode") == QLatin1String("Script") ? 1 : 0);
    text_colour_combo = new QComboBox;
    text_colour_combo->addItem(tr("Gray"), QStringLiteral("gray"));
    text_colour_combo->addItem(tr("Black"), QStringLiteral("black"));
    text_colour_combo->setToolTip(tr("Text colour in the writer editor"));
    // The search goes by the lower-case item data, not the label, so a stored "Black" still
    // matches. A colour that is not found gives -1 and becomes index 0, gray.
    text_colour_combo->setCurrentIndex(std::max(0, text_colour_combo->findData(settings_.string("writer_text_color").toLower())));
    writer_mode_combo->setMinimumWidth(MEDIUM_FIELD);
    text_colour_combo->setMinimumWidth(MEDIUM_FIELD);
    form->addRow(tr("Mode and colour:"), row_of({writer_mode_combo, text_colour_combo}));

    book_font_combo = list_box(get_book_font_names(), tr("Default font for the book editor"));
    // The box is not editable, so a font name that is not in the list changes nothing and the
    // first font stays selected. The script font below behaves alike.
    book_font_combo->setCurrentText(settings_.string("default_book_font_family"));
    form->addRow(tr("Book font:"), book_font_combo);
    script_font_combo = list_box(get_screenplay_font_names(), tr("Default font for the screenplay editor"));
    script_font_combo->setCurrentText(settings_.string("default_screenplay_font_family"));
    form->addRow(tr("Script font:"), script_font_combo);

    font_size_combo = number_list(BOOK_FONT_SIZES, {}, tr("Font size for book mode (script is fixed)"),
                                  settings_.number("default_font_size", 12));
    font_size_combo->setMinimumWidth(NARROW_FIELD);
    // The step of 10 applies to the arrows and keys only; a typed 115 is accepted as it is.
    zoom_spin = number_field(50, 200, tr(" %"), tr("Default zoom level on launch"),
                             int(settings_.integer("default_zoom_level", 100)), 10);
    zoom_spin->setMinimumWidth(NARROW_FIELD);
    fixed_width_check = check_box(tr("Fixed Width"), tr("Constrain page width on new projects"),
                                  settings_.flag("default_fixed_width_enabled", false));
    form->addRow(tr("Size and zoom:"), row_of({font_size_combo, zoom_spin, fixed_width_check}));

    scroll_mode_combo = list_box({tr("Typewriter"), tr("Snap Scroll")},
                                 tr("Typewriter pins the cursor; Snap Scroll snaps near the bottom"));
    // The stored flag becomes a position: true is index 0, Typewriter. write_into() tests for
    // index 0, so the two entries must keep their order.
    scroll_mode_combo->setCurrentIndex(settings_.flag("writer_typewriter_default_on", true) ? 0 : 1);
    scroll_mode_combo->setMinimumWidth(MEDIUM_FIELD);
    scroll_on_enter_check = check_box(tr("On Enter"), tr("Only scroll the page after hitting Enter"),
                                      settings_.flag("writer_scroll_only_on_enter", false));
    form->addRow(tr("Scroll mode:"), row_of({scroll_mode_combo, scroll_on_enter_check}));

    focus_combo = new QComboBox;
    // Collected in the same order as the entries, so an index found in ratios is also the entry's
    // index in the box.
    QList<double> ratios;
    for (const auto& [name, ratio] : FOCUS_POSITIONS) {
        focus_combo->addItem(tr(name), ratio);
        ratios.append(ratio);
    }
    focus_combo->setToolTip(tr("Where the cursor sits in the visible page"));
    focus_combo->setCurrentIndex(nearest_entry_index(ratios, settings_.number("writer_scroll_target_ratio", 0.67)));
    focus_combo->setMinimumWidth(MEDIUM_FIELD);
    // The ratio is shown as a percentage, 0.9 as 90. Rounding matters because 0.57 * 100 comes out
    // just under 57 in floating point, and plain truncation would show 56.
    trigger_spin = number_field(50, 99, tr(" %"), tr("How far down the cursor drifts before Snap Scroll fires"),
                                int(std::lround(settings_.number("writer_snap_trigger_ratio", 0.9) * 100)));
    trigger_spin->setMinimumWidth(NARROW_FIELD);
    form->addRow(tr("Focus:"), row_of({focus_combo, new QLabel(tr("Trigger:")), trigger_spin}));

    indent_spin = number_field(5, 200, tr(" px"), tr("Tab indentation amount (Book mode)"),
                               int(settings_.integer("writer_tab_indent_pixels", 25)));
    indent_spin->setMinimumWidth(NARROW_FIELD);
    auto_tab_check = check_box(tr("Auto Tab"), tr("Auto-indent new paragraphs (Book mode)"),
                               settings_.flag("book_auto_tab_enabled", false));
    form->addRow(tr("Indentation:"), row_of({indent_spin, auto_tab_check}));

    spell_check = check_box(tr("Spell check"), tr("Underline misspelled words"),
                            settings_.flag("spell_check_enabled", false));
    all_tools_check = check_box(tr("All tools"), tr("Headings, lists and tables in the Writer toolbar"),
                                settings_.flag("book_show_content_tools", false));
    form->addRow(tr("Tools:"), row_of({spell_check, all_tools_check}));
    return group_of(tr("Writer Defaults"), form);
}

QWidget* WriterSettingsColumn::_build_page_counting_group()
{
    QFormLayout* form = settings_form();
    words_per_page_spin = number_field(100, 500, tr(" words"), tr("Estimated words per page for book page counts"),
                                       int(settings_.integer("words_per_page", 250)));
    form->addRow(tr("Book — words per page:"), words_per_page_spin);
    lines_per_page_spin = number_field(40, 70, tr(" lines"),
                                       tr("Estimated lines per page for screenplay page counts"),
                                       int(settings_.integer("lines_per_screenplay_page", 55)));
    form->addRow(tr("Script — lines per page:"), lines_per_page_spin);
    return group_of(tr("Page counting"), form);
}

QWidget* WriterSettingsColumn::_build_publisher_group()
{
    QFormLayout* form = settings_form();
    form->addRow(new QLabel(tr("Temporary directory needed for publishing:")));
    // An empty setting means the default folder is in use. The label then shows that folder's path
    // marked as the default, while the setting itself stays empty until a folder is chosen.
    const QString folder = settings_.string("compile_directory");
    compile_folder_label = new QLabel(
        folder.isEmpty() ? tr("%1 (default)").arg(default_compile_directory(settings_.file_path())) : folder);
    compile_folder_label->setWordWrap(true);
    compile_folder_label->setStyleSheet(
        QStringLiteral("padding: 4px 8px; background: rgba(127,127,127,0.10); border-radius: 3px;"));
    compile_choose_button = new QPushButton(tr("Choose…"));
    auto* folder_row = new QHBoxLayout;
    folder_row->addWidget(compile_folder_label, 1);
    folder_row->addWidget(compile_choose_button);
    form->addRow(folder_row);
    preview_pages_spin = number_field(1, 100, tr(" pages"), tr("Maximum page count for previews"),
                                      int(settings_.integer("publisher_preview_max_pages", 10)));
    form->addRow(tr("Preview Pages (Max):"), preview_pages_spin);
    // The arrows move by 500 words, which is also the minimum, so from 3000 one step leads to 2500
    // or 3500.
    preview_budget_spin = number_field(500, 100000, tr(" words"), tr("Word budget used to limit preview renders"),
                                       int(settings_.integer("publisher_preview_word_budget", 3000)), 500);
    form->addRow(tr("Preview Word Budget:"), preview_budget_spin);
    return group_of(tr("Publisher Defaults"), form);
}

// Stores the folder at once instead of waiting for write_into(), which does not handle this key.
// This is why the column keeps a reference to the settings, which must outlive it.
void WriterSettingsColumn::_choose_compile_folder()
{
    // The dialog opens at the stored folder, or at the default one when none is stored.
    const QString stored = settings_.string("compile_directory");
    const QString folder =
        prompts().existing_directory(this, tr("Select Compile Directory"),
                                     stored.isEmpty() ? default_compile_directory(settings_.file_path()) : stored);
    // An empty path means no folder was picked, so the setting and the label stay as they are.
    if (folder.isEmpty())
        return;
    // The folder is tested before anything is stored, so a refused one leaves the earlier choice
    // in force and changed() is not emitted.
    if (!folder_accepts_files(folder, COMPILE_PROBE_FILE)) {
        prompts().critical(this, tr("Permission Error"),
                           tr("Please ensure this application has full read/write permission to the specified "
                              "folder."));
        return;
    }
    // Stored before changed() is emitted, so a listener that reads the settings finds the new
    // folder.
    settings_.values["compile_directory"] = folder.toStdString();
    compile_folder_label->setText(folder);
    emit changed();
}

// Saves this column's controls into the caller's object. The compile folder is absent here because
// _choose_compile_folder() has already stored it.
void WriterSettingsColumn::write_into(ordered_json& values) const
{
    values["default_writer_mode"] = writer_mode_combo->currentText().toStdString();
    // Reads the item data, so "gray" or "black" is saved whatever the label says. With no entry
    // selected the data is empty and gray is saved.
    const QString colour = text_colour_combo->currentData().toString().toLower();
    values["writer_text_color"] = colour.isEmpty() ? "gray" : colour.toStdString();
    values["default_book_font_family"] = book_font_combo->currentText().toStdString();
    values["default_screenplay_font_family"] = script_font_combo->currentText().toStdString();
    // The fallback of 12 matches the default used when the box was filled, and the focus ratio's
    // 0.67 below does likewise.
    values["default_font_size"] = int(entry_number(*font_size_combo).value_or(12));
    values["default_zoom_level"] = zoom_spin->value();
    values["default_fixed_width_enabled"] = fixed_width_check->isChecked();
    values["writer_typewriter_default_on"] = scroll_mode_combo->currentIndex() == 0;
    values["writer_scroll_only_on_enter"] = scroll_on_enter_check->isChecked();
    values["writer_scroll_target_ratio"] = entry_number(*focus_combo).value_or(0.67);
    // Turns the percentage back into a ratio: 87 becomes 870, and divided by 1000 that gives 0.87.
    // The spin box keeps the result between 0.5 and 0.99.
    values["writer_snap_trigger_ratio"] = std::round(trigger_spin->value() * 10.0) / 1000.0;
    values["writer_tab_indent_pixels"] = indent_spin->value();
    values["book_auto_tab_enabled"] = auto_tab_check->isChecked();
    values["spell_check_enabled"] = spell_check->isChecked();
    values["book_show_content_tools"] = all_tools_check->isChecked();
    // The remaining numbers need no clamping here, since each spin box already holds its value
    // within the range it was built with.
    values["words_per_page"] = words_per_page_spin->value();
    values["lines_per_screenplay_page"] = lines_per_page_spin->value();
    values["publisher_preview_max_pages"] = preview_pages_spin->value();
    values["publisher_preview_word_budget"] = preview_budget_spin->value();
}

#include "moc_settings_columns.cpp"

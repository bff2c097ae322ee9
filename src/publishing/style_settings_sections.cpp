/*
 * Makes the build steps from which the settings panel fills its column, in the order they appear
 * on screen. A step receives the panel and either returns a new section, which the panel adds to
 * its column, or finds a section made earlier by its object name, adds rows to it and returns
 * null. Controls built by hand here follow one pattern: a loader given to `bind` shows the
 * record's value, and a signal handler passes an edit to `store`. The page's size and margins go
 * to the preview controls instead.
 */
#include "publishing/style_settings_sections.h"

#include "platform/guarded.h"
#include "platform/picture_files.h"
#include "platform/prompts.h"
#include "publishing/collapsible_section.h"
#include "publishing/color_swatch_button.h"
#include "publishing/list_icons.h"
#include "publishing/publisher_log.h"
#include "publishing/style_css.h"
#include "publishing/style_record_form.h"
#include "publishing/style_settings_panel.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// The border styles the editor offers; CSS knows more, which hand-written files may use.
const QStringList OFFERED_BORDER_STYLES{"solid", "dashed", "dotted"};
const QStringList TEXT_CASES{"none", "uppercase", "lowercase", "capitalize"};
const QStringList BACKGROUND_FITS{"tile", "tile-x", "tile-y", "cover", "contain"};
const QString BUILT_IN_MARKER = QStringLiteral("(built-in)");
constexpr int BACKGROUND_IMAGE_MAX_SIDE = 1024;

// Which of the rows shared by text records a record shows.
enum class BlockKind { Heading, Paragraph, List, BoxText };

// ---- Border ----

void add_border_section(RecordForm& parent)
{
    // The nested form has its own section but the parent's path, so the border keys lie in the
    // same record as the rows around them.
    auto* section = new CollapsibleSection(QStringLiteral("Border"), false, parent.parent());
    RecordForm form(parent.panel(), *section, parent.path());
    QCheckBox* uniform = form.check("border_uniform", QStringLiteral("Same on all sides"));
    form.row({}, uniform);
    QList<QWidget*> uniform_rows{form.spin("border_width", 0, 150), form.choice("border_style", OFFERED_BORDER_STYLES),
                                 form.colour("border_color", false)};
    form.row(QStringLiteral("Width"), uniform_rows[0]);
    form.row(QStringLiteral("Style"), uniform_rows[1]);
    form.row(QStringLiteral("Colour"), uniform_rows[2]);
    QList<QWidget*> side_rows;
    for (const char* side : {"top", "right", "bottom", "left"}) {
        // For `top` the keys are `border_top_width`, `border_top_style` and `border_top_color`,
        // and the row's label becomes `Top`.
        const std::string prefix = std::string("border_") + side;
        QWidget* row = form.inline_row([&] {
            form.spin(prefix + "_width", 0, 150, SpinKind::CompactPx);
            form.choice(prefix + "_style", OFFERED_BORDER_STYLES);
            form.colour(prefix + "_color", false);
        });
        QString label = QString::fromLatin1(side);
        label[0] = label[0].toUpper();
        form.row(label, row);
        side_rows.append(row);
    }
    form.row(QStringLiteral("Corner radius"), form.spin("border_radius", 0, 200));

    // Both sets of rows exist from the start and only one is shown, so switching back and forth
    // leaves the values of the hidden set in the record.
    const auto show_rows = [section, uniform_rows, side_rows](bool same_on_all_sides) {
        for (QWidget* row : uniform_rows)
            section->set_row_visible(row, same_on_all_sides);
        for (QWidget* row : side_rows)
            section->set_row_visible(row, !same_on_all_sides);
    };
    // The first call matches the rows to the value already in the check box, as `toggled` reports
    // only later changes. The handler doesn't ask `loading()`: a newly loaded style must switch
    // the rows too.
    show_rows(uniform->isChecked());
    QObject::connect(uniform, &QCheckBox::toggled, section, show_rows);
    parent.row({}, section);
}

// ---- Text records ----

void add_width_rows(RecordForm& form)
{
    form.row(QStringLiteral("Fill width"), form.check("full_width", {}));
    form.row(QStringLiteral("Width (when not filled)"), form.spin("width_value", 1, 100, SpinKind::Percent));
}

// Every kind gets font, colours, spacing, case, margin and padding. A heading adds the width rows
// and the alignment, a paragraph and a box text the alignment and the line height, and a list none
// of the three.
void add_block_rows(RecordForm& form, BlockKind kind)
{
    form.row(QStringLiteral("Font family"), form.font("font_family"));
    form.row(QStringLiteral("Font size"), form.spin("font_size", 6, 96));
    form.row(QStringLiteral("Style"), form.bold_italic_underline("bold", "italic", "underline"));
    form.row(QStringLiteral("Colour"), form.colour("color", false));
    form.row(QStringLiteral("Background"), form.colour("background", true));
    if (kind == BlockKind::Heading)
        add_width_rows(form);
    if (kind != BlockKind::List)
        form.row(QStringLiteral("Text align"), form.choice("text_align", TEXT_ALIGNMENTS));
    if (kind == BlockKind::Paragraph || kind == BlockKind::BoxText)
        form.row(QStringLiteral("Line height"), form.spin("line_height", 80, 300, SpinKind::Percent));
    form.row(QStringLiteral("Letter spacing"), form.spin("letter_spacing", -20, 50));
    form.row(QStringLiteral("Word spacing"), form.spin("word_spacing", -20, 100));
    form.row(QStringLiteral("Case"), form.choice("text_transform", TEXT_CASES));
    form.row(QStringLiteral("Margin"), form.top_bottom_margins());
    form.row(QStringLiteral("Padding"), form.paddings());
}

// The object name of the section of a record, by which a later build step finds it.
QString section_name(const RecordPath& path)
{
    // The section `h1` gives `section.h1`, and the part `upper` of `styled_box` gives
    // `section.styled_box.upper`. The maker and the finder of a section both go through here, so
    // the two names can't drift apart.
    QString name = QStringLiteral("section.") + QString::fromStdString(path.section);
    if (!path.part.empty())
        name += u'.' + QString::fromStdString(path.part);
    return name;
}

CollapsibleSection* named_section(const QString& title, const RecordPath& path, QWidget* parent, bool open = false)
{
    auto* section = new CollapsibleSection(title, open, parent);
    section->setObjectName(section_name(path));
    return section;
}

// The rows of a text record but its Border, which follows in a step of its own: a record's rows
// and its border together take more than one step should.
CollapsibleSection* block_section(SettingsPanel& panel, const QString& title, const char* key, BlockKind kind,
                                  bool open = false)
{
    CollapsibleSection* section = named_section(title, {key, {}}, panel.widget(), open);
    RecordForm form(panel, *section, {key, {}});
    add_block_rows(form, kind);
    return section;
}

// A later step that adds `rows` to the section of the record at `path`, made by an earlier one.
StyleSectionBuilder then_in(RecordPath path, std::function<void(RecordForm&)> rows)
{
    // The lambda owns its path and rows, because it is kept in a list that lives as long as the
    // program and runs again for each panel.
    return [path = std::move(path), rows = std::move(rows)](SettingsPanel& panel) -> CollapsibleSection* {
        // `findChild` searches all levels, so it also reaches a text part nested in the styled
        // box's section. When the earlier step left no such section, this one adds nothing.
        if (auto* section = panel.widget()->findChild<CollapsibleSection*>(section_name(path))) {
            RecordForm form(panel, *section, path);
            rows(form);
        }
        return nullptr;  // added to a section made before
    };
}

// ---- Lists ----

// "(built-in)", then the icons by name without ".svg"; each entry keeps its file name.
QComboBox* marker_icon_choice(RecordForm& form)
{
    auto* box = new QComboBox(form.parent());
    box->setObjectName(QStringLiteral("ul.marker_icon"));
    box->setMaximumWidth(110);
    box->addItem(BUILT_IN_MARKER, QString());
    for (const QString& file_name : available_list_icons())
        box->addItem(QFileInfo(file_name).completeBaseName(), file_name);
    // The form is gone once its step ends, while the lambdas below run long after. They therefore
    // hold the panel's pointer and a copy of the path, not the form.
    SettingsPanel* panel = &form.panel();
    const RecordPath path = form.path();
    panel->bind([=] {
        const ordered_json* value = json_find(panel->record(path), "marker_icon");
        const QString icon = value && value->is_string() ? to_qstring(*value) : QString();
        // An icon that is not offered shows the built-in marker.
        box->setCurrentIndex(icon.isEmpty() ? 0 : std::max(0, box->findData(icon)));
    });
    // While a style loads, `store` ignores this signal. So a record naming an icon that isn't
    // offered, for which `findData` gives -1 and the box shows entry 0, keeps that name until the
    // user picks another entry.
    QObject::connect(box, &QComboBox::currentIndexChanged, box, [=](int index) {
        panel->store(path, "marker_icon", box->itemData(index).toString().toStdString());
    });
    return box;
}

// The Border of a list, then its own rows.
void add_list_rows(RecordForm& form, bool bulleted)
{
    // `block_section` leaves the Border out, and for a list no `border_of` step follows, so it is
    // added here, between the shared text rows and the list's own.
    add_border_section(form);
    form.row(QStringLiteral("Columns"), form.number_choice("columns", {1, 2, 3}));
    form.row(QStringLiteral("Indent"), form.spin("indent", 0, 100));
    form.row(QStringLiteral("Marker gap"), form.spin("marker_gap", 0, 60));
    form.row(QStringLiteral("Marker size"), form.spin("marker_size", 4, 80));
    form.row(QStringLiteral("Item spacing"), form.spin("item_spacing", 0, 60));
    if (bulleted) {
        form.row(QStringLiteral("Marker icon"), marker_icon_choice(form));
        form.row(QStringLiteral("Marker colour"), form.colour("marker_color", false));
        form.row(QStringLiteral("Built-in style"), form.choice("list_style_type", BULLET_TYPES));
    } else {
        form.row(QStringLiteral("Marker colour"), form.colour("marker_color", false));
        form.row(QStringLiteral("List style type"), form.choice("list_style_type", NUMBERING_TYPES));
    }
}

// ---- Image and table ----

CollapsibleSection* image_section(SettingsPanel& panel)
{
    auto* section = new CollapsibleSection(QStringLiteral("Image"), false, panel.widget());
    RecordForm form(panel, *section, {"image", {}});
    form.row(QStringLiteral("Alignment"), form.choice("align", {"left", "right", "center"}));
    form.row(QStringLiteral("Width"), form.spin("width_percent", 1, 100, SpinKind::Percent));
    form.row(QStringLiteral("Image margin"), form.top_bottom_margins());
    form.row(QStringLiteral("Gap to wrapping text"), form.spin("margin_side", 0, 100));
    form.row(QStringLiteral("Corner radius"), form.spin("border_radius", 0, 200));
    form.row(QStringLiteral("Label enabled"), form.check("label_enabled", {}));
    form.row(QStringLiteral("Label position"), form.choice("label_position", {"above", "below"}));
    form.row(QStringLiteral("Label font"), form.font("label_font_family"));
    form.row(QStringLiteral("Label size"), form.spin("label_font_size", 6, 40));
    form.row(QStringLiteral("Label style"),
             form.bold_italic_underline("label_bold", "label_italic", "label_underline"));
    form.row(QStringLiteral("Label colour"), form.colour("label_color", false));
    form.row(QStringLiteral("Label background"), form.colour("label_background", true));
    form.row(QStringLiteral("Label align"), form.choice("label_align", TEXT_ALIGNMENTS));
    form.row(QStringLiteral("Label padding"), form.spin("label_padding", 0, 40));
    form.row(QStringLiteral("Label margin"), form.spin("label_margin", 0, 40));
    form.row(QStringLiteral("Label border width"), form.spin("label_border_width", 0, 150));
    form.row(QStringLiteral("Label border style"), form.choice("label_border_style", OFFERED_BORDER_STYLES));
    form.row(QStringLiteral("Label border colour"), form.colour("label_border_color", false));
    form.row(QStringLiteral("Label corner radius"), form.spin("label_border_radius", 0, 200));
    return section;
}

// Built whole in one step, like the image: the keys of cells, header row and caption lie side by
// side in the one `table` record.
CollapsibleSection* table_section(SettingsPanel& panel)
{
    auto* section = new CollapsibleSection(QStringLiteral("Table"), false, panel.widget());
    RecordForm form(panel, *section, {"table", {}});
    form.row(QStringLiteral("Font family"), form.font("font_family"));
    form.row(QStringLiteral("Font size"), form.spin("font_size", 6, 40));
    form.row(QStringLiteral("Text colour"), form.colour("color", false));
    form.row(QStringLiteral("Margin"), form.top_bottom_margins());
    form.row(QStringLiteral("Border collapse"), form.check("border_collapse", {}));
    form.row(QStringLiteral("Cell padding"), form.spin("cell_padding", 0, 40));
    form.row(QStringLiteral("Cell border width"), form.spin("cell_border_width", 0, 150));
    form.row(QStringLiteral("Cell border colour"), form.colour("cell_border_color", false));
    form.row(QStringLiteral("Alt row background"), form.colour("row_alt_background", true));
    form.row(QStringLiteral("Header row background"), form.colour("header_row_background", true));
    form.row(QStringLiteral("Header row text"), form.colour("header_row_color", false));
    form.row(QStringLiteral("Header row bold"), form.check("header_row_bold", {}));
    form.row(QStringLiteral("Caption enabled"), form.check("caption_enabled", {}));
    form.row(QStringLiteral("Caption position"), form.choice("caption_position", {"top", "bottom"}));
    form.row(QStringLiteral("Caption font"), form.font("caption_font_family"));
    form.row(QStringLiteral("Caption size"), form.spin("caption_font_size", 6, 40));
    form.row(QStringLiteral("Caption bold"), form.check("caption_bold", {}));
    form.row(QStringLiteral("Caption italic"), form.check("caption_italic", {}));
    form.row(QStringLiteral("Caption colour"), form.colour("caption_color", false));
    form.row(QStringLiteral("Caption background"), form.colour("caption_background", true));
    form.row(QStringLiteral("Caption padding"), form.spin("caption_padding", 0, 40));
    form.row(QStringLiteral("Caption align"), form.choice("caption_align", TEXT_ALIGNMENTS));
    return section;
}

// ---- Styled box ----

// "(none)", or the image's size as its Base64 text tells it.
QString background_image_state(const ordered_json& box)
{
    const ordered_json* value = json_find(box, "bg_image_b64");
    const qsizetype length = value && value->is_string() ? qsizetype(value->get_ref<const std::string&>().size()) : 0;
    if (length == 0)
        return QStringLiteral("(none)");
    // Four Base64 characters carry three bytes: 200000 characters are 150000 bytes and show as
    // ~146 KB. Multiplying before dividing keeps the rounding small, and the lower limit of 1
    // keeps a tiny image from showing as 0 KB.
    const qsizetype kilobytes = std::max<qsizetype>(1, length * 3 / 4 / 1024);
    return QStringLiteral("(image set — ~%1 KB)").arg(kilobytes);
}

// The picture at `path` as Base64 PNG text, its longer side at most 1024 pixels; throws
// PictureFileError with the reason.
QByteArray background_image_base64(const QString& path)
{
    QImage picture = read_picture_file(path);
    // Only shrinks: 4000 × 3000 becomes 1024 × 768, while 800 × 600 is left alone, since `scaled`
    // would enlarge it to fill the square.
    if (std::max(picture.width(), picture.height()) > BACKGROUND_IMAGE_MAX_SIDE)
        picture = picture.scaled(BACKGROUND_IMAGE_MAX_SIDE, BACKGROUND_IMAGE_MAX_SIDE, Qt::KeepAspectRatio,
                                 Qt::SmoothTransformation);
    // The file's own format ends here: the picture is written as PNG into memory, which keeps its
    // transparency, and Base64 makes it text that a JSON string can hold.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG"))
        throw PictureFileError("the picture could not be encoded");
    return png.toBase64();
}

// What the worker thread hands back. An empty `failure` means `base64` holds the picture;
// otherwise `failure` is the reason to show and `base64` stays empty.
struct PreparedBackground {
    QByteArray base64;
    QString failure;
};

// Loaders run only when they are bound or a style is shown, so after a `store` of their own the
// handlers refresh the label themselves. Clear does its work at once; Choose goes from the file
// dialog to a worker thread and back through a watcher, which stores the result on the window's
// thread.
QWidget* background_image_row(RecordForm& form)
{
    QLabel* state = nullptr;
    QPushButton* choose = nullptr;
    QPushButton* clear = nullptr;
    QWidget* row = form.inline_row([&] {
        state = new QLabel(form.parent());
        choose = new QPushButton(QStringLiteral("Choose…"), form.parent());
        clear = new QPushButton(QStringLiteral("Clear"), form.parent());
    });
    state->setObjectName(QStringLiteral("styled_box.box.bg_image_state"));
    QPalette grey = state->palette();
    grey.setColor(QPalette::WindowText, QColor(QStringLiteral("#888888")));
    state->setPalette(grey);
    choose->setObjectName(QStringLiteral("styled_box.box.bg_image_choose"));
    clear->setObjectName(QStringLiteral("styled_box.box.bg_image_clear"));
    SettingsPanel* panel = &form.panel();
    const RecordPath path = form.path();
    panel->bind([=] { state->setText(background_image_state(panel->record(path))); });

    QObject::connect(clear, &QPushButton::clicked, state, [=] {
        // Without an image there is nothing to clear, and a `store` would announce `changed` for a
        // style that stayed the same.
        if (background_image_state(panel->record(path)) == QLatin1String("(none)"))
            return;
        panel->store(path, "bg_image_b64", "");
        state->setText(background_image_state(panel->record(path)));
    });
    QObject::connect(choose, &QPushButton::clicked, state, [=] {
        const QString file = prompts().open_file_name(panel, QStringLiteral("Choose background image"), {},
                                                      QStringLiteral("Images (*.png *.jpg *.jpeg *.gif *.bmp)"));
        if (file.isEmpty())
            return;
        // Decoding a large photograph takes longer than a turn; the style it was chosen for gets
        // it, unless another style was loaded meanwhile.
        const quint64 style_serial = panel->style_serial();
        // As a child of the label, the watcher goes when the panel does, and `finished` then
        // reaches nobody. The worker may run on, as it holds only the file name and touches no
        // widget.
        auto* watcher = new QFutureWatcher<PreparedBackground>(state);
        // Connected before `setFuture` below, so that work which ends very quickly can't finish
        // unheard.
        QObject::connect(watcher, &QFutureWatcher<PreparedBackground>::finished, state, [=] {
            // Asked for first, so that each way out below frees the watcher. The deletion waits
            // for the event loop, so `result()` can still be read, and `prepared` is a copy that
            // doesn't need the watcher.
            watcher->deleteLater();
            const PreparedBackground prepared = watcher->result();
            if (!prepared.failure.isEmpty()) {
                prompts().warning(panel, QStringLiteral("Background Image"),
                                  QStringLiteral("Couldn't load image: ") + prepared.failure);
                return;
            }
            // With serial 3 at the choice and 4 now, the picture belongs to a style no longer
            // shown and is dropped. The check comes after the failure report, so an unreadable
            // file is announced even when the style has changed.
            if (panel->style_serial() != style_serial)
                return;
            panel->store(path, "bg_image_b64", prepared.base64.toStdString());
            state->setText(background_image_state(panel->record(path)));
        });
        // Runs in a pool thread, where widgets must not be touched; `QImage`, unlike `QPixmap`,
        // may be used there. A picture error is turned into text here, so that the handler can
        // show it on the window's thread.
        watcher->setFuture(QtConcurrent::run([file] {
            try {
                return PreparedBackground{background_image_base64(file), {}};
            } catch (const PictureFileError& error) {
                return PreparedBackground{{}, QString::fromUtf8(error.what())};
            }
        }));
    });
    return row;
}

CollapsibleSection* box_part_section(SettingsPanel& panel, QWidget* parent)
{
    // Its parent is the body of the Styled Box section, not the column, and unlike the text parts
    // it gets its Border in the same step.
    auto* section = new CollapsibleSection(QStringLiteral("Box"), false, parent);
    RecordForm form(panel, *section, {"styled_box", "box"});
    form.row(QStringLiteral("Background"), form.colour("background", true));
    add_width_rows(form);
    form.row(QStringLiteral("Margin"), form.top_bottom_margins());
    form.row(QStringLiteral("Padding"), form.paddings());
    add_border_section(form);
    form.row(QStringLiteral("Background image"), background_image_row(form));
    form.row(QStringLiteral("Background image fit"), form.choice("bg_image_mode", BACKGROUND_FITS));
    return section;
}

CollapsibleSection* styled_box_section(SettingsPanel& panel)
{
    CollapsibleSection* section = named_section(QStringLiteral("Styled Box"), {"styled_box", {}}, panel.widget());
    section->add_row({}, box_part_section(panel, section->body()));
    return section;
}

// A text part of the styled box, added to the box's section in steps of its own: the box's four
// parts are as many controls as four other sections.
StyleSectionBuilder styled_box_text_part(const char* title, const char* part)
{
    // Finds the Styled Box section by its own path, then opens a second form on the part's record;
    // the outer form only takes the new section as a row. That section is named because the
    // `border_of` step after it looks it up. `title` and `part` are kept as bare pointers, so they
    // must live as long as the step, as string literals do.
    return then_in({"styled_box", {}}, [title, part](RecordForm& box) {
        const RecordPath path{"styled_box", part};
        CollapsibleSection* sub = named_section(QLatin1String(title), path, box.parent());
        RecordForm form(box.panel(), *sub, path);
        add_block_rows(form, BlockKind::BoxText);
        box.row({}, sub);
    });
}

// ---- Page ----

// The preview page's own size and margins, read from the editor through the panel's controls.
void add_preview_page_rows(SettingsPanel& panel, CollapsibleSection& section)
{
    auto* custom = new QCheckBox(QStringLiteral("Custom page size"), section.body());
    custom->setObjectName(QStringLiteral("page.custom_page"));
    custom->setToolTip(QStringLiteral(
        "When on, the preview uses the page size and margins below (saved with this project). When off, the "
        "preview inherits from the publisher's Styled Book settings."));
    section.add_row({}, custom);
    // Not style keys: these fields go to the editor's page, not through a record form.
    const auto field = [&](const QString& label, const char* name, int minimum, int maximum) {
        // The range also limits what a load can show: a width of 5 mm appears as 10. Since the
        // handlers below send nothing during a load, the limited value isn't written back to the
        // editor.
        auto* box = new QSpinBox(section.body());
        box->setObjectName(QLatin1String(name));
        box->setRange(minimum, maximum);
        box->setSuffix(QStringLiteral(" mm"));
        fit_number_field(*box, 86);
        section.add_row(label, box);
        return box;
    };
    QSpinBox* width = field(QStringLiteral("Width"), "page.custom_width", 10, 2000);
    QSpinBox* height = field(QStringLiteral("Height"), "page.custom_height", 10, 2000);
    QSpinBox* top = field(QStringLiteral("Margin T"), "page.margin_top", 0, 200);
    QSpinBox* bottom = field(QStringLiteral("Margin B"), "page.margin_bottom", 0, 200);
    QSpinBox* left = field(QStringLiteral("Margin L"), "page.margin_left", 0, 200);
    QSpinBox* right = field(QStringLiteral("Margin R"), "page.margin_right", 0, 200);
    const QList<QSpinBox*> page_fields{width, height, top, bottom, left, right};

    // The lambdas below copy what they capture, and capturing the reference `panel` that way would
    // copy the panel itself, which a `QObject` forbids.
    SettingsPanel* owner = &panel;
    panel.bind_page([=] {
        bool enabled = false;
        PageSizeMm size;
        PageMarginsMm margins;
        if (const std::optional<PreviewControls>& controls = owner->preview_controls()) {
            guarded(lcPublisher(), "Reading the preview page failed:", [&] {
                enabled = controls->custom_enabled();
                size = controls->page_size();
                margins = controls->margins();
            });
        }
        custom->setChecked(enabled);
        width->setValue(size.width);
        height->setValue(size.height);
        top->setValue(margins.top);
        bottom->setValue(margins.bottom);
        left->setValue(margins.left);
        right->setValue(margins.right);
        // `toggled` fires only on a change, so a box that was off and stays off would leave the
        // fields as they were; they are set here in each load.
        for (QSpinBox* field : page_fields)
            field->setEnabled(enabled);
    });

    QObject::connect(custom, &QCheckBox::toggled, &section, [=](bool on) {
        for (QSpinBox* field : page_fields)
            field->setEnabled(on);
        if (!owner->loading() && owner->preview_controls())
            owner->preview_controls()->set_custom_enabled(on);
    });
    for (QSpinBox* field : {width, height})
        QObject::connect(field, &QSpinBox::valueChanged, &section, [=] {
            // Width and height travel together. Without the `loading()` test, a load going from
            // 148 × 210 to 210 × 297 would send 210 × 210 to the editor after the first field is
            // set.
            if (!owner->loading() && owner->preview_controls())
                owner->preview_controls()->set_page_size(width->value(), height->value());
        });
    for (QSpinBox* field : {top, bottom, left, right})
        QObject::connect(field, &QSpinBox::valueChanged, &section, [=] {
            // The values go in as top, right, bottom, left, while the rows on screen run top,
            // bottom, left, right.
            if (!owner->loading() && owner->preview_controls())
                owner->preview_controls()->set_margins({top->value(), right->value(), bottom->value(), left->value()});
        });
}

CollapsibleSection* page_section(SettingsPanel& panel)
{
    auto* section = new CollapsibleSection(QStringLiteral("Page"), false, panel.widget());
    RecordForm form(panel, *section, {"page", {}});
    form.row(QStringLiteral("Background"), form.colour("background", false));
    // Decided once, when this step runs: controls that come later through `set_preview_controls`
    // refill existing page rows but don't add them.
    if (panel.preview_controls())
        add_preview_page_rows(panel, *section);
    return section;
}

// Wraps `block_section` as a step to be run later. `title` and `key` are captured as pointers, so
// they have to outlive the list of steps, as string literals do.
StyleSectionBuilder block(const char* title, const char* key, BlockKind kind, bool open = false)
{
    return [=](SettingsPanel& panel) { return block_section(panel, QLatin1String(title), key, kind, open); };
}

StyleSectionBuilder border_of(RecordPath path) { return then_in(std::move(path), add_border_section); }

StyleSectionBuilder list_rows_of(const char* key, bool bulleted)
{
    return then_in({key, {}}, [bulleted](RecordForm& form) { add_list_rows(form, bulleted); });
}

}  // namespace

// The list is made once, on the first call, and shared by every panel, so a step must keep no
// state of a panel. Its order is the order on screen and also carries the dependencies: a Border,
// list or text-part step moved ahead of the step that makes its section would find nothing and add
// no rows. Only Heading 1 starts unfolded.
const QList<StyleSectionBuilder>& style_section_builders()
{
    static const QList<StyleSectionBuilder> BUILDERS{
        page_section,
        block("Heading 1 (H1)", "h1", BlockKind::Heading, true),
        border_of({"h1", {}}),
        block("Heading 2 (H2)", "h2", BlockKind::Heading),
        border_of({"h2", {}}),
        block("Paragraph", "p", BlockKind::Paragraph),
        border_of({"p", {}}),
        image_section,
        table_section,
        block("Unordered List", "ul", BlockKind::List),
        list_rows_of("ul", true),
        block("Ordered List", "ol", BlockKind::List),
        list_rows_of("ol", false),
        styled_box_section,
        styled_box_text_part("Upper Text", "upper"),
        border_of({"styled_box", "upper"}),
        styled_box_text_part("Message Box", "message"),
        border_of({"styled_box", "message"}),
        styled_box_text_part("Lower Text", "lower"),
        border_of({"styled_box", "lower"}),
    };
    return BUILDERS;
}

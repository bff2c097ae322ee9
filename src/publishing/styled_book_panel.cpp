/*
 * Builds the form for the Styled Book settings and keeps its list of styles current. The
 * constructor lays out the controls from top to bottom, starting each with the value of a default
 * StyledBookSettings, and then registers them under their setting keys with add_field(). The
 * contents block registers its own controls while it is being built. After construction the panel
 * works through signals: the contents check shows or hides its options, and refresh_style_names()
 * reports a choice it had to change.
 */
#include "publishing/styled_book_panel.h"

#include "model/style_files.h"
#include "model/style_lookup.h"
#include "publishing/cover_picker.h"
#include "publishing/mode_panel_forms.h"
#include "publishing/panel_layout.h"
#include "publishing/publisher_log.h"
#include "publishing/publisher_settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

constexpr int CONTENTS_INDENT = 20;

// Gives at least one name, whatever happens: a failed listing is logged and an empty one passed
// over, and both end in "default", so the style box is never left without an entry.
QStringList style_names()
{
    try {
        QStringList names = list_styles();
        if (!names.isEmpty())
            return names;
    } catch (const std::exception& e) {
        qCWarning(lcPublisher).noquote() << "Listing the publishing styles failed:" << e.what();
    }
    return {QStringLiteral("default")};
}

QCheckBox* check_box(const QString& text, bool checked)
{
    auto* box = new QCheckBox(text);
    box->setChecked(checked);
    return box;
}

// A check with the choice box that goes with it, on one row.
QHBoxLayout* check_row(QCheckBox* check, QWidget* choice)
{
    // Neither the row nor its widgets have a parent yet. Qt gives them one when the row joins the
    // layout of a widget, so a row that is never added would leak.
    auto* row = new QHBoxLayout;
    row->addWidget(check);
    row->addWidget(choice);
    row->addStretch(1);
    return row;
}

}  // namespace

StyledBookPanel::StyledBookPanel(const StructureLabels& labels, QWidget* parent)
    : ModePanel(QStringLiteral("styled_book"), parent)
{
    // Starting values come from the settings type itself, so the form and the code that reads the
    // settings cannot drift apart.
    const StyledBookSettings defaults;
    auto* layout = panel_column(this);

    auto* cover = new CoverPicker(QStringLiteral("styled_book"), tr("Cover page:"));
    set_cover_picker(cover);
    layout->addWidget(cover);
    auto* alternate = check_box(tr("Alternate Margins"), defaults.alternate_margins);
    alternate->setToolTip(tr("Swap the left and right margins on every other page, so that both pages of a\n"
                             "spread have the same outer and inner margins (for printed books)."));
    layout->addWidget(alternate);
    style_box_ = choice_box(style_names(), defaults.style_name);
    layout->addLayout(labelled_row(tr("Style:"), {style_box_}));
    // The word for the level comes from the caller and only the ending is translated here, so the
    // label follows the user's own name for a chapter.
    auto* chapter_titles = check_box(labels(QStringLiteral("Chapter")) + tr(" Titles"), defaults.render_chapter_titles);
    auto* scene_titles = check_box(labels(QStringLiteral("Scene")) + tr(" Titles"), defaults.render_scene_titles);
    layout->addWidget(chapter_titles);
    layout->addWidget(scene_titles);
    layout->addWidget(build_text_title_page_form(*this, mode_key()));
    layout->addWidget(_build_contents_block(labels));

    auto* number_pages = check_box(tr("Number Pages"), defaults.number_pages);
    auto* auto_indent = check_box(tr("Auto tab"), defaults.indent.auto_indent);
    auto* tab_size = number_box(1, 12, defaults.indent.tab_size, tr(" ch"));
    tab_size->setToolTip(tr("Width of a single tab character in the source text"));
    layout->addWidget(number_pages);
    layout->addWidget(auto_indent);
    layout->addLayout(labelled_row(tr("Tab width:"), {tab_size}));
    layout->addWidget(build_certificate_form(*this, mode_key(), true));

    // tab_size and auto_indent are registered as plain keys beside the others, although
    // StyledBookSettings groups them under indent.
    add_field(QStringLiteral("style_name"), style_box_);
    add_field(QStringLiteral("alternate_margins"), alternate);
    add_field(QStringLiteral("render_chapter_titles"), chapter_titles);
    add_field(QStringLiteral("render_scene_titles"), scene_titles);
    add_field(QStringLiteral("number_pages"), number_pages);
    add_field(QStringLiteral("tab_size"), tab_size);
    add_field(QStringLiteral("auto_indent"), auto_indent);
}

void StyledBookPanel::refresh_style_names()
{
    const QStringList names = style_names();
    // Read before the box is cleared, since clearing loses the current text.
    const QString chosen = style_box_->currentText();
    {
        // Clearing and refilling move the current index several times. The blocker keeps those
        // passing states from being taken for a choice by the user; its scope ends before the
        // announcement below.
        const QSignalBlocker quiet(style_box_);
        style_box_->clear();
        style_box_->addItems(names);
        const int kept = style_box_->findText(chosen);
        // findText() gives -1 for a missing name. If the chosen style is gone and "default" is not
        // listed either, max() turns the -1 into 0, the first entry.
        style_box_->setCurrentIndex(kept >= 0 ? kept : std::max(0, style_box_->findText(DEFAULT_STYLE_NAME)));
    }
    // Compares the outcome, not the steps: with "Noir" deleted the text is now "default" and one
    // signal goes out; with "Noir" still listed, perhaps at another index, none does.
    if (style_box_->currentText() != chosen)
        emit settings_changed();
}

QWidget* StyledBookPanel::_build_contents_block(const StructureLabels& labels)
{
    const StyledBookSettings defaults;
    auto* form = new QWidget;
    auto* layout = panel_column(form);
    auto* contents = check_box(tr("Table of Contents"), defaults.include_contents);
    layout->addWidget(contents);

    // The options sit in a widget of their own so that a single setVisible() hides them all and
    // leaves the check above in view.
    auto* block = new QWidget;
    auto* rows = panel_column(block);
    rows->setContentsMargins(CONTENTS_INDENT, 0, 0, 0);
    auto* show_heading = check_box(tr("Title"), defaults.toc_show_heading);
    auto* heading_text = new QLineEdit(defaults.toc_heading_text);
    auto* heading_level = choice_box(HEADING_LEVEL_CHOICES, defaults.toc_heading_level);
    auto* acts = check_box(labels(QStringLiteral("Act")) + tr("s"), defaults.toc_acts);
    auto* acts_level = choice_box(HEADING_LEVEL_CHOICES, defaults.toc_acts_level);
    auto* chapters = check_box(labels(QStringLiteral("Chapter")) + tr("s"), defaults.toc_chapters);
    auto* chapters_list = choice_box(LIST_KIND_CHOICES, defaults.toc_chapters_list);
    auto* scenes = check_box(labels(QStringLiteral("Scene")) + tr("s"), defaults.toc_scenes);
    auto* scenes_list = choice_box(LIST_KIND_CHOICES, defaults.toc_scenes_list);
    auto* heading_row = check_row(show_heading, heading_text);
    // The row already holds the check at 0, the text at 1 and the stretch at 2. Inserting at 2
    // puts the level box beside the text and pushes the stretch to the end; appending it would
    // send it to the far right.
    heading_row->insertWidget(2, heading_level);
    rows->addLayout(heading_row);
    rows->addLayout(check_row(acts, acts_level));
    rows->addLayout(check_row(chapters, chapters_list));
    rows->addLayout(check_row(scenes, scenes_list));
    layout->addWidget(block);

    add_field(QStringLiteral("include_contents"), contents);
    add_field(QStringLiteral("toc_show_heading"), show_heading);
    add_field(QStringLiteral("toc_heading_text"), heading_text);
    add_field(QStringLiteral("toc_heading_level"), heading_level);
    add_field(QStringLiteral("toc_acts"), acts);
    add_field(QStringLiteral("toc_acts_level"), acts_level);
    add_field(QStringLiteral("toc_chapters"), chapters);
    add_field(QStringLiteral("toc_chapters_list"), chapters_list);
    add_field(QStringLiteral("toc_scenes"), scenes);
    add_field(QStringLiteral("toc_scenes_list"), scenes_list);
    // toggled fires on a change only, so the first state has to be set by hand.
    block->setVisible(contents->isChecked());
    connect(contents, &QCheckBox::toggled, block, &QWidget::setVisible);
    // Reads the check again once the fields have been written, so the block is right even if no
    // toggled signal came with the writing. Naming block as the context ends the connection when
    // it is destroyed, before the captured pointer could dangle.
    connect(this, &ModePanel::fields_written, block, [contents, block] { block->setVisible(contents->isChecked()); });
    return form;
}

#include "moc_styled_book_panel.cpp"

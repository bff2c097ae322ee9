/*
 * Builds the form for the screenplay settings and keeps its contact box within the line limit. The
 * constructor makes each widget with its default value, lays them out from top to bottom and then
 * registers them under their setting names with add_field; the cover picker is handed over through
 * set_cover_picker instead. After that, a change to the contact text runs _cap_contact_lines.
 */
#include "publishing/screenplay_panel.h"

#include "model/font_tables.h"
#include "publishing/cover_picker.h"
#include "publishing/mode_panel_forms.h"
#include "publishing/panel_layout.h"
#include "publishing/publisher_settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

constexpr int SCREENPLAY_LABEL_WIDTH = 80;

// The box has no parent yet; it gets one when its layout belongs to the panel. Tab moves on to the
// next field, where a multi-line box would otherwise take it as text.
QPlainTextEdit* lines_box(const QString& text, int height)
{
    auto* box = new QPlainTextEdit(text);
    box->setFixedHeight(height);
    box->setTabChangesFocus(true);
    return box;
}

}  // namespace

ScreenplayPanel::ScreenplayPanel(QWidget* parent) : ModePanel(QStringLiteral("screenplay"), parent)
{
    // Starting values come from a default-constructed ScreenplaySettings, so a changed default
    // there shows up here without an edit.
    const ScreenplaySettings defaults;
    auto* layout = panel_column(this);

    auto* font = choice_box(get_screenplay_font_names(), defaults.font_family);
    layout->addWidget(panel_heading(tr("Font")));
    layout->addLayout(labelled_row(tr("Font:"), {font}));
    auto* cover = new CoverPicker(QStringLiteral("screenplay"), tr("Cover page:"));
    set_cover_picker(cover);
    layout->addWidget(cover);

    auto* title = new QLineEdit(defaults.title);
    auto* written_by = new QLineEdit(defaults.written_by);
    for (QLineEdit* line : {title, written_by})
        line->setMinimumWidth(180);
    layout->addLayout(labelled_row(tr("Title:"), {title}, SCREENPLAY_LABEL_WIDTH));
    layout->addLayout(labelled_row(tr("Written by:"), {written_by}, SCREENPLAY_LABEL_WIDTH));
    auto* underline = new QCheckBox(tr("Underline title"));
    underline->setChecked(defaults.title_underline);
    layout->addWidget(underline);

    // Kept as a member, unlike the other widgets, because _cap_contact_lines works on it after
    // construction.
    contact_ = lines_box(defaults.contact_info, 90);
    layout->addWidget(new QLabel(tr("Your Information (up to 5 lines):")));
    layout->addWidget(contact_);
    auto* info = lines_box(defaults.info, 40);
    info->setPlaceholderText(tr("Description, dedication, logline, etc."));
    layout->addWidget(new QLabel(tr("Title Page Information (optional):")));
    layout->addWidget(info);

    auto* heading_style = choice_box(SCENE_HEADING_STYLES, defaults.heading_style);
    layout->addLayout(labelled_row(tr("Scene Headings:"), {heading_style}));
    auto* number_pages = new QCheckBox(tr("Number Pages"));
    number_pages->setChecked(defaults.number_pages);
    number_pages->setToolTip(tr("Add page numbers to the top-right of every page after the\n"
                                "title page (standard screenplay format: '1.', '2.', ...)."));
    auto* number_headings = new QCheckBox(tr("Number Headings"));
    number_headings->setChecked(defaults.number_headings);
    layout->addWidget(number_pages);
    layout->addWidget(number_headings);
    layout->addWidget(build_certificate_form(*this, mode_key(), false));

    // Each name is also that of the ScreenplaySettings member the widget took its default from.
    add_field(QStringLiteral("font_family"), font);
    add_field(QStringLiteral("title"), title);
    add_field(QStringLiteral("title_underline"), underline);
    add_field(QStringLiteral("written_by"), written_by);
    add_field(QStringLiteral("contact_info"), contact_);
    add_field(QStringLiteral("info"), info);
    add_field(QStringLiteral("heading_style"), heading_style);
    add_field(QStringLiteral("number_headings"), number_headings);
    add_field(QStringLiteral("number_pages"), number_pages);
    // Connected after the default text is in place, so the slot first runs on a later change,
    // whether typed, pasted or set by code.
    connect(contact_, &QPlainTextEdit::textChanged, this, &ScreenplayPanel::_cap_contact_lines);
}

void ScreenplayPanel::_cap_contact_lines()
{
    QTextDocument* document = contact_->document();
    // A block ends at a line break, so a long line that wraps counts once. Returning here leaves
    // the cursor alone during ordinary typing.
    if (document->blockCount() <= CONTACT_LINE_LIMIT)
        return;
    // Cut with a cursor: replacing the whole text would wipe the field's undo history.
    const QSignalBlocker block(contact_);
    // Blocks are numbered from 0, so a limit of 5 finds block 4, the fifth line. The selection
    // starts at that line's end and so takes in the break after it: of seven pasted lines, five
    // remain, with no empty sixth.
    QTextCursor cut(document->findBlockByNumber(CONTACT_LINE_LIMIT - 1));
    cut.movePosition(QTextCursor::EndOfBlock);
    cut.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    // The signals of contact_ are blocked here, so the removal does not call this slot again.
    cut.removeSelectedText();
    contact_->moveCursor(QTextCursor::End);
}

#include "moc_screenplay_panel.cpp"

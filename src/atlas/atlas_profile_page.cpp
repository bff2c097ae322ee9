/*
 * Builds the widget tree of an item's profile and switches its foldable parts, but holds no item
 * data and stores no edits. The constructor stacks the folded name row, the header, the notes and
 * the panels area, and the builders create the widgets that the accessors hand out. Whether a part
 * is open is not kept in a flag but read from the widgets' own visibility. One header toggle moves
 * between the full header and the folded row. The page starts disabled, with header and notes
 * open.
 */
#include "atlas/atlas_profile_page.h"

#include "platform/qss_generator.h"
#include "widgets/flow_layout.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTextEdit>
#include <QToolButton>

namespace {

const QString EXPANDED = QStringLiteral("▾");
const QString COLLAPSED = QStringLiteral("▸");

// Starts with the open arrow, because both the header and the notes are open when the page is
// built; the setters change it from then on.
QToolButton* toggle_button()
{
    auto* toggle = new QToolButton;
    toggle->setText(EXPANDED);
    toggle->setFixedSize(18, 18);
    toggle->setAutoRaise(true);
    return toggle;
}

QFont sized(QFont font, int points, bool bold = false)
{
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

QWidget* labelled(const QString& label, QWidget* field)
{
    auto* pair = new QWidget;
    auto* layout = new QHBoxLayout(pair);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(label));
    layout->addWidget(field);
    return pair;
}

QToolButton* format_button(const QString& text, const QFont& font)
{
    auto* button = new QToolButton;
    button->setText(text);
    button->setFont(font);
    button->setAutoRaise(true);
    return button;
}

}  // namespace

AtlasProfilePage::AtlasProfilePage(QWidget* parent) : QWidget(parent)
{
    collapsed_row_ = new QWidget;
    collapsed_name_ = new QLabel;
    collapsed_name_->setFont(sized(font(), 13, true));
    auto* collapsed_layout = new QHBoxLayout(collapsed_row_);
    collapsed_layout->setContentsMargins(0, 0, 0, 0);
    collapsed_layout->addWidget(collapsed_name_, 1);
    // An explicit hide is needed: a child that was merely never shown counts as visible to its
    // parent, and header_collapsed() would then answer true.
    collapsed_row_->hide();

    // Stays hidden until there are panels to show; while visible it shares the spare height
    // equally with the notes body, both having stretch 1.
    panels_area_ = new QScrollArea;
    panels_area_->setMinimumHeight(220);
    panels_area_->setWidgetResizable(true);
    panels_area_->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    layout->addWidget(collapsed_row_);
    layout->addWidget(_build_header());
    layout->addWidget(_build_notes_row());
    layout->addWidget(_build_notes_body(), 1);
    layout->addWidget(panels_area_, 1);
    // Child widgets follow the page's disabled state, so nothing here takes input until a caller
    // enables the page.
    setEnabled(false);
}

QWidget* AtlasProfilePage::_build_header()
{
    header_ = new QWidget;
    header_toggle_ = toggle_button();
    auto* layout = new QHBoxLayout(header_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(header_toggle_, 0, Qt::AlignTop);
    layout->addWidget(_build_picture_column(), 0, Qt::AlignTop);
    layout->addWidget(_build_information_column(), 1);
    connect(header_toggle_, &QToolButton::clicked, this, [this] { set_header_collapsed(!header_collapsed()); });
    return header_;
}

QWidget* AtlasProfilePage::_build_picture_column()
{
    auto* column = new QWidget;
    picture_ = new QLabel;
    picture_->setFixedSize(PICTURE_SIDE, PICTURE_SIDE);
    picture_->setAlignment(Qt::AlignCenter);
    update_icon_ = new QPushButton(tr("Update Icon"));
    picture_column_ = new QVBoxLayout(column);
    picture_column_->setContentsMargins(0, 0, 0, 0);
    picture_column_->addWidget(picture_);
    picture_column_->addWidget(update_icon_);
    return column;
}

// Puts the row at index 1, between the picture at 0 and the Update Icon button, which moves to 2.
// The buttons become children of the picture column here; showing, hiding and connecting them is
// left to the caller.
void AtlasProfilePage::add_adjust_buttons(QPushButton* ok, QPushButton* cancel)
{
    auto* row = new QHBoxLayout;
    row->addWidget(ok);
    row->addWidget(cancel);
    picture_column_->insertLayout(1, row);
}

QWidget* AtlasProfilePage::_build_information_column()
{
    auto* column = new QWidget;
    name_display_ = new QLabel;
    // Text set on this label is read as markup, so a name with characters such as an ampersand has
    // to be escaped by whoever sets it.
    name_display_->setTextFormat(Qt::RichText);
    name_display_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    name_display_->setFont(sized(font(), 20));
    name_editor_ = new QLineEdit;
    name_editor_->setFont(sized(font(), 20, true));
    name_editor_->hide();
    name_edit_button_ = new QToolButton;
    name_edit_button_->setText(QStringLiteral("✎"));
    name_edit_button_->setAutoRaise(true);
    auto* name_row = new QHBoxLayout;
    name_row->addWidget(name_display_, 1);
    name_row->addWidget(name_editor_, 1);
    name_row->addWidget(name_edit_button_);

    description_ = new QPlainTextEdit;
    description_->setFont(sized(font(), 13));
    description_->setFixedHeight(72);
    description_->setStyleSheet(QStringLiteral("QPlainTextEdit { padding: 4px; }"));

    tag_field_ = new QLineEdit;
    tag_field_->setMinimumWidth(80);
    tag_field_->setMaximumWidth(180);
    nicknames_field_ = new QLineEdit;
    nicknames_field_->setMinimumWidth(120);
    nicknames_field_->setMaximumWidth(300);
    nicknames_field_->setPlaceholderText(tr("alt name, nickname, alias, …"));
    category_selector_ = new QComboBox;
    category_selector_->setMinimumWidth(100);
    category_selector_->setMaximumWidth(160);
    // Each label stays with its field; on a narrow page the pairs wrap.
    auto* facts = new QWidget;
    auto* flow = new FlowLayout(facts);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->addWidget(labelled(tr("Tag:"), tag_field_));
    flow->addWidget(labelled(tr("Other Names:"), nicknames_field_));
    flow->addWidget(labelled(tr("Entry Type:"), category_selector_));

    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(name_row);
    layout->addWidget(description_);
    layout->addWidget(facts);
    return column;
}

QWidget* AtlasProfilePage::_build_notes_row()
{
    auto* row = new QWidget;
    notes_toggle_ = toggle_button();
    auto* label = new QLabel(tr("Notes"));
    label->setProperty(HINT_PROPERTY, true);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(notes_toggle_);
    layout->addWidget(label);
    layout->addStretch(1);
    connect(notes_toggle_, &QToolButton::clicked, this, [this] { set_notes_open(!notes_open()); });
    return row;
}

QWidget* AtlasProfilePage::_build_notes_body()
{
    notes_body_ = new QWidget;
    QFont bold = font();
    bold.setBold(true);
    QFont italic = font();
    italic.setItalic(true);
    QFont underline = font();
    underline.setUnderline(true);
    bold_ = format_button(QStringLiteral("B"), bold);
    italic_ = format_button(QStringLiteral("I"), italic);
    underline_ = format_button(QStringLiteral("U"), underline);
    auto* bar = new QHBoxLayout;
    bar->addWidget(bold_);
    bar->addWidget(italic_);
    bar->addWidget(underline_);
    bar->addStretch(1);
    notes_ = new QTextEdit;
    notes_->setAcceptRichText(true);
    notes_->setMinimumHeight(140);
    auto* layout = new QVBoxLayout(notes_body_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bar);
    layout->addWidget(notes_, 1);
    return notes_body_;
}

// Shows exactly one of the header and the folded row. Inserting the toggle into the other layout
// also takes it out of its former one and gives it the new parent, so no removal is needed first.
// Both casts rest on the two layouts being created as QHBoxLayout in this file.
void AtlasProfilePage::set_header_collapsed(bool collapsed)
{
    header_->setVisible(!collapsed);
    collapsed_row_->setVisible(collapsed);
    header_toggle_->setText(collapsed ? COLLAPSED : EXPANDED);
    // The one toggle goes where the writer can still reach it.
    if (collapsed)
        static_cast<QHBoxLayout*>(collapsed_row_->layout())->insertWidget(0, header_toggle_);
    else
        static_cast<QHBoxLayout*>(header_->layout())->insertWidget(0, header_toggle_, 0, Qt::AlignTop);
}

// Asks about visibility relative to the page, so the answer stays right while the page itself is
// hidden, for example behind another tab; isVisible() would be false then.
bool AtlasProfilePage::header_collapsed() const { return collapsed_row_->isVisibleTo(this); }

void AtlasProfilePage::set_notes_open(bool open)
{
    notes_body_->setVisible(open);
    notes_toggle_->setText(open ? EXPANDED : COLLAPSED);
}

bool AtlasProfilePage::notes_open() const { return notes_body_->isVisibleTo(this); }

// Filling the editor emits textChanged but not textEdited, so a listener that should react only to
// typing needs the latter. The editor is shown before it asks for the focus, which a hidden widget
// cannot hold.
void AtlasProfilePage::start_name_edit(const QString& name)
{
    name_editor_->setText(name);
    name_display_->hide();
    name_editor_->show();
    name_editor_->setFocus();
    name_editor_->selectAll();
}

// Swaps the widgets only: the typed text stays in the editor and the label keeps its old text, so
// a caller that accepts the name has to store and display it itself.
void AtlasProfilePage::end_name_edit()
{
    name_editor_->hide();
    name_display_->show();
}

#include "moc_atlas_profile_page.cpp"

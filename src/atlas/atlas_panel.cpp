/*
 * Builds one beige column per kind of Atlas panel: the constructor lays out a header and an empty
 * body, and later calls append count chips to the one and notes or other widgets to the other.
 * Looks come from one style sheet that finds its widgets by object name and dynamic property, so
 * the names set here and the selectors must agree. A discarded panel is taken apart by a chain of
 * small steps that it owns itself. Long texts go into labels that remember their height per width
 * until an event changes how they are laid out.
 */
#include "atlas/atlas_panel.h"

#include "model/asset_folders.h"
#include "platform/html_escape.h"
#include "platform/sliced_steps.h"
#include "platform/svg_tint.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int HEADER_ICON_SIDE = 18;
constexpr int CHIP_ICON_SIDE = 14;
const QColor ICON_INK(QStringLiteral("#444444"));

// The panel keeps its paper and inks under the dark theme too: every colour inside is chosen
// against the beige. Plain holders of other widgets let the paper show; inputs are white.
const QString PANEL_STYLE =
    QStringLiteral(
        "QFrame#atlas_panel { background: #f5f4ee; border-radius: 6px; }"
        "QFrame#atlas_panel .QWidget { background: transparent; }"
        "QFrame#atlas_panel QLabel, QFrame#atlas_panel QCheckBox, QFrame#atlas_panel QRadioButton "
        "{ color: #333333; background: transparent; }"
        "QFrame#atlas_panel QLabel[atlas_note=\"true\"], QFrame#atlas_panel QLabel[scene_heading=\"true\"] "
        "{ color: %1; }"
        "QFrame#atlas_panel QLabel#count_chip { background: #e0dccb; color: #444444; border-radius: 8px; "
        "font-weight: bold; padding: 0 6px; }"
        "QFrame#atlas_panel QLabel#excerpt { background: white; color: %2; padding: %3px; "
        "border: 1px solid %4; border-radius: %5px; }"
        "QFrame#atlas_panel QLineEdit, QFrame#atlas_panel QPlainTextEdit, QFrame#atlas_panel QAbstractSpinBox, "
        "QFrame#atlas_panel QComboBox, QFrame#atlas_panel QAbstractItemView { background: white; color: #222222; }"
        "QFrame#atlas_panel QListView#scene_findings { background: transparent; border: none; }")
        .arg(QLatin1String(SCENE_HEADING_INK), QLatin1String(EXCERPT_INK), QString::number(EXCERPT_PADDING),
             QLatin1String(EXCERPT_BORDER), QString::number(EXCERPT_RADIUS));

// Gives null for an empty name, a missing file or a picture that does not load; callers then add
// nothing, so no gap is left. The label has no parent until a layout takes it.
QLabel* icon_label(const QString& icon, int side)
{
    const QString path = icon.isEmpty() ? QString() : resolve_asset(icon);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return nullptr;
    const QPixmap picture = tinted_svg_pixmap(path, QSize(side, side), ICON_INK);
    if (picture.isNull())
        return nullptr;
    auto* label = new QLabel;
    label->setPixmap(picture);
    label->setFixedSize(side, side);
    return label;
}

}  // namespace

QString atlas_panel_title(AtlasPanelKind kind)
{
    switch (kind) {
    case AtlasPanelKind::Fields:
        return AtlasPanel::tr("Profile Details");
    case AtlasPanelKind::Cards:
        return AtlasPanel::tr("Cards");
    case AtlasPanelKind::Mentions:
        return AtlasPanel::tr("Mentions");
    case AtlasPanelKind::Activity:
        return AtlasPanel::tr("Activity");
    // Sources leaves the switch for the last return, so each path yields a title without a default
    // label.
    case AtlasPanelKind::Sources:
        break;
    }
    return AtlasPanel::tr("Sources");
}

QString atlas_panel_icon(AtlasPanelKind kind)
{
    switch (kind) {
    case AtlasPanelKind::Cards:
        return QStringLiteral("icons/card.svg");
    case AtlasPanelKind::Mentions:
        return QStringLiteral("icons/mentions.svg");
    case AtlasPanelKind::Sources:
        return QStringLiteral("icons/sources.svg");
    case AtlasPanelKind::Fields:
    case AtlasPanelKind::Activity:
        break;
    }
    return {};
}

AtlasPanel::AtlasPanel(AtlasPanelKind kind, QWidget* parent) : QFrame(parent), title_(atlas_panel_title(kind))
{
    const QString icon = atlas_panel_icon(kind);
    // Every selector in PANEL_STYLE starts from this name; under another one neither the panel nor
    // its contents would be styled.
    setObjectName(QStringLiteral("atlas_panel"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(PANEL_STYLE);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(SPACING);
    header_ = new QHBoxLayout;
    header_->setSpacing(6);
    if (QLabel* picture = icon_label(icon, HEADER_ICON_SIDE))
        header_->addWidget(picture);
    auto* heading = new QLabel(title_);
    QFont bold = heading->font();
    bold.setPointSize(11);
    bold.setBold(true);
    heading->setFont(bold);
    header_->addWidget(heading);
    // Chips are appended to the header after this stretch, which pushes them to the right edge.
    header_->addStretch(1);
    layout->addLayout(header_);
    body_ = new QVBoxLayout;
    body_->setContentsMargins(0, 0, 0, 0);
    body_->setSpacing(SPACING);
    layout->addLayout(body_);
    // Spare height goes below the body, so whatever is added to the body later stays at the top.
    layout->addStretch(1);
}

QLabel* AtlasPanel::add_count_chip(int count, const QString& icon)
{
    if (QLabel* picture = icon_label(icon, CHIP_ICON_SIDE))
        header_->addWidget(picture);
    auto* chip = new QLabel(QString::number(count));
    chip->setObjectName(QStringLiteral("count_chip"));
    chip->setAlignment(Qt::AlignCenter);
    chip->setFixedHeight(18);
    chip->setMinimumWidth(24);
    QFont font = chip->font();
    font.setPointSize(10);
    font.setBold(true);
    chip->setFont(font);
    header_->addWidget(chip);
    chips_.append(chip);
    return chip;
}

// Reads the numbers back from the labels, so a chip whose text was changed through the pointer
// add_count_chip() returned counts with its new value; text that is no number counts as 0.
QList<int> AtlasPanel::counts() const
{
    QList<int> shown;
    for (const QLabel* chip : chips_)
        shown.append(chip->text().toInt());
    return shown;
}

QLabel* AtlasPanel::add_note(const QString& text)
{
    auto* note = new QLabel(text);
    note->setWordWrap(true);
    // Set before the label joins the panel: the style sheet's property selector is matched when
    // the label is polished, and a later change would need a fresh polish.
    note->setProperty("atlas_note", true);
    body_->addWidget(note);
    return note;
}

void AtlasPanel::discard()
{
    hide();
    // A panel still filling itself stops.
    for (SlicedSteps* filling : findChildren<SlicedSteps*>(Qt::FindDirectChildrenOnly))
        filling->drop();
    // Made after the loop above, which would otherwise drop it as well. As a child of the panel it
    // lives exactly as long as there is something to delete.
    auto* steps = new SlicedSteps(this);
    steps->add([this, steps] { _delete_next_leaf(*steps); });
    // From the next turn: the turn that discards is building the panels that follow.
    QTimer::singleShot(0, steps, &SlicedSteps::start);
}

// Each call walks down afresh, as the previous one changed the tree. A Fields placeholder, for
// example, loses its note, then its chip, then its heading, and the fourth call finds no widget
// left and ends the panel. Layouts and the steps object are children too, but are passed over
// because they are not widgets.
void AtlasPanel::_delete_next_leaf(SlicedSteps& steps)
{
    // The last widget of the last widget, and so on down: it holds no other widget. A scroll area
    // goes whole with its viewport and bars once the widgets it shows are gone.
    QWidget* leaf = this;
    for (bool deeper = true; deeper;) {
        deeper = false;
        const auto* area = qobject_cast<const QAbstractScrollArea*>(leaf);
        const QObjectList& inside = area ? area->viewport()->children() : leaf->children();
        for (auto child = inside.crbegin(); child != inside.crend(); ++child)
            if ((*child)->isWidgetType()) {
                leaf = static_cast<QWidget*>(*child);
                deeper = true;
                break;
            }
    }
    if (leaf == this) {
        // Not a plain delete: this runs inside a step of an object the panel owns, which must
        // outlive the call.
        deleteLater();
        return;
    }
    delete leaf;
    steps.add([this, &steps] { _delete_next_leaf(steps); });
}

int AtlasPanel::minimum_width(AtlasPanelKind kind, bool solo)
{
    switch (kind) {
    case AtlasPanelKind::Fields:
        return solo ? 360 : 242;
    case AtlasPanelKind::Cards:
        return solo ? 360 : 238;
    case AtlasPanelKind::Mentions:
        return solo ? 360 : 320;
    case AtlasPanelKind::Activity:
        return solo ? 420 : 360;
    case AtlasPanelKind::Sources:
        break;
    }
    return solo ? 360 : PLACEHOLDER_MINIMUM_WIDTH;
}

AtlasPanel* AtlasPanel::placeholder(AtlasPanelKind kind)
{
    // Made by the ordinary constructor, so title, icon and paper match the panel that will replace
    // it. It has no parent; the caller places it.
    auto* panel = new AtlasPanel(kind);
    panel->placeholder_ = true;
    panel->add_count_chip(0);
    QLabel* loading = panel->add_note(tr("Loading %1…").arg(panel->title_.toLower()));
    QFont italic = loading->font();
    italic.setItalic(true);
    loading->setFont(italic);
    return panel;
}

WrappedLabel::WrappedLabel(const QString& html, QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::RichText);
    setWordWrap(true);
    setText(html);
}

// The stored heights hold for one text, font and padding. event() clears them for the latter two,
// but nothing here does so for a later setText(), so the text must stay as constructed.
int WrappedLabel::heightForWidth(int width) const
{
    const auto known = heights_.constFind(width);
    if (known != heights_.cend())
        return *known;
    const int height = QLabel::heightForWidth(width);
    heights_.insert(width, height);
    return height;
}

QSize WrappedLabel::sizeHint() const
{
    // A label limited to 200 pixels asks for its height at 200, an unlimited one at 320.
    const int width = maximumWidth() < PREFERRED_WIDTH ? maximumWidth() : PREFERRED_WIDTH;
    return {width, heightForWidth(width)};
}

QSize WrappedLabel::minimumSizeHint() const
{
    const QMargins margins = contentsMargins();
    const int frame = 2 * frameWidth();
    // Computed from the font alone, without laying out the text.
    return {std::min(maximumWidth(), MINIMUM_WIDTH),
            fontMetrics().height() + margins.top() + margins.bottom() + frame};
}

bool WrappedLabel::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Polish:
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::ContentsRectChange:
        // Cleared before QLabel handles the event, since its handling may already ask for heights
        // again.
        heights_.clear();
        break;
    default:
        break;
    }
    return QLabel::event(event);
}

QString scene_heading_html(const QString& chapter_name, const QString& scene_name)
{
    // Escaped because the label reads rich text: a "<" in a name would start a tag. Both names go
    // in with one arg() call, so a "%2" inside the chapter's name is left alone.
    return QStringLiteral("<b>%1</b> · %2").arg(html_escape(chapter_name), html_escape(scene_name));
}

QLabel* scene_heading(const QString& chapter_name, const QString& scene_name)
{
    auto* heading = new WrappedLabel(scene_heading_html(chapter_name, scene_name));
    heading->setProperty("scene_heading", true);
    return heading;
}

// Unlike the names in a scene heading, the text is not escaped here, so plain text must arrive
// escaped. The white box comes from the panel's style sheet through the object name.
QLabel* excerpt_box(const QString& html)
{
    auto* box = new WrappedLabel(html);
    box->setObjectName(QStringLiteral("excerpt"));
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return box;
}

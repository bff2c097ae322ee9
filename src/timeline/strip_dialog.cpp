/*
 * Lets the user edit a strip's name, tag filter and theme, and hands the result back as plain
 * values. The filter string is parsed into three text fields when the dialog is built and encoded
 * again from their text when the values are read. Themes are checkable swatches in an exclusive
 * button group whose ids are the theme indexes, so the checked id is the chosen theme. Nothing is
 * written to a strip here; the caller applies what it gets.
 */
#include "timeline/strip_dialog.h"

#include "model/color_tables.h"
#include "model/strip_filter.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

namespace {

constexpr int MIN_WIDTH = 380;
constexpr int MARGIN = 10;
constexpr int SPACING = 8;
constexpr int SWATCHES_PER_ROW = 5;
constexpr int SWATCH_GAP = 5;
const QColor CHECKED_OUTLINE{QStringLiteral("#a7782a")};
const QColor HOVER_OUTLINE(60, 60, 60, 200);
const QColor PLAIN_OUTLINE(0, 0, 0, 120);
const QColor DARK_TICK{QStringLiteral("#101010")};
const QColor LIGHT_TICK{QStringLiteral("#f4f4f4")};
constexpr int LIGHT_SWATCH_LUMINANCE = 160;

// Takes the first colour that is set, the theme's swatch and then its background, and a light grey
// when both are null or empty.
QColor swatch_colour(const TimeTheme& theme)
{
    if (theme.swatch && *theme.swatch)
        return QColor(QLatin1String(theme.swatch));
    if (theme.bg && *theme.bg)
        return QColor(QLatin1String(theme.bg));
    return QColor(QStringLiteral("#cccccc"));
}

// The edit has no parent yet; adding it to the dialog's layout gives it one. The commas it joins
// with are what get_data splits on.
QLineEdit* filter_edit(const QStringList& tags)
{
    auto* edit = new QLineEdit(tags.join(QStringLiteral(", ")));
    edit->setPlaceholderText(QObject::tr("tag, tag, …"));
    return edit;
}

}  // namespace

SwatchButton::SwatchButton(const QColor& colour, QWidget* parent) : QAbstractButton(parent), colour_(colour)
{
    setCheckable(true);
    setFixedSize(SIDE, SIDE);
    setCursor(Qt::PointingHandCursor);
}

QColor SwatchButton::tick_colour() const
{
    // The weights add up to 1000, so the result stays within 0 to 255. Pure green gives 149 and a
    // light tick, pure yellow gives 225 and a dark one.
    const int luminance = (299 * colour_.red() + 587 * colour_.green() + 114 * colour_.blue()) / 1000;
    return luminance > LIGHT_SWATCH_LUMINANCE ? DARK_TICK : LIGHT_TICK;
}

void SwatchButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on the edge it draws, so the inset leaves room for the outer half of the
    // outline.
    const QRectF inner = QRectF(rect()).adjusted(1, 1, -1, -1);
    // Checked outranks hovered, so a checked swatch looks the same under the mouse.
    if (isChecked())
        painter.setPen(QPen(CHECKED_OUTLINE, 3));
    else if (hovered_)
        painter.setPen(QPen(HOVER_OUTLINE, 2));
    else
        painter.setPen(QPen(PLAIN_OUTLINE, 1));
    painter.setBrush(colour_);
    painter.drawRoundedRect(inner, 4, 4);
    if (!isChecked())
        return;
    QPen tick(tick_colour(), 2);
    tick.setCapStyle(Qt::RoundCap);
    tick.setJoinStyle(Qt::RoundJoin);
    painter.setPen(tick);
    const auto at = [&](double fx, double fy) {
        return QPoint(int(inner.x() + fx * inner.width()), int(inner.y() + fy * inner.height()));
    };
    // Fractions of the inner square: at a side of 30 the tick runs through (8, 16), (12, 21) and
    // (22, 9).
    const QPoint points[] = {at(0.25, 0.55), at(0.42, 0.72), at(0.78, 0.32)};
    painter.drawPolyline(points, 3);
}

void SwatchButton::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    // The outline depends on the hover flag, so each change of it needs a repaint.
    update();
    QAbstractButton::enterEvent(event);
}

void SwatchButton::leaveEvent(QEvent* event)
{
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

StripDialog::StripDialog(const QString& name, int theme, const QString& tags, QWidget* parent)
    : QDialog(parent), name_edit(new QLineEdit(name)), swatch_group_(new QButtonGroup(this))
{
    setWindowTitle(tr("Strip Properties"));
    setMinimumWidth(MIN_WIDTH);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(MARGIN, MARGIN, MARGIN, MARGIN);
    layout->setSpacing(SPACING);

    layout->addWidget(new QLabel(tr("Name:")));
    name_edit->setPlaceholderText(tr("e.g. Antagonist scenes"));
    layout->addWidget(name_edit);

    // Parsed once and spread over three fields; later edits live in the fields alone until
    // get_data reads them.
    const StripFilter filter = parse_strip_filter(tags);
    any_of_edit = filter_edit(filter.any_of);
    at_least_edit = filter_edit(filter.at_least);
    exclude_edit = filter_edit(filter.exclude);
    layout->addWidget(new QLabel(tr("Any of  —  show cards with at least one of these tags")));
    layout->addWidget(any_of_edit);
    layout->addWidget(new QLabel(tr("At least  —  only show cards with all of these tags")));
    layout->addWidget(at_least_edit);
    layout->addWidget(new QLabel(tr("Exclude  —  hide cards with any of these tags")));
    layout->addWidget(exclude_edit);

    layout->addWidget(new QLabel(tr("Theme:")));
    auto* grid = new QGridLayout;
    grid->setSpacing(SWATCH_GAP);
    swatch_group_->setExclusive(true);
    for (int i = 0; i < int(time_themes.size()); ++i) {
        auto* swatch = new SwatchButton(swatch_colour(time_themes[size_t(i)]));
        swatch->setToolTip(tr("Theme %1").arg(i + 1));
        // A theme outside the table matches no swatch and leaves all of them unchecked.
        swatch->setChecked(i == theme);
        // The id has to stay equal to the index in time_themes, as get_data returns it as the
        // theme.
        swatch_group_->addButton(swatch, i);
        swatches.append(swatch);
        // Fills row by row: swatch 7 lands in row 1, column 2.
        grid->addWidget(swatch, i / SWATCHES_PER_ROW, i % SWATCHES_PER_ROW);
    }
    // The empty column after the last swatch takes the spare width, which keeps the swatches
    // together on the left.
    grid->setColumnStretch(SWATCHES_PER_ROW, 1);
    layout->addLayout(grid);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    name_edit->setFocus();
}

StripValues StripDialog::get_data() const
{
    // checkedId is -1 when no swatch is checked, which becomes theme 0. The name is passed on
    // untrimmed and may be empty.
    return {name_edit->text(), std::max(0, swatch_group_->checkedId()),
            encode_strip_filter(split_csv(any_of_edit->text()), split_csv(at_least_edit->text()),
                                split_csv(exclude_edit->text()))};
}

std::optional<StripValues> StripDialog::ask(const StripValues& start, QWidget* parent)
{
    StripDialog dialog(start.name, start.theme, start.tags, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The values are copied out of the fields before the dialog, a local, is destroyed with them.
    return dialog.get_data();
}

#include "moc_strip_dialog.cpp"

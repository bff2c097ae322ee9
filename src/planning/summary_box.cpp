/*
 * Shows a text in a tinted panel with an accent edge and works out its own height for a given
 * width. The constructor builds panel and label; set_text changes the label and, for a box of
 * fixed width, sets the height to match. heightForWidth adds up the margins by hand, so it must
 * agree with what the constructor gives the layouts and the style sheet.
 */
#include "planning/summary_box.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// Outer margins: the indent on the left, then top, right, bottom.
constexpr int OUTER_TOP = 2;
constexpr int OUTER_RIGHT = 4;
constexpr int OUTER_BOTTOM = 4;
// Panel margins: left and right, top and bottom.
constexpr int PANEL_SIDE = 9;
constexpr int PANEL_VERTICAL = 6;
constexpr int ACCENT_WIDTH = 3;

}  // namespace

SummaryBox::SummaryBox(const QString& level, int indent, QWidget* parent, std::optional<int> fixed_width)
    : QWidget(parent), indent_(indent), fixed_width_(fixed_width)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(indent, OUTER_TOP, OUTER_RIGHT, OUTER_BOTTOM);
    outer->setSpacing(0);
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("summaryPanel"));
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QStringLiteral("QWidget#summaryPanel { background-color: %1; border: none; "
                                        "border-left: %2px solid %3; border-top-left-radius: 3px; "
                                        "border-bottom-left-radius: 3px; border-top-right-radius: 5px; "
                                        "border-bottom-right-radius: 5px; }")
                             .arg(SUMMARY_TINT.name())
                             .arg(ACCENT_WIDTH)
                             .arg(SUMMARY_ACCENT.name()));
    auto* inner = new QVBoxLayout(panel);
    label_ = new QLabel(panel);
    inner->setContentsMargins(PANEL_SIDE, PANEL_VERTICAL, PANEL_SIDE, PANEL_VERTICAL);
    label_->setWordWrap(true);
    // Plain text shows "<" and "&" as typed, and it matches heightForWidth, which measures the
    // text without markup.
    label_->setTextFormat(Qt::PlainText);
    label_->setTextInteractionFlags(Qt::NoTextInteraction);
    QFont font = label_->font();
    font.setItalic(true);
    font.setPointSize(level == QLatin1String("Scene") ? 9 : 10);
    label_->setFont(font);
    label_->setStyleSheet(
        QStringLiteral("QLabel { color: %1; background: transparent; border: none; }").arg(SUMMARY_TEXT.name()));
    inner->addWidget(label_);
    outer->addWidget(panel);

    // Fixed, yet dependent on width: a layout takes the height from heightForWidth() and does not
    // stretch the box.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    if (fixed_width_)
        setFixedWidth(*fixed_width_);
}

QString SummaryBox::text() const { return label_->text(); }

void SummaryBox::set_text(const QString& text)
{
    label_->setText(text);
    // The constructor pins only the width, so the height is first fixed here and again with each
    // new text.
    if (fixed_width_)
        setFixedHeight(heightForWidth(*fixed_width_));
    updateGeometry();
}

int SummaryBox::heightForWidth(int width) const
{
    // Takes off what lies beside the text: width 220 with indent 10 leaves 206 inside the outer
    // margins, then 185 after the panel's sides and the accent edge.
    const int inner = std::max(1, width - indent_ - OUTER_RIGHT) - 2 * PANEL_SIDE - ACCENT_WIDTH;
    const QFontMetrics metrics(label_->font());
    // An empty text is measured as a blank, so the box keeps the height of one line.
    const QString text = label_->text().isEmpty() ? QStringLiteral(" ") : label_->text();
    // A very narrow width can make inner negative, hence the floor of 1. The huge rectangle height
    // leaves room for any number of wrapped lines.
    const int measured =
        metrics.boundingRect(QRect(0, 0, std::max(1, inner), 1 << 24), Qt::TextWordWrap | Qt::AlignLeft, text).height();
    const int line_block = std::max(metrics.height(), measured) + 2;
    // Margins add 18 in all: a line block of 32 gives a height of 50.
    return OUTER_TOP + OUTER_BOTTOM + 2 * PANEL_VERTICAL + line_block;
}

QSize SummaryBox::sizeHint() const
{
    return fixed_width_ ? QSize(*fixed_width_, heightForWidth(*fixed_width_)) : QWidget::sizeHint();
}

QSize SummaryBox::minimumSizeHint() const
{
    return fixed_width_ ? QSize(*fixed_width_, heightForWidth(*fixed_width_)) : QWidget::minimumSizeHint();
}

#include "moc_summary_box.cpp"

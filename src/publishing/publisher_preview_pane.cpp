#include "publishing/publisher_preview_pane.h"

#include "model/paper_sizes.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr QSize FIRST_PAGE_SIZE(816, 1056);
constexpr int PAGE_FIELD_WIDTH = 50;

}  // namespace

PreviewPane::PreviewPane(QWidget* parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("publisher_preview"));
    setWidgetResizable(false);
    setAlignment(Qt::AlignCenter);
    setStyleSheet(QStringLiteral("QScrollArea#publisher_preview { background: #f0f0f0; }"));
    viewport()->setStyleSheet(QStringLiteral("background: #f0f0f0;"));
    page_label_ = new QLabel(tr("Generating preview..."));
    page_label_->setObjectName(QStringLiteral("publisher_page_label"));
    page_label_->setAlignment(Qt::AlignCenter);
    page_label_->setFixedSize(FIRST_PAGE_SIZE);
    page_label_->setStyleSheet(QStringLiteral("background: white; border: 1px solid #aaa;"));
    setWidget(page_label_);
}

void PreviewPane::show_placeholder_page(const QString& paper_label, const QString& message)
{
    const auto paper = _PAPER_BY_LABEL.constFind(paper_label);
    page_label_->setPixmap(QPixmap());
    page_label_->setFixedSize(paper != _PAPER_BY_LABEL.cend() ? QSize(paper->width_px, paper->height_px)
                                                               : FIRST_PAGE_SIZE);
    page_label_->setAlignment(Qt::AlignCenter);
    page_label_->setWordWrap(true);
    page_label_->setStyleSheet(
        QStringLiteral("background: white; border: 1px solid #aaa; color: #888; font-size: 16px;"));
    page_label_->setText(message);
}

PageNavigation::PageNavigation(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // The separator from the page buttons goes and comes with the navigation.
    auto* separator = new QFrame;
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    layout->addWidget(separator);
    previous_ = new QPushButton(tr("Previous"));
    page_ = new QLabel;
    page_->setObjectName(QStringLiteral("publisher_page_count"));
    next_ = new QPushButton(tr("Next"));
    jump_ = new QLineEdit;
    jump_->setFixedWidth(PAGE_FIELD_WIDTH);
    jump_->setAlignment(Qt::AlignCenter);
    jump_->setPlaceholderText(tr("Go"));
    jump_->setToolTip(tr("Type a page number and press Enter to jump there.\nInvalid numbers are ignored."));
    layout->addWidget(previous_);
    layout->addWidget(page_);
    layout->addWidget(next_);
    layout->addWidget(new QLabel(tr("Go to:")));
    layout->addWidget(jump_);
    reset();
}

void PageNavigation::reset()
{
    page_->setText(tr("Page %1 / %2").arg(1).arg(1));
    previous_->setEnabled(false);
    next_->setEnabled(false);
    jump_->clear();
    jump_->setEnabled(false);
}

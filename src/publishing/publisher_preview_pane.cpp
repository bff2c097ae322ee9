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
        QStringLiteral("background: white; border: 1px solid #aaa; color: #737373; font-size: 16px;"));
    page_label_->setText(message);
}

void PreviewPane::show_page(const QPixmap& page)
{
    page_label_->setFixedSize(page.deviceIndependentSize().toSize());
    page_label_->setStyleSheet(QStringLiteral("background: white; border: 1px solid #aaa;"));
    page_label_->setPixmap(page);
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
    jump_->setObjectName(QStringLiteral("publisher_page_field"));
    jump_->setFixedWidth(PAGE_FIELD_WIDTH);
    jump_->setAlignment(Qt::AlignCenter);
    jump_->setPlaceholderText(tr("Go"));
    jump_->setToolTip(tr("Type a page number and press Enter to jump there.\nInvalid numbers are ignored."));
    layout->addWidget(previous_);
    layout->addWidget(page_);
    layout->addWidget(next_);
    layout->addWidget(new QLabel(tr("Go to:")));
    layout->addWidget(jump_);
    connect(previous_, &QPushButton::clicked, this, &PageNavigation::previous_requested);
    connect(next_, &QPushButton::clicked, this, &PageNavigation::next_requested);
    connect(jump_, &QLineEdit::returnPressed, this, [this] {
        const QString text = jump_->text();
        jump_->clear();
        emit jump_requested(text);
    });
    reset();
}

void PageNavigation::reset()
{
    show_page(1, 1, false);
    jump_->clear();
}

void PageNavigation::show_page(int page, int count, bool document_goes_on)
{
    QString label = tr("Page %1 / %2").arg(page).arg(count);
    if (document_goes_on)
        label += u' ' + tr("(preview)");
    page_->setText(label);
    previous_->setEnabled(page > 1);
    next_->setEnabled(page < count);
    jump_->setEnabled(count > 1);
}

#include "moc_publisher_preview_pane.cpp"

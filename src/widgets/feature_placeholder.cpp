/*
 * Fills a page with a horizontal splitter holding a centred description and, on request, a second
 * pane. sidebar_ stays null without that pane, and the sidebar methods test it, so a host can call
 * them on either kind of page.
 */
#include "widgets/feature_placeholder.h"

#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

QLabel* centred_text(const QString& html)
{
    auto* label = new QLabel(html);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setTextFormat(Qt::RichText);
    label->setContentsMargins(24, 24, 24, 24);
    return label;
}

}  // namespace

FeaturePlaceholder::FeaturePlaceholder(const QString& title, const QString& description, bool with_sidebar,
                                       QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    splitter_ = new QSplitter(Qt::Horizontal, this);
    // The label reads rich text, so the title and description are escaped to show characters such
    // as < literally.
    splitter_->addWidget(
        centred_text(QStringLiteral("<h2>%1</h2><p>%2</p>").arg(title.toHtmlEscaped(), description.toHtmlEscaped())));
    if (with_sidebar) {
        sidebar_ = centred_text(QStringLiteral("<p>%1</p>").arg(tr("Sidebar")));
        sidebar_->setMinimumWidth(200);
        splitter_->addWidget(sidebar_);
        // Only the description has a stretch factor, so it takes the extra width when the page
        // grows and the sidebar keeps its own.
        splitter_->setStretchFactor(0, 1);
    }
    layout->addWidget(splitter_);
}

bool FeaturePlaceholder::has_sidebar() const { return sidebar_ != nullptr; }

void FeaturePlaceholder::set_sidebar_visible(bool visible)
{
    if (sidebar_)
        sidebar_->setVisible(visible);
}

// isHidden() tells whether the pane itself was hidden, so the answer holds even while the whole
// page is not on screen, where isVisible() would be false.
bool FeaturePlaceholder::is_sidebar_visible() const { return sidebar_ && !sidebar_->isHidden(); }

#include "moc_feature_placeholder.cpp"

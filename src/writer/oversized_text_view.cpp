#include "writer/oversized_text_view.h"

#include "writer/text_preparation.h"

#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QVBoxLayout>

OversizedTextView::OversizedTextView(QWidget* parent) : QWidget(parent)
{
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
}

// Made for the first text shown: the Writer page holds a view that most sessions never show, and
// its parts would otherwise be made and measured with the first window.
void OversizedTextView::_build_parts()
{
    notice_ = new QLabel(this);
    notice_->setWordWrap(true);
    notice_->setMargin(8);
    layout_->addWidget(notice_);
    lines_view_ = new QPlainTextEdit(this);
    lines_view_->setReadOnly(true);
    layout_->addWidget(lines_view_, 1);
}

OversizedTextView::~OversizedTextView() = default;

void OversizedTextView::show_text(const OversizedText& text)
{
    if (!notice_)
        _build_parts();
    const QLocale locale;
    notice_->setText(tr("This text is too large to edit here: %1 characters, %2 of them in its longest paragraph. "
                        "It is shown as it is stored, read only, and is kept unchanged.")
                         .arg(locale.toString(text.characters), locale.toString(text.longest_paragraph)));
    if (shown_ == text.lines)
        return;
    lines_view_->setDocument(text.lines.get());
    shown_ = text.lines;
}

#include "moc_oversized_text_view.cpp"

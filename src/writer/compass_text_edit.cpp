#include "writer/compass_text_edit.h"

#include <QAbstractTextDocumentLayout>
#include <QTimer>

namespace {

constexpr int HEIGHT_ALLOWANCE = 8;
constexpr int LATE_FIT_MS = 50;

}  // namespace

CompassTextEdit::CompassTextEdit(int min_lines, std::function<void(CompassTextEdit&)> commit, QWidget* parent)
    : QTextEdit(parent), min_lines_(min_lines), commit_(std::move(commit))
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setTabChangesFocus(true);
    connect(this, &QTextEdit::textChanged, this, &CompassTextEdit::_fit_height);
    // Fonts and widths settle after the first layout pass.
    QTimer::singleShot(0, this, &CompassTextEdit::_fit_height);
    QTimer::singleShot(LATE_FIT_MS, this, &CompassTextEdit::_fit_height);
}

void CompassTextEdit::commit_if_changed()
{
    if (!document()->isModified())
        return;
    commit_(*this);
    document()->setModified(false);
}

int CompassTextEdit::wanted_height() const
{
    const int text_height = int(std::ceil(document()->size().height()));
    const int minimum = fontMetrics().lineSpacing() * min_lines_;
    return std::max(text_height, minimum) + HEIGHT_ALLOWANCE;
}

void CompassTextEdit::_fit_height()
{
    document()->setTextWidth(viewport()->width());
    const int height = wanted_height();
    if (height != this->height())
        setFixedHeight(height);
}

void CompassTextEdit::focusInEvent(QFocusEvent* event)
{
    QTextEdit::focusInEvent(event);
    emit focused();
}

void CompassTextEdit::focusOutEvent(QFocusEvent* event)
{
    QTextEdit::focusOutEvent(event);
    commit_if_changed();
}

void CompassTextEdit::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    _fit_height();
}

void CompassTextEdit::showEvent(QShowEvent* event)
{
    QTextEdit::showEvent(event);
    _fit_height();
}

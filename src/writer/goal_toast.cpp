/*
 * Builds a frameless window of its own holding a heading and a text, then runs it through its
 * whole life without further calls. show_notice creates it and starts it; _start places it, fades
 * and slides it in and sets a timer, and _fade_out ends in close, which deletes it. The opacity
 * effect installed by _start is the one _fade_out animates.
 */
#include "writer/goal_toast.h"

#include "platform/clock.h"

#include <QEasingCurve>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLoggingCategory>
#include <QPropertyAnimation>
#include <QVBoxLayout>

#include <algorithm>

Q_LOGGING_CATEGORY(lcToast, "writer.goals.toast")

namespace {

constexpr int RIGHT_INSET = 24;
constexpr int TOP_OFFSET = 96;
constexpr int SLIDE_DISTANCE = 40;
constexpr int TEXT_WIDTH = 300;

}  // namespace

GoalToast::GoalToast(const QString& title, const QString& text, QWidget* window)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), window_(window)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::NoFocus);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("goal_toast_card"));
    card->setStyleSheet(QStringLiteral("QFrame#goal_toast_card { background: #2f3d36; border: 1px solid #1f2a25; "
                                       "border-radius: 10px; }"));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(3);
    auto* heading = new QLabel(title);
    heading->setStyleSheet(QStringLiteral("color: #f3efe2; font-weight: bold; font-size: 10pt; background: transparent;"));
    auto* body = new QLabel(text);
    body->setWordWrap(true);
    // A wrapping label would settle on a narrow column; the text takes its width, up to the limit.
    body->setFixedWidth(std::min(TEXT_WIDTH, body->fontMetrics().horizontalAdvance(text) + 2));
    body->setStyleSheet(QStringLiteral("color: #cfd6cf; background: transparent;"));
    layout->addWidget(heading);
    layout->addWidget(body);
    outer->addWidget(card);
    // resting_place subtracts width(), so the size must be settled before the toast is first
    // placed.
    adjustSize();
}

GoalToast* GoalToast::show_notice(QWidget* window, const QString& title, const QString& text)
{
    try {
        auto* toast = new GoalToast(title, text, window);
        toast->_start();
        // The toast has no parent and deletes itself on closing, so this pointer is good only
        // until the fade-out ends.
        return toast;
    } catch (const std::exception& e) {
        qCWarning(lcToast) << "Writing-goals toast failed:" << e.what();
        return nullptr;
    }
}

QPoint GoalToast::resting_place() const
{
    if (!window_ || !window_->geometry().isValid())
        return {200, 200};
    const QRect frame = window_->frameGeometry();
    // With the window frame's right edge at 999 and a toast 300 wide, x is 999 - 24 - 300 = 675.
    return {frame.right() - RIGHT_INSET - width(), frame.top() + TOP_OFFSET};
}

void GoalToast::_start()
{
    auto* opacity = new QGraphicsOpacityEffect(this);
    opacity->setOpacity(0.0);
    setGraphicsEffect(opacity);
    const QPoint place = resting_place();
    move(place + QPoint(SLIDE_DISTANCE, 0));
    show();

    // Neither animation has a start value, so each begins from the current one: opacity 0 and a
    // place 40 pixels to the right. Both must therefore be set before the start.
    auto* fade_in = new QPropertyAnimation(opacity, "opacity", this);
    fade_in->setDuration(FADE_IN_MS);
    fade_in->setEndValue(1.0);
    auto* slide = new QPropertyAnimation(this, "pos", this);
    slide->setDuration(SLIDE_MS);
    slide->setEndValue(place);
    slide->setEasingCurve(QEasingCurve::OutCubic);
    fade_in->start(QAbstractAnimation::DeleteWhenStopped);
    slide->start(QAbstractAnimation::DeleteWhenStopped);
    // Counted from the start of the slide, not its end, so the toast rests in place for about 4200
    // - 260 = 3940 ms.
    ClockTimer::single_shot(STAY_MS, this, [this] { _fade_out(); });
}

void GoalToast::_fade_out()
{
    auto* opacity = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect());
    auto* fade_out = new QPropertyAnimation(opacity, "opacity", this);
    fade_out->setDuration(FADE_OUT_MS);
    fade_out->setEndValue(0.0);
    connect(fade_out, &QPropertyAnimation::finished, this, &QWidget::close);
    fade_out->start(QAbstractAnimation::DeleteWhenStopped);
}

#include "moc_goal_toast.cpp"

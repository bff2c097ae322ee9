/*
 * Builds and drives a frameless window that reports progress and passes on a wish to cancel; it
 * does no assembly work itself. The caller feeds it rows through show_row, then calls
 * show_finishing, and learns of a cancel from the signal or the flag. Once the button has set that
 * flag, show_row leaves the text alone. With no title bar to grab, the window is moved by dragging
 * its surface.
 */
#include "designed_book/book_assembly_dialog.h"

#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr QSize DIALOG_SIZE{460, 200};

const char* const CARD_STYLE = R"(
#assemblyCard { background: #1c2420; border-radius: 14px; }
#assemblyTitle { color: #ffffff; font-size: 16pt; font-weight: 600; }
#assemblySubtitle { color: #9fb8a9; font-size: 10pt; }
QProgressBar { background: #2a3a32; border: none; border-radius: 5px; }
QProgressBar::chunk { border-radius: 5px;
    background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #3ddc84, stop:1 #62e3aa); }
QPushButton { color: #ffffff; background: #2a3a32; font-size: 10pt; padding: 6px 18px; border: none;
    border-radius: 6px; }
QPushButton:hover { background: #374b40; }
QPushButton:disabled { color: #9fb8a9; }
)";

}  // namespace

AssemblyProgressDialog::AssemblyProgressDialog(int row_count, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    // Without this the area around the card's rounded corners and under its shadow would be an
    // opaque rectangle.
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(DIALOG_SIZE);
    setStyleSheet(QString::fromLatin1(CARD_STYLE));

    auto* card = new QWidget(this);
    card->setObjectName(QStringLiteral("assemblyCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    auto* shadow = new QGraphicsDropShadowEffect(card);
    shadow->setBlurRadius(40);
    shadow->setOffset(0, 6);
    shadow->setColor(QColor(0, 0, 0, 150));
    card->setGraphicsEffect(shadow);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(card);

    auto* title = new QLabel(QStringLiteral("Publishing Your Book"), card);
    title->setObjectName(QStringLiteral("assemblyTitle"));
    subtitle_ = new QLabel(QStringLiteral("Starting…"), card);
    subtitle_->setObjectName(QStringLiteral("assemblySubtitle"));
    bar_ = new QProgressBar(card);
    bar_->setFixedHeight(10);
    bar_->setTextVisible(false);
    // At least 1, because a range of 0 to 0 turns a QProgressBar into a busy indicator.
    bar_->setRange(0, std::max(row_count, 1));
    bar_->setValue(0);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), card);
    connect(cancel_, &QPushButton::clicked, this, [this] {
        // Set before the signal goes out, so a slot that asks cancel_requested() already gets
        // true. Disabling the button keeps a second click from emitting again.
        cancel_requested_ = true;
        cancel_->setEnabled(false);
        subtitle_->setText(QStringLiteral("Cancelling…"));
        emit cancel_clicked();
    });

    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(28, 28, 28, 28);
    layout->setSpacing(10);
    layout->addWidget(title);
    layout->addWidget(subtitle_);
    layout->addWidget(bar_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);

    // On a free area of 1920x1040 at the origin the centres are (959, 519) and (229, 99), so the
    // window goes to (730, 420).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void AssemblyProgressDialog::show_row(int row_number, int row_count, const QString& content_name)
{
    // The maximum comes first: QProgressBar ignores a value outside its range. The bar still moves
    // after a cancel; only the text stays.
    bar_->setMaximum(std::max(row_count, 1));
    bar_->setValue(row_number);
    if (cancel_requested_)
        return;
    QString text = QStringLiteral("Page %1 of %2").arg(row_number).arg(row_count);
    if (!content_name.isEmpty())
        text += QStringLiteral(" — ") + content_name;
    subtitle_->setText(text);
}

void AssemblyProgressDialog::show_finishing()
{
    bar_->setValue(bar_->maximum());
    subtitle_->setText(QStringLiteral("Finishing up…"));
    cancel_->setEnabled(false);
}

QString AssemblyProgressDialog::subtitle() const { return subtitle_->text(); }

void AssemblyProgressDialog::mousePressEvent(QMouseEvent* event)
{
    // The grab point within the window: pressed at (130, 110) with the window at (100, 100) gives
    // (30, 10), and a drag to (230, 160) then moves it to (200, 150).
    if (event->button() == Qt::LeftButton)
        drag_offset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
    QWidget::mousePressEvent(event);
}

void AssemblyProgressDialog::mouseMoveEvent(QMouseEvent* event)
{
    // Move events report no single button, so the set of held buttons is tested.
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - drag_offset_);
    QWidget::mouseMoveEvent(event);
}

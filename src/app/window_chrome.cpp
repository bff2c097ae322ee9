#include "app/window_chrome.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#ifdef Q_OS_WIN
#include <windows.h>

#include <dwmapi.h>
#endif

namespace {

const char* const CHROMED_PROPERTY = "torvelChromed";
const char* const TITLE_BAR_PROPERTY = "torvelTitleBar";
const char* const MENU_BAR_PROPERTY = "torvelMenuBar";

const QColor EDGE_COLOUR(0x85, 0x85, 0x85);

const QString TITLE_BAR_QSS = QStringLiteral(
    "#framelessTitleBar { background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #558f7b, "
    "stop: 0.15 #4a8672, stop: 1 #4a8672); }\n"
    "QLabel { color: #ffffff; background: transparent; }\n"
    "QToolButton { background: transparent; color: #ffffff; border: none; border-radius: 0px; padding: 0px; "
    "margin: 0px; }\n"
    "QToolButton:hover, QToolButton:pressed { background: rgba(255, 255, 255, 38); }\n"
    "QToolButton#framelessClose:hover, QToolButton#framelessClose:pressed { background: #c75450; }\n");

bool is_chromed(const QWidget* window) { return window->property(CHROMED_PROPERTY).toBool(); }

FramelessTitleBar* title_bar_of(const QWidget* window)
{
    return qobject_cast<FramelessTitleBar*>(window->property(TITLE_BAR_PROPERTY).value<QObject*>());
}

void mark_chromed(QWidget* window, FramelessTitleBar* bar)
{
    window->setProperty(CHROMED_PROPERTY, true);
    window->setProperty(TITLE_BAR_PROPERTY, QVariant::fromValue<QObject*>(bar));
}

// Four filled strips rather than a stroked rectangle: at fractional scale factors a stroke leaves gaps.
void paint_edge(QWidget* widget)
{
    const int edge = CHROME_EDGE_WIDTH;
    const QRect area = widget->rect();
    QPainter painter(widget);
    painter.fillRect(QRect(0, 0, area.width(), edge), EDGE_COLOUR);
    painter.fillRect(QRect(0, area.height() - edge, area.width(), edge), EDGE_COLOUR);
    painter.fillRect(QRect(0, 0, edge, area.height()), EDGE_COLOUR);
    painter.fillRect(QRect(area.width() - edge, 0, edge, area.height()), EDGE_COLOUR);
}

// Paints the edge of a chromed main window before the window paints itself.
class EdgePainter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            paint_edge(static_cast<QWidget*>(watched));
        return false;
    }
};

// Holds the title bar and the widget's former content, with the edge painted in its margins.
class ChromeFrame : public QWidget {
public:
    explicit ChromeFrame(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("framelessChromeFrame"));
        setAttribute(Qt::WA_StyledBackground);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QWidget::paintEvent(event);
        if (CHROME_EDGE_WIDTH > 0)
            paint_edge(this);
    }
};

// Content that grows after chroming (a message box's text, a dialog's late rows) is never clipped.
class ChromeResizeFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && !resizing_) {
            resizing_ = true;
            grow_to_size_hint(static_cast<QWidget*>(watched));
            resizing_ = false;
        }
        return false;
    }

private:
    static void grow_to_size_hint(QWidget* widget)
    {
        const QSize hint = widget->sizeHint();
        const QSize size = widget->size();
        if (!hint.isValid() || (size.width() >= hint.width() && size.height() >= hint.height()))
            return;
        const QSize target = size.expandedTo(hint);
        const bool pinned_width = widget->minimumWidth() == widget->maximumWidth();
        const bool pinned_height = widget->minimumHeight() == widget->maximumHeight();
        if (pinned_width && pinned_height) {
            widget->setFixedSize(target);
            return;
        }
        if (pinned_height) {
            widget->setMaximumHeight(QWIDGETSIZE_MAX);
            widget->setMinimumHeight(target.height());
        }
        widget->resize(target);
    }

    bool resizing_ = false;
};

// Best effort: without the desktop composition the window simply has no shadow.
void request_shadow(QWidget* window)
{
#ifdef Q_OS_WIN
    const WId id = window->winId();
    if (!id)
        return;
    const HWND hwnd = reinterpret_cast<HWND>(id);
    const DWMNCRENDERINGPOLICY policy = DWMNCRP_ENABLED;
    if (DwmSetWindowAttribute(hwnd, DWMWA_NCRENDERING_POLICY, &policy, sizeof(policy)) != S_OK)
        return;
    const MARGINS margins{1, 1, 1, 1};
    DwmExtendFrameIntoClientArea(hwnd, &margins);
#else
    Q_UNUSED(window);
#endif
}

void apply_room(QWidget* widget, const ChromeRoom& room)
{
    if (room.fixed_size)
        widget->setFixedSize(*room.fixed_size);
    if (room.fixed_width)
        widget->setFixedWidth(*room.fixed_width);
    if (room.fixed_height)
        widget->setFixedHeight(*room.fixed_height);
    if (room.minimum_width)
        widget->setMinimumWidth(*room.minimum_width);
    if (room.minimum_height)
        widget->setMinimumHeight(*room.minimum_height);
    if (room.resize_to)
        widget->resize(*room.resize_to);
}

void make_frameless(QWidget* window)
{
    const QString title = window->windowTitle();
    window->setWindowFlag(Qt::FramelessWindowHint, true);  // hides a visible window
    if (window->windowTitle() != title)
        window->setWindowTitle(title);
}

FramelessTitleBar* chrome_main_window(QMainWindow* window, bool show_min, bool show_max)
{
    auto* header = new QWidget(window);
    header->setObjectName(QStringLiteral("framelessHeader"));
    auto* layout = new QVBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new FramelessTitleBar(window, show_min, show_max, header);
    layout->addWidget(bar);
    mark_chromed(window, bar);

    auto* menu_bar = qobject_cast<QMenuBar*>(window->menuWidget());
    if (menu_bar && !menu_bar->actions().isEmpty()) {
        // Moving the bar into the header takes it out of the window's menu area, so installing
        // the header below does not delete it as it deletes a menu widget it replaces.
        layout->addWidget(menu_bar);
        window->setProperty(MENU_BAR_PROPERTY, QVariant::fromValue<QObject*>(menu_bar));
    }
    const bool visible = window->isVisible();
    make_frameless(window);
    window->setMenuWidget(header);
    if (CHROME_EDGE_WIDTH > 0) {
        window->setContentsMargins(CHROME_EDGE_WIDTH, CHROME_EDGE_WIDTH, CHROME_EDGE_WIDTH, CHROME_EDGE_WIDTH);
        window->installEventFilter(new EdgePainter(window));
    }
    request_shadow(window);
    if (visible)
        window->show();
    return bar;
}

FramelessTitleBar* chrome_widget(QWidget* widget, bool show_min, bool show_max)
{
    const bool visible = widget->isVisible();
    const QSize minimum = widget->minimumSize();
    const QSize maximum = widget->maximumSize();
    const QSize size = widget->size();
    make_frameless(widget);

    auto* frame = new ChromeFrame(widget);
    auto* frame_layout = new QVBoxLayout(frame);
    frame_layout->setContentsMargins(CHROME_EDGE_WIDTH, CHROME_EDGE_WIDTH, CHROME_EDGE_WIDTH, CHROME_EDGE_WIDTH);
    frame_layout->setSpacing(0);
    auto* bar = new FramelessTitleBar(widget, show_min, show_max, frame);
    frame_layout->addWidget(bar);
    mark_chromed(widget, bar);
    if (QLayout* content = widget->layout()) {
        // The wrapper takes the layout with the widgets it manages; fonts reach them as before,
        // through the widget.
        auto* wrapper = new QWidget(frame);
        wrapper->setObjectName(QStringLiteral("framelessContent"));
        wrapper->setLayout(content);
        frame_layout->addWidget(wrapper, 1);
    } else {
        frame_layout->addStretch(1);
    }
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(frame);

    apply_room(widget, make_room_for_chrome(minimum, maximum, size));
    widget->installEventFilter(new ChromeResizeFilter(widget));
    request_shadow(widget);
    if (visible)
        widget->show();
    return bar;
}

// Chromes each dialog just before it is first shown. Events always go on to the dialog.
class DialogChromeFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Polish && type != QEvent::Show)
            return false;
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (!dialog || !dialog->isWindow() || is_chromed(dialog))
            return false;
        if (dialog->windowFlags().testFlag(Qt::FramelessWindowHint)) {
            // It draws its own frame (the welcome dialog does).
            mark_chromed(dialog, nullptr);
            return false;
        }
        if (type == QEvent::Polish && !dialog->layout())
            return false;  // the show event will come, with the layout built by then
        apply_chrome_to_dialog(dialog);
        return false;
    }
};

}  // namespace

FramelessTitleBar::FramelessTitleBar(QWidget* window, bool show_min, bool show_max, QWidget* parent)
    : QWidget(parent), window_(window), show_max_(show_max)
{
    setObjectName(QStringLiteral("framelessTitleBar"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(TITLE_BAR_HEIGHT);
    setStyleSheet(TITLE_BAR_QSS);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 0, 0, 0);
    layout->setSpacing(0);
    title_ = new QLabel(window->windowTitle(), this);
    title_->setObjectName(QStringLiteral("framelessTitle"));
    layout->addWidget(title_);
    layout->addStretch(1);
    if (show_min) {
        minimize_ = _add_button(QStringLiteral("–"), QStringLiteral("framelessMinimize"));
        connect(minimize_, &QToolButton::clicked, window, &QWidget::showMinimized);
    }
    if (show_max) {
        maximize_ = _add_button(QStringLiteral("☐"), QStringLiteral("framelessMaximize"));
        connect(maximize_, &QToolButton::clicked, this, &FramelessTitleBar::_toggle_maximized);
    }
    close_ = _add_button(QStringLiteral("✕"), QStringLiteral("framelessClose"));
    connect(close_, &QToolButton::clicked, window, &QWidget::close);
    _apply_fonts();
    _update_maximize_glyph();
    window->installEventFilter(this);
}

QToolButton* FramelessTitleBar::_add_button(const QString& glyph, const QString& object_name)
{
    auto* button = new QToolButton(this);
    button->setObjectName(object_name);
    button->setText(glyph);
    button->setFixedSize(TITLE_BUTTON_WIDTH, TITLE_BAR_HEIGHT);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::ArrowCursor);
    layout()->addWidget(button);
    return button;
}

// The label and buttons follow the bar's inherited font, so they are set again when it changes.
void FramelessTitleBar::_apply_fonts()
{
    QFont title_font = font();
    title_font.setWeight(QFont::DemiBold);
    title_->setFont(title_font);
    QFont button_font = font();
    if (button_font.pointSizeF() > 0)
        button_font.setPointSizeF(button_font.pointSizeF() + 2);
    else
        button_font.setPixelSize(button_font.pixelSize() + 2);
    for (QToolButton* button : {minimize_, maximize_, close_}) {
        if (button)
            button->setFont(button_font);
    }
}

void FramelessTitleBar::_toggle_maximized()
{
    if (!window_)
        return;
    if (window_->isMaximized())
        window_->showNormal();
    else
        window_->showMaximized();
}

void FramelessTitleBar::_update_maximize_glyph()
{
    if (maximize_ && window_)
        maximize_->setText(window_->isMaximized() ? QStringLiteral("❐") : QStringLiteral("☐"));
}

bool FramelessTitleBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_) {
        if (event->type() == QEvent::WindowTitleChange)
            title_->setText(window_->windowTitle());
        else if (event->type() == QEvent::WindowStateChange)
            _update_maximize_glyph();
    }
    return QWidget::eventFilter(watched, event);
}

void FramelessTitleBar::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        _apply_fonts();
    QWidget::changeEvent(event);
}

void FramelessTitleBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && window_) {
        drag_offset_ = event->globalPosition().toPoint() - window_->frameGeometry().topLeft();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void FramelessTitleBar::mouseMoveEvent(QMouseEvent* event)
{
    if (!drag_offset_ || !(event->buttons() & Qt::LeftButton) || !window_) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    if (window_->isMaximized())
        window_->showNormal();
    window_->move(event->globalPosition().toPoint() - *drag_offset_);
    event->accept();
}

void FramelessTitleBar::mouseReleaseEvent(QMouseEvent* event)
{
    drag_offset_.reset();
    QWidget::mouseReleaseEvent(event);
}

void FramelessTitleBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (show_max_ && event->button() == Qt::LeftButton) {
        _toggle_maximized();
        event->accept();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

ChromeRoom make_room_for_chrome(QSize minimum, QSize maximum, QSize size, int edge_width)
{
    const QSize extra(2 * edge_width, TITLE_BAR_HEIGHT + 2 * edge_width);
    const bool fixed_width = minimum.width() > 0 && minimum.width() == maximum.width();
    const bool fixed_height = minimum.height() > 0 && minimum.height() == maximum.height();
    ChromeRoom room;
    if (fixed_width && fixed_height) {
        room.fixed_size = size + extra;
    } else if (fixed_height) {
        room.fixed_height = size.height() + extra.height();
        if (minimum.width() > 0)
            room.minimum_width = minimum.width() + extra.width();
    } else if (fixed_width) {
        room.fixed_width = size.width() + extra.width();
        room.minimum_height = minimum.height() + extra.height();
        room.resize_to = size + extra;
    } else {
        room.minimum_width = minimum.width() > 0 ? minimum.width() + extra.width() : 0;
        room.minimum_height = minimum.height() > 0 ? minimum.height() + extra.height() : 0;
    }
    return room;
}

FramelessTitleBar* apply_frameless_titlebar(QWidget* window, bool show_min, bool show_max)
{
    if (!CHROME_ENABLED || !window)
        return nullptr;
    if (is_chromed(window))
        return title_bar_of(window);
    if (auto* main_window = qobject_cast<QMainWindow*>(window))
        return chrome_main_window(main_window, show_min, show_max);
    return chrome_widget(window, show_min, show_max);
}

FramelessTitleBar* apply_chrome_to_dialog(QDialog* dialog)
{
    if (!CHROME_ENABLED || !dialog)
        return nullptr;
    if (is_chromed(dialog))
        return title_bar_of(dialog);
    return chrome_widget(dialog, false, false);
}

QObject* install_dialog_chrome(QApplication* app)
{
    if (!CHROME_ENABLED || !app)
        return nullptr;
    auto* filter = new DialogChromeFilter(app);
    app->installEventFilter(filter);
    return filter;
}

QMenuBar* chromed_menu_bar(QMainWindow* window)
{
    if (auto* kept = qobject_cast<QMenuBar*>(window->property(MENU_BAR_PROPERTY).value<QObject*>()))
        return kept;
    return window->menuBar();
}

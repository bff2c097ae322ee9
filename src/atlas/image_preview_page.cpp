#include "atlas/image_preview_page.h"

#include "atlas/middle_button_pan.h"

#include <QLabel>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <QWheelEvent>

ImagePreviewPage::ImagePreviewPage(QWidget* parent)
    : QWidget(parent), scroll_(new QScrollArea), picture_(new QLabel), slider_(new QSlider(Qt::Horizontal))
{
    picture_->setAlignment(Qt::AlignCenter);
    scroll_->setWidget(picture_);
    scroll_->setWidgetResizable(true);
    scroll_->setAlignment(Qt::AlignCenter);
    slider_->setRange(int(MIN_ZOOM * 100), int(MAX_ZOOM * 100));
    slider_->setValue(100);
    slider_->setToolTip(tr("Zoom"));
    connect(slider_, &QSlider::valueChanged, this, [this](int percent) { _set_zoom(percent / 100.0); });
    picture_->installEventFilter(this);
    new MiddleButtonPan(*scroll_, picture_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll_, 1);
    layout->addWidget(slider_);
}

void ImagePreviewPage::show_image(const QImage& image)
{
    image_ = image;
    zoom_ = 1.0;
    const QSignalBlocker blocker(slider_);
    slider_->setValue(100);
    _redraw();
}

QSize ImagePreviewPage::shown_size() const { return picture_->pixmap().size(); }

bool ImagePreviewPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == picture_ && event->type() == QEvent::Wheel) {
        const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
        if (delta == 0)
            return false;
        _set_zoom(std::clamp(delta > 0 ? zoom_ * WHEEL_FACTOR : zoom_ / WHEEL_FACTOR, MIN_ZOOM, MAX_ZOOM));
        const QSignalBlocker blocker(slider_);
        slider_->setValue(qRound(zoom_ * 100));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ImagePreviewPage::_set_zoom(double zoom)
{
    zoom_ = zoom;
    _redraw();
}

void ImagePreviewPage::_redraw()
{
    if (image_.isNull()) {
        picture_->clear();
        return;
    }
    const QSize size(int(image_.width() * zoom_), int(image_.height() * zoom_));
    picture_->setPixmap(QPixmap::fromImage(
        image_.scaled(size.expandedTo(QSize(1, 1)), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

#include "moc_image_preview_page.cpp"

/*
 * Shows one picture in a label inside a scroll area at the current zoom. The wheel and the slider
 * go through _set_zoom(), which ends the fitting, while show_image() and a resize of a still
 * fitted pane go through _fit(). Both paths store zoom_ and finish in _redraw(), which scales from
 * the untouched image_, so repeated zooming loses no detail.
 */
#include "atlas/image_preview_page.h"

#include "atlas/middle_button_pan.h"

#include <QLabel>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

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
    // Connected after setValue(100), whose signal would otherwise reach _set_zoom() and clear
    // fitted_ before a picture is shown.
    connect(slider_, &QSlider::valueChanged, this, [this](int percent) { _set_zoom(percent / 100.0); });
    picture_->installEventFilter(this);
    scroll_->viewport()->installEventFilter(this);
    new MiddleButtonPan(*scroll_, picture_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll_, 1);
    layout->addWidget(slider_);
}

void ImagePreviewPage::show_image(const QImage& image)
{
    image_ = image;
    _fit();
}

QSize ImagePreviewPage::shown_size() const { return picture_->pixmap().size(); }

bool ImagePreviewPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == picture_ && event->type() == QEvent::Wheel) {
        const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
        // A purely sideways wheel movement has no vertical delta and is left to the scroll area.
        if (delta == 0)
            return false;
        // From 1.0, one turn up gives 1.1 and one down about 0.91; from 9.5, up gives 10.45, held
        // at 10.
        _set_zoom(std::clamp(delta > 0 ? zoom_ * WHEEL_FACTOR : zoom_ / WHEEL_FACTOR, MIN_ZOOM, MAX_ZOOM));
        _show_zoom_on_slider();
        return true;
    }
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize && fitted_)
        _fit();
    return QWidget::eventFilter(watched, event);
}

void ImagePreviewPage::_set_zoom(double zoom)
{
    fitted_ = false;
    zoom_ = zoom;
    _redraw();
}

void ImagePreviewPage::_fit()
{
    fitted_ = true;
    const QSize room = scroll_->viewport()->size();
    // A 2000 x 1000 picture in a 500 x 400 pane gives min(1, 0.25, 0.4) = 0.25.
    const double fitting = image_.isNull() ? 1.0
                                           : std::min({1.0, double(room.width()) / image_.width(),
                                                       double(room.height()) / image_.height()});
    zoom_ = std::max(MIN_ZOOM, fitting);
    _show_zoom_on_slider();
    _redraw();
}

void ImagePreviewPage::_show_zoom_on_slider()
{
    // The slider holds whole per cents: unblocked, a zoom of 1.331 would come back through
    // valueChanged as 1.33 and end the fitting.
    const QSignalBlocker blocker(slider_);
    slider_->setValue(qRound(zoom_ * 100));
}

void ImagePreviewPage::_redraw()
{
    if (image_.isNull()) {
        picture_->clear();
        return;
    }
    // Rounded, not cut: a picture fitted to the pane then reaches its edge.
    const QSize size = (QSizeF(image_.size()) * zoom_).toSize();
    // At zoom 0.1 a side of 4 pixels rounds to 0, so the target is held to at least 1 x 1.
    picture_->setPixmap(QPixmap::fromImage(
        image_.scaled(size.expandedTo(QSize(1, 1)), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

#include "moc_image_preview_page.cpp"

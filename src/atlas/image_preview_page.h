// The Sources preview's picture page: the picture centred in a scroll area, zoomed by the wheel
// or the slider from 10 to 1000 per cent, panned with the middle button. A picture opens fitted:
// one larger than the pane is scaled down to it, aspect kept, and follows the pane's resizes
// until the writer zooms.
#pragma once

#include <QImage>
#include <QWidget>

class QLabel;
class QScrollArea;
class QSlider;

class ImagePreviewPage : public QWidget {
    Q_OBJECT
public:
    static constexpr double MIN_ZOOM = 0.1;
    static constexpr double MAX_ZOOM = 10.0;
    static constexpr double WHEEL_FACTOR = 1.1;

    explicit ImagePreviewPage(QWidget* parent = nullptr);

    // Shows the picture (a null one shows nothing) fitted to the pane.
    void show_image(const QImage& image);
    double zoom() const { return zoom_; }
    // Whether the zoom follows the pane: from a picture's showing to the writer's first zoom.
    bool is_fitted() const { return fitted_; }
    QSlider* slider() const { return slider_; }
    QScrollArea* scroll_area() const { return scroll_; }
    QSize shown_size() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The writer's zoom, which the pane's resizes leave alone.
    void _set_zoom(double zoom);
    // 100 per cent, or less for a picture larger than the pane.
    void _fit();
    void _show_zoom_on_slider();
    void _redraw();

    QScrollArea* scroll_;
    QLabel* picture_;
    QSlider* slider_;
    QImage image_;
    double zoom_ = 1.0;
    bool fitted_ = true;
};

// A button of the timeline's and the mind map's tool bars: an SVG icon of the resource folder
// tinted green, a lighter green under the pointer and amber when checked, or its fallback text
// when the icon file is missing or does not render. On the dark theme's tool bar the greens are
// lighter, so the icons read there too.
#pragma once

#include <QToolButton>

class TimelineToolButton : public QToolButton {
    Q_OBJECT
public:
    static constexpr int BUTTON_SIZE = 32;
    static constexpr int ICON_SIZE = 18;

    // `icon_path` is relative to the resource folder.
    TimelineToolButton(const QString& icon_path, const QString& tooltip, const QString& fallback,
                       QWidget* parent = nullptr, int icon_size = ICON_SIZE);

    // True when the button shows its fallback text instead of an icon.
    bool shows_fallback() const { return svg_path_.isEmpty(); }
    void set_dark_chrome(bool dark);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void checkStateSet() override;

private:
    void _update_icon();

    QString svg_path_;
    int icon_size_;
    bool hovered_ = false;
    bool dark_chrome_ = false;
};

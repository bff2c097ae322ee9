// An icon-only tool button of the window's tool palette whose SVG icon is drawn white over its own
// shape, sharp at the screen's pixel ratio, whatever colours the file itself uses.
#pragma once

#include <QToolButton>

class TintedToolButton : public QToolButton {
    Q_OBJECT
public:
    static constexpr int BUTTON_SIZE = 40;
    static constexpr int ICON_SIZE = 24;
    // The opacity of a disabled button's white icon: faded, and still 3:1 on either palette.
    static constexpr int DISABLED_ICON_ALPHA = 140;

    TintedToolButton(const QString& svg_path, const QString& tooltip, QWidget* parent = nullptr);

    bool hovered() const { return hovered_; }

public slots:
    // Draws the icon again; the window calls it when a checkable button toggles.
    void _update_icon();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString svg_path_;
    bool hovered_ = false;
};

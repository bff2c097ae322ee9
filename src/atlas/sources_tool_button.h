// A button of the Sources tab's tool bars: its SVG icon tinted green, lighter green under the
// pointer and amber when checked, in the lighter set on a dark bar; or a short text when the icon
// file is missing.
#pragma once

#include <QToolButton>

class SourcesToolButton : public QToolButton {
    Q_OBJECT
public:
    static constexpr int BUTTON_SIZE = 36;
    static constexpr int ICON_SIZE = 20;

    // `icon_path` is relative to the resource folder.
    SourcesToolButton(const QString& icon_path, const QString& tooltip, const QString& fallback,
                      QWidget* parent = nullptr);

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void checkStateSet() override;
    void changeEvent(QEvent* event) override;
    void nextCheckState() override;

private:
    void _update_icon();

    QString svg_path_;
    bool hovered_ = false;
};

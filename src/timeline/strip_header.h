// A strip's header in the left column of the Timeline tab: its name (up to four wrapped lines),
// its tag filter as groups of pills, the collapse and move buttons, and the strip's menu. It is as
// tall as its strip's row; the tab asks it how tall it needs to be.
#pragma once

#include "widgets/tag_pill_bar.h"
#include "model/strip_filter.h"
#include "model/timeline.h"

#include <QWidget>

class QToolButton;
class TimelineWidget;

class StripHeader : public QWidget {
    Q_OBJECT
public:
    static constexpr int MAX_NAME_LINES = 4;
    static constexpr int FALLBACK_HEADER_WIDTH = 182;
    static constexpr int MIN_HEADER_WIDTH = 160;
    static constexpr int NAME_LEFT = 36;
    static constexpr int BUTTON_AREA_WIDTH = 54;
    static constexpr int BUTTON_SIDE = 22;

    StripHeader(std::shared_ptr<Strip> strip, TimelineWidget& timeline, QWidget* parent = nullptr);

    const std::shared_ptr<Strip> strip;

    int _required_height();
    int _collapsed_height() const;
    void toggle();
    // Reads the strip again after it was edited or a tag of its filter was renamed.
    void refresh();

    // The name as drawn at the current width: one elided line when collapsed, else wrapped.
    QStringList name_lines() const;
    // The pills as placed at the current width: rectangle, tag and kind; none while collapsed.
    struct PlacedPill {
        QRect rect;
        QString tag;
        PillKind kind;
    };
    QList<PlacedPill> placed_pills() const;
    // The group labels ("Any:", "All:", "Not:") or "Showing All Cards" as placed; none while collapsed.
    QList<std::pair<QRect, QString>> placed_labels() const;
    // The tag of the pill under `pos`, or empty.
    QString pill_tag_at(const QPoint& pos) const;
    // Fills the strip's menu: edit, move up and down, delete.
    void fill_context_menu(QMenu& menu);
    QToolButton* collapse_button() const { return collapse_button_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    struct PillLayout {
        QList<PlacedPill> pills;
        QList<std::pair<QRect, QString>> labels;
        bool shows_all_cards = false;
        int bottom = 0;  // the required height
    };

    int _layout_width() const;
    int _name_width() const;
    int _name_block_height() const;
    PillLayout _pill_layout() const;
    QToolButton* _make_button(const QString& tooltip);
    // The buttons' chevrons in the strip's text colour; the collapse one shows the strip's state.
    void _update_chevron();
    QColor _text_colour() const;

    TimelineWidget& timeline_;
    StripFilter filter_;
    QFont name_font_;
    QToolButton* collapse_button_;
    QToolButton* up_button_;
    QToolButton* down_button_;
    int laid_out_width_ = 0;         // 0 until the header first had a width of its own
    int width_for_height_ = 0;       // the width the required height was last computed at
    bool relayout_queued_ = false;
};

// A chevron pointing "up", "down" or "right", 14 px, in `colour`.
QIcon chevron_icon(const QString& direction, const QColor& colour);

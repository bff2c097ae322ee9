// The scene ruler along the top of the Timeline tab's canvas: each column's number within its
// chapter, the chapter titles over their first columns, and a small tip while the pointer rests on
// a number (the scene's name) or on a shortened chapter title (the whole title).
#pragma once

#include <QLabel>
#include <QPointer>

class TimelineWidget;

// A frameless tip window that takes no focus and lets the mouse through.
class SceneTip : public QLabel {
    Q_OBJECT
public:
    SceneTip();
};

class TimelineHeader : public QWidget {
    Q_OBJECT
public:
    static constexpr int CHAPTER_TITLE_MAX_WIDTH = 200;
    static constexpr int CHAPTER_TITLE_MIN_WIDTH = 20;

    explicit TimelineHeader(TimelineWidget& timeline, QWidget* parent = nullptr);
    ~TimelineHeader() override;

    // The column whose number is under `pos`, or 0.
    int column_at(const QPoint& pos) const;
    // The box a chapter title starting at `column` may fill.
    QRect chapter_title_box(int index) const;
    // `title` as it fits `width` in the title font: whole, or its beginning followed by "…".
    static QString fitted_title(const QString& title, const QFontMetrics& metrics, int width);
    // The chapter whose title box holds `pos`, or -1.
    int chapter_title_at(const QPoint& pos) const;
    SceneTip* scene_tip() const { return tip_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QRect _number_box(int column) const;
    QColor _colour(const QString& role) const;
    void _show_tip(const QString& text, const QPoint& global_pos);
    void _hide_tip();

    TimelineWidget& timeline_;
    QPointer<SceneTip> tip_;
    QFont title_font_;
};

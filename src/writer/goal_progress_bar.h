// A thin rounded bar showing how much of a target is done.
#pragma once

#include <QWidget>

class GoalProgressBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int BAR_HEIGHT = 10;

    explicit GoalProgressBar(QWidget* parent = nullptr);

    // done / target limited to 0..1; 0 without a target.
    void set_progress(qint64 done, qint64 target);
    double fraction() const { return fraction_; }
    // The width of the done part for a bar `width` wide.
    int done_width(int width) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double fraction_ = 0.0;
};

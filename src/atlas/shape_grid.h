// The ten shapes a category's pictures can take, as two rows of five buttons, one chosen.
#pragma once

#include <QWidget>

class QToolButton;

class ShapeGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int SHAPE_COUNT = 10;

    explicit ShapeGrid(int shape, QWidget* parent = nullptr);

    int shape() const { return shape_; }
    void set_shape(int shape);
    QToolButton* button(int shape) const { return buttons_.value(shape - 1); }

signals:
    void shape_chosen(int shape);

private:
    void _mark_chosen();

    QList<QToolButton*> buttons_;
    int shape_;
};

// A layout that places its items left to right at their size hints and wraps to a new line when
// the next item would pass the right edge; its height follows its width.
#pragma once

#include <QLayout>

class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal | Qt::Vertical; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;
    QSize sizeHint() const override { return minimumSize(); }
    QSize minimumSize() const override;

    // The layout's spacing when it is 0 or more, else 0; the same both ways.
    int horizontalSpacing() const { return std::max(0, spacing()); }
    int verticalSpacing() const { return horizontalSpacing(); }

private:
    // Places the items in `rect` (or only measures) and returns the height used.
    int _do_layout(const QRect& rect, bool measure_only) const;

    QList<QLayoutItem*> items_;
};

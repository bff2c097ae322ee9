// What the wrapping layouts share: their own list of items, growing both ways, a
// height that follows the width, a minimum size of the largest item enlarged by the margins, and
// one spacing for both directions. Each places its items its own way.
#pragma once

#include <QLayout>

class ItemListLayout : public QLayout {
public:
    explicit ItemListLayout(QWidget* parent = nullptr);
    ~ItemListLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(items_.size()); }
    // No item for a position out of range.
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal | Qt::Vertical; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return _do_layout(QRect(0, 0, width, 0), true); }
    void setGeometry(const QRect& rect) override;
    QSize sizeHint() const override { return minimumSize(); }
    QSize minimumSize() const override;

    // The layout's spacing when it is 0 or more, else 0; the same both ways.
    int horizontalSpacing() const { return std::max(0, spacing()); }
    int verticalSpacing() const { return horizontalSpacing(); }

protected:
    // Places the items in `rect` (or only measures) and returns the height used.
    virtual int _do_layout(const QRect& rect, bool measure_only) const = 0;
    const QList<QLayoutItem*>& items() const { return items_; }

private:
    QList<QLayoutItem*> items_;
};

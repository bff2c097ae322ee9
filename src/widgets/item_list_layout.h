// What the wrapping layouts share: their own list of items, growing both ways, a
// height that follows the width, a minimum size of the largest item enlarged by the margins, and
// one spacing for both directions unless the lines are given their own. Each places its items its
// own way.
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

    // The layout's spacing when it is 0 or more, else 0; between lines too unless they have their own.
    int horizontalSpacing() const { return std::max(0, spacing()); }
    int verticalSpacing() const { return vertical_spacing_ >= 0 ? vertical_spacing_ : horizontalSpacing(); }
    void set_vertical_spacing(int spacing) { vertical_spacing_ = spacing; }

protected:
    // Places the items in `rect` (or only measures) and returns the height used.
    virtual int _do_layout(const QRect& rect, bool measure_only) const = 0;
    const QList<QLayoutItem*>& items() const { return items_; }

private:
    QList<QLayoutItem*> items_;
    int vertical_spacing_ = -1;  // none of its own
};

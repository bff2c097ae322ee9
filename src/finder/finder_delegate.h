// Draws the Finder's rows: an icon, then the row's HTML (breadcrumb, title, labels, snippet)
// wrapped to the list's width, on alternating, hover and selection backgrounds.
#pragma once

#include <QColor>
#include <QHash>
#include <QStyledItemDelegate>

#include <algorithm>

class FinderDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int ICON_SIZE = 36;
    static constexpr int ICON_PAD_LEFT = 10;
    static constexpr int TEXT_PAD_LEFT = 12;
    static constexpr int TEXT_PAD_RIGHT = 12;
    static constexpr int ROW_PAD_TOP = 8;
    static constexpr int ROW_PAD_BOT = 8;
    static constexpr int MIN_ROW_HEIGHT = 56;
    static constexpr int MIN_TEXT_WIDTH = 50;
    static constexpr int FALLBACK_VIEW_WIDTH = 600;
    static inline const QColor ROW_BG_EVEN{0xff, 0xff, 0xff};
    static inline const QColor ROW_BG_ODD{0xf4, 0xf4, 0xf6};
    static inline const QColor ROW_BG_SELECTED{0xe9, 0xdc, 0xc6};
    static inline const QColor ROW_BG_HOVER{0xf0, 0xee, 0xea};

    // The item data roles of a row: its FinderResult, its HTML and its icon.
    static constexpr int RESULT_ROLE = Qt::UserRole;
    static constexpr int HTML_ROLE = Qt::UserRole + 1;
    static constexpr int ICON_ROLE = Qt::UserRole + 2;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    static int text_left() { return ICON_PAD_LEFT + ICON_SIZE + TEXT_PAD_LEFT; }
    static int text_width(int row_width) { return std::max(MIN_TEXT_WIDTH, row_width - text_left() - TEXT_PAD_RIGHT); }
    // Laying out rich text is the slow part of a long result list: heights are kept per text and width.
    mutable QHash<QString, int> height_cache_;
};

// The Atlas's tree of categories and their items. Drag and drop only reorders: categories among
// the top-level rows, items within their category; uncategorised tags may also be dropped among
// another category's items, which files them there. Every other drop is refused.
#pragma once

#include <QTreeWidget>

class AtlasTree : public QTreeWidget {
    Q_OBJECT
public:
    static constexpr int ICON_SIDE = 35;
    // The row's category singular (category rows) or tag (item rows).
    static constexpr int KEY_ROLE = Qt::UserRole;

    // Where rows land: between two rows, above or below the target, or onto it.
    enum class DropPlace { Above, Below, Onto };

    explicit AtlasTree(QWidget* parent = nullptr);

    static QString key_of(const QTreeWidgetItem* row);
    static bool is_category_row(const QTreeWidgetItem* row) { return row && !row->parent(); }
    QTreeWidgetItem* category_row(const QString& singular) const;
    // The item row of a tag, searched below the category rows.
    QTreeWidgetItem* find_item_by_tag(const QString& tag) const;

    // Moves `rows` next to `target` as a drop at `where` would; false, with nothing moved, when
    // the rules refuse it. Announces the rows' parent afterwards (none for the top level).
    bool drop_rows(const QList<QTreeWidgetItem*>& rows, QTreeWidgetItem* target, DropPlace where);

signals:
    void rows_dropped(QTreeWidgetItem* parent);

protected:
    void dropEvent(QDropEvent* event) override;

private:
    bool _allows(const QList<QTreeWidgetItem*>& rows, const QTreeWidgetItem* target, DropPlace where) const;
};

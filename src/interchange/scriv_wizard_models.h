// The two trees of the Scrivener import wizard as item models, so that a binder of a hundred
// thousand items shows at once and a role change repaints the rows in view instead of restyling
// every row: the binder with the role each item takes, and the outline a plan makes. The
// outline's rows are plain data, made on a worker from the plan.
#pragma once

#include "interchange/scriv_plan.h"
#include "interchange/scriv_roles.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QHash>
#include <QIcon>

#include <functional>
#include <optional>
#include <vector>

class ScrivPackage;

// How the wizard names and draws each role: the writer's structure labels, tinted icons, and the
// text colours of the current theme.
class RoleLook {
public:
    // `structure_label` gives the user's word for "Book", "Act", "Chapter" and "Scene".
    explicit RoleLook(const std::function<QString(const QString&)>& structure_label);

    QString label(ScrivRole role) const { return labels_.value(int(role)); }
    QIcon icon(ScrivRole role) const;
    static QIcon folder_icon();

    // Dim for the roles that add nothing; the role colour or the theme's text colour otherwise.
    QColor role_colour(ScrivRole role) const;
    QColor title_colour(ScrivRole role) const;
    void follow_palette(const QPalette& palette);

private:
    QHash<int, QString> labels_;
    mutable QHash<int, QIcon> icons_;  // drawn on first use
    QColor role_text_;
    QColor text_;
};

// Where each binder item stands: the item that holds it and its row there. Worked out on a worker:
// for a binder of a hundred thousand items it takes longer than a turn may last.
struct BinderPlaces {
    struct Place {
        const ScrivNode* parent = nullptr;  // none for a root
        int row = 0;
    };
    QHash<const ScrivNode*, Place> places;

    static BinderPlaces of(const QList<ScrivNode>& roots);
};

// The package's binder: one row per item, the title in the first column and the role it takes in
// the second. Reads the roles it is given whenever a row is drawn.
class ScrivBinderModel : public QAbstractItemModel {
    Q_OBJECT
public:
    static constexpr int ITEM_COLUMN = 0;
    static constexpr int BECOMES_COLUMN = 1;
    static constexpr int ROLE_ROLE = Qt::UserRole + 1;  // the row's role as a number

    ScrivBinderModel(const QList<ScrivNode>& roots, BinderPlaces places, const ScrivRoles& roles, ScrivPackage& package,
                     const RoleLook& look, QObject* parent = nullptr);

    const ScrivNode* node(const QModelIndex& index) const;
    // The rows show the roles as they are now.
    void roles_changed();

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const QList<ScrivNode>& children_of(const ScrivNode* node) const { return node ? node->children : roots_; }
    ScrivRole role_of(const ScrivNode& node) const { return roles_.value(node.uuid, ScrivRole::Flatten); }

    const QList<ScrivNode>& roots_;
    const ScrivRoles& roles_;
    ScrivPackage& package_;
    const RoleLook& look_;
    const BinderPlaces places_;
};

// The outline a plan makes: books, acts, chapters and scenes by name with a row for a scene's
// cards, then the Sources albums and their items. Made on a worker; the rows of one parent are
// numbered one after the other, so a row is found by arithmetic and the whole is a few arrays.
struct PreviewRows {
    struct Row {
        int parent = -1;
        int row = 0;  // among its parent's rows
        int first_child = 0;
        int child_count = 0;
        std::optional<ScrivRole> role;  // drawn with the role's icon; a nameless level shows its label
    };
    std::vector<Row> rows{Row{}};  // the first is the tree's invisible root
    QStringList texts{QString()};
    int scenes = 0;

    static PreviewRows from_plan(const ImportPlan& plan);
};

class ScrivPreviewModel : public QAbstractItemModel {
    Q_OBJECT
public:
    ScrivPreviewModel(const RoleLook& look, QObject* parent = nullptr);

    // Shows `rows`; the rows shown until now come back, for the caller to let go of off the GUI
    // thread: those of a large binder take longer to free than a turn may last.
    [[nodiscard]] PreviewRows set_rows(PreviewRows rows);
    int scenes() const { return rows_.scenes; }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    int id_of(const QModelIndex& index) const { return index.isValid() ? int(index.internalId()) : 0; }

    const RoleLook& look_;
    PreviewRows rows_;
};

/*
 * Feeds two read-only trees, the binder with the role of each item and a preview of the planned
 * import, and gives both the same labels, icons and colours for roles. The binder tree keeps node
 * addresses in its indexes and finds parents through a table built beforehand. The preview first
 * nests the plan, then flattens it into numbered rows, and its indexes carry row numbers. A change
 * of roles only repaints the binder tree, while a new plan replaces the preview's rows in a model
 * reset.
 */
#include "interchange/scriv_wizard_models.h"

#include "interchange/scriv_package.h"
#include "model/asset_folders.h"
#include "platform/svg_tint.h"

#include <QPalette>

#include <utility>

namespace {

constexpr int ICON_SIDE = 16;

const QColor ROLE_TEXT{"#38413d"};
const QColor DIM_TEXT{"#9aa0a0"};
const QColor ICON_TINT{"#787878"};

// An empty name means the role has no icon; the caller then makes a null icon instead of looking
// for an asset.
QString role_icon_file(ScrivRole role)
{
    switch (role) {
    case ScrivRole::Book:
        return QStringLiteral("icons/book.svg");
    case ScrivRole::Act:
        return QStringLiteral("icons/act.svg");
    case ScrivRole::Chapter:
        return QStringLiteral("icons/chapter.svg");
    case ScrivRole::Scene:
        return QStringLiteral("icons/scene.svg");
    case ScrivRole::Card:
        return QStringLiteral("icons/card-index-dividers.svg");
    case ScrivRole::Source:
        return QStringLiteral("tabs/sources.svg");
    case ScrivRole::Ignore:
    case ScrivRole::Flatten:
        break;
    }
    return {};
}

QIcon tinted_asset_icon(const QString& file)
{
    return QIcon(tinted_svg_pixmap(resolve_asset(file), QSize(ICON_SIDE, ICON_SIDE), ICON_TINT));
}

bool dim_role(ScrivRole role) { return role == ScrivRole::Ignore || role == ScrivRole::Flatten; }

}  // namespace

// Labels are asked for once, here, so a structure label that changes later does not reach an
// existing object. The colours are those for a light palette until follow_palette is called.
RoleLook::RoleLook(const std::function<QString(const QString&)>& structure_label)
    : labels_{{int(ScrivRole::Book), structure_label(QStringLiteral("Book"))},
              {int(ScrivRole::Act), structure_label(QStringLiteral("Act"))},
              {int(ScrivRole::Chapter), structure_label(QStringLiteral("Chapter"))},
              {int(ScrivRole::Scene), structure_label(QStringLiteral("Scene"))},
              {int(ScrivRole::Card), QObject::tr("Card")},
              {int(ScrivRole::Source), QObject::tr("Source")},
              {int(ScrivRole::Ignore), QObject::tr("Ignore")},
              {int(ScrivRole::Flatten), QObject::tr("Pass through")}},
      role_text_(ROLE_TEXT), text_(Qt::black)
{
}

QIcon RoleLook::icon(ScrivRole role) const
{
    // The lookup tests for the entry and not for a null icon, so roles without an icon are
    // remembered as well. The cache outlives a palette change because the tint is fixed.
    if (const auto found = icons_.constFind(int(role)); found != icons_.constEnd())
        return *found;
    const QString file = role_icon_file(role);
    const QIcon icon = file.isEmpty() ? QIcon() : tinted_asset_icon(file);
    icons_.insert(int(role), icon);
    return icon;
}

QIcon RoleLook::folder_icon()
{
    // Made at the first call and not at program start, since pixmaps need the application object
    // to exist.
    static const QIcon FOLDER = tinted_asset_icon(QStringLiteral("icons/folder-outline.svg"));
    return FOLDER;
}

QColor RoleLook::role_colour(ScrivRole role) const { return dim_role(role) ? DIM_TEXT : role_text_; }

// Differs from role_colour for Flatten: a passed-through item has a dim role but a normal title,
// because only ignored items are dimmed in both columns.
QColor RoleLook::title_colour(ScrivRole role) const { return role == ScrivRole::Ignore ? DIM_TEXT : text_; }

void RoleLook::follow_palette(const QPalette& palette)
{
    // Lightness runs from 0 to 255, so the middle divides dark from light. On a dark base the
    // fixed role colour would hardly show, so the palette's text colour replaces it.
    const bool dark = palette.color(QPalette::Base).lightness() < 128;
    text_ = palette.color(QPalette::Text);
    role_text_ = dark ? text_ : ROLE_TEXT;
}

// Records the parent and row of every node under its address, which spares the model a search
// through the tree whenever a view asks for a parent. The addresses point into `roots`, so the
// table holds only while those lists are neither changed nor reallocated.
BinderPlaces BinderPlaces::of(const QList<ScrivNode>& roots)
{
    BinderPlaces binder;
    const std::function<void(const QList<ScrivNode>&, const ScrivNode*)> place = [&](const QList<ScrivNode>& nodes,
                                                                                     const ScrivNode* holder) {
        for (qsizetype row = 0; row < nodes.size(); ++row) {
            binder.places.insert(&nodes[row], {holder, int(row)});
            place(nodes[row].children, &nodes[row]);
        }
    };
    place(roots, nullptr);
    return binder;
}

// `places` must have been built from the same nodes as `roots`, as parents are looked up by node
// address.
ScrivBinderModel::ScrivBinderModel(const QList<ScrivNode>& roots, BinderPlaces places, const ScrivRoles& roles,
                                   ScrivPackage& package, const RoleLook& look, QObject* parent)
    : QAbstractItemModel(parent), roots_(roots), roles_(roles), package_(package), look_(look),
      places_(std::move(places))
{
}

const ScrivNode* ScrivBinderModel::node(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<const ScrivNode*>(index.constInternalPointer()) : nullptr;
}

void ScrivBinderModel::roles_changed()
{
    // The view repaints what it shows; rows out of view read their role when they come in.
    if (!roots_.isEmpty())
        emit dataChanged(index(0, ITEM_COLUMN), index(int(roots_.size()) - 1, BECOMES_COLUMN));
}

QModelIndex ScrivBinderModel::index(int row, int column, const QModelIndex& parent) const
{
    const QList<ScrivNode>& children = children_of(node(parent));
    if (row < 0 || row >= children.size() || column < 0 || column > BECOMES_COLUMN)
        return {};
    // The index carries the node's address, which node() reads back; indexes are therefore valid
    // only as long as the binder's nodes stay where they are.
    return createIndex(row, column, &children[row]);
}

QModelIndex ScrivBinderModel::parent(const QModelIndex& child) const
{
    const ScrivNode* item = node(child);
    if (!item)
        return {};
    // A top-level item has no holder and so gets the invalid index. Otherwise the holder's own row
    // is looked up in turn, and the index is made in the first column, where children hang.
    const ScrivNode* holder = places_.places.value(item).parent;
    return holder ? createIndex(places_.places.value(holder).row, ITEM_COLUMN, holder) : QModelIndex();
}

int ScrivBinderModel::rowCount(const QModelIndex& parent) const
{
    // By Qt's convention only the first column has children. The invalid index of the root has
    // column -1 and passes this test.
    if (parent.column() > ITEM_COLUMN)
        return 0;
    return int(children_of(node(parent)).size());
}

int ScrivBinderModel::columnCount(const QModelIndex&) const { return BECOMES_COLUMN + 1; }

QVariant ScrivBinderModel::data(const QModelIndex& index, int role) const
{
    const ScrivNode* item = node(index);
    if (!item)
        return {};
    const ScrivRole item_role = role_of(*item);
    if (index.column() == ITEM_COLUMN) {
        switch (role) {
        case Qt::DisplayRole:
            return item->title.isEmpty() ? tr("(untitled)") : item->title;
        case Qt::DecorationRole:
            return item->is_folder() ? RoleLook::folder_icon() : QVariant();
        case Qt::ToolTipRole:
            // The synopsis is requested from the package only when a view wants the tooltip, not
            // while the tree is being filled.
            if (const QString synopsis = package_.synopsis(item->uuid); !synopsis.isEmpty())
                return synopsis;
            return {};
        case Qt::ForegroundRole:
            return look_.title_colour(item_role);
        case Qt::UserRole:
            return item->uuid;
        default:
            return {};
        }
    }
    switch (role) {
    case Qt::DisplayRole:
        return look_.label(item_role);
    case Qt::DecorationRole:
        return look_.icon(item_role);
    case Qt::ForegroundRole:
        return look_.role_colour(item_role);
    // Gives the role itself as a number, beside its label, for code that needs the value and not
    // the translated text.
    case ROLE_ROLE:
        return int(item_role);
    default:
        return {};
    }
}

QVariant ScrivBinderModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == ITEM_COLUMN ? tr("Item") : tr("Becomes");
}

namespace {

// The outline as the plan nests it, before its rows are numbered.
struct NestedRow {
    QString text;
    std::optional<ScrivRole> role;
    std::vector<NestedRow> children;

    // The returned reference is good until the next add to the same row, which may move the
    // children in memory. Adding below the returned row does not disturb it.
    NestedRow& add(const QString& row_text, std::optional<ScrivRole> row_role)
    {
        return children.emplace_back(NestedRow{row_text, row_role, {}});
    }
};

// Builds the outline depth first and adds one to `scenes` per scene. Each row reference is used
// only until its next sibling is added, as add() requires.
NestedRow nested_outline(const ImportPlan& plan, int& scenes)
{
    NestedRow root;
    for (const PlanBook& book : plan.books) {
        NestedRow& book_row = root.add(book.name, ScrivRole::Book);
        for (const PlanAct& act : book.acts) {
            NestedRow& act_row = book_row.add(act.name, ScrivRole::Act);
            for (const PlanChapter& chapter : act.chapters) {
                NestedRow& chapter_row = act_row.add(chapter.name, ScrivRole::Chapter);
                for (const PlanScene& scene : chapter.scenes) {
                    NestedRow& scene_row = chapter_row.add(scene.name, ScrivRole::Scene);
                    // Cards are not listed one by one: a scene with three gets a single row "3
                    // cards", without a role and so without an icon.
                    if (!scene.cards.isEmpty())
                        scene_row.add(counted(int(scene.cards.size()), QStringLiteral("card")), std::nullopt);
                    ++scenes;
                }
            }
        }
    }
    if (!plan.sources.isEmpty()) {
        NestedRow& sources = root.add(QObject::tr("Sources"), ScrivRole::Source);
        for (const PlanAlbum& album : plan.sources) {
            NestedRow& album_row = sources.add(album.album, std::nullopt);
            for (const PlanSourceItem& item : album.items)
                album_row.add(QStringLiteral("%1 - %2").arg(item.type, item.name), std::nullopt);
        }
    }
    return root;
}

}  // namespace

// Flattens the outline into rows that refer to one another by number. With books A and B, where A
// has two acts, the root is row 0, A and B are 1 and 2, and A's acts are 3 and 4; A then stores
// first child 3 and child count 2.
PreviewRows PreviewRows::from_plan(const ImportPlan& plan)
{
    PreviewRows tree;
    const NestedRow root = nested_outline(plan, tree.scenes);
    // Breadth first, so that the rows of each parent come one after the other.
    std::vector<const NestedRow*> queue{&root};
    for (size_t at = 0; at < queue.size(); ++at) {
        const NestedRow& nested = *queue[at];
        // The children are appended next, so the present size is the number the first of them will
        // get. Row 0 is written before anything is pushed, so a new PreviewRows must already hold
        // the root row, and a text for it to keep both lists in step.
        tree.rows[at].first_child = int(tree.rows.size());
        tree.rows[at].child_count = int(nested.children.size());
        for (size_t i = 0; i < nested.children.size(); ++i) {
            const NestedRow& child = nested.children[i];
            tree.rows.push_back(Row{int(at), int(i), 0, 0, child.role});
            tree.texts.append(child.text);
            queue.push_back(&child);
        }
    }
    return tree;
}

ScrivPreviewModel::ScrivPreviewModel(const RoleLook& look, QObject* parent) : QAbstractItemModel(parent), look_(look) {}

// The swap must lie between the two reset calls, because existing indexes hold numbers of the old
// rows. The old rows go back to the caller instead of being destroyed here.
PreviewRows ScrivPreviewModel::set_rows(PreviewRows rows)
{
    beginResetModel();
    PreviewRows shown = std::exchange(rows_, std::move(rows));
    endResetModel();
    return shown;
}

QModelIndex ScrivPreviewModel::index(int row, int column, const QModelIndex& parent) const
{
    const PreviewRows::Row& holder = rows_.rows[size_t(id_of(parent))];
    if (row < 0 || row >= holder.child_count || column != 0)
        return {};
    // Siblings are numbered without gaps, so the id is a plain sum: row 1 under a holder whose
    // first child is 3 has id 4.
    return createIndex(row, column, quintptr(holder.first_child + row));
}

QModelIndex ScrivPreviewModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    const int holder = rows_.rows[size_t(id_of(child))].parent;
    // Row 0 is the root, which views know only as the invalid index, so children of row 0 report
    // no parent.
    return holder > 0 ? createIndex(rows_.rows[size_t(holder)].row, 0, quintptr(holder)) : QModelIndex();
}

int ScrivPreviewModel::rowCount(const QModelIndex& parent) const
{
    return parent.column() > 0 ? 0 : rows_.rows[size_t(id_of(parent))].child_count;
}

int ScrivPreviewModel::columnCount(const QModelIndex&) const { return 1; }

QVariant ScrivPreviewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int id = id_of(index);
    const PreviewRows::Row& row = rows_.rows[size_t(id)];
    // A level without a name shows its role's label instead; a row without a role keeps its text
    // even when that is empty.
    if (role == Qt::DisplayRole)
        return rows_.texts[id].isEmpty() && row.role ? look_.label(*row.role) : rows_.texts[id];
    if (role == Qt::DecorationRole && row.role)
        return look_.icon(*row.role);
    return {};
}

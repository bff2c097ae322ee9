/*
 * Paints outliner rows so that text, level icon and scene number suit the colour behind them, and
 * gives the inline name editor the view's font. The base class fills the style option first, and
 * the background and ink colours are then worked out from it. For a scene, painting goes on after
 * the base has drawn the row: the number comes from the model and lands in the indent gutter,
 * outside the row's own rectangle.
 */
#include "outline/outliner_delegate.h"

#include "outline/outliner_host.h"
#include "outline/outliner_model.h"
#include "platform/qss_generator.h"

#include <QLineEdit>
#include <QPainter>
#include <QTreeView>

namespace {

constexpr int MINIMUM_ROW_HEIGHT = 30;
constexpr int DEFAULT_INDENTATION = 20;

// What a row is painted over: the selection, else its own colour, else the view's.
QColor row_colour(const QStyleOptionViewItem& option)
{
    // An inactive window can have a different highlight, so the ink has to be matched against the
    // colours of the group in use.
    const QPalette::ColorGroup group =
        option.state.testFlag(QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
    const QColor base = option.palette.color(group, QPalette::Base);
    if (option.state.testFlag(QStyle::State_Selected))
        return laid_over(option.palette.color(group, QPalette::Highlight), base);
    if (option.backgroundBrush.style() != Qt::NoBrush)
        return laid_over(option.backgroundBrush.color(), base);
    return base;
}

// The indent gutter left of the row shares the selection, not the row's own colour.
QColor gutter_colour(const QStyleOptionViewItem& option)
{
    QStyleOptionViewItem plain = option;
    plain.backgroundBrush = Qt::NoBrush;
    return row_colour(plain);
}

}  // namespace

void OutlinerDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    // Has to come first: it fills in the row's own brush, text colour and icon, which the lines
    // below read.
    QStyledItemDelegate::initStyleOption(option, index);
    const QColor behind = row_colour(*option);
    option->palette.setColor(QPalette::Text, readable_ink(option->palette.color(QPalette::Text), {behind}));
    // The level icon in the ink too; a chapter's number badge keeps its own colours.
    const QColor icon_ink = readable_ink(OUTLINE_ICON_COLOR, {behind}, READABLE_MARK_CONTRAST);
    const QString type = outline_type_name(OutlinerModel::object_at(index));
    // Copies of one QIcon share a cache key, so a match means the row carries the plain level
    // icon. Any other icon is left as it is, and nothing is swapped when the standard colour is
    // already readable.
    if (icon_ink != OUTLINE_ICON_COLOR
        && option->icon.cacheKey() == get_icon_for_type(type, OUTLINE_ICON_COLOR).cacheKey())
        option->icon = get_icon_for_type(type, icon_ink);
}

QSize OutlinerDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // A floor, not a fixed height: a hint of 22 becomes 30, one of 41 stays. The width is
    // untouched.
    size.setHeight(std::max(size.height(), MINIMUM_ROW_HEIGHT));
    return size;
}

void OutlinerDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    const auto* model = qobject_cast<const OutlinerModel*>(index.model());
    if (!model || !model->numbers_mode())
        return;
    // Kept in a named local because the pointer from get_if points into it; the same holds for the
    // parent below.
    const OutlineObject object = OutlinerModel::object_at(index);
    const auto* scene = std::get_if<std::shared_ptr<Scene>>(&object);
    if (!scene)
        return;
    const OutlineObject parent = OutlinerModel::object_at(index.parent());
    const auto* chapter = std::get_if<std::shared_ptr<Chapter>>(&parent);
    if (!chapter || OutlinerModel::_in_paratext_subtree(model->itemFromIndex(index)))
        return;
    const std::optional<int> number = OutlinerModel::_scene_relative_number(**scene, **chapter);
    if (!number)
        return;
    const auto* view = qobject_cast<const QTreeView*>(option.widget);
    const int indentation = view ? view->indentation() : DEFAULT_INDENTATION;
    // With an indentation of 20 the width is 16, so a row starting at x = 60 gets a gutter from 40
    // to 56 and a gap of 4 before the row. Narrow indentations still get 16.
    const int width = std::max(16, indentation - 4);
    const QRect gutter(option.rect.left() - 4 - width, option.rect.top(), width, option.rect.height());
    QFont font = option.font;
    font.setBold(true);
    // A font sized in pixels reports a point size of -1 and keeps its size. Otherwise one point
    // smaller, but at least 8: 12 gives 11, and 8 stays 8.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(std::max(8.0, font.pointSizeF() - 1));
    // The painter is shared with the rows drawn next, so its font and pen must be put back.
    painter->save();
    painter->setFont(font);
    painter->setPen(readable_ink(SCENE_NUMBER_COLOR, {gutter_colour(option)}));
    painter->drawText(gutter, Qt::AlignRight | Qt::AlignVCenter, QString::number(*number));
    painter->restore();
}

QWidget* OutlinerDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    QWidget* editor = PendingLineDelegate::createEditor(parent, option, index);
    auto* line = qobject_cast<QLineEdit*>(editor);
    const QWidget* view = option.widget;
    if (!line || !view)
        return editor;
    const QFont font = view->font();
    line->setFont(font);
    // The style sheet below selects the editor by this name, so the two must change together.
    line->setObjectName(QStringLiteral("outlinerInlineEditor"));
    line->setProperty("_outliner_edit", true);
    QString size;
    // A font is sized in points or in pixels, and the other measure reads -1. A size of 10.5
    // points gives "font-size: 10.5pt;"; with neither, the rule is left out.
    if (font.pointSizeF() > 0)
        size = QStringLiteral("font-size: %1pt;").arg(font.pointSizeF());
    else if (font.pixelSize() > 0)
        size = QStringLiteral("font-size: %1px;").arg(font.pixelSize());
    // The sheet repeats family and size because style sheet rules take precedence over setFont.
    // Both values go into one arg call, so a percent sign in the family name is not taken for a
    // placeholder.
    line->setStyleSheet(QStringLiteral("QLineEdit#outlinerInlineEditor { font-family: \"%1\"; %2 padding: 0px 2px; "
                                       "margin: 0px; }")
                            .arg(font.family(), size));
    return line;
}

#include "moc_outliner_delegate.cpp"

#include "outline/outliner_delegate.h"

#include "outline/outliner_host.h"
#include "outline/outliner_model.h"

#include <QLineEdit>
#include <QPainter>
#include <QTreeView>

namespace {

constexpr int MINIMUM_ROW_HEIGHT = 30;
constexpr int DEFAULT_INDENTATION = 20;

}  // namespace

QSize OutlinerDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(std::max(size.height(), MINIMUM_ROW_HEIGHT));
    return size;
}

void OutlinerDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    const auto* model = qobject_cast<const OutlinerModel*>(index.model());
    if (!model || !model->numbers_mode())
        return;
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
    const int width = std::max(16, indentation - 4);
    const QRect gutter(option.rect.left() - 4 - width, option.rect.top(), width, option.rect.height());
    QFont font = option.font;
    font.setBold(true);
    if (font.pointSizeF() > 0)
        font.setPointSizeF(std::max(8.0, font.pointSizeF() - 1));
    painter->save();
    painter->setFont(font);
    painter->setPen(SCENE_NUMBER_COLOR);
    painter->drawText(gutter, Qt::AlignRight | Qt::AlignVCenter, QString::number(*number));
    painter->restore();
}

QWidget* OutlinerDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    auto* line = qobject_cast<QLineEdit*>(editor);
    const QWidget* view = option.widget;
    if (!line || !view)
        return editor;
    const QFont font = view->font();
    line->setFont(font);
    line->setObjectName(QStringLiteral("outlinerInlineEditor"));
    line->setProperty("_outliner_edit", true);
    QString size;
    if (font.pointSizeF() > 0)
        size = QStringLiteral("font-size: %1pt;").arg(font.pointSizeF());
    else if (font.pixelSize() > 0)
        size = QStringLiteral("font-size: %1px;").arg(font.pixelSize());
    line->setStyleSheet(QStringLiteral("QLineEdit#outlinerInlineEditor { font-family: \"%1\"; %2 padding: 0px 2px; "
                                       "margin: 0px; }")
                            .arg(font.family(), size));
    return line;
}

#include "moc_outliner_delegate.cpp"

/*
 * Looks a status up by name in one fixed table and turns its colours into what the combo box and
 * its list show. The closed combo gets a style sheet built from the current text, while the
 * delegate paints the rows of the open list itself. Both go through find_scene_status, so a text
 * that is no status falls back to the default look in either place.
 */
#include "writer/scene_status.h"

#include <QComboBox>
#include <QPainter>

const std::array<SceneStatus, 4>& scene_statuses()
{
    // Built at the first call and kept for the program's life, so the returned reference stays
    // valid.
    static const std::array<SceneStatus, 4> statuses{{
        {QStringLiteral("Idea"), QColor(0xc2dee4), QColor(0xa8cdd6), QColor(0x545454)},
        {QStringLiteral("Draft"), QColor(0xf6d9af), QColor(0xeec78a), QColor(0x545454)},
        {QStringLiteral("Revision"), QColor(0xbed6b4), QColor(0xa4c596), QColor(0x545454)},
        {QStringLiteral("Final"), QColor(0xffffff), QColor(0xe6e6e6), QColor(0x545454)},
    }};
    return statuses;
}

std::optional<SceneStatus> find_scene_status(const QString& name)
{
    // The match is exact, case included: "draft" does not find "Draft".
    for (const SceneStatus& status : scene_statuses())
        if (status.name == name)
            return status;
    return std::nullopt;
}

QString status_combo_style(const QString& current_text)
{
    const std::optional<SceneStatus> status = find_scene_status(current_text);
    if (!status)
        return {};
    return QStringLiteral("QComboBox { background-color: %1; color: %2; }")
        .arg(status->background.name(), status->text.name());
}

void apply_status_combo_style(QComboBox& combo)
{
    const QString style = status_combo_style(combo.currentText());
    if (combo.styleSheet() != style)
        combo.setStyleSheet(style);
}

void StatusDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const std::optional<SceneStatus> status = find_scene_status(index.data(Qt::DisplayRole).toString());
    if (!status) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const bool highlighted = option.state & (QStyle::State_MouseOver | QStyle::State_Selected);
    painter->save();
    // The fill covers the whole row, so it must come before the text.
    painter->fillRect(option.rect, highlighted ? status->hover : status->background);
    painter->setPen(status->text);
    painter->setFont(option.font);
    painter->drawText(option.rect.adjusted(TEXT_INSET, 0, -TEXT_INSET, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      status->name);
    // The view goes on using this painter, so the pen and font set here must not leak into the
    // next row.
    painter->restore();
}

QSize StatusDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return {QStyledItemDelegate::sizeHint(option, index).width(), ROW_HEIGHT};
}

#include "moc_scene_status.cpp"

// The four statuses a scene version can have, in the order of the Writer's status choice, with
// the colours the choice and its list draw them in.
#pragma once

#include <QColor>
#include <QString>
#include <QStyledItemDelegate>

#include <array>
#include <optional>

class QComboBox;

struct SceneStatus {
    QString name;
    QColor background;
    QColor hover;  // background when hovered or selected in the list
    QColor text;
};

const std::array<SceneStatus, 4>& scene_statuses();
// The status of that name; none for any other text.
std::optional<SceneStatus> find_scene_status(const QString& name);

// The status choice's own style for its current text: its colours for a status, else none.
QString status_combo_style(const QString& current_text);
// Gives the status choice the style of its current text, unless it has it: a style sheet set
// again polishes the choice and its list anew, which costs more than the rest of a scene's load.
void apply_status_combo_style(QComboBox& combo);

// Draws each status row of the status choice's list in its colours.
class StatusDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int ROW_HEIGHT = 22;
    static constexpr int TEXT_INSET = 8;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

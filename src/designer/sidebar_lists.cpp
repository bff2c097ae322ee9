#include "designer/sidebar_lists.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

static_assert(RECORD_ID_ROLE == Qt::UserRole);

QListWidgetItem* add_record_row(QListWidget& list, const QString& name, const QString& id)
{
    auto* row = new QListWidgetItem(name, &list);
    row->setData(RECORD_ID_ROLE, id);
    row->setFlags(row->flags() | Qt::ItemIsEditable);
    return row;
}

QString record_id(const QListWidgetItem& row) { return row.data(RECORD_ID_ROLE).toString(); }

int record_row(const QListWidget& list, const std::optional<QString>& id)
{
    for (int i = 0; id && i < list.count(); ++i)
        if (record_id(*list.item(i)) == *id)
            return i;
    return -1;
}

void set_current_row_quietly(QListWidget& list, int row)
{
    const QSignalBlocker block(list);
    list.setCurrentRow(row);
}

QWidget* list_with_buttons(QListWidget& list, const std::array<std::function<void()>, 4>& actions)
{
    auto* block = new QWidget;
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(&list);
    auto* buttons = new QHBoxLayout;
    const std::array<QString, 4> texts{QStringLiteral("Create"), QStringLiteral("Remove"), QStringLiteral("↑"),
                                       QStringLiteral("↓")};
    for (size_t i = 0; i < texts.size(); ++i) {
        auto* button = new QPushButton(texts[i]);
        QObject::connect(button, &QPushButton::clicked, block, actions[i]);
        buttons->addWidget(button, i < 2 ? 2 : 1);
    }
    column->addLayout(buttons);
    return block;
}

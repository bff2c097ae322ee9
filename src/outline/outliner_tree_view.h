// The outliner's tree view: rows move by internal drag and drop; the model learns what is dragged.
#pragma once

#include <QTreeView>

class OutlinerTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit OutlinerTreeView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;

protected:
    void startDrag(Qt::DropActions supported_actions) override;
};

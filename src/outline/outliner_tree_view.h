// The outliner's tree view: items move by internal drag and drop, one at a time.
#pragma once

#include <QTreeView>

class OutlinerTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit OutlinerTreeView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
};

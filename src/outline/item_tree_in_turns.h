// The outliner items of one large story object (a book an import brought) made a turn's budget at
// a time off the model, then placed in one insertion: made in one turn, the rows of a book of a
// hundred thousand scenes held the window for a tenth of a second or more.
#pragma once

#include "model/outline_object.h"

#include <QObject>

#include <functional>
#include <memory>

class QStandardItem;
class SlicedSteps;

class ItemTreeInTurns : public QObject {
    Q_OBJECT
public:
    // `make_item` makes the item of one object, without children.
    using MakeItem = std::function<QStandardItem*(const OutlineObject&)>;

    ItemTreeInTurns(const OutlineObject& object, MakeItem make_item, QObject* parent = nullptr);
    ~ItemTreeInTurns() override;  // a tree not taken goes with it, freed on a worker

    // Makes a first turn's items now and the rest on later turns; `built` follows the last, at
    // once when the first turn makes them all.
    void start();
    // Makes every item left now.
    void finish();
    // The whole tree, once built; the caller places it.
    QStandardItem* take();

signals:
    void built();

private:
    // The items of the object's children under its item; their own children follow as later steps.
    void _add_children(QStandardItem& item, const OutlineObject& object);

    MakeItem make_item_;
    std::unique_ptr<QStandardItem> root_;
    SlicedSteps* steps_;
};

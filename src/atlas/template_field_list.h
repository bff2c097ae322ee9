// A scrolling column of template field rows. The list only shows and edits fields: whoever owns
// the fields decides what a move or a deletion does and hands the list the result.
#pragma once

#include "model/atlas_record.h"

#include <QScrollArea>

class QVBoxLayout;
class TemplateFieldRow;

class TemplateFieldList : public QScrollArea {
    Q_OBJECT
public:
    explicit TemplateFieldList(QWidget* parent = nullptr);

    // One row per field, in order.
    void set_fields(const QList<AtlasField>& fields);
    // The fields as the rows hold them now.
    QList<AtlasField> fields() const;
    const QList<TemplateFieldRow*>& rows() const { return rows_; }

signals:
    void field_changed(int index);
    void delete_requested(int index);
    // `index` asks to trade places with its neighbour `index + step` (step -1 or 1).
    void move_requested(int index, int step);

private:
    QWidget* holder_;
    QVBoxLayout* rows_layout_;
    QList<TemplateFieldRow*> rows_;
};

// Swaps the field with its neighbour `step` away; false when there is none.
bool swap_with_neighbour(QList<AtlasField>& fields, int index, int step);

/*
 * Shows a list of fields as rows and turns each row's signals into signals that carry its index.
 * Setting the fields replaces all rows. A move or deletion asked for by a row changes nothing here
 * until set_fields() is called with the result, which swap_with_neighbour() can prepare for a
 * move.
 */
#include "atlas/template_field_list.h"

#include "atlas/template_field_row.h"

#include <QVBoxLayout>

TemplateFieldList::TemplateFieldList(QWidget* parent)
    : QScrollArea(parent), holder_(new QWidget), rows_layout_(new QVBoxLayout(holder_))
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    rows_layout_->setContentsMargins(0, 0, 0, 0);
    // This stretch stays last in the layout and keeps the rows at the top.
    rows_layout_->addStretch(1);
    setWidget(holder_);
}

void TemplateFieldList::set_fields(const QList<AtlasField>& fields)
{
    // A row's own button may have asked for this: rows go once their signals have returned.
    for (TemplateFieldRow* row : std::as_const(rows_)) {
        rows_layout_->removeWidget(row);
        // Until it is deleted the row is still a child of the holder and would go on being drawn.
        row->hide();
        row->deleteLater();
    }
    rows_.clear();
    for (const AtlasField& field : fields) {
        auto* row = new TemplateFieldRow(field);
        // Inserts before the stretch: with two rows the count is 3, so the third goes in at 2.
        rows_layout_->insertWidget(rows_layout_->count() - 1, row);
        rows_.append(row);
        connect(row, &TemplateFieldRow::changed, this, [this, row] { emit field_changed(rows_.indexOf(row)); });
        connect(row, &TemplateFieldRow::delete_requested, this,
                [this](TemplateFieldRow* r) { emit delete_requested(rows_.indexOf(r)); });
        connect(row, &TemplateFieldRow::move_up_requested, this,
                [this](TemplateFieldRow* r) { emit move_requested(rows_.indexOf(r), -1); });
        connect(row, &TemplateFieldRow::move_down_requested, this,
                [this](TemplateFieldRow* r) { emit move_requested(rows_.indexOf(r), 1); });
    }
}

QList<AtlasField> TemplateFieldList::fields() const
{
    QList<AtlasField> fields;
    for (const TemplateFieldRow* row : rows_)
        fields.append(row->field());
    return fields;
}

bool swap_with_neighbour(QList<AtlasField>& fields, int index, int step)
{
    // Index 0 with step -1 gives -1 and is refused, as is index 2 with step 1 among three fields.
    const int other = index + step;
    if (index < 0 || index >= fields.size() || other < 0 || other >= fields.size())
        return false;
    fields.swapItemsAt(index, other);
    return true;
}

#include "moc_template_field_list.cpp"

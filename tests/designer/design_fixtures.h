// Small stand-ins for the parts of a design that the items under test only talk to: a connector
// that records what its ends tell it, and a text item that keeps its transform the way text
// items do.
#pragma once

#include "designer/base_item.h"
#include "designer/designer_item_types.h"

#include <QFont>
#include <QGraphicsTextItem>
#include <QPainterPath>
#include <QPolygonF>

class RecordingConnector : public ItemConnector {
public:
    explicit RecordingConnector(BaseItem* end) : end(end) {}
    // Like a real connector, it leaves the end it still has.
    ~RecordingConnector() override
    {
        if (end)
            end->connections.removeAll(this);
    }

    void set_connector_pen(const QPen& given) override { pen = given; }
    void replace_end(BaseItem* old_end, BaseItem* new_end) override
    {
        if (end == old_end)
            end = new_end;
    }
    void update_connector() override { ++updates; }

    BaseItem* end;
    QPen pen;
    int updates = 0;
};

// Text keeps a transform; a scale beyond the threshold changes its font as a text item's would.
class TransformKeepingText : public QGraphicsTextItem, public BaseItem {
public:
    explicit TransformKeepingText(const QString& text = QStringLiteral("Text")) : QGraphicsTextItem(text)
    {
        QFont font;
        font.setPointSizeF(12);
        setFont(font);
    }

    int type() const override { return TEXT_ITEM_TYPE; }
    QGraphicsItem* graphics_item() override { return this; }
    QString record_type() const override { return QStringLiteral("TextItem"); }
    std::unique_ptr<BaseItem> clone() const override { return std::make_unique<TransformKeepingText>(toPlainText()); }
    bool holds_transform() const override { return true; }

protected:
    void _transform_geometry(const QTransform&) override {}
    void _scale_content(double sx, double sy) override
    {
        QFont scaled = font();
        scaled.setPointSizeF(scaled.pointSizeF() * sy);
        const int stretch = scaled.stretch() == QFont::AnyStretch ? int(QFont::Unstretched) : scaled.stretch();
        if (sy > 0.0001)
            scaled.setStretch(int(stretch * sx / sy));
        setFont(scaled);
    }
};

// The outline an item draws in scene coordinates, as polygons for comparing shapes.
inline QList<QPolygonF> scene_outline(const QGraphicsItem& item, const QPainterPath& local)
{
    return item.sceneTransform().map(local).toSubpathPolygons();
}

// Whether two outlines have the same points within a hundredth of a unit.
inline bool same_outline(const QList<QPolygonF>& a, const QList<QPolygonF>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].size() != b[i].size())
            return false;
        for (qsizetype j = 0; j < a[i].size(); ++j)
            if (QLineF(a[i][j], b[i][j]).length() > 0.01)
                return false;
    }
    return true;
}

// The item's record as saved, written out as JSON text and read back, as a reopened design has it.
inline DesignerItemRecord record_round_trip(const BaseItem& item)
{
    DesignerItemRecord record;
    item.save(record);
    return DesignerItemRecord::from_dict(ordered_json::parse(record.to_dict().dump()));
}

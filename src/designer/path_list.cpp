#include "designer/path_list.h"

#include "designer/item_transforms.h"

#include <QtMath>

QList<PathElementRecord> path_elements(const QPainterPath& path)
{
    QList<PathElementRecord> elements;
    elements.reserve(path.elementCount());
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        elements.append({int(e.type), e.x, e.y});
    }
    return elements;
}

QPainterPath path_from_elements(const QList<PathElementRecord>& elements)
{
    QPainterPath path;
    for (qsizetype i = 0; i < elements.size(); ++i) {
        const PathElementRecord& e = elements[i];
        switch (e.type) {
        case QPainterPath::MoveToElement:
            path.moveTo(e.x, e.y);
            break;
        case QPainterPath::LineToElement:
            path.lineTo(e.x, e.y);
            break;
        case QPainterPath::CurveToElement:
            if (i + 2 < elements.size()) {
                const PathElementRecord& c2 = elements[i + 1];
                const PathElementRecord& end = elements[i + 2];
                path.cubicTo(e.x, e.y, c2.x, c2.y, end.x, end.y);
                i += 2;
            }
            break;
        default:  // curve data outside a curve
            break;
        }
    }
    return path;
}

CentredPath centred_for_save(const QPainterPath& path, const QPointF& pos, const QTransform& transform)
{
    const QRectF box = path.boundingRect();
    const QPointF centre = box.center();
    if (box.isEmpty() || qAbs(centre.x()) + qAbs(centre.y()) <= 1.0)
        return {path, pos};
    // The item draws pos + transform(p): moving the path by -centre is made up for by the
    // centre as the transform's linear part maps it (the centre itself without a transform).
    return {path.translated(-centre), pos + create_linear_transform(transform).map(centre)};
}

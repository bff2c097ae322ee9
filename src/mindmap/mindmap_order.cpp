/*
 * Both canvas orders are lists of indexes into the caller's points, sorted stably so that ties
 * keep their given order. The clockwise one sorts by an angle computed once per child; the reading
 * one sorts by height, cuts that into rows and sorts each row by x. The story key comes from a
 * depth-first walk of each book in turn, ending at the first match.
 */
#include "mindmap/mindmap_order.h"

#include "model/project.h"

#include <QtMath>

#include <algorithm>
#include <numeric>

namespace {

constexpr double ON_CENTRE = 1e-9;
constexpr qsizetype NOT_IN_TREE = 1'000'000'000;

QList<int> indexes(qsizetype count)
{
    QList<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    return order;
}

double clock_angle(QPointF parent, QPointF child)
{
    const QPointF offset = child - parent;
    if (std::abs(offset.x()) <= ON_CENTRE && std::abs(offset.y()) <= ON_CENTRE)
        return 0;
    // atan2 measures from 3 o'clock; a quarter turn more puts 12 o'clock at 0.
    const double angle = std::atan2(offset.y(), offset.x()) + M_PI / 2;
    // Offset (-1, -1), up and to the left, gives -3π/4 + π/2 = -π/4, which the added full turn
    // makes 7π/4, late in the round; straight up stays at 0.
    return std::fmod(angle + 2 * M_PI, 2 * M_PI);
}

// Walks down the story tree to the object, writing each level's index into the key.
bool find_path(const StoryObject& here, const StoryObject& wanted, int depth, ProjectOrderKey& key)
{
    const QList<StoryObject> children = _children_attr_of(here);
    for (qsizetype index = 0; index < children.size(); ++index) {
        key[depth] = index;
        if (same_story_object(children[index], wanted) || find_path(children[index], wanted, depth + 1, key))
            return true;
    }
    key[depth] = -1;
    return false;
}

}  // namespace

QList<int> clockwise_order(QPointF parent, const QList<QPointF>& children)
{
    QList<double> angles;
    for (const QPointF child : children)
        angles.append(clock_angle(parent, child));
    QList<int> order = indexes(children.size());
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return angles[a] < angles[b]; });
    return order;
}

QList<int> card_reading_order(const QList<QPointF>& centres)
{
    QList<int> by_height = indexes(centres.size());
    std::stable_sort(by_height.begin(), by_height.end(), [&](int a, int b) { return centres[a].y() < centres[b].y(); });
    QList<int> order;
    for (qsizetype start = 0; start < by_height.size();) {
        const double row_y = centres[by_height[start]].y();
        qsizetype end = start;
        // Height is measured from the row's first card, not from the previous one: heights 0, 25
        // and 40 give a row of 0 and 25, then 40 alone, though it is only 15 below 25.
        while (end < by_height.size() && centres[by_height[end]].y() - row_y <= CARD_ROW_TOLERANCE)
            ++end;
        QList<int> row = by_height.mid(start, end - start);
        std::stable_sort(row.begin(), row.end(), [&](int a, int b) { return centres[a].x() < centres[b].x(); });
        order += row;
        start = end;
    }
    return order;
}

ProjectOrderKey project_order_key(const Project& project, const StoryObject& object)
{
    ProjectOrderKey key;
    key.fill(-1);
    for (qsizetype book = 0; book < project.books.size(); ++book) {
        key[0] = book;
        const StoryObject here = project.books[book];
        // The first act of the first book gets {0, 0, -1, -1, -1}, which sorts before its first
        // chapter's {0, 0, 0, -1, -1}.
        if (same_story_object(here, object) || find_path(here, object, 1, key))
            return key;
    }
    // Missing objects all get the same key, so a stable sort keeps their order among themselves.
    key.fill(NOT_IN_TREE);
    return key;
}

#include "mindmap/node_relaxing.h"

#include "mindmap/mindmap_style.h"

#include <QHash>

#include <algorithm>

#include <cmath>

namespace {

// The reach of a node for relaxing: a card's half diagonal, a bubble's radius.
double relax_radius(const MapSnapshot& map, int index)
{
    if (map.is_card(index))
        return std::hypot(CARD_W, map[index].card_height) / 2;
    return map.radius(index);
}

// The relaxing nodes filed by the cell they stand in, refiled as they move, so that a node only
// meets the few that stand near it instead of every node on a map of thousands. A cell is half
// the furthest any pair pushes from, and a look-up reaches three cells out: it finds every node
// that can come within pushing distance while the looking node moves less than a cell.
class NearbyNodes {
public:
    static constexpr int REACH = 3;

    NearbyNodes(const QList<QPointF*>& places, double cell) : places_(places), cell_(cell)
    {
        for (int k = 0; k < places.size(); ++k) {
            keys_.push_back(_key(*places[k]));
            cells_[keys_.back()].append(k);
        }
    }

    void refile(int k)
    {
        const qint64 key = _key(*places_[k]);
        if (key == keys_[k])
            return;
        cells_[keys_[k]].removeOne(k);
        keys_[k] = key;
        cells_[key].append(k);
    }

    // Every node after `after` filed within REACH cells of the point, in map order, into `found`,
    // whose room is kept from one look-up to the next.
    void after(int after, QPointF point, QList<int>& found) const
    {
        found.clear();
        const int column = _cell(point.x());
        const int row = _cell(point.y());
        for (int c = column - REACH; c <= column + REACH; ++c)
            for (int r = row - REACH; r <= row + REACH; ++r) {
                const auto cell = cells_.constFind(_pack(c, r));
                if (cell == cells_.constEnd())
                    continue;
                for (int k : *cell)
                    if (k > after)
                        found.append(k);
            }
        std::sort(found.begin(), found.end());
    }

private:
    int _cell(double coordinate) const { return int(std::floor(coordinate / cell_)); }
    static qint64 _pack(int column, int row) { return (qint64(column) << 32) ^ quint32(row); }
    qint64 _key(QPointF point) const { return _pack(_cell(point.x()), _cell(point.y())); }

    const QList<QPointF*>& places_;
    const double cell_;
    std::vector<qint64> keys_;
    QHash<qint64, QList<int>> cells_;
};

}  // namespace

RelaxSettings relax_settings_for_strength(double strength)
{
    const double s = std::clamp(strength, 0.0, 1.0);
    return {int(20 + 30 * s), double(int(12 + 28 * s)), 0.3 + 0.3 * s};
}

PositionMap relax_overlaps(const MapSnapshot& map, PositionMap targets, const RelaxSettings& settings,
                           const std::optional<QSet<int>>& movable)
{
    QList<QPointF*> places;
    QList<double> radii;
    QList<bool> moves;
    double widest = 0;
    for (int index = 0; index < map.size(); ++index)
        if (targets[index] && map[index].parent >= 0 && map[index].visible) {
            places.append(&*targets[index]);
            radii.append(relax_radius(map, index));
            moves.append(!movable || movable->contains(index));
            widest = std::max(widest, radii.last());
        }
    const double cell = std::max(1.0, (2 * widest + settings.padding) / 2);
    NearbyNodes nearby(places, cell);
    const int count = int(places.size());
    QList<int> partners;
    QList<int> further;
    for (int pass = 0; pass < settings.passes; ++pass) {
        bool pushed = false;
        for (int i = 0; i < count; ++i) {
            QPointF& a = *places[i];
            QPointF gathered_at = a;
            nearby.after(i, a, partners);
            for (qsizetype next = 0; next < partners.size(); ++next) {
                const int j = partners[next];
                if (!moves[i] && !moves[j])
                    continue;
                QPointF& b = *places[j];
                const double least = radii[i] + radii[j] + settings.padding;
                const QPointF apart = b - a;
                const double squared = apart.x() * apart.x() + apart.y() * apart.y();
                if (squared >= least * least)
                    continue;
                double distance = std::sqrt(squared);
                // Two nodes on one spot part sideways, the later one to the right.
                QPointF direction(1, 0);
                if (distance > 0)
                    direction = apart / distance;
                else
                    distance = 0.01;
                const QPointF push = direction * ((least - distance) * settings.push_factor);
                if (moves[i] && moves[j]) {
                    a -= push / 2;
                    b += push / 2;
                } else if (moves[i]) {
                    a -= push;
                } else {
                    b += push;
                }
                nearby.refile(i);
                nearby.refile(j);
                pushed = true;
                const QPointF drift = a - gathered_at;
                if (drift.x() * drift.x() + drift.y() * drift.y() > cell * cell) {
                    // Pushed far: those near its new place are looked up again.
                    gathered_at = a;
                    nearby.after(j, a, further);
                    partners.resize(next + 1);
                    partners += further;
                }
            }
        }
        if (!pushed)
            break;
    }
    return targets;
}

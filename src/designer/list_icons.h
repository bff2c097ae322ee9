// The marker icons of the designer's lists: SVG files in the list-icons folder, recoloured and
// kept as vector renderers, so a marker stays sharp at every zoom.
#pragma once

#include <QColor>
#include <QString>

#include <deque>
#include <memory>

class QSvgRenderer;

// The file of an icon stem: a bare name inside the list-icons folder only ("../x" or "a/b" give
// an empty path), the user's copy before the shipped one.
QString list_icon_path(const QString& stem);

// Whether a stem may name a list icon at all.
bool is_list_icon_name(const QString& stem);

// Recoloured renderers by stem and colour, the oldest dropped once more than 16 are held.
class ListIconRenderers {
public:
    static constexpr std::size_t CAPACITY = 17;

    ListIconRenderers();
    ~ListIconRenderers();
    ListIconRenderers(const ListIconRenderers&) = delete;
    ListIconRenderers& operator=(const ListIconRenderers&) = delete;

    // The icon drawn in `colour`; nullptr for a refused name, a missing file or an SVG that does
    // not draw. A failure is remembered like a renderer, so painting does not read the file again.
    QSvgRenderer* renderer(const QString& stem, const QColor& colour);
    std::size_t size() const { return entries_.size(); }
    void clear();

private:
    struct Entry {
        QString key;
        std::unique_ptr<QSvgRenderer> renderer;  // null when the icon could not be drawn
    };
    std::deque<Entry> entries_;  // oldest first
};

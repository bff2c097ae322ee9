/*
 * Turns an icon stem and a colour into an SVG renderer and caches the result. The stem is checked
 * and resolved to a path, the file is read and recoloured, and the renderer is stored under both
 * stem and colour. The cache keeps ownership, so a returned pointer is valid only until its entry
 * is dropped or the cache is cleared.
 */
#include "designer/list_icons.h"

#include "designer/designer_assets.h"
#include "designer/designer_log.h"
#include "model/svg_recolour.h"
#include "platform/safe_paths.h"

#include <QFile>
#include <QSvgRenderer>

#include <algorithm>

namespace {

// A marker file is tiny; anything larger is not one.
constexpr qint64 MAX_ICON_BYTES = 1 << 20;

std::unique_ptr<QSvgRenderer> drawn_icon(const QString& stem, const QColor& colour)
{
    const QString path = list_icon_path(stem);
    QFile file(path);
    // The size is tested before the file is opened, so an oversized file is never read; exactly 1
    // MiB still passes.
    if (path.isEmpty() || file.size() > MAX_ICON_BYTES || !file.open(QIODevice::ReadOnly))
        return nullptr;
    const QString svg = recoloured_svg(QString::fromUtf8(file.readAll()), colour.name(QColor::HexRgb));
    auto renderer = std::make_unique<QSvgRenderer>(svg.toUtf8());
    if (!renderer->isValid()) {
        qCWarning(lcDesigner).noquote() << "The list icon" << path << "does not draw";
        return nullptr;
    }
    return renderer;
}

}  // namespace

bool is_list_icon_name(const QString& stem) { return is_plain_name(stem); }

QString list_icon_path(const QString& stem)
{
    if (!is_list_icon_name(stem))
        return QString();
    return _resource({QStringLiteral("icons"), QStringLiteral("list"), stem + QStringLiteral(".svg")});
}

ListIconRenderers::ListIconRenderers() = default;

ListIconRenderers::~ListIconRenderers() = default;

void ListIconRenderers::clear() { entries_.clear(); }

QSvgRenderer* ListIconRenderers::renderer(const QString& stem, const QColor& colour)
{
    const QString key = stem + QChar(0) + colour.name(QColor::HexArgb);
    const auto known = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key == key; });
    if (known != entries_.end())
        return known->renderer.get();
    // With 17 entries held, the one added first goes before another is stored; a hit does not
    // renew an entry's place.
    if (entries_.size() >= CAPACITY)
        entries_.pop_front();
    entries_.push_back({key, drawn_icon(stem, colour)});
    return entries_.back().renderer.get();
}

// The Sources items linked to a story object, as the compass and the mind map's sidebar show them:
// a thumbnail above the item's name, a click to open the item in the Sources tab.
#pragma once

#include "platform/json.h"

#include <QPixmap>
#include <QSet>
#include <QWidget>

#include <functional>

class Project;
class QMenu;

struct LinkedSource {
    QString album;
    QString id;
    QString name;
    QString type;
    QString thumb_b64;  // image items: their thumbnail, else the image itself
};

// Every item of every folder whose links share an id with `scope`, in folder and item order.
QList<LinkedSource> linked_sources(const Project& project, const QSet<QString>& scope);
// Every item, in folder and item order, whose tags hold `tag` exactly and, unless `scope` is empty,
// whose links share an id with it.
QList<LinkedSource> tagged_sources(const Project& project, const QString& tag, const QSet<QString>& scope);

// The tile's picture, fitted into `bound`: the image, the PDF icon, or a generic tile naming the
// type as wide as the bound.
QPixmap source_thumbnail(const LinkedSource& source, QSize bound = QSize(140, 350));
// A grey square `side` pixels wide with the first three letters of `type`, in capitals.
QPixmap generic_source_tile(const QString& type, int side = 140);

class SourceTile : public QWidget {
    Q_OBJECT
public:
    static constexpr int TILE_WIDTH = 144;
    static constexpr int THUMB_WIDTH = 140;
    static constexpr int THUMB_HEIGHT = 350;

    // Adds a host's own entries to the top of the tile's menu.
    using MenuExtension = std::function<void(QMenu&, const LinkedSource&)>;

    // `open` shows the item in the Sources tab.
    SourceTile(LinkedSource source, std::function<void(const LinkedSource&)> open, MenuExtension extend_menu = {},
               QWidget* parent = nullptr);

    const LinkedSource& source() const { return source_; }
    // The tile's menu: the host's entries, then "Open in Sources tab".
    void fill_menu(QMenu& menu);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void _open();

    LinkedSource source_;
    std::function<void(const LinkedSource&)> open_;
    MenuExtension extend_menu_;
};

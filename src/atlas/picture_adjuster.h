// Adjust mode of a 140-pixel profile picture: the writer drags the picture about inside its shape
// and zooms it with the wheel about the shape's centre, then keeps the placement ("OK") or puts
// back the one it had ("Cancel"). The profile and the category template editor each have one.
#pragma once

#include "model/atlas_record.h"

#include <QObject>
#include <QPoint>

#include <functional>

class QLabel;
class QPushButton;

class PictureAdjuster : public QObject {
    Q_OBJECT
public:
    // How the adjuster reaches the pictured entities, named by a key of the owner's choosing.
    struct Entities {
        // The key of the entity shown now; empty for none.
        std::function<QString()> shown;
        // The placement of the entity under a key; none when it is gone.
        std::function<PicturePlacement*(const QString& key)> placement;
        std::function<bool(const QString& key)> has_picture;
        // Draws the shown picture again after its placement changed.
        std::function<void()> redraw;
        // Adjusting ended: the tree's icons follow, the record is kept.
        std::function<void(const QString& key)> finished;
    };

    // The label shows the picture; OK and Cancel are made here for the owner to place.
    PictureAdjuster(QLabel& picture, Entities entities, bool menu_names_exit, QObject* parent = nullptr);

    QPushButton* ok_button() const { return ok_; }
    QPushButton* cancel_button() const { return cancel_; }
    bool adjusting() const { return adjusting_; }

    void start();
    // Keeps the placement as it is now.
    void finish();
    // Puts back the placement the adjustment began with, on the entity it began on.
    void cancel();

    // The picture's context menu entry: "Adjust", or "Exit adjust mode" while adjusting when
    // `menu_names_exit`; none without a picture.
    QString menu_entry_text() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _end();
    void _show_menu(QPoint position);
    void _move_by(QPoint delta);
    void _zoom(int steps);

    QLabel& picture_;
    Entities entities_;
    bool menu_names_exit_;
    QPushButton* ok_;
    QPushButton* cancel_;
    bool adjusting_ = false;
    bool dragging_ = false;
    QPoint last_position_;
    QString key_;
    PicturePlacement remembered_;
};

// Card: one index card. It lives in exactly one container (a scene, a work box or the
// project's loose cards); the container owns the order.
#pragma once

#include "model/records.h"

#include <QPixmap>
#include <QSize>
#include <QStringList>

#include <optional>

struct Card {
    QString text;  // rich-text HTML
    QStringList tags;
    int theme = 0;            // index into the card colour themes
    std::optional<int> icon;  // number of a picture in the folder card_icons
    QString id = new_uuid();
    std::optional<QString> image_b64;   // Base64 of an image file
    std::optional<QString> image_name;  // its display name
    std::optional<QString> thumb_b64;   // Base64 PNG thumbnail, made from the image on demand

    // Runtime only, never written: the timeline's placement of the card.
    int lane = 0;
    std::optional<int> temp_scene;  // 1-based scene column, none outside a scene

    explicit Card(QString text, QStringList tags = {}, int theme = 0, std::optional<int> icon = std::nullopt,
                  std::optional<QString> image_b64 = std::nullopt, std::optional<QString> image_name = std::nullopt,
                  std::optional<QString> thumb_b64 = std::nullopt);

    // The stored thumbnail as it stands; otherwise the image fitted into `size` (fast scaling),
    // stored as the thumbnail so that it is kept and saved; otherwise a null pixmap.
    QPixmap get_thumb_pixmap(QSize size = QSize(180, 180));

    ordered_json to_dict() const;
    static std::shared_ptr<Card> from_dict(const ordered_json& d);
    // Whether both would write the same record: texts still shared with the other card's (as
    // between a card and its copy until one is edited) compare without reading them.
    bool same_record_as(const Card& other) const;
};

/*
 * Builds, stores and compares index cards and makes their thumbnails. Pictures are held as Base64
 * text and decoded only when a pixmap is asked for. get_thumb_pixmap may fill thumb_b64, which
 * to_dict then writes and same_record_as compares. Those two cover the same eight fields and leave
 * out lane and temp_scene.
 */
#include "model/card.h"

#include "model/card_icons.h"
#include "model/record_room.h"

#include <QBuffer>
#include <QImage>

namespace {

ordered_json optional_text(const std::optional<QString>& value)
{
    return value ? ordered_json(*value) : ordered_json(nullptr);
}

// Data that cannot be decoded gives a null image.
QImage decode_base64_image(const QString& b64) { return QImage::fromData(QByteArray::fromBase64(b64.toLatin1())); }

}  // namespace

Card::Card(QString text, QStringList tags, int theme, std::optional<int> icon, std::optional<QString> image_b64,
           std::optional<QString> image_name, std::optional<QString> thumb_b64)
    : text(std::move(text)), tags(std::move(tags)), theme(theme), icon(icon), image_b64(std::move(image_b64)),
      image_name(std::move(image_name)), thumb_b64(std::move(thumb_b64))
{
}

QPixmap Card::get_thumb_pixmap(QSize size)
{
    // A stored thumbnail wins over the image, and `size` is then ignored.
    if (thumb_b64 && !thumb_b64->isEmpty())
        return QPixmap::fromImage(decode_base64_image(*thumb_b64));
    if (!image_b64 || image_b64->isEmpty())
        return {};
    const QImage image = decode_base64_image(*image_b64);
    // Returns before anything is stored, so an unreadable image leaves no thumbnail behind.
    if (image.isNull())
        return {};
    // The shape is kept: 360 x 90 fitted into 180 x 180 gives 180 x 45.
    const QImage thumb = image.scaled(size, Qt::KeepAspectRatio, Qt::FastTransformation);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    thumb.save(&buffer, "PNG");
    thumb_b64 = QString::fromLatin1(png.toBase64());
    return QPixmap::fromImage(thumb);
}

ordered_json Card::to_dict() const
{
    // The 8 is the number of keys set below; keep them in step.
    ordered_json d = record_with_room(8);
    d["text"] = text;
    d["tags"] = tags;
    d["theme"] = theme;
    d["icon"] = icon ? ordered_json(*icon) : ordered_json(nullptr);
    d["id"] = id;
    d["image_b64"] = optional_text(image_b64);
    d["image_name"] = optional_text(image_name);
    d["thumb_b64"] = optional_text(thumb_b64);
    return d;
}

bool Card::same_record_as(const Card& other) const
{
    return same_text(text, other.text) && tags == other.tags && theme == other.theme && icon == other.icon
           && same_text(id, other.id) && same_text(image_b64, other.image_b64)
           && same_text(image_name, other.image_name) && same_text(thumb_b64, other.thumb_b64);
}

std::shared_ptr<Card> Card::from_dict(const ordered_json& d)
{
    require_key(d, "text", "card");
    auto card =
        std::make_shared<Card>(json_string(d, "text"), json_string_list(d, "tags"), int(json_int(d, "theme", 0)));
    card->icon = card_icon_number(json_optional_int(d, "icon"));
    // Replaces the new id the card was given at construction.
    card->id = read_id(d);
    card->image_b64 = json_optional_string(d, "image_b64");
    card->image_name = json_optional_string(d, "image_name");
    card->thumb_b64 = json_optional_string(d, "thumb_b64");
    return card;
}

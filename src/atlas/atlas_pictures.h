// Atlas profile pictures: an image from the Sources drawn through a category's shape mask at the
// mask's own 140 x 140 pixels, so a stored placement means the same at every display size.
#pragma once

#include "model/atlas_record.h"

#include <QImage>

#include <string>

inline constexpr int MASK_SIDE = 140;
// The stand-in for a missing picture: a grey that still reads as a shape (3:1) on the light and
// the dark theme's lists.
inline constexpr QRgb MISSING_PICTURE_GREY = 0xff7a7a7a;

// The picture through the mask: the mask's size, transparent where the mask is or where the
// placed picture does not reach; the picture's alpha is multiplied by the mask's (nearest pixel).
QImage apply_mask_advanced(const QImage& picture, const QImage& mask, QPointF offset, double scale);

// The image Sources item `picture_id` (looked for in the folder `preferred_folder` first, then in
// every folder in order), decoded; a flat grey 140 x 140 picture when there is none or it does not
// decode.
QImage source_picture(const ordered_json& albums, const std::optional<QString>& picture_id,
                      const QString& preferred_folder);

// The picture to draw at `size` pixels: below the mask's side the item's thumbnail serves, and
// `placement` is carried over to its pixels; else the picture itself. A flat grey 140 x 140
// picture when there is none or it does not decode.
QImage source_picture_at(const ordered_json& albums, const std::optional<QString>& picture_id,
                         const QString& preferred_folder, int size, PicturePlacement& placement);

// `picture` through the mask of `shape` (1 to 10) with `placement`, at `size` x `size`. The
// unmasked picture at that size when the mask file is missing.
QImage render_masked(const QImage& picture, int shape, const PicturePlacement& placement, int size);

// A picture file made ready to become a profile picture: its stored form (PNG, at most 800 pixels
// wide) and thumbnail, as Base64 text. Made on a worker thread: decoding and scaling a photograph
// takes longer than the window may wait.
struct PreparedPicture {
    QSize size;
    std::string b64;
    std::string thumb_b64;
};

// Reads and scales the picture file; throws PictureFileError when it does not load. Safe on any
// thread.
PreparedPicture prepare_profile_picture(const QString& path);

// The placement that fills the mask with the picture's shorter side from its top-left corner.
PicturePlacement initial_placement(QSize picture);

// The placement after `steps` wheel steps (positive zooms in by 1.1 each) about the centre of the
// mask: the picture point under the centre stays there.
PicturePlacement zoomed_about_centre(const PicturePlacement& placement, int steps);

// The Sources folder a category's pictures go to: its plural, made safe to serve as a folder name
// when the Sources are exported (no separators, no control characters, not "." or "..").
QString picture_folder_name(const QString& plural);

// The profile picture of an entity, stored as a new image item named `name` (made safe as a file
// name) at the end of `folder`, which is made when missing. Returns the item's id; the entity's
// picture id and placement are the caller's to set.
QString store_prepared_picture(ordered_json& albums, const QString& folder, const QString& name,
                               const PreparedPicture& picture);

// An entity's profile picture: the file's picture stored in the folder of the category's plural,
// placed to fill the mask. False, with nothing changed, when the file does not load.
bool store_profile_picture(ordered_json& albums, const QString& plural, const QString& name, const QString& path,
                           std::optional<QString>& picture_id, PicturePlacement& placement);

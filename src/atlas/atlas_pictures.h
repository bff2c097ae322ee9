// Atlas profile pictures: an image from the Sources drawn through a category's shape mask at the
// mask's own 140 x 140 pixels, so a stored placement means the same at every display size.
#pragma once

#include "model/atlas_record.h"

#include <QImage>

inline constexpr int MASK_SIDE = 140;

// The picture through the mask: the mask's size, transparent where the mask is or where the
// placed picture does not reach; the picture's alpha is multiplied by the mask's (nearest pixel).
QImage apply_mask_advanced(const QImage& picture, const QImage& mask, QPointF offset, double scale);

// The image Sources item `picture_id` (looked for in the folder `preferred_folder` first, then in
// every folder in order), decoded; a flat grey 140 x 140 picture when there is none or it does not
// decode.
QImage source_picture(const ordered_json& albums, const std::optional<QString>& picture_id,
                      const QString& preferred_folder);

// `picture` through the mask of `shape` (1 to 10) with `placement`, at `size` x `size`. The
// unmasked picture at that size when the mask file is missing.
QImage render_masked(const QImage& picture, int shape, const PicturePlacement& placement, int size);

// Makes the picture file at `path` the category's picture: stored (at most 800 pixels wide) as an
// image item named "<plural> category icon" in the Sources folder of the category's plural, its
// shorter side filling the mask. False, with nothing changed, when the file does not load.
bool store_profile_picture(ordered_json& albums, AtlasCategory& category, const QString& path);

// The pictures that stand for insert tokens in the book editor: one per kind, the user's copy
// of the picture file winning, a painted placeholder when there is none. The document that shows
// them answers marker addresses with these pictures.
#pragma once

#include <QImage>
#include <QTextDocument>

inline constexpr int _FALLBACK_W = 150;
inline constexpr int _FALLBACK_H = 40;

// The file name of a kind's picture in the "inserts" folder ("styled_box" is "style.png").
QString marker_png_file_name(const QString& kind);
// The kind's picture file from the folders (the user's copy first), with the checks of any picture
// a writer puts there; a null image when there is none or it is refused (too many pixels, data
// that stops short), which is logged.
QImage read_marker_picture(const QString& kind);
// The placeholder: the kind in capitals on its pastel colour, in a rounded grey outline.
QImage _draw_marker_placeholder(const QString& kind);
// The kind's picture, cached for the life of the process.
QImage marker_image_for(const QString& kind);

// A document whose resources include the marker pictures; every other address loads as Qt
// loads it.
class MarkerDocument : public QTextDocument {
    Q_OBJECT
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int type, const QUrl& name) override;
};

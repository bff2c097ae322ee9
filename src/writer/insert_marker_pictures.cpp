/*
 * Answers a document's request for a marker's picture. The request arrives at loadResource, which
 * reads a kind from the address and asks marker_image_for; that one looks in a cache, then for a
 * picture file, and paints a placeholder when the file gives no image. The cache is shared by
 * every document in the process and has no lock, so the calls belong on one thread.
 */
#include "writer/insert_marker_pictures.h"

#include "model/asset_folders.h"
#include "model/insert_markers.h"
#include "platform/picture_files.h"

#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QPainter>
#include <QUrl>

Q_LOGGING_CATEGORY(lcMarkerPictures, "writer.inserts.pictures")

namespace {

const QString MARKER_FOLDER = QStringLiteral("inserts");

// A kind that is not in the table gets the neutral grey, so a placeholder can be painted for any
// text.
QColor placeholder_fill(const QString& kind)
{
    static const QHash<QString, QString> fills{
        {QStringLiteral("image"), QStringLiteral("#fdebe8")},   {QStringLiteral("note"), QStringLiteral("#fff9d6")},
        {QStringLiteral("table"), QStringLiteral("#e6f4ea")},   {QStringLiteral("styled_box"), QStringLiteral("#fff3df")},
        {QStringLiteral("frame"), QStringLiteral("#e9e6f6")},   {QStringLiteral("page"), QStringLiteral("#e0eaf5")}};
    return QColor(fills.value(kind, QStringLiteral("#dddddd")));
}

}  // namespace

QString marker_png_file_name(const QString& kind)
{
    return (kind == QLatin1String("styled_box") ? QStringLiteral("style") : kind) + QStringLiteral(".png");
}

QImage read_marker_picture(const QString& kind)
{
    // Creating the user's folder shows the writer where their own pictures go.
    user_subdir(MARKER_FOLDER);
    const QString path = resolve_asset(MARKER_FOLDER + u'/' + marker_png_file_name(kind));
    // Having no file is an ordinary case and is passed over without a log line.
    if (!QFileInfo(path).isFile())
        return {};
    try {
        return read_picture_file(path);
    } catch (const PictureFileError& e) {
        qCWarning(lcMarkerPictures).noquote() << "Insert marker picture refused, drawn instead:"
                                              << picture_refusal_text(path, e);
        // The null image is the same answer as for a missing file, so marker_image_for needs one
        // check for both.
        return {};
    }
}

QImage _draw_marker_placeholder(const QString& kind)
{
    QImage picture(_FALLBACK_W, _FALLBACK_H, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; without this fill the corners outside the rounded
    // outline would show them.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(QStringLiteral("#888888")), 1));
    painter.setBrush(placeholder_fill(kind));
    // The inset of half a pixel puts the one-pixel pen on pixel centres: the outline runs from 0.5
    // to 149.5 across and from 0.5 to 39.5 down, so the image edge cuts none of it off.
    painter.drawRoundedRect(QRectF(picture.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    QFont font = painter.font();
    font.setPointSize(10);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(QStringLiteral("#333333")));
    painter.drawText(picture.rect(), Qt::AlignCenter, kind.toUpper());
    return picture;
}

QImage marker_image_for(const QString& kind)
{
    static QHash<QString, QImage> cache;
    if (const auto cached = cache.constFind(kind); cached != cache.cend())
        return *cached;
    QImage picture = read_marker_picture(kind);
    if (picture.isNull())
        picture = _draw_marker_placeholder(kind);
    // A painted placeholder is kept too, so a picture file added after a kind was first asked for
    // shows up in the next run of the program.
    cache.insert(kind, picture);
    return picture;
}

QVariant MarkerDocument::loadResource(int type, const QUrl& name)
{
    const QString kind = marker_kind_of_url(name.toString(QUrl::FullyDecoded));
    if (_MARKER_KINDS.contains(kind))
        return marker_image_for(kind);
    return QTextDocument::loadResource(type, name);
}

#include "moc_insert_marker_pictures.cpp"

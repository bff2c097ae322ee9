// Objective: a drawing tinted in several colours shows each colour over the drawing's own shape and
// nothing beside it, whichever colour was asked for first (one rendering of the file serves them
// all), and a file changed since it was drawn is drawn anew.
#include "platform/svg_tint.h"
#include "support/fixture_file.h"
#include "support/test_main.h"

#include <QTemporaryDir>
#include <QtTest>

class tst_SvgTint : public QObject {
    Q_OBJECT
private slots:
    void each_colour_fills_the_shape_data();
    void each_colour_fills_the_shape();
    void a_changed_file_is_drawn_anew();

private:
    QTemporaryDir dir_;
};

namespace {

constexpr QSize ICON_SIZE(20, 20);
// Points in the icon's left and right halves, away from the edge between them.
constexpr QPoint LEFT(4, 10);
constexpr QPoint RIGHT(15, 10);

// A 20 by 20 drawing whose shape is one half of it, the left or the right.
QByteArray half_drawing(bool left)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"20\" viewBox=\"0 0 20 20\">"
                          "<rect x=\"%1\" y=\"0\" width=\"10\" height=\"20\" fill=\"#000000\"/></svg>")
        .arg(left ? 0 : 10)
        .toUtf8();
}

// The pixel at `point` of the icon as drawn on the device.
QColor pixel_at(const QPixmap& pixmap, QPoint point)
{
    const QImage image = pixmap.toImage();
    const qreal ratio = pixmap.devicePixelRatio();
    return image.pixelColor(QPoint(int(point.x() * ratio), int(point.y() * ratio)));
}

}  // namespace

void tst_SvgTint::each_colour_fills_the_shape_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QList<QColor>>("colours");  // in the order asked for
    QTest::newRow("dark then light") << "dark_first.svg"
                                     << QList<QColor>{QColor(20, 40, 60), QColor(Qt::white), QColor(200, 30, 30)};
    QTest::newRow("light then dark") << "light_first.svg"
                                     << QList<QColor>{QColor(Qt::white), QColor(20, 40, 60), QColor(0, 0, 255)};
}

void tst_SvgTint::each_colour_fills_the_shape()
{
    QFETCH(QString, file);
    QFETCH(QList<QColor>, colours);
    const QString path = dir_.filePath(file);
    write_fixture_file(path, half_drawing(true));

    for (const QColor& colour : colours) {
        const QPixmap icon = tinted_svg_pixmap(path, ICON_SIZE, colour);
        QCOMPARE(icon.deviceIndependentSize().toSize(), ICON_SIZE);
        QCOMPARE(pixel_at(icon, LEFT).rgba(), colour.rgba());
        QCOMPARE(pixel_at(icon, RIGHT).alpha(), 0);
    }
}

void tst_SvgTint::a_changed_file_is_drawn_anew()
{
    const QString path = dir_.filePath(QStringLiteral("changing.svg"));
    write_fixture_file(path, half_drawing(true));
    const QColor colour(20, 40, 60);
    QCOMPARE(pixel_at(tinted_svg_pixmap(path, ICON_SIZE, colour), LEFT).rgba(), colour.rgba());

    write_fixture_file(path, half_drawing(false));
    set_fixture_file_time(path, QDateTime::currentDateTime().addSecs(5));
    // The colour drawn before and one not drawn yet both show the new shape.
    for (const QColor& tint : {colour, QColor(Qt::white)}) {
        const QPixmap icon = tinted_svg_pixmap(path, ICON_SIZE, tint);
        QCOMPARE(pixel_at(icon, LEFT).alpha(), 0);
        QCOMPARE(pixel_at(icon, RIGHT).rgba(), tint.rgba());
    }
}

TORVEL_TEST_MAIN(tst_SvgTint)

#include "tst_svg_tint.moc"

// Objective: the Atlas's profile pictures: compositing through a shape mask, the placement a new
// picture starts with, zooming about the centre, the safe Sources folder names, and on the tab
// choosing a picture from a file (or failing to), adjusting it by drag and wheel, and Cancel,
// whose button shows its whole text whatever the interface font.
#include "atlas/atlas_pictures.h"
#include "atlas/atlas_profile_page.h"
#include "atlas/atlas_tree.h"
#include "atlas/picture_adjuster.h"
#include "atlas_tab_fixture.h"
#include "model/project.h"
#include "model/source_items.h"
#include "support/picture_bytes.h"
#include "support/test_main.h"
#include "support/wheel_events.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

// Checks the picture code at two levels: plain functions fed with table rows, and the whole tab
// driven through a fixture. The first group maps mask pixels back to picture pixels, computes
// placements and cleans folder names from values alone. The second builds a fixture per test,
// usually lets pictured_tab select "ann" and give it a picture, which also switches adjust mode
// on, then sends mouse, wheel or button events. Results are read back from the project's record as
// well as from the widgets, so an edit that only reaches the screen fails.
class tst_AtlasPictures : public QObject {
    Q_OBJECT
private slots:
    void compositing_data();
    void compositing();
    void initial_placement_fills_the_mask_data();
    void initial_placement_fills_the_mask();
    void zoom_keeps_the_centre_data();
    void zoom_keeps_the_centre();
    void folder_names_are_safe_data();
    void folder_names_are_safe();
    void chosen_file_becomes_the_picture();
    void unreadable_file_is_reported_data();
    void unreadable_file_is_reported();
    void cancel_restores_the_placement();
    void adjust_buttons_show_their_text();
    void another_item_ends_the_adjustment();

private:
    // The item "ann" in Characters with a 300 x 600 picture, shown in the tab.
    InventoryApp& pictured_tab(AtlasTabFixture& fixture);
};

namespace {

QImage filled(QSize size, QColor colour)
{
    // A new QImage of a given size holds undefined pixels, so it must be filled before use. ARGB32
    // keeps colour and alpha apart, so a low alpha does not round the colour.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

}  // namespace

void tst_AtlasPictures::compositing_data()
{
    // A 4 x 4 picture whose pixel (x, y) has red 10 x and green 10 y, through a 4 x 4 mask.
    QTest::addColumn<int>("mask_alpha");
    QTest::addColumn<int>("picture_alpha");
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<double>("scale");
    // A position in the mask, which is also the position in the result; the picture pixel behind
    // it follows from offset and scale.
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QColor>("expected");  // transparent where nothing shows
    const QColor none(0, 0, 0, 0);
    QTest::newRow("opaque mask shows the pixel")
        << 255 << 255 << QPointF(0, 0) << 1.0 << QPoint(2, 3) << QColor(20, 30, 0, 255);
    QTest::newRow("half mask halves the alpha, truncated")
        << 128 << 255 << QPointF(0, 0) << 1.0 << QPoint(1, 1) << QColor(10, 10, 0, 128);
    // 128 * 100 / 255 is 50.2, stored as 50.
    QTest::newRow("mask alpha times picture alpha")
        << 128 << 100 << QPointF(0, 0) << 1.0 << QPoint(1, 1) << QColor(10, 10, 0, 50);
    QTest::newRow("clear mask hides") << 0 << 255 << QPointF(0, 0) << 1.0 << QPoint(1, 1) << none;
    // The offset is taken off the mask position: (3, 3) less (1, 2) reads picture pixel (2, 1),
    // red 20 and green 10.
    QTest::newRow("offset moves the picture")
        << 255 << 255 << QPointF(1, 2) << 1.0 << QPoint(3, 3) << QColor(20, 10, 0, 255);
    // 1 - 2 gives column -1. Outside the picture the result is transparent; the edge pixel is not
    // repeated.
    QTest::newRow("left of the picture") << 255 << 255 << QPointF(2, 0) << 1.0 << QPoint(1, 1) << none;
    // (3, 1) / 2 is (1.5, 0.5) and the fractions are dropped, giving pixel (1, 0) with red 10.
    // Blending neighbours would give red 15 instead.
    QTest::newRow("scale 2 takes the nearest pixel")
        << 255 << 255 << QPointF(0, 0) << 2.0 << QPoint(3, 1) << QColor(10, 0, 0, 255);
    // 2 / 0.5 is 4, one past the last column and row, which have index 3.
    QTest::newRow("scale 0.5 past the picture") << 255 << 255 << QPointF(0, 0) << 0.5 << QPoint(2, 2) << none;
    // Mapping back divides by the scale, so zero needs its own answer: a clear pixel.
    QTest::newRow("zero scale shows nothing") << 255 << 255 << QPointF(0, 0) << 0.0 << QPoint(0, 0) << none;
}

void tst_AtlasPictures::compositing()
{
    QFETCH(int, mask_alpha);
    QFETCH(int, picture_alpha);
    QFETCH(QPointF, offset);
    QFETCH(double, scale);
    QFETCH(QPoint, at);
    QFETCH(QColor, expected);
    QImage picture(4, 4, QImage::Format_ARGB32);
    // Every pixel gets its own colour, so the colour found in the result tells which picture pixel
    // was read.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            picture.setPixel(x, y, qRgba(10 * x, 10 * y, 0, picture_alpha));
    const QImage mask = filled({4, 4}, QColor(255, 255, 255, mask_alpha));

    const QImage out = apply_mask_advanced(picture, mask, offset, scale);
    QCOMPARE(out.size(), mask.size());
    const QRgb pixel = out.pixel(at);
    QCOMPARE(qAlpha(pixel), expected.alpha());
    // A fully transparent pixel has no colour worth comparing. Otherwise both colours are rebuilt
    // without alpha, which was compared above.
    if (expected.alpha() > 0)
        QCOMPARE(QColor(qRed(pixel), qGreen(pixel), qBlue(pixel)),
                 QColor(expected.red(), expected.green(), expected.blue()));
}

void tst_AtlasPictures::initial_placement_fills_the_mask_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<double>("scale");
    // The shorter side is scaled to the mask's 140 pixels: 300 x 600 becomes 140 x 280, so the
    // mask is covered and the rest hangs over.
    QTest::newRow("portrait 300 x 600") << QSize(300, 600) << 140.0 / 300;
    QTest::newRow("landscape 600 x 300") << QSize(600, 300) << 140.0 / 300;
    // Dividing by the shorter side would divide by zero here; the scale falls back to 1.
    QTest::newRow("no height") << QSize(50, 0) << 1.0;
}

void tst_AtlasPictures::initial_placement_fills_the_mask()
{
    QFETCH(QSize, picture);
    QFETCH(double, scale);
    const PicturePlacement placement = initial_placement(picture);
    QCOMPARE(placement.scale, scale);
    // The picture starts with its top left corner on the mask's, so the overhang is at the right
    // or the bottom and is not shared between both sides.
    QCOMPARE(placement.offset_x, 0.0);
    QCOMPARE(placement.offset_y, 0.0);
}

void tst_AtlasPictures::zoom_keeps_the_centre_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("offset");
    QTest::addColumn<int>("steps");
    QTest::addColumn<double>("new_scale");
    QTest::addColumn<double>("new_offset");
    // The picture point under the mask's centre, 70, is (70 - offset) / scale and must stay there:
    // 70 - 70 * 1.1 is -7.
    QTest::newRow("in once from unscaled") << 1.0 << 0.0 << 1 << 1.1 << -7.0;
    QTest::newRow("out once from unscaled") << 1.0 << 0.0 << -1 << 1 / 1.1 << 70 - 70 / 1.1;
    // Zero steps marks the round trip: the test then zooms in once and out once, which must end
    // where it began.
    QTest::newRow("in and out again") << 2.0 << -30.0 << 0 << 2.0 << -30.0;
    // The centre shows picture point (70 + 30) / 2 = 50, so the new offset is 70 - 50 * 2.2 = -40.
    QTest::newRow("in once from scale 2") << 2.0 << -30.0 << 1 << 2.2 << 70 - 50 * 2.2;
}

void tst_AtlasPictures::zoom_keeps_the_centre()
{
    QFETCH(double, scale);
    QFETCH(double, offset);
    QFETCH(int, steps);
    QFETCH(double, new_scale);
    QFETCH(double, new_offset);
    // Both axes start with the same offset, so one expected value serves for x and y.
    PicturePlacement placement{scale, offset, offset};
    placement = zoomed_about_centre(placement, steps);
    if (steps == 0)
        placement = zoomed_about_centre(zoomed_about_centre(placement, 1), -1);
    // Multiplying and dividing by 1.1 leaves rounding errors, so nothing is compared exactly. The
    // offsets get an absolute limit because qFuzzyCompare is relative and unsuited to values near
    // zero.
    QVERIFY(qFuzzyCompare(placement.scale, new_scale));
    QVERIFY2(std::abs(placement.offset_x - new_offset) < 1e-9, qPrintable(QString::number(placement.offset_x)));
    QVERIFY(std::abs(placement.offset_y - new_offset) < 1e-9);
}

void tst_AtlasPictures::folder_names_are_safe_data()
{
    QTest::addColumn<QString>("plural");
    QTest::addColumn<QString>("folder");
    QTest::newRow("plain") << "Characters"
                           << "Characters";
    // Both kinds of slash are replaced, one underscore for each, so the name stays a single folder
    // on every platform.
    QTest::newRow("separators") << "Ships/Boats\\Rafts"
                                << "Ships_Boats_Rafts";
    QTest::newRow("control characters") << QString("Tabs\tand\nlines") << "Tabs_and_lines";
    // Replacing characters would leave ".." as it is, and it would lead out of the Sources folder;
    // the whole name gives way to a fixed one.
    QTest::newRow("parent folder") << ".."
                                   << "Atlas pictures";
    QTest::newRow("blank") << "   "
                           << "Atlas pictures";
}

void tst_AtlasPictures::folder_names_are_safe()
{
    QFETCH(QString, plural);
    QFETCH(QString, folder);
    QCOMPARE(picture_folder_name(plural), folder);
}

// Fills the record before the tab is shown, then goes the user's way: select "ann", press the
// picture button, pick the file. "bo" stays without a picture for the tests that need such an
// item. The fixture must outlive the use of the returned tab.
InventoryApp& tst_AtlasPictures::pictured_tab(AtlasTabFixture& fixture)
{
    fixture.project().add_or_get_tag("ann", "Character", QStringLiteral("Ann"));
    fixture.project().add_or_get_tag("bo", "Character", QStringLiteral("Bo"));
    InventoryApp& tab = fixture.show_tab();
    // The answer to the file prompt has to be queued before the click that opens the prompt.
    fixture.prompts.file_names.enqueue(fixture.program.write("portrait.png", encoded_picture({300, 600}, "png")));
    tab.select_tag("ann");
    // The spy is connected before the click so that no signal is missed; wait() then runs the
    // event loop, through which the picture arrives, for at most five seconds.
    QSignalSpy changed(&tab, &InventoryApp::picture_changed);
    tab.profile()->update_icon_button()->click();
    // QVERIFY returns without a value and so cannot stand in a function returning a reference. A
    // timeout only warns here, and the caller's own checks fail afterwards.
    if (!changed.wait(5000))
        qWarning("No picture arrived");
    return tab;
}

void tst_AtlasPictures::chosen_file_becomes_the_picture()
{
    AtlasTabFixture fixture;
    InventoryApp& tab = pictured_tab(fixture);
    const AtlasItem& ann = *fixture.project().atlas.items.find("ann");
    // Must hold before the id is dereferenced below; QVERIFY leaves the test if it does not.
    QVERIFY(ann.profile_pic_id);
    QCOMPARE(ann.placement, (PicturePlacement{140.0 / 300, 0, 0}));
    // The item keeps only an id. The picture's entry lies in the gallery albums, under the
    // category's plural, and takes its name from the item's.
    const ordered_json* stored = source_item_by_id(fixture.project().gallery_albums.read(), *ann.profile_pic_id);
    QVERIFY(stored);
    QCOMPARE(json_string(*stored, "name"), "Ann (Atlas icon)");
    QVERIFY(json_array(fixture.project().gallery_albums.read(), "Characters").size() == 1);
    QCOMPARE(fixture.host.pictures, 1);
    QVERIFY(fixture.session._is_project_dirty());

    // The mask shows the picture's top part: mask pixel (x, y) is the picture's pixel
    // (x, y) * 300 / 140, whose colour is (7 x, 5 y, x + y) modulo 256.
    const QImage shown = tab.profile()->picture()->pixmap().toImage();
    QCOMPARE(shown.size(), QSize(140, 140));
    // Integer division drops the fraction as the compositing does. For (70, 70) the picture pixel
    // is (150, 150), with colour (1050, 750, 300) modulo 256, which is (26, 238, 44).
    const auto picture_pixel = [](int x, int y) {
        const int px = x * 300 / 140;
        const int py = y * 300 / 140;
        return QColor(px * 7 % 256, py * 5 % 256, (px + py) % 256);
    };
    // The second and third point each leave the centre along one axis, so swapped or shifted axes
    // would show.
    for (const QPoint at : {QPoint(70, 70), QPoint(70, 130), QPoint(20, 70)})
        QCOMPARE(QColor(shown.pixel(at)), picture_pixel(at.x(), at.y()));
    QVERIFY(!tab.tree()->find_item_by_tag("ann")->icon(0).isNull());
    // A new picture starts adjust mode.
    QVERIFY(tab.profile_adjuster()->adjusting());
    // isVisibleTo asks whether the button would show if the profile did, so the answer does not
    // depend on the window being on screen.
    QVERIFY(tab.profile_adjuster()->ok_button()->isVisibleTo(tab.profile()));
}

void tst_AtlasPictures::unreadable_file_is_reported_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not a picture") << "broken.png" << QByteArray("not a picture")
                                   << "broken.png: The file is no picture that can be read (Unsupported image format)";
    QTest::newRow("too many pixels")
        << "huge.png" << png_declaring(QSize(60000, 60000))
        << "huge.png: The picture is 60000 x 60000 pixels, longer than the 30000 pixels a side may measure";
    // Half of a real JPEG still has its header, so the format is recognised and the failure must
    // come from the missing data.
    const QByteArray jpeg = encoded_picture(QSize(300, 200), "jpg");
    QTest::newRow("cut off") << "cut.jpg" << jpeg.left(jpeg.size() / 2)
                             << "cut.jpg: The picture is damaged: its data ends before the picture does";
}

// Objective: a picture the Atlas cannot take is reported with the file's name and the reason, as
// Sources and the designer report it, and nothing is stored.
void tst_AtlasPictures::unreadable_file_is_reported()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    AtlasTabFixture fixture;
    fixture.project().add_or_get_tag("ann", "Character", QStringLiteral("Ann"));
    InventoryApp& tab = fixture.show_tab();
    QVERIFY(tab.select_tag("ann"));
    fixture.prompts.file_names.enqueue(fixture.program.write(file, bytes));
    tab.change_profile_pic();
    // The error comes after change_profile_pic has returned, so the check is repeated while events
    // run. The list also fixes the order: file prompt first, then the error.
    QTRY_COMPARE(fixture.prompts.titles(), QStringList({"Select Image", "Image error"}));
    QCOMPARE(fixture.prompts.shown.last().text, "Couldn't read that image file.\n\n" + reason);
    QVERIFY(!fixture.project().atlas.items.find("ann")->profile_pic_id);
    // The album must not be created ahead of a picture that then fails to load.
    QVERIFY(!fixture.project().gallery_albums.read().contains("Characters"));
}

void tst_AtlasPictures::cancel_restores_the_placement()
{
    AtlasTabFixture fixture;
    InventoryApp& tab = pictured_tab(fixture);
    QLabel& picture = *tab.profile()->picture();
    // A copy, not a reference, since the drag and the wheel change the record itself.
    const PicturePlacement before = fixture.project().atlas.items.find("ann")->placement;

    // The helper left adjust mode on, so this drag moves the picture: from (40, 40) to (52, 35) is
    // 12 right and 5 up, added to the offset without regard to the scale.
    QTest::mousePress(&picture, Qt::LeftButton, {}, QPoint(40, 40));
    QTest::mouseMove(&picture, QPoint(52, 35));
    QTest::mouseRelease(&picture, Qt::LeftButton, {}, QPoint(52, 35));
    const PicturePlacement dragged = fixture.project().atlas.items.find("ann")->placement;
    QCOMPARE(dragged.offset_x, before.offset_x + 12);
    QCOMPARE(dragged.offset_y, before.offset_y - 5);
    // 120 is one notch of a usual wheel and counts as one zoom step, a factor of 1.1.
    QVERIFY(send_wheel(&picture, QPoint(0, 120), Qt::NoModifier));
    QVERIFY(qFuzzyCompare(fixture.project().atlas.items.find("ann")->placement.scale, before.scale * 1.1));

    tab.profile_adjuster()->cancel_button()->click();
    // Cancel takes back the drag and the zoom together, exactly to the starting values.
    QCOMPARE(fixture.project().atlas.items.find("ann")->placement, before);
    QVERIFY(!tab.profile_adjuster()->adjusting());
    QVERIFY(!tab.profile_adjuster()->cancel_button()->isVisibleTo(tab.profile()));
}

// At a large interface font "Cancel" no longer fits 60 pixels: the button grows to its text.
void tst_AtlasPictures::adjust_buttons_show_their_text()
{
    AtlasTabFixture fixture;
    InventoryApp& tab = pictured_tab(fixture);
    QFont large = tab.profile()->font();
    large.setPointSize(16);
    tab.profile()->setFont(large);
    // A font change makes the layout post a request; the widths are right only after that event
    // has been handled.
    QCoreApplication::processEvents();
    for (const QPushButton* button : {tab.profile_adjuster()->ok_button(), tab.profile_adjuster()->cancel_button()}) {
        QVERIFY(button->isVisibleTo(tab.profile()));
        QCOMPARE(button->height(), 28);
        QVERIFY2(button->width() >= std::max(60, button->sizeHint().width()), qPrintable(button->text()));
    }
    // Shows that the font is large enough for the text, not the 60 pixel minimum, to decide the
    // width; otherwise the loop above would prove little.
    QVERIFY(tab.profile_adjuster()->cancel_button()->width() > 60);
}

void tst_AtlasPictures::another_item_ends_the_adjustment()
{
    AtlasTabFixture fixture;
    InventoryApp& tab = pictured_tab(fixture);
    const PicturePlacement bo_before = fixture.project().atlas.items.find("bo")->placement;
    QLabel& picture = *tab.profile()->picture();
    QTest::mousePress(&picture, Qt::LeftButton, {}, QPoint(40, 40));
    QTest::mouseMove(&picture, QPoint(30, 60));
    QTest::mouseRelease(&picture, Qt::LeftButton, {}, QPoint(30, 60));
    const PicturePlacement dragged = fixture.project().atlas.items.find("ann")->placement;

    QVERIFY(tab.select_tag("bo"));
    QVERIFY(!tab.profile_adjuster()->adjusting());
    // Leaving the item keeps the dragged placement, unlike Cancel, and the check below makes sure
    // that it does not spill over to "bo".
    QCOMPARE(fixture.project().atlas.items.find("ann")->placement, dragged);
    QCOMPARE(fixture.project().atlas.items.find("bo")->placement, bo_before);
    // Without a picture there is nothing to adjust.
    tab.profile_adjuster()->start();
    QVERIFY(!tab.profile_adjuster()->adjusting());
    QVERIFY(tab.profile_adjuster()->menu_entry_text().isEmpty());
}

// The class with Q_OBJECT is declared in a .cpp file, so its generated moc code has to be included
// here after it, or linking fails.
TORVEL_TEST_MAIN(tst_AtlasPictures)
#include "tst_atlas_pictures.moc"

// Objective: what every tab's tag pills get from the Atlas: hover texts, whether a tag has a
// picture and the picture itself through its category's shape, the bounded picture cache, the
// synchronisation once per project, and the pill metrics and the wrapping pill bar built on them.
#include "atlas/atlas_links.h"
#include "atlas/atlas_pictures.h"
#include "model/project.h"
#include "model/source_items.h"
#include "support/temp_program.h"
#include "support/test_main.h"
#include "widgets/tag_pill_bar.h"

#include <QBuffer>
#include <QtTest>

class tst_AtlasLinks : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void tooltips_data();
    void tooltips();
    void pictures_follow_item_and_category_data();
    void pictures_follow_item_and_category();
    void the_501st_picture_empties_the_cache();
    void icon_size_changes_forget_pictures();
    void synchronises_once_per_project();
    void navigation_is_the_hosts();
    void masking_places_the_picture();
    void pill_sizes_data();
    void pill_sizes();
    void pill_bar_drops_empty_and_repeated_tags();
    void pill_bar_layout_agrees_with_its_height();
};

namespace {

class Host : public AtlasLinksHost {
public:
    Project* atlas_project() override { return project; }
    bool select_atlas_tag(const QString& tag) override
    {
        asked.append(tag);
        return answer;
    }
    Project* project = nullptr;
    QStringList asked;
    bool answer = false;
};

QString png_b64(const QColor& colour, QSize size = {20, 10})
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(png.toBase64());
}

// A project with a red picture "red" in the Sources folder "Elsewhere", and items:
// ann (Character, red picture), ghost (Character, a picture id that names nothing),
// loose (uncategorised, yet with a picture id), bare (Character, no picture).
Project pictured_project()
{
    Project project;
    ordered_json red = new_source_item(QString::fromLatin1(SOURCE_IMAGE), "red");
    red["id"] = "red";
    red["b64"] = png_b64(Qt::red);
    project.gallery_albums.edit()["Elsewhere"] = ordered_json::array({red});
    project.get_flat_scenes().first()->cards = {std::make_shared<Card>("c", QStringList{"loose"})};
    project.add_or_get_tag("ann", "Character", QStringLiteral("Ann")).profile_pic_id = "red";
    project.atlas.items.find("ann")->placement.scale = 14;  // 20 x 10 pixels cover the mask
    project.add_or_get_tag("ghost", "Character", QStringLiteral("Ghost")).profile_pic_id = "nothing";
    project.add_or_get_tag("loose").profile_pic_id = "red";
    project.add_or_get_tag("bare", "Character", QStringLiteral(""));
    return project;
}

struct LinksFixture {
    TempProgram program;
    Host host;
    Project project = pictured_project();
    AtlasLinks links{host};

    LinksFixture()
    {
        copy_tree(qEnvironmentVariable("TORVEL_SOURCE_DIR") + "/resources/masks", program.path("program/masks"));
        host.project = &project;
        install_tag_links(&links);
    }
    ~LinksFixture() { uninstall_tag_links(&links); }
};

}  // namespace

static std::unique_ptr<LinksFixture> fixture;

void tst_AtlasLinks::init()
{
    fixture = std::make_unique<LinksFixture>();
    set_pill_icon_size(ordered_json("Medium"));
}

void tst_AtlasLinks::cleanup() { fixture.reset(); }

void tst_AtlasLinks::tooltips_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("tooltip");
    QTest::newRow("categorised") << "ann"
                                 << "Ann (Character)  tag: ann";
    QTest::newRow("uncategorised") << "loose"
                                   << "loose  tag: loose";
    QTest::newRow("no name") << "bare"
                             << "bare (Character)  tag: bare";
    QTest::newRow("no item") << "nobody"
                             << "tag: nobody";
}

void tst_AtlasLinks::tooltips()
{
    QFETCH(QString, tag);
    QFETCH(QString, tooltip);
    QCOMPARE(fixture->links.get_tag_tooltip(tag), tooltip);
}

void tst_AtlasLinks::pictures_follow_item_and_category_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<bool>("has_icon");
    QTest::addColumn<QColor>("centre");  // invalid: no picture
    QTest::newRow("own picture from any folder") << "ann" << true << QColor(Qt::red);
    QTest::newRow("unknown picture draws grey") << "ghost" << true << QColor::fromRgb(MISSING_PICTURE_GREY);
    QTest::newRow("uncategorised has none") << "loose" << true << QColor();
    QTest::newRow("no picture id") << "bare" << false << QColor();
    QTest::newRow("no item") << "nobody" << false << QColor();
}

// Objective: the picture is cut to the category's shape (a corner of the circle is clear) at the
// size asked for; an uncategorised item counts as having an icon but gets no picture.
void tst_AtlasLinks::pictures_follow_item_and_category()
{
    QFETCH(QString, tag);
    QFETCH(bool, has_icon);
    QFETCH(QColor, centre);
    QCOMPARE(fixture->links.tag_has_icon(tag), has_icon);
    const QPixmap picture = fixture->links.get_tag_pixmap(tag, 30);
    QCOMPARE(picture.isNull(), !centre.isValid());
    if (picture.isNull())
        return;
    const QImage image = picture.toImage();
    QCOMPARE(image.size(), QSize(30, 30));
    QCOMPARE(image.pixelColor(15, 15).rgb(), centre.rgb());
    QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
}

// Objective: at 500 pictures the cache is emptied before the next one is stored.
void tst_AtlasLinks::the_501st_picture_empties_the_cache()
{
    AtlasLinks& links = fixture->links;
    for (int size = 1; size <= 500; ++size)
        QVERIFY(!links.get_tag_pixmap("ann", size).isNull());
    QCOMPARE(links.cached_pictures(), 500);
    links.get_tag_pixmap("ann", 7);  // cached already: nothing changes
    QCOMPARE(links.cached_pictures(), 500);
    QVERIFY(!links.get_tag_pixmap("ann", 501).isNull());
    QCOMPARE(links.cached_pictures(), 1);
}

void tst_AtlasLinks::icon_size_changes_forget_pictures()
{
    fixture->links.get_tag_pixmap("ann", 42);
    QCOMPARE(fixture->links.cached_pictures(), 1);
    set_pill_icon_size(ordered_json(30));
    QCOMPARE(pill_icon_size(), 30);
    QCOMPARE(fixture->links.cached_pictures(), 0);
}

// Objective: the first lookup in a project brings its atlas in step with its tags; later lookups
// in the same project do not walk it again; a new project is synchronised at its first lookup.
void tst_AtlasLinks::synchronises_once_per_project()
{
    Project& project = fixture->project;
    QVERIFY(project.atlas.items.contains("loose"));
    project.get_flat_scenes().first()->cards.first()->tags = {"fresh"};
    QCOMPARE(fixture->links.get_tag_tooltip("fresh"), "fresh  tag: fresh");
    QVERIFY(!project.atlas.items.contains("loose"));

    project.get_flat_scenes().first()->cards.first()->tags = {"later"};
    QCOMPARE(fixture->links.get_tag_tooltip("later"), "tag: later");

    project = Project();  // what New does: a new project in the same place
    project.uncategorized_cards = {std::make_shared<Card>("c", QStringList{"later"})};
    QVERIFY(fixture->links.tag_has_icon("later") == false);
    QVERIFY(project.atlas.items.contains("later"));
}

void tst_AtlasLinks::navigation_is_the_hosts()
{
    QVERIFY(!tag_links().navigate_to_tag("ann"));
    fixture->host.answer = true;
    QVERIFY(tag_links().navigate_to_tag("ghost"));
    QCOMPARE(fixture->host.asked, (QStringList{"ann", "ghost"}));
}

// Objective: mask pixel (x, y) shows picture pixel ((x - offset) / scale), nearest pixel, with the
// picture's alpha scaled by the mask's; outside the picture stays clear.
void tst_AtlasLinks::masking_places_the_picture()
{
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    picture.setPixelColor(1, 0, QColor(0, 255, 0, 200));
    QImage mask(8, 8, QImage::Format_ARGB32);
    mask.fill(QColor(255, 255, 255, 255));
    mask.setPixelColor(4, 2, QColor(255, 255, 255, 128));
    const QImage out = apply_mask_advanced(picture, mask, {2, 2}, 2.0);
    QCOMPARE(out.size(), mask.size());
    QCOMPARE(out.pixelColor(1, 1).alpha(), 0);               // before the picture's corner
    QCOMPARE(out.pixelColor(2, 2), QColor(Qt::blue));        // picture (0, 0)
    QCOMPARE(out.pixelColor(5, 3), QColor(0, 255, 0, 200));  // picture (1, 0)
    QCOMPARE(out.pixelColor(4, 2), QColor(0, 255, 0, int(200 * 128 / 255.0)));
    QCOMPARE(apply_mask_advanced(picture, mask, {0, 0}, 0).pixelColor(3, 3).alpha(), 0);
}

void tst_AtlasLinks::pill_sizes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("has_icon");
    QTest::addColumn<int>("icon_size");
    QTest::newRow("text") << "harbour" << false << 42;
    QTest::newRow("no text") << "" << false << 42;
    QTest::newRow("icon ignores text") << "harbour" << true << 42;
    QTest::newRow("small icon") << "" << true << 30;
}

void tst_AtlasLinks::pill_sizes()
{
    QFETCH(QString, text);
    QFETCH(bool, has_icon);
    QFETCH(int, icon_size);
    const QFontMetrics metrics(pill_font());
    const QSize expected = has_icon ? QSize(icon_size + 4, icon_size + 4)
                                    : QSize(metrics.horizontalAdvance(text) + 14, metrics.height() + 4);
    QCOMPARE(measure_pill(metrics, text, has_icon, icon_size), expected);
    QCOMPARE(pill_font().pointSize(), 9);
}

void tst_AtlasLinks::pill_bar_drops_empty_and_repeated_tags()
{
    TagPillBar bar;
    bar.set_tags({"harbour", "", "storm", "harbour"});
    QCOMPARE(bar.tags(), (QStringList{"harbour", "storm"}));
    bar.resize(400, bar.heightForWidth(400));
    bar.grab();
    const QFontMetrics metrics(pill_font());
    const int second_x = TagPillBar::HORIZONTAL_MARGIN + measure_pill(metrics, "harbour").width() + PILL_GAP;
    QCOMPARE(bar.tag_at({TagPillBar::HORIZONTAL_MARGIN + 1, TagPillBar::VERTICAL_MARGIN + 1}), "harbour");
    QCOMPARE(bar.tag_at({second_x + 1, TagPillBar::VERTICAL_MARGIN + 1}), "storm");
    QCOMPARE(
        bar.tag_at({second_x + measure_pill(metrics, "storm").width() + PILL_GAP + 1, TagPillBar::VERTICAL_MARGIN + 1}),
        QString());

    TagPillBar empty;
    QVERIFY(!empty.has_tags());
    QCOMPARE(empty.minimumSizeHint(), QSize(40, metrics.height() + 8));
    QCOMPARE(empty.heightForWidth(300), metrics.height() + 8);
    QCOMPARE(empty.sizeHint().width(), 220);
}

// Objective: a picture pill is a square of the icon size; a bar narrower than its first pill keeps
// it on the first row; the height for a width is the height the paint fills at that width.
void tst_AtlasLinks::pill_bar_layout_agrees_with_its_height()
{
    TagPillBar bar;
    bar.set_tags({"ann", "harbour", "storm"});
    const int icon_pill = pill_icon_size() + 2 * PILL_ICON_PADDING;
    QCOMPARE(bar.heightForWidth(1000), icon_pill + 3 * TagPillBar::VERTICAL_MARGIN);
    for (const int width : {10, 90, 1000}) {
        bar.resize(width, bar.heightForWidth(width));
        bar.grab();
        QCOMPARE(bar.tag_at({TagPillBar::HORIZONTAL_MARGIN + 1, TagPillBar::VERTICAL_MARGIN + 1}), "ann");
        const int last_row_top = bar.height() - 2 * TagPillBar::VERTICAL_MARGIN - 1;
        QVERIFY2(!bar.tag_at({TagPillBar::HORIZONTAL_MARGIN + 1, last_row_top}).isEmpty(),
                 qPrintable(QString::number(width)));
    }
    QVERIFY(bar.heightForWidth(10) > bar.heightForWidth(1000));
}

TORVEL_TEST_MAIN(tst_AtlasLinks)
#include "tst_atlas_links.moc"

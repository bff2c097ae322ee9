// The Atlas tab on a large world: 500 items in 10 categories, each with a picture stored as the
// Atlas stores one (800 pixels wide with its thumbnail), over the large project. Times opening the
// tab as the window builds it (in slices, then the tree's pictures a few per turn), showing an
// item's profile, and changing an item's picture from a photograph (read and scaled on a worker).
// With a folder argument it also shows the tab at 1366 x 768 under both themes and writes pictures.
#include "app/lazy_tabs.h"
#include "app/main_window.h"
#include "app/themes.h"
#include "atlas/atlas_host.h"
#include "atlas/atlas_pictures.h"
#include "atlas/atlas_profile_page.h"
#include "atlas/atlas_tree.h"
#include "atlas/inventory_app.h"
#include "atlas/source_import.h"
#include "bench_window.h"
#include "generated_project.h"
#include "model/source_items.h"
#include "planning/planner_host.h"
#include "platform/prompts.h"
#include "session/project_session.h"
#include "session/studio_context.h"

#include <QApplication>
#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

constexpr int RUNS = 5;
constexpr int CATEGORIES = 10;
constexpr int ITEMS = 500;
constexpr int DISTINCT_PICTURES = 40;  // encoded once each, stored under a new id per item

// Draws the same picture for the same n. The hue steps of 37 and 360 share no factor, so the 40
// stored pictures start from 40 different hues; n = 1 runs from hue 37 to hue 91 with a large "2"
// in the middle. The fill covers the whole image, whose pixels are uninitialised until then.
QImage photograph(int n, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor::fromHsv((n * 37) % 360, 120, 220));
    gradient.setColorAt(1, QColor::fromHsv((n * 91) % 360, 200, 90));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::white);
    painter.setFont(QFont(QStringLiteral("Arial"), size.height() / 8));
    painter.drawText(image.rect(), Qt::AlignCenter, QString::number(n + 1));
    return image;
}

// Stands in for the window as the host of the extra pages: commands go to the window's real
// planner, the notifications and requests to open something do nothing, and there is no thumbnail
// cache to share. It keeps a reference, so the window must outlive it.
class NoHost : public AtlasHost {
public:
    explicit NoHost(MainWindow& window) : window_(window) {}
    void atlas_tag_renamed() override {}
    void atlas_pictures_added() override {}
    CommandHost& command_host() override { return window_.components().planner.commands(); }
    void atlas_edit_card(const std::shared_ptr<Card>&, QWidget*) override {}
    void atlas_open_source(const QString&, const QString&) override {}
    SourceThumbnailCache* atlas_source_thumbnails() override { return nullptr; }

private:
    MainWindow& window_;
};

// Answers the file chooser with one photograph.
class PickedFile : public Prompts {
public:
    explicit PickedFile(QString path) : path_(std::move(path)) {}
    // Ignores its arguments and returns at once, so the timed click never waits on a dialog.
    QString open_file_name(QWidget*, const QString&, const QString&, const QString&) override { return path_; }

private:
    QString path_;
};

// Ten categories of fifty items, each item pictured, its tag on a scene card.
void add_world(Project& project)
{
    // Scaling and PNG encoding happen 40 times rather than 500, which keeps the setup short. Each
    // thumbnail fits a 180-pixel square with its proportions kept, so 800 x 533 becomes 180 wide
    // and about 120 high.
    std::vector<PreparedPicture> pictures;
    for (int n = 0; n < DISTINCT_PICTURES; ++n) {
        const QImage image = photograph(n, QSize(800, 533));
        pictures.push_back({image.size(), png_base64(image),
                            png_base64(image.scaled(180, 180, Qt::KeepAspectRatio, Qt::FastTransformation))});
    }
    AtlasRecord& atlas = project.atlas;
    for (int c = 0; c < CATEGORIES; ++c) {
        const QString singular = QStringLiteral("Kind %1").arg(c + 1);
        if (!atlas.has_category(singular))
            atlas.categories.append({.singular = singular, .plural = singular + QStringLiteral("s"), .icon = c + 1});
        atlas.order(singular);
    }
    const QList<std::shared_ptr<Scene>> scenes = project.get_flat_scenes();
    // The index decides everything: item 43 falls in Kind 4, uses picture 3 and puts its tag on
    // scene 43. The scene index wraps for a project with fewer than 500 scenes, but at least one
    // scene must exist, or the remainder divides by zero.
    for (int i = 0; i < ITEMS; ++i) {
        const QString tag = QStringLiteral("being%1").arg(i);
        const QString singular = QStringLiteral("Kind %1").arg(i % CATEGORIES + 1);
        AtlasItem& item = atlas.add_or_get_tag(tag, singular, QStringLiteral("Being number %1").arg(i));
        const PreparedPicture& picture = pictures[std::size_t(i % DISTINCT_PICTURES)];
        // The album carries the category's plural, "Kind 4s" for Kind 4, built the same way as
        // where the category was added. The returned id is what ties the item to its stored
        // picture.
        item.profile_pic_id = store_prepared_picture(project.gallery_albums.edit(), singular + QStringLiteral("s"),
                                                     item.name + QStringLiteral(" (Atlas icon)"), picture);
        item.placement = initial_placement(picture.size);
        scenes[i % scenes.size()]->cards.append(std::make_shared<Card>(QStringLiteral("card"), QStringList{tag}));
    }
}

// Builds the page a slice per turn, as the lazy tab does, and paints it.
void build_page(InventoryApp& page)
{
    // Handling events between the slices ends a turn after each one, so the longest turn measured
    // is that of a slice and not of the whole build. The grab then paints the page at once, inside
    // the timing.
    while (page.build_next_stage())
        QCoreApplication::processEvents();
    page.grab();
}

// The turns until the tree's pictures are all drawn.
void draw_tree_pictures(InventoryApp& page)
{
    while (page.icons_pending())
        QCoreApplication::processEvents();
    page.grab();
}

// The order matters: the tree has to be built before its pictures can be waited for.
void settle_page(InventoryApp& page)
{
    build_page(page);
    draw_tree_pictures(page);
}

void write_pictures(QApplication& app, const QString& folder)
{
    QDir().mkpath(folder);
    for (const QString& theme : {QStringLiteral("Light"), QStringLiteral("Dark")}) {
        // The theme is applied before the window is constructed, and each theme gets its own
        // window and project, so nothing carries over from the first set of pictures.
        apply_theme(app, theme, QStringLiteral("serif"), 10);
        MainWindow window;
        Project& project = show_with_project(window, generated_project(40));
        add_world(project);
        project.atlas.category("Kind 1")->template_fields = {
            {.type = "text", .label = "Age"}, {.type = "combobox", .label = "Kin", .options = {"A", "B"}}};
        window.tabs()->setCurrentWidget(window.tab_page("atlas"));
        // The cast gives null when the tab has already been built, and then there is nothing to
        // materialize. Either way the Atlas page must exist before the next line dereferences it.
        if (auto* placeholder = qobject_cast<LazyTabPlaceholder*>(window.tab_page("atlas")))
            placeholder->materialize();
        InventoryApp& atlas = *window.atlas_page();
        settle_page(atlas);
        // Waits briefly so that pending events are handled before the grab. The names combine
        // theme and view, such as atlas_light_hint.png.
        const auto shoot = [&](const char* name) {
            QTest::qWait(50);
            const QString path = QStringLiteral("%1/atlas_%2_%3.png").arg(folder, theme.toLower(), name);
            window.grab().save(path);
            std::printf("wrote %s\n", qPrintable(path));
        };
        shoot("hint");
        atlas.select_tag(QStringLiteral("being3"));
        atlas.profile()->description()->setPlainText(QStringLiteral("A ferryman who knows every current."));
        shoot("profile");
        // Selects the category's own row instead of an item, the one that was given template
        // fields above.
        atlas.tree()->setCurrentItem(atlas.tree()->category_row(QStringLiteral("Kind 1")));
        shoot("template");
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Has to come before the application object, because Qt chooses its platform plugin while
    // constructing it.
    use_offscreen_unless_named();
    TurnTimingApplication app(argc, argv);
    use_program_look(app);
    configure_bench_core_keys();
    MainWindow window;
    Project& project = show_with_project(window, generated_project());
    add_world(project);
    settle_window();

    // The window's own tab: opened as a writer opens it, built in slices from its placeholder.
    const InteractionTiming first = time_interaction([&] { window.tabs()->setCurrentWidget(window.tab_page("atlas")); },
                                                     [&] {
                                                         // Changing the tab leaves the placeholder in place
                                                         // at first; the event loop has to run until the
                                                         // window has put the real page there. Only then can
                                                         // settle_page drive the remaining slices and
                                                         // pictures.
                                                         while (!window.atlas_page())
                                                             QCoreApplication::processEvents();
                                                         settle_page(*window.atlas_page());
                                                     });
    std::printf("Atlas tab, %d items in %d categories, each pictured\n", ITEMS, CATEGORIES);
    std::printf("  first opening from the placeholder: longest turn %.1f ms, %.1f ms in all\n", first.longest_turn_ms,
                first.total_ms);

    // Further pages on the same services, each with its pictures to draw afresh.
    NoHost host(window);
    // Declared after the window and the host it refers to, so it is destroyed before them.
    std::unique_ptr<InventoryApp> page;
    std::vector<InteractionTiming> opens;
    std::vector<InteractionTiming> pictures_drawn;
    for (int run = 0; run < RUNS; ++run) {
        // The previous page is destroyed and its leftover events handled before the clock starts,
        // so closing one page is not counted as opening the next.
        page.reset();
        settle_window();
        opens.push_back(time_interaction(
            [&] {
                page = std::make_unique<InventoryApp>(window.context(), host, nullptr, StagedBuildMode::InStages);
                page->resize(1366, 700);
                page->show();
            },
            [&] { build_page(*page); }));
        // Nothing triggers this interaction: it goes on with the page that was just opened and
        // times only the wait for its pictures. The last run's page stays open for the
        // measurements below.
        pictures_drawn.push_back(time_interaction([] {}, [&] { draw_tree_pictures(*page); }));
    }
    report_interaction("open the Atlas tab (500 pictured items), tree shown", median_timing(opens));
    report_interaction("the Atlas tree's 500 pictures drawn after it shows, a few per turn",
                       median_timing(pictures_drawn));

    int next = 0;
    const InteractionTiming select = median_interaction(
        RUNS,
        [&] {
            // Steps of 37 over 500 items pick being0, being37, being74 and so on, so each run
            // selects a different item, in Kind 1, then Kind 8, then Kind 5. Selecting the current
            // item again would change nothing.
            page->tree()->setCurrentItem(page->find_item_by_tag(QStringLiteral("being%1").arg(next++ * 37 % ITEMS)));
            page->grab();
        },
        [] {});
    report_interaction("select an Atlas item, its profile and picture shown", select);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("photograph.jpg"));
    photograph(7, QSize(4000, 3000)).save(path, "JPG", 90);
    // The photograph is written and the chooser replaced before the loop, so neither is part of
    // the timings.
    install_prompts(std::make_unique<PickedFile>(path));
    std::vector<InteractionTiming> changes;
    for (int run = 0; run < RUNS; ++run) {
        page->select_tag(QStringLiteral("being%1").arg(run * 11));
        // The spy is attached before the click, so the signal cannot be missed, and is new in each
        // run, so an earlier change cannot end the wait. Selecting the item beforehand keeps the
        // profile switch out of the timing.
        QSignalSpy changed(page.get(), &InventoryApp::picture_changed);
        changes.push_back(time_interaction([&] { page->profile()->update_icon_button()->click(); },
                                           [&] {
                                               // The click returns before the new picture is ready;
                                               // this loop ends only when picture_changed arrives.
                                               while (changed.isEmpty())
                                                   QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
                                               page->grab();
                                           }));
    }
    install_prompts(nullptr);
    report_interaction("change an Atlas picture from a 4000 x 3000 photograph", median_timing(changes));
    // Frees the measured page before write_pictures changes the theme of the whole application.
    page.reset();
    if (argc > 1)
        write_pictures(app, QString::fromLocal8Bit(argv[1]));
    return 0;
}

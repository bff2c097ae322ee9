// The Sources tab on a large research collection: 2,000 items in ten folders (500 pictures as the
// import stores them, notes, tables, styled boxes and PDF files) in the large project. Times
// opening the tab (building it over the project's folders, listing the first folder, the first
// paint), the thumbnails drawn on the workers, listing all 2,000 items, and switching folders.
// With a folder argument it also shows the tab at 1366 × 768 under both themes and writes pictures.
#include "app/lazy_tabs.h"
#include "app/main_window.h"
#include "atlas/gallery_widget.h"
#include "atlas/source_import.h"
#include "atlas/source_thumbnail_cache.h"
#include "atlas/sources_tool_button.h"
#include "bench_window.h"
#include "generated_project.h"
#include "model/source_items.h"
#include "session/project_session.h"

#include <QApplication>
#include <QDir>
#include <QLinearGradient>
#include <QListWidget>
#include <QPainter>
#include <QTest>

#include <cstdio>

namespace {

constexpr int RUNS = 5;
constexpr int FOLDERS = 10;
constexpr int ITEMS = 2000;
constexpr int PICTURES = 500;

// A picture as the import stores it: 800 pixels wide with its 180-pixel thumbnail.
ordered_json picture_item(int n)
{
    QImage image(800, 533, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 800, 533);
    gradient.setColorAt(0, QColor::fromHsv((n * 37) % 360, 120, 220));
    gradient.setColorAt(1, QColor::fromHsv((n * 91) % 360, 200, 90));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::white);
    painter.setFont(QFont(QStringLiteral("Arial"), 60));
    painter.drawText(image.rect(), Qt::AlignCenter, QString::number(n + 1));
    painter.end();
    ordered_json item = new_source_item(SOURCE_IMAGE, QStringLiteral("Picture %1").arg(n + 1));
    item["b64"] = png_base64(image);
    item["thumb_b64"] = png_base64(image.scaled(180, 180, Qt::KeepAspectRatio, Qt::FastTransformation));
    return item;
}

ordered_json other_item(int n)
{
    static const QStringList WORDS{"harbour", "lantern", "ferry", "winter", "letter", "bell", "storm", "quarrel"};
    switch (n % 4) {
    case 0: {
        ordered_json note = new_source_item(SOURCE_NOTE, QStringLiteral("Note %1").arg(n));
        QString text;
        for (int w = 0; w < 120; ++w)
            text += WORDS[(n + w * 3) % WORDS.size()] + QLatin1Char(' ');
        note["html"] = QStringLiteral("<p>%1</p>").arg(text);
        return note;
    }
    case 1: {
        ordered_json table = new_source_item(SOURCE_TABLE, QStringLiteral("Table %1").arg(n));
        for (auto& row : table["rows"])
            for (auto& cell : row)
                cell = WORDS[n % WORDS.size()];
        return table;
    }
    case 2: {
        ordered_json box = new_source_item(SOURCE_STYLED_BOX, QStringLiteral("Box %1").arg(n));
        box["upper_text"] = "Chapter epigraph";
        box["message_text"] = "The " + WORDS[n % WORDS.size()] + " rang twice before the tide turned.";
        box["default_style"] = "default";
        return box;
    }
    default: {
        ordered_json pdf = new_source_item(SOURCE_PDF, QStringLiteral("Paper %1").arg(n));
        pdf["b64"] = QByteArray("%PDF-1.4\n%%EOF\n").toBase64().toStdString();
        pdf["size"] = 15;
        return pdf;
    }
    }
}

// Ten folders of 200: every fourth item a picture, so 500 pictures in all.
ordered_json large_collection()
{
    ordered_json albums = ordered_json::object();
    int pictures = 0;
    for (int f = 0; f < FOLDERS; ++f) {
        ordered_json items = ordered_json::array();
        for (int i = 0; i < ITEMS / FOLDERS; ++i) {
            const int n = f * (ITEMS / FOLDERS) + i;
            items.push_back(n % 4 == 0 && pictures < PICTURES ? picture_item(pictures++) : other_item(n));
            if (n % 7 == 0)
                items.back()["links"] = {"scene-1"};
        }
        albums[QStringLiteral("Folder %1").arg(f + 1).toStdString()] = std::move(items);
    }
    return albums;
}

void write_pictures(QApplication& app, const QString& folder)
{
    QDir().mkpath(folder);
    for (const QString& theme : {QStringLiteral("Light"), QStringLiteral("Dark")}) {
        apply_theme(app, theme, QStringLiteral("serif"), 10);
        MainWindow window;
        ordered_json& albums = window.session().project().gallery_albums.edit();
        albums = ordered_json::object();
        ordered_json research = ordered_json::array();
        for (int n = 0; n < 3; ++n)
            research.push_back(picture_item(n));
        for (int n = 0; n < 4; ++n)
            research.push_back(other_item(n));
        research[3]["links"] = {"scene-1"};
        albums["Research"] = std::move(research);
        albums["Places"] = ordered_json::array();
        albums["People"] = ordered_json::array();
        window.resize(1366, 768);
        window.show();
        window.tabs()->setCurrentWidget(window.tab_page("sources"));
        if (auto* placeholder = qobject_cast<LazyTabPlaceholder*>(window.tab_page("sources")))
            placeholder->materialize();
        GalleryWidget* gallery = window.gallery_page();
        gallery->thumbnails().wait_for_pending();
        gallery->image_list()->item(3)->setSelected(true);
        QTest::qWait(100);
        for (const auto& [name, select] : {std::pair{"note", 3}, std::pair{"table", 4}, std::pair{"picture", 0}}) {
            gallery->image_list()->clearSelection();
            gallery->image_list()->item(select)->setSelected(true);
            QTest::qWait(50);
            const QString path = QStringLiteral("%1/sources_%2_%3.png").arg(folder, theme.toLower(), name);
            window.grab().save(path);
            std::printf("wrote %s\n", qPrintable(path));
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    use_offscreen_unless_named();
    TurnTimingApplication app(argc, argv);
    use_program_look(app);
    configure_bench_core_keys();
    MainWindow window;
    window.session().project() = generated_project();
    window.session().project().gallery_albums = large_collection();
    window.resize(1366, 768);
    window.show();
    settle_window();

    // Each run opens a second Sources page on the live page's host as the tab builds it: the page
    // at the click, its stages and its first paint each on a turn of their own, then the
    // thumbnails taken in as they arrive.
    window.tabs()->setCurrentWidget(window.tab_page("sources"));
    if (auto* placeholder = qobject_cast<LazyTabPlaceholder*>(window.tab_page("sources")))
        placeholder->materialize();
    GalleryHost& host = window.gallery_page()->host();
    std::unique_ptr<GalleryWidget> gallery;
    const auto on_a_turn = [&gallery](const std::function<void()>& step) {
        QMetaObject::invokeMethod(gallery.get(), step, Qt::QueuedConnection);
        QCoreApplication::sendPostedEvents(gallery.get(), QEvent::MetaCall);
    };
    // The tiles are made over several turns, each asking for its thumbnail as it is made.
    const auto wait_for_tiles = [&gallery] {
        while (gallery->image_list()->count() < gallery->listed_ids().size())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    };
    const auto wait_for_thumbnails = [&gallery, &wait_for_tiles] {
        wait_for_tiles();
        while (gallery->thumbnails().pending_count() > 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    };
    // The offscreen platform may skip a plain repaint: each step grabs the page to paint it.
    std::vector<InteractionTiming> opens;
    for (int run = 0; run < RUNS; ++run) {
        gallery.reset();
        settle_window();
        opens.push_back(time_interaction(
            [&] {
                gallery = std::make_unique<GalleryWidget>(host, nullptr, StagedBuildMode::InStages);
                gallery->resize(1100, 700);
                gallery->show();
            },
            [&] {
                for (bool more = true; more;)
                    on_a_turn([&] { more = gallery->build_next_stage(); });
                on_a_turn([&] { gallery->grab(); });
                wait_for_thumbnails();
            }));
    }
    std::printf("Sources tab, large project (%d items in %d folders, %d pictures; %d listed in the first folder)\n",
                ITEMS, FOLDERS, PICTURES, gallery->image_list()->count());
    std::printf("  first opening's GUI-thread turn %.1f ms\n", opens.front().longest_turn_ms);
    report_interaction("open the Sources tab, its folder's thumbnails drawn", median_timing(opens));

    std::vector<InteractionTiming> switches;
    for (int run = 0; run < RUNS; ++run) {
        switches.push_back(time_interaction(
            [&] {
                gallery->albums_list()->setCurrentRow(1 + run % (FOLDERS - 1));
                gallery->grab();
            },
            wait_for_thumbnails));
    }
    report_interaction("Sources folder switch (200 items), thumbnails drawn", median_timing(switches));

    const InteractionTiming all = time_interaction(
        [&] {
            gallery->folder_filter_button()->click();
            gallery->grab();
        },
        wait_for_thumbnails);
    report_interaction("list all 2,000 Sources items, cold thumbnails drawn", all);
    const InteractionTiming relist = median_interaction(
        RUNS,
        [&] {
            gallery->update_images();
            gallery->grab();
        },
        wait_for_tiles);
    report_interaction("list all 2,000 Sources items again, thumbnails cached", relist);
    gallery.reset();
    if (argc > 1)
        write_pictures(app, QString::fromLocal8Bit(argv[1]));
    return 0;
}

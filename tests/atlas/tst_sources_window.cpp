// Objective: the Sources tab as a writer reaches it in the window: the lazy tab builds the real
// page over the project's folders; folder moves, added notes and imported pictures mark the
// project changed and survive a save and reopen (the pictures byte for byte); New and Open show
// the new project's folders; Copy fills the window's sources clipboard; the outliner's current
// object drives the link button.
#include "app/lazy_tabs.h"
#include "app/main_window.h"
#include "atlas/gallery_widget.h"
#include "atlas/sources_tool_button.h"
#include "outline/outliner_tree_view.h"
#include "support/fixture_file.h"
#include "support/window_fixture.h"

#include <QBuffer>
#include <QListWidget>
#include <QtTest>

class tst_SourcesWindow : public QObject {
    Q_OBJECT
private slots:
    void init() { fixture_ = std::make_unique<WindowFixture>(); }
    void cleanup() { fixture_.reset(); }
    void the_tab_is_the_real_page();
    void folder_order_and_items_survive_save_and_reopen();
    void new_project_shows_its_own_folders();
    void copy_fills_the_window_clipboard();
    void outliner_ids_include_the_ancestors();

private:
    std::unique_ptr<MainWindow> shown_window() const;
    static GalleryWidget* gallery_of(MainWindow& window);
    bool save(MainWindow& window, const QString& name) const;

    std::unique_ptr<WindowFixture> fixture_;
};

std::unique_ptr<MainWindow> tst_SourcesWindow::shown_window() const
{
    auto window = fixture_->make_window();
    window->session().new_project();
    window->resize(1366, 768);
    window->show();
    return window;
}

GalleryWidget* tst_SourcesWindow::gallery_of(MainWindow& window)
{
    window.tabs()->setCurrentWidget(window.tab_page("sources"));
    if (auto* placeholder = qobject_cast<LazyTabPlaceholder*>(window.tab_page("sources")))
        placeholder->materialize();
    return window.gallery_page();
}

bool tst_SourcesWindow::save(MainWindow& window, const QString& name) const
{
    fixture_->prompts.file_names.enqueue(fixture_->program.path(name));
    return window.session().save_project();
}

void tst_SourcesWindow::the_tab_is_the_real_page()
{
    auto window = fixture_->make_window();
    QVERIFY(qobject_cast<LazyTabPlaceholder*>(window->tab_page("sources")));
    QVERIFY(!window->gallery_page());
    window->session().project().gallery_albums["Clippings"] = ordered_json::array();
    window->show();
    GalleryWidget* gallery = gallery_of(*window);
    QVERIFY(gallery);
    QCOMPARE(&gallery->album_images(), &window->session().project().gallery_albums);
    QCOMPARE(gallery->get_current_album(), std::optional<QString>(QStringLiteral("Clippings")));
    QVERIFY(window->sources_clipboard().isEmpty());
}

void tst_SourcesWindow::folder_order_and_items_survive_save_and_reopen()
{
    QImage picture(64, 32, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const QString picture_path = fixture_->program.path("blue_door.png");
    picture.save(picture_path);

    auto window = shown_window();
    GalleryWidget* gallery = gallery_of(*window);
    QVERIFY(!window->session()._is_project_dirty());
    for (const char* folder : {"Places", "People"}) {
        fixture_->prompts.file_names.enqueue(QString::fromLatin1(folder));
        gallery->add_folder();
    }
    QVERIFY(window->session()._is_project_dirty());
    gallery->move_folder(1, -1);
    QCOMPARE(gallery->get_current_album(), std::optional<QString>(QStringLiteral("People")));
    fixture_->prompts.file_names.enqueue(QStringLiteral("Aunt Mae"));
    gallery->add_item(QStringLiteral("note"));
    fixture_->prompts.file_lists.enqueue({picture_path});
    gallery->add_file();
    const std::string stored_picture = window->session().project().gallery_albums["People"][1]["b64"];
    QVERIFY(save(*window, "sources"));

    auto reopened = shown_window();
    reopened->session().open_project_with_path(fixture_->program.path("sources.tvl"));
    GalleryWidget* shown = gallery_of(*reopened);
    QCOMPARE(shown->albums_list()->count(), 2);
    QCOMPARE(shown->albums_list()->item(0)->text(), QStringLiteral("People"));
    QCOMPARE(shown->albums_list()->item(1)->text(), QStringLiteral("Places"));
    QCOMPARE(shown->image_list()->count(), 2);
    QCOMPARE(shown->image_list()->item(0)->text(), QStringLiteral("Aunt Mae"));
    QCOMPARE(shown->image_list()->item(1)->text(), QStringLiteral("blue door"));
    const ordered_json& albums = reopened->session().project().gallery_albums;
    QCOMPARE(albums["People"][1]["b64"].get<std::string>(), stored_picture);
    QVERIFY(!reopened->session()._is_project_dirty());
}

void tst_SourcesWindow::new_project_shows_its_own_folders()
{
    auto window = shown_window();
    GalleryWidget* gallery = gallery_of(*window);
    fixture_->prompts.file_names.enqueue(QStringLiteral("Scratch"));
    gallery->add_folder();
    QVERIFY(save(*window, "scratch"));
    window->session().new_project();
    QCOMPARE(&gallery->album_images(), &window->session().project().gallery_albums);
    QCOMPARE(gallery->albums_list()->count(), 0);
    QVERIFY(!gallery->get_current_album());
    window->session().open_project_with_path(fixture_->program.path("scratch.tvl"));
    QCOMPARE(gallery->albums_list()->count(), 1);
    QCOMPARE(gallery->get_current_album(), std::optional<QString>(QStringLiteral("Scratch")));
}

void tst_SourcesWindow::copy_fills_the_window_clipboard()
{
    auto window = shown_window();
    ordered_json note = new_source_item("note", "Clue");
    note["html"] = "<p>The key is under the mat</p>";
    window->session().project().gallery_albums["Case"] = ordered_json::array({note});
    GalleryWidget* gallery = gallery_of(*window);
    gallery->image_list()->item(0)->setSelected(true);
    gallery->copy_selected_to_sources_clipboard();
    QCOMPARE(window->sources_clipboard().size(), 1);
    QCOMPARE(window->sources_clipboard().first().html, QStringLiteral("The key is under the mat<br>"));
}

void tst_SourcesWindow::outliner_ids_include_the_ancestors()
{
    auto window = shown_window();
    GalleryWidget* gallery = gallery_of(*window);
    QTreeView* outliner = window->outliner();
    outliner->clearSelection();
    QVERIFY(window->outliner_current_ids().isEmpty());
    const Project& project = window->session().project();
    const auto scene = project.get_flat_scenes().first();
    QModelIndex index = outliner->model()->index(0, 0);
    while (outliner->model()->rowCount(index) > 0)
        index = outliner->model()->index(0, 0, index);
    outliner->setCurrentIndex(index);
    const QStringList ids = window->outliner_current_ids();
    QCOMPARE(ids.size(), 4);
    QCOMPARE(ids.first(), scene->id);
    QCOMPARE(ids.last(), project.books.first()->id);

    ordered_json note = new_source_item("note", "Clue");
    window->session().project().gallery_albums["Case"] = ordered_json::array({note});
    gallery->load_gallery();
    gallery->image_list()->item(0)->setSelected(true);
    gallery->link_button()->click();
    QCOMPARE(json_string_list(window->session().project().gallery_albums["Case"][0], "links"), QStringList{scene->id});
    QVERIFY(gallery->link_button()->isChecked());
}

QTEST_MAIN(tst_SourcesWindow)
#include "tst_sources_window.moc"

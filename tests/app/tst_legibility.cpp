// Objective: under both themes every text the studio draws reads at 4.5:1 or better on what lies
// behind it, placeholders included, and every icon at 3:1: on each tab (the Writer with a scene,
// with a chapter's and a book's index cards), on the panels of an Atlas item's profile, in the
// windows that stay open beside it (the Finder, the screenplay importer with its log, the Word
// importer with its choices disabled, the Jotter) and in the context menus the program fills
// itself. The texts painted on the mind map's bubbles and cards and on the Timeline's cards are
// measured at one and at two device pixels per pixel: at one, as most screens show them, thin
// strokes blend into what lies behind. The project shows what colours rows and cards: scenes of
// every status with statistics and numbers on, a paratext act, cards of every colour with tags on
// a timeline, a comment, a Sources folder, an Atlas item with custom fields.
#include "app/main_window.h"
#include "app/themes.h"
#include "app/tool_palette.h"
#include "atlas/atlas_profile_page.h"
#include "atlas/atlas_profile_panels.h"
#include "atlas/inventory_app.h"
#include "finder/finder_dialog.h"
#include "interchange/importer_window.h"
#include "mindmap/story_node.h"
#include "model/color_tables.h"
#include "model/project_container.h"
#include "model/source_items.h"
#include "outline/outliner_model.h"
#include "outline/outliner_tree_view.h"
#include "planning/card_widget.h"
#include "session/studio_context.h"
#include "timeline/time_card_widget.h"
#include "support/core_keys.h"
#include "support/legibility_scan.h"
#include "support/staged_program.h"
#include "support/test_main.h"
#include "support/window_fixture.h"
#include "writer/comment_record.h"
#include "writer/scene_editor.h"
#include "writer/writer_controller.h"
#include "writer/writer_page.h"

#include <QComboBox>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

class tst_Legibility : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void every_view_reads_data();
    void every_view_reads();
    void atlas_panels_read_data();
    void atlas_panels_read();
    void open_windows_read_data();
    void open_windows_read();
    void context_menus_read_data();
    void context_menus_read();
    void painted_items_read_data();
    void painted_items_read();

private:
    void open_window(const QString& theme);
    void show_view(const QString& view);
    // Names every text and icon below its least contrast, with the figures, and fails on any.
    static void verify_legible(const LegibilityScan& scan, int least_texts);

    std::unique_ptr<WindowFixture> fixture_;
    std::unique_ptr<MainWindow> window_;
    QString start_folder_;
};

namespace {

const QStringList STATUSES{"Idea", "Draft", "Revision", "Final"};

void add_theme_rows(const QStringList& subjects, const char* column)
{
    QTest::addColumn<QString>(column);
    QTest::addColumn<QString>("theme");
    for (const QString& subject : subjects)
        for (const char* theme : {"Light", "Dark"})
            QTest::addRow("%s, %s", qPrintable(subject), theme) << subject << theme;
}

// A book whose act holds a scene in every status, with cards of every colour between them, all on
// a timeline's strip, the first scene's second word commented; a paratext act before it; a Sources folder with a note;
// the Atlas's "harbour", a Location with custom fields whose profile shows every panel.
Project legibility_project()
{
    Project project;
    const std::shared_ptr<Book>& book = project.books.first();
    const std::shared_ptr<Chapter> chapter = book->acts.first()->chapters.first();
    chapter->scenes.clear();
    for (int i = 0; i < STATUSES.size(); ++i) {
        auto scene = std::make_shared<Scene>(STATUSES[i] + " scene");
        scene->version_statuses[1] = STATUSES[i];
        scene->book_versions[1] = QStringLiteral("<p>The harbour lantern burned all night.</p>");
        for (int theme = i; theme < int(themes.size()); theme += int(STATUSES.size()))
            scene->cards.append(
                std::make_shared<Card>(QStringLiteral("<p>Anna waits</p>"), QStringList{"hero"}, theme));
        chapter->scenes.append(scene);
    }
    Timeline plot(QStringLiteral("Plot"));
    plot.strips.append(std::make_shared<Strip>(QStringLiteral("Every card"), 0));
    project.timelines.insert(plot.name, plot);
    CommentRecord comment{new_comment_id(), 4, 11, QStringLiteral("harbour"), {QStringLiteral("Which one?"), 3}};
    chapter->scenes.first()->comments.book[1].push_back(comment.to_json());
    auto paratext = std::make_shared<Act>(QStringLiteral("Paratext"));
    paratext->chapters.append(std::make_shared<Chapter>(QStringLiteral("Front Matter")));
    book->acts.prepend(paratext);
    ordered_json note = new_source_item(SOURCE_NOTE, QStringLiteral("Harbour notes"));
    note["tags"] = ordered_json::array({"harbour"});
    project.gallery_albums.edit()["Research"] = ordered_json::array({note});
    chapter->scenes.first()->cards.first()->tags.append(QStringLiteral("harbour"));
    project.atlas.category("Location")->template_fields = {
        {.type = "text", .label = "Climate"},
        {.type = "radio", .label = "Coast", .options = {"North", "South"}},
        {.type = "rating", .label = "Fame"},
        {.type = "color", .label = "Flag"}};
    project.add_or_get_tag("harbour", "Location", QStringLiteral("Harbour")).custom_fields["Climate"] = "Damp";
    project.atlas.category_filters("Location") = {.fields = true, .cards = true, .mentions = true, .sources = true};
    return project;
}

// Lists each shortfall on a line of its own (a failure message is cut short) and fails on any.
void report_shortfalls(const QStringList& shortfalls)
{
    for (const QString& shortfall : shortfalls)
        qWarning().noquote() << "too faint:" << shortfall;
    QVERIFY2(shortfalls.isEmpty(), qPrintable(QStringLiteral("%1 texts or icons too faint").arg(shortfalls.size())));
}

}  // namespace

void tst_Legibility::initTestCase()
{
    configure_test_core_keys();
    QVERIFY2(qApp->devicePixelRatio() >= 2,
             "thin strokes reach their colour only at double density: QT_SCALE_FACTOR=2");
}

void tst_Legibility::init()
{
    fixture_ = std::make_unique<WindowFixture>();
    const QString program = fixture_->program.path("program");
    QVERIFY(copy_staged_assets(program, {"icons", "tabs", "writer", "card_icons", "down.svg"}));
    // The studio runs in its resource folder, where some icons are found by their relative paths.
    start_folder_ = QDir::currentPath();
    QDir::setCurrent(program);
}

void tst_Legibility::cleanup()
{
    window_.reset();
    fixture_.reset();
    QDir::setCurrent(start_folder_);
    qApp->setStyleSheet(QString());
}

// The studio as a writer starts it under `theme`, at a laptop's screen size, on the project
// above with the outliner's statistics and numbers on.
void tst_Legibility::open_window(const QString& theme)
{
    fixture_->program.write("program/app_settings.json", QStringLiteral(R"({"theme": "%1"})").arg(theme).toUtf8());
    apply_theme(*qApp, theme, "sans", 10);
    window_ = fixture_->make_window();
    const Project project = legibility_project();
    ordered_json record = project.to_dict();
    record["ui_state"] = {{"selected_id", project.get_flat_scenes().first()->id.toStdString()}};
    const QString path = fixture_->program.path("harbour.tvl");
    write_tvl_dict(path, record, true);
    window_->session().open_project_with_path(path);
    window_->resize(1366, 768);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    window_->tool_palette().stats_btn->setChecked(true);
    window_->tool_palette().numbers_btn->setChecked(true);
    window_->outliner()->expandAll();
}

// "writer" shows the first scene; "chapter cards" and "book cards" select those in the outliner,
// which puts their index cards in the Writer; any other view is a tab's key.
void tst_Legibility::show_view(const QString& view)
{
    const Project& project = window_->session().project();
    const QHash<QString, OutlineObject> SELECTED{
        {"writer", project.get_flat_scenes().first()},
        {"chapter cards", project.books.first()->acts.last()->chapters.first()},
        {"book cards", project.books.first()},
    };
    const QString key = SELECTED.contains(view) ? QStringLiteral("writer") : view;
    enter_tab(*window_, key);
    if (SELECTED.contains(view)) {
        const QModelIndex index = window_->context().outliner_model()._find_index(SELECTED.value(view));
        QVERIFY(index.isValid());
        window_->outliner()->setCurrentIndex(index);
    }
    fixture_->let_time_pass(std::chrono::seconds(1));
}

void tst_Legibility::verify_legible(const LegibilityScan& scan, int least_texts)
{
    qInfo().noquote() << QStringLiteral("%1 texts, worst %2:1; %3 icons, worst %4:1")
                             .arg(scan.texts())
                             .arg(scan.worst_text(), 0, 'f', 2)
                             .arg(scan.icons())
                             .arg(scan.worst_icon(), 0, 'f', 2);
    QVERIFY2(scan.texts() >= least_texts, qPrintable(QStringLiteral("only %1 texts found").arg(scan.texts())));
    report_shortfalls(scan.shortfalls());
}

void tst_Legibility::every_view_reads_data()
{
    add_theme_rows({"writer", "chapter cards", "book cards", "planner", "atlas", "timeline", "bubbles", "sources",
                    "designer", "publisher", "settings"},
                   "view");
}

void tst_Legibility::every_view_reads()
{
    QFETCH(QString, view);
    QFETCH(QString, theme);
    open_window(theme);
    show_view(view);
    LegibilityScan scan(*window_);
    verify_legible(scan.scan(), 20);
}

void tst_Legibility::atlas_panels_read_data() { add_theme_rows({"atlas panels"}, "view"); }

// The panels keep their own paper under either theme: the fields, the activity with an excerpt and
// a card, and the sources.
void tst_Legibility::atlas_panels_read()
{
    QFETCH(QString, theme);
    open_window(theme);
    enter_tab(*window_, QStringLiteral("atlas"));
    InventoryApp& atlas = *window_->atlas_page();
    QVERIFY(atlas.select_tag("harbour"));
    // Folded away, the header and the notes leave the page to the panels.
    atlas.profile()->set_header_collapsed(true);
    atlas.profile()->set_notes_open(false);
    const auto built = [&] {
        const QList<AtlasPanel*> panels = atlas.profile_panels()->panels();
        return std::none_of(panels.cbegin(), panels.cend(),
                            [](const AtlasPanel* panel) { return panel->is_placeholder(); });
    };
    QTRY_VERIFY(built());
    fixture_->let_time_pass(std::chrono::seconds(1));
    LegibilityScan scan(*window_);
    verify_legible(scan.scan(atlas.profile()->panels_area()), 15);
}

void tst_Legibility::open_windows_read_data()
{
    add_theme_rows({"Finder", "screenplay importer", "Word importer", "Jotter"}, "subject");
}

void tst_Legibility::open_windows_read()
{
    QFETCH(QString, subject);
    QFETCH(QString, theme);
    open_window(theme);
    if (subject == "Finder") {
        window_->show_finder();
        FinderDialog* finder = window_->finder();
        finder->search_box->setText("harbour");
        finder->_perform_search();
        QVERIFY(QTest::qWaitForWindowExposed(finder));
        QTRY_VERIFY(finder->results_list->count() > 0);
        // The field's clear button fades in once there is text.
        for (const QToolButton* clear : finder->search_box->findChildren<QToolButton*>())
            QTRY_COMPARE(clear->property("opacity").toReal(), 1.0);
        verify_legible(LegibilityScan(*finder).scan(), 5);
    } else if (subject.endsWith("importer")) {
        // The Word importer opens with its manual choices off, their combo boxes disabled.
        const bool word = subject.startsWith("Word");
        word ? window_->launch_word_importer() : window_->launch_fountain_importer();
        auto* importer = window_->findChild<ImporterWindow*>();
        QVERIFY(importer && QTest::qWaitForWindowExposed(importer));
        if (!word) {
            importer->choose_file(fixture_->program.write("harbour.fountain", "INT. DOCK - NIGHT\n\nRain.\n"));
            QVERIFY(!importer->log_text().isEmpty());
        } else {
            QVERIFY(!importer->findChildren<QComboBox*>().isEmpty());
            for (const QComboBox* choice : importer->findChildren<QComboBox*>())
                QVERIFY(!choice->isEnabled());
        }
        verify_legible(LegibilityScan(*importer).scan(), 5);
    } else {
        bool scanned = false;
        fixture_->prompts.dialog_answers.enqueue([&](QDialog& dialog) {
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QTest::keyClicks(QApplication::focusWidget(), "Harbour");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QTest::keyClicks(QApplication::focusWidget(), "\tNight");
            verify_legible(LegibilityScan(dialog).scan(), 3);
            scanned = true;
        });
        window_->tool_palette().jotter_btn->click();
        QVERIFY(scanned);
    }
}

void tst_Legibility::context_menus_read_data() { add_theme_rows({"scene text", "planner card", "outliner"}, "menu"); }

// Opens the menu by the right click a writer gives, then measures the shown menu's entries.
void tst_Legibility::context_menus_read()
{
    QFETCH(QString, menu);
    QFETCH(QString, theme);
    open_window(theme);
    QWidget* target = nullptr;
    QPoint at;
    if (menu == "scene text") {
        show_view("writer");
        QTextEdit* editor = window_->components().writer.page()->book_editor->editor;
        QTextCursor cursor(editor->document());
        cursor.setPosition(5);
        editor->setTextCursor(cursor);
        target = editor->viewport();
        at = editor->cursorRect().center();
    } else if (menu == "planner card") {
        show_view("planner");
        target = window_->tab_page("planner")->findChild<CardWidget*>();
        QVERIFY(target);
        at = target->rect().center();
    } else {
        target = window_->outliner()->viewport();
        at = window_->outliner()->visualRect(window_->context().outliner_model().index(0, 0)).center();
    }
    QStringList shortfalls;
    int entries = 0;
    QTimer::singleShot(0, [&] {
        auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!shown)
            return;
        if (!QTest::qWaitForWindowExposed(shown))
            return;
        entries = int(shown->actions().size());
        shortfalls = LegibilityScan::menu_shortfalls(*shown);
        shown->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &event);
    QVERIFY2(entries >= 2, "no menu showed");
    report_shortfalls(shortfalls);
}

void tst_Legibility::painted_items_read_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("theme");
    QTest::addColumn<qreal>("pixel_ratio");
    for (const char* view : {"bubbles", "timeline"})
        for (const char* theme : {"Light", "Dark"})
            for (const qreal ratio : {1.0, 2.0})
                QTest::addRow("%s, %s, %gx", view, theme, ratio) << view << theme << ratio;
}

void tst_Legibility::painted_items_read()
{
    QFETCH(QString, view);
    QFETCH(QString, theme);
    QFETCH(qreal, pixel_ratio);
    open_window(theme);
    show_view(view);
    LegibilityScan scan(*window_, pixel_ratio);
    QWidget* page = window_->tab_page(view);
    QVERIFY(page);
    if (view == "bubbles") {
        auto* canvas = page->findChild<QGraphicsView*>();
        QVERIFY(canvas);
        QWidget& viewport = *canvas->viewport();
        // The bubbles' texts at their size as painted; a card's text in its text area.
        const auto in_view = [&](const StoryNode& node, const QRectF& area) {
            return canvas->mapFromScene(node.mapToScene(area)).boundingRect();
        };
        for (QGraphicsItem* item : canvas->items(viewport.rect())) {
            const auto* node = dynamic_cast<const StoryNode*>(item);
            if (!node || !node->isVisible())
                continue;
            if (node->is_card())
                scan.text_at(QStringLiteral("mind-map card \"%1\"").arg(node->title()),
                             in_view(*node, node->card_text_area()), viewport);
            for (const BubbleLabel& label : node->bubble_labels())
                scan.text_at(QStringLiteral("%1 bubble \"%2\"").arg(node->level, label.text),
                             in_view(*node, QFontMetricsF(label.font).boundingRect(label.box, label.flags, label.text)),
                             viewport);
        }
    } else {
        for (TimeCardWidget* card : page->findChildren<TimeCardWidget*>()) {
            if (card->isVisible())
                scan.text_at(QStringLiteral("timeline card of colour %1").arg(card->card->theme),
                             card->rect().adjusted(TimeCardWidget::PADDING, TimeCardWidget::PADDING,
                                                   -TimeCardWidget::PADDING, -TimeCardWidget::PADDING),
                             *card);
        }
    }
    verify_legible(scan, view == "bubbles" ? 8 : int(themes.size()));
}

TORVEL_LEGIBILITY_TEST_MAIN(tst_Legibility)
#include "tst_legibility.moc"

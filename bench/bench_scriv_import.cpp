// The import of a writing-tool package of 1,000 documents (50 chapter folders of 20 scenes, 500
// words each, with synopses, notes, two older versions and a Research folder of pictures) into
// the 1,000-scene project: opening the wizard with its binder and preview, a role change with the
// preview rebuilt, and the import from the click to the books in the outliner, each with the
// longest turn the GUI thread was kept from its events, timed once the window's first tab is
// built. With a folder argument the package is kept there.
#include "app/scriv_import_adapter.h"
#include "bench_window.h"
#include "generated_project.h"
#include "interchange/scriv_import_wizard.h"
#include "interchange/scriv_fixture.h"

#include <QBuffer>

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <cstdio>

namespace {

constexpr int CHAPTERS = 50;
constexpr int SCENES_PER_CHAPTER = 20;
constexpr int WORDS_PER_SCENE = 500;
constexpr int PICTURES = 20;

QString words(int count, int seed)
{
    static const QStringList WORDS{"harbour", "lantern", "salt",  "rope",  "evening", "gull", "tide",  "stone",
                                   "window",  "letter",  "quiet", "north", "ferry",   "coat", "bread", "storm"};
    QStringList text;
    for (int i = 0; i < count; ++i)
        text.append(WORDS[(seed * 31 + i * 7) % WORDS.size()]);
    return text.join(' ');
}

QString package_of_a_novel(const QString& folder)
{
    ScrivFixture fixture(folder);
    QList<FixtureItem> chapters;
    for (int c = 0; c < CHAPTERS; ++c) {
        QList<FixtureItem> scenes;
        for (int s = 0; s < SCENES_PER_CHAPTER; ++s) {
            const int seed = c * SCENES_PER_CHAPTER + s;
            QStringList paragraphs;
            for (int p = 0; p < 5; ++p)
                paragraphs.append((p == 2 ? "{\\i " + words(10, seed + p) + "} " : QString())
                                  + words(WORDS_PER_SCENE / 5 - (p == 2 ? 10 : 0), seed + p));
            FixtureItem scene = fixture.doc(QStringLiteral("Scene %1").arg(s + 1));
            scene.content_rtf = fixture_rtf(paragraphs);
            scene.synopsis = words(20, seed);
            scene.notes_rtf = fixture_rtf({words(40, seed + 1)});
            scene.snapshots = {fixture_rtf({words(100, seed + 2)}), fixture_rtf({words(100, seed + 3)})};
            scene.status_id = 2;
            scenes.append(scene);
        }
        chapters.append(fixture.folder(QStringLiteral("Chapter %1").arg(c + 1), scenes));
    }
    QList<FixtureItem> pictures;
    for (int i = 0; i < PICTURES; ++i) {
        QImage image(1600, 1000, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(i * 17 % 360, 120, 200));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        pictures.append(fixture.image(QStringLiteral("Picture %1").arg(i + 1), png));
    }
    fixture.roots = {fixture.draft(chapters), fixture.research({fixture.folder("Pictures", pictures)})};
    return fixture.write();
}

// The window's side, with the time the book's undo step takes apart: the same command every
// import adds its book with, the outliner and the planner rebuilt over the larger project.
class TimedHost : public ScrivImportAdapter {
public:
    using ScrivImportAdapter::ScrivImportAdapter;
    double add_book_ms = 0;

    void add_imported_book(std::shared_ptr<Book> book, const QString& undo_text) override
    {
        QElapsedTimer clock;
        clock.start();
        ScrivImportAdapter::add_imported_book(std::move(book), undo_text);
        add_book_ms += double(clock.nsecsElapsed()) / 1e6;
    }
};

}  // namespace

int main(int argc, char** argv)
{
    use_offscreen_unless_named();
    TurnTimingApplication app(argc, argv);
    use_program_look(app);
    QTemporaryDir temporary;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    QDir().mkpath(folder);
    const QString path = package_of_a_novel(folder);

    MainWindow window;
    show_with_project(window, generated_project());
    // The Planner tab the window opens on is built over the turns after the first show; the timings
    // start once it is in, so that its build is not counted as the wizard's.
    (void)QTest::qWaitFor([&] { return !window.is_lazy_placeholder(window.tab_page(QStringLiteral("planner"))); },
                          30000);
    settle_window();
    TimedHost host(window, window.context());

    std::unique_ptr<ScrivenerImportWizard> wizard;
    const InteractionTiming open = time_interaction(
        [&] {
            wizard = std::make_unique<ScrivenerImportWizard>(path, host, &window);
            wizard->show();
        },
        [&] {
            (void)QTest::qWaitFor([&] { return !wizard->reading(); }, 10000);
            settle_window();
        });
    std::printf("Scrivener import, %d documents of %d words, %d pictures\n", CHAPTERS * SCENES_PER_CHAPTER,
                WORDS_PER_SCENE, PICTURES);
    std::printf("  open the wizard (binder and preview)   %8.1f ms\n", open.total_ms);
    report_interaction("Scrivener import: open the wizard", open, 1000);

    if (argc > 1)
        for (const char* theme : {"Dark", "Light"}) {
            apply_theme(app, QString::fromLatin1(theme), QStringLiteral("serif"), 10);
            settle_window();
            wizard->grab().save(
                QStringLiteral("%1/scriv_wizard_%2.png").arg(folder, QString::fromLatin1(theme).toLower()));
        }

    auto* tree = wizard->findChild<QTreeWidget*>("binder_tree");
    const InteractionTiming role_change = time_interaction(
        [&] {
            tree->topLevelItem(0)->child(0)->setSelected(true);
            wizard->findChild<QAbstractButton*>("promote")->click();
        },
        settle_window);
    std::printf("  promote a chapter, preview rebuilt     %8.1f ms\n", role_change.total_ms);
    report_interaction("Scrivener import: change a role", role_change);
    wizard->findChild<QAbstractButton*>("reset_roles")->click();

    bool accepted = false;
    QObject::connect(wizard.get(), &QDialog::accepted, [&] { accepted = true; });
    const InteractionTiming import =
        time_interaction([&] { wizard->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click(); },
                         [&] { (void)QTest::qWaitFor([&] { return accepted; }, 120000); });
    const std::optional<ScrivImportCounts> counts = wizard->import_result();
    std::printf("  import (convert, build, add)           %8.1f ms, longest GUI turn %.1f ms\n", import.total_ms,
                import.longest_turn_ms);
    std::printf("    of which the book's undo step        %8.1f ms\n", host.add_book_ms);
    std::printf("  imported %d scenes in %d book(s), %d source items\n", counts ? counts->scenes : 0,
                counts ? counts->books : 0, counts ? counts->sources : 0);
    report_interaction("Scrivener import: import 1,000 documents", import);
    if (argc > 1) {  // the imported book in the window, 1366 px wide
        settle_window();
        window.grab().save(QStringLiteral("%1/scriv_imported.png").arg(folder));
    }
    return counts && counts->scenes == CHAPTERS * SCENES_PER_CHAPTER ? 0 : 1;
}

// The Styles Editor on the large project (1,000 scenes, 500,000 words) with 50 styles in the user's
// styles folder: the first switch of the Publisher to its Style Editor page with the editor built
// on demand, the same after the background preparation, the preparation itself, a later switch,
// another style chosen, and a live-preview refresh after a change, each from the writer's action
// until its result is in place (sections built, preview shown). The style files go into a
// throw-away program folder that holds the shipped fonts and icons. With a folder argument it also
// writes pictures of the editor at 1366 × 768 in both themes.
#include "app/styles_editor_host.h"
#include "bench_window.h"
#include "generated_project.h"
#include "model/style_files.h"
#include "publishing/publisher_widget.h"
#include "publishing/style_settings_panel.h"
#include "publishing/style_template.h"
#include "publishing/styles_editor.h"
#include "support/temp_program.h"

#include <QListWidget>
#include <QToolButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

constexpr int STYLES = 50;
constexpr int RUNS = 5;

// A program folder of the shipped fonts, icons and styles, with 50 styles of the writer's own.
class StylesProgram {
public:
    StylesProgram()
    {
        const QString program = folder_.filePath(QStringLiteral("program"));
        QDir().mkpath(program + "/inserts");
        const QDir staged(QStringLiteral(TORVEL_PROGRAM_DIR));
        for (const char* name : {"fonts", "icons", "styles", "pdf_engine"})
            copy_tree(staged.filePath(QLatin1String(name)), QDir(program).filePath(QLatin1String(name)));
        install_asset_folders({program + "/torvel", false, folder_.filePath(QStringLiteral("home")), std::nullopt});
        for (int i = 0; i < STYLES; ++i) {
            Style style = default_style();
            style["h1"]["font_size"] = 20 + i % 30;
            style["p"]["color"] =
                QStringLiteral("#%1").arg(0x202020 + i * 0x030201, 6, 16, QLatin1Char('0')).toStdString();
            write_style_file(
                QDir(_styles_dir()).filePath(QStringLiteral("Style %1.json").arg(i, 2, 10, QLatin1Char('0'))), style);
        }
    }

private:
    QTemporaryDir folder_;
};

void wait_until(const std::function<bool()>& done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
}

bool sections_built(StylesEditor* editor) { return editor && !editor->settings()->build_pending(); }

std::unique_ptr<MainWindow> window_on_publisher(Project project)
{
    auto window = std::make_unique<MainWindow>();
    show_with_project(*window, std::move(project));
    QWidget* page = window->tab_page(QStringLiteral("publisher"));
    window->tabs()->setCurrentWidget(page);
    wait_until([&] { return window->publisher_page() != nullptr; });
    settle_window();
    return window;
}

// The switch to the Style Editor page: until its sections are built, then until its first preview
// is shown, as two rows.
void report_switch_to_styles(MainWindow& window, const char* name)
{
    PublisherWidget* publisher = window.publisher_page();
    StylesEditorHost& host = window.styles_editor_host();
    int previews = 0;
    QMetaObject::Connection counted;
    const InteractionTiming built = time_interaction(
        [&] {
            publisher->set_mode(QStringLiteral("styles"));
            counted = QObject::connect(host.editor(), &StylesEditor::preview_shown, [&] { ++previews; });
        },
        [&] { wait_until([&] { return sections_built(host.editor()); }); });
    report_interaction(qPrintable(QStringLiteral("%1: sections in place").arg(QLatin1String(name))), built);
    const InteractionTiming shown = time_interaction([] {}, [&] { wait_until([&] { return previews > 0; }); });
    QObject::disconnect(counted);
    report_interaction(qPrintable(QStringLiteral("%1: first preview shown").arg(QLatin1String(name))),
                       {std::max(built.longest_turn_ms, shown.longest_turn_ms), built.total_ms + shown.total_ms});
}

void take_pictures(QApplication& app, MainWindow& window, const QString& folder)
{
    QDir().mkpath(folder);
    StylesEditor* editor = window.styles_editor_host().editor();
    for (const QString& theme : {QStringLiteral("Light"), QStringLiteral("Dark")}) {
        apply_theme(app, theme, QStringLiteral("serif"), 10);
        QTest::qWait(300);
        const QString name = QStringLiteral("%1/styles_editor_%2.png").arg(folder, theme.toLower());
        window.grab().save(name);
        std::printf("wrote %s\n", qPrintable(name));
    }
    apply_theme(app, QStringLiteral("Light"), QStringLiteral("serif"), 10);
    // Every section open, top to bottom, in pictures of the panel alone.
    for (QToolButton* title : editor->settings()->findChildren<QToolButton*>())
        if (title->isCheckable())
            title->setChecked(true);
    QTest::qWait(300);
    const QString panel = QStringLiteral("%1/styles_editor_panel_open.png").arg(folder);
    editor->settings()->widget()->grab().save(panel);
    std::printf("wrote %s\n", qPrintable(panel));
}

}  // namespace

int main(int argc, char** argv)
{
    use_offscreen_unless_named();
    TurnTimingApplication app(argc, argv);
    StylesProgram program;
    register_bundled_fonts(true);
    apply_ui_font(QStringLiteral("serif"), 10);
    apply_theme(app, QStringLiteral("Light"), QStringLiteral("serif"), 10);
    // As a while after start: every shipped font is in, as the start-up trickle leaves them.
    register_bundled_fonts();
    std::printf("Styles Editor, large project (%d scenes) and %d styles\n", GENERATED_SCENES, STYLES);

    {
        auto window = window_on_publisher(generated_project());
        report_switch_to_styles(*window, "Style Editor shown, built on demand");
    }
    auto window = window_on_publisher(generated_project());
    StylesEditorHost& host = window->styles_editor_host();
    report_interaction(
        "Styles Editor prepared in the background",
        time_interaction(
            [&] { host._prewarm_styles_editor(); },
            [&] { wait_until([&] { return host.editor() && !host.editor()->settings()->build_pending(); }); }));
    report_switch_to_styles(*window, "Style Editor shown after the preparation");
    StylesEditor* editor = host.editor();
    PublisherWidget* publisher = window->publisher_page();
    report_interaction("Style Editor shown again",
                       median_interaction(
                           RUNS,
                           [&] {
                               publisher->set_mode(QStringLiteral("preview"));
                               publisher->set_mode(QStringLiteral("styles"));
                           },
                           [&] { wait_until([&] { return sections_built(editor) && !editor->preview_pending(); }); }));

    QListWidget* list = editor->style_list();
    int row = 0;
    report_interaction("Another style chosen", median_interaction(
                                                   RUNS, [&] { list->setCurrentRow(++row); },
                                                   [&] { wait_until([&] { return !editor->preview_pending(); }); }));

    auto* size = editor->settings()->findChild<QSpinBox*>(QStringLiteral("h1.font_size"));
    report_interaction("Live preview after a change (250 ms pause included)",
                       median_interaction(
                           RUNS, [&] { size->setValue(size->value() == 40 ? 41 : 40); },
                           [&] {
                               QSignalSpy shown(editor, &StylesEditor::preview_shown);
                               wait_until([&] { return shown.count() > 0 && !editor->preview_pending(); });
                           }));

    if (argc > 1)
        take_pictures(app, *window, QString::fromLocal8Bit(argv[1]));
    window->session().start_clean("bench end");
    return 0;
}

// The Publisher tab's own work on the large project: building the tab, switching content types
// (a panel is built afresh each time), collecting and saving the settings record, and applying a
// stored one, each as the median of several runs. With a folder argument it also shows the tab at
// 1366 × 768 in each content type under both themes and writes a picture of each into the folder.
#include "app/interface_fonts.h"
#include "app/themes.h"
#include "generated_project.h"
#include "model/asset_folders.h"
#include "publishing/publisher_settings.h"
#include "publishing/publisher_widget.h"
#include "publishing/publisher_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QTest>

#include <cstdio>

namespace {

constexpr int RUNS = 15;

// The window as the benchmark needs it: the project and nothing else.
class BenchWindow : public PublisherWindow {
public:
    explicit BenchWindow(Project& project) : project_(project) {}

    Project& publisher_project() override { return project_; }
    QString get_structure_label(const QString& internal_name) const override { return internal_name; }
    QWidget* publisher_dialog_parent() override { return nullptr; }
    void mark_project_changed() override {}
    StoryObject outliner_selection() const override { return {}; }
    bool has_outliner_toggle() const override { return false; }
    bool outliner_toggle_checked() const override { return false; }
    void set_outliner_toggle_checked(bool) override {}
    bool writer_in_script_mode() const override { return false; }
    void start_pdf_engine_preload() override {}
    void launch_styles_editor() override {}

private:
    Project& project_;
};

void take_pictures(QApplication& app, PublisherWidget& publisher, const QString& folder)
{
    QDir().mkpath(folder);
    for (const QString& theme : {QStringLiteral("Light"), QStringLiteral("Dark")}) {
        apply_theme(app, theme, QStringLiteral("serif"), 10);
        for (const QString& type : {QUICK_PUBLISH, STYLED_BOOK, SCREENPLAY, DESIGNED_BOOK}) {
            publisher.choose_content_type(type);
            // The title page form open, so that the pictures show all of a panel's rows.
            for (QCheckBox* check : publisher.findChildren<QCheckBox*>())
                if (check->objectName().endsWith(QLatin1String("_text_title_check")))
                    check->setChecked(true);
            QTest::qWait(50);
            const QString name = QStringLiteral("%1/%2_%3.png").arg(folder, theme.toLower(), type.toLower().replace(' ', '_'));
            publisher.grab().save(name);
            std::printf("wrote %s\n", qPrintable(name));
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    install_asset_folders({QStringLiteral(TORVEL_PROGRAM_DIR "/torvel"), false, QDir::homePath(), std::nullopt});
    register_bundled_fonts(true);
    apply_ui_font(QStringLiteral("serif"), 10);
    apply_theme(app, QStringLiteral("Light"), QStringLiteral("serif"), 10);
    Project project = generated_project();
    BenchWindow window(project);

    std::unique_ptr<PublisherWidget> publisher;
    const double build_ms = median_ms(RUNS, [&] { publisher = std::make_unique<PublisherWidget>(window); });
    publisher->resize(1366, 768);
    publisher->show();
    QCoreApplication::processEvents();

    std::printf("Publisher tab, large project (%d scenes)\n", GENERATED_SCENES);
    std::printf("  build the tab            %7.2f ms\n", build_ms);
    for (const QString& type : {STYLED_BOOK, SCREENPLAY, QUICK_PUBLISH}) {
        const double switch_ms = median_ms(RUNS, [&] {
            publisher->on_content_type_changed(type == QUICK_PUBLISH ? SCREENPLAY : QUICK_PUBLISH);
            publisher->on_content_type_changed(type);
            QCoreApplication::processEvents();
        });
        std::printf("  two switches, to %-13s %7.2f ms\n", qPrintable(type), switch_ms);
    }
    const double save_ms = median_ms(RUNS, [&] { publisher->save_settings_to_project(); });
    std::printf("  collect and save         %7.2f ms\n", save_ms);
    const double load_ms = median_ms(RUNS, [&] {
        publisher->load_settings_from_project();
        QCoreApplication::processEvents();
    });
    std::printf("  load (apply) the record  %7.2f ms\n", load_ms);

    if (argc > 1)
        take_pictures(app, *publisher, QString::fromLocal8Bit(argv[1]));
    return 0;
}

/*
 * Starts the program, either as the studio or as the splash child that the studio launches from
 * the same executable. run_torvel sets up logging and the terminate handler for both, then
 * branches. run_studio checks the data folder, creates the application, loads the settings and
 * applies the early look, then hands over to StartupSequence. That object builds the window at
 * once but leaves the visible steps to timers, which run when the event loop does: show the
 * window, close the splash, maximise, then open the project or the welcome dialog. Much of the
 * order is fixed, because later steps rely on what earlier ones have set.
 */
#include "app/startup.h"

#include "app/command_line.h"
#include "app/crash_logging.h"
#include "app/interface_fonts.h"
#include "app/main_window.h"
#include "app/placeholder_ink.h"
#include "app/splash_child.h"
#include "app/startup_log.h"
#include "app/themes.h"
#include "app/torvel_application.h"
#include "app/window_chrome.h"
#include "model/app_settings.h"
#include "model/asset_folders.h"
#include "platform/clock.h"
#include "platform/memory_reuse.h"
#include "platform/prompts.h"
#include "platform/session_bus.h"
#include "platform/torvel_core.h"
#include "session/project_session.h"
#include "writer/spell_dictionary.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QKeyEvent>
#include <QLibrary>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QStyleFactory>
#include <QTextEdit>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <exception>

Q_LOGGING_CATEGORY(lcStartup, "app.startup")

namespace {

#ifdef Q_OS_MACOS
constexpr bool IS_MAC = true;
#else
constexpr bool IS_MAC = false;
#endif

constexpr int SPLASH_CLOSE_WAIT_MS = 50;
constexpr int MAXIMISE_AFTER_SHOW_MS = 10;
// Counted from the maximise step, so the dialog comes about 360 ms after the window is shown: 10
// and then 350.
constexpr int WELCOME_DELAY_MS = 350;
// Counted from the end of the window's construction, not from the moment it is shown.
constexpr int ALL_FONTS_DELAY_MS = 500;

// Decodes argv by hand, because run_torvel needs the arguments before there is an application
// object to ask for them.
QStringList arguments_of(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

// The folder the installation check misses, for the message hook below, which is a plain function.
QString missing_installation_folder;
// The handler that was active before the hook. The hook passes messages on to it, and
// check_installation puts it back.
QtMessageHandler handler_before_installation_box = nullptr;

// Without a display or a platform plugin, Qt ends the process with a fatal message while creating
// the application: the installation box cannot be shown, so its plain text goes to standard error.
void report_installation_without_gui(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // The earlier handler goes first, so Qt's own account of the failure is still reported before
    // the process ends.
    if (handler_before_installation_box)
        handler_before_installation_box(type, context, message);
    if (type != QtFatalMsg)
        return;
    std::fprintf(stderr,
                 "Torvel: installation incomplete. Could not find required folder:\n  %s\n\n"
                 "Please keep Torvel inside its original folder alongside its data files.\n",
                 qPrintable(missing_installation_folder));
    // _Exit runs no destructors and need not flush C streams, so the text is flushed by hand.
    std::fflush(stderr);
    // Ends with status 1 here, because returning from the handler of a fatal message would let Qt
    // abort the process.
    std::_Exit(1);
}

// Logs what leaves a worker thread by an exception before the process ends.
void install_last_resort_hooks()
{
    std::set_terminate([] {
        QString what = QStringLiteral("unknown exception");
        // There may be no exception at all, for instance when a thread object is destroyed while
        // still joinable; the text then stays "unknown exception". Otherwise rethrowing is the way
        // to get at the type and its message.
        if (const std::exception_ptr current = std::current_exception()) {
            try {
                std::rethrow_exception(current);
            } catch (const std::exception& e) {
                what = QString::fromUtf8(e.what());
            } catch (...) {
            }
        }
        // A thread without an object name is logged as "?".
        const QString thread = QThread::currentThread()->objectName();
        log_critical(lcStartup(), QStringLiteral("UNHANDLED EXCEPTION in thread %1\n%2")
                                      .arg(thread.isEmpty() ? QStringLiteral("?") : thread, what));
        // A terminate handler must not return, so the process ends here once the log line is out.
        std::abort();
    });
}

void print_debug_diagnostics()
{
    const auto line = [](const QString& text) { std::printf("[torvel] %s\n", qPrintable(text)); };
    const QScreen* screen = QGuiApplication::primaryScreen();
    line(QStringLiteral("packaged build: %1").arg(asset_folders().bundle_contents() ? "yes" : "no"));
    line(QStringLiteral("style: %1").arg(QApplication::style()->name()));
    line(QStringLiteral("platform: %1").arg(QGuiApplication::platformName()));
    line(QStringLiteral("application font: %1 %2pt")
             .arg(QApplication::font().family())
             .arg(QApplication::font().pointSizeF()));
    // Qt returns no primary screen when none is connected, and the line is then left out.
    if (screen)
        line(QStringLiteral("screen: ratio %1, logical dpi %2, size %3x%4")
                 .arg(screen->devicePixelRatio())
                 .arg(screen->logicalDotsPerInch())
                 .arg(screen->size().width())
                 .arg(screen->size().height()));
    line(QStringLiteral("styles: %1").arg(QStyleFactory::keys().join(", ")));
    for (const char* library : {"pango-1.0", "pangoft2-1.0", "fontconfig", "harfbuzz", "gobject-2.0"})
        line(QStringLiteral("library %1: %2").arg(library, QLibrary(library).load() ? "found" : "not found"));
    for (const char* variable : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "DYLD_LIBRARY_PATH"})
        line(QStringLiteral("%1=%2").arg(variable, qEnvironmentVariable(variable)));
    // Output to a pipe or a file is buffered, so without the flush these lines could be lost if
    // the start fails later.
    std::fflush(stdout);
}

#ifdef Q_OS_MACOS
// On macOS the Backspace key deletes items outside text fields, as Delete does elsewhere.
class BackspaceFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is dropped before the comparison, so it does not matter here. Backspace
        // alone or with Shift goes on; with Command, Control or Option it keeps its usual meaning.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (key->key() != Qt::Key_Backspace || (modifiers != Qt::NoModifier && modifiers != Qt::ShiftModifier))
            return false;
        // In text fields and number fields Backspace has to go on deleting the character before
        // the cursor.
        QWidget* focused = QApplication::focusWidget();
        if (qobject_cast<QTextEdit*>(focused) || qobject_cast<QPlainTextEdit*>(focused)
            || qobject_cast<QLineEdit*>(focused) || qobject_cast<QAbstractSpinBox*>(focused))
            return false;
        QObject* target = focused ? static_cast<QObject*>(focused) : watched;
        // The posted pair carries Key_Delete, so this filter lets it through when it comes back
        // and there is no loop. The event queue takes ownership of the new events.
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
            QCoreApplication::postEvent(target, new QKeyEvent(type, Qt::Key_Delete, key->modifiers(), key->text(),
                                                              key->isAutoRepeat(), key->count()));
        // Swallows the Backspace itself, so the target receives the Delete in its place and not
        // both.
        return true;
    }
};
#endif

// The staged start-up after the window exists; lives as long as the event loop.
class StartupSequence : public QObject {
public:
    explicit StartupSequence(StartupRequest request) : request_(std::move(request)) {}

    void start_splash()
    {
        const QString image = QDir(_resource_dir()).filePath(QStringLiteral("welcome/img.png"));
        // The image is only decoration: without it start-up goes on, and close_splash finds a null
        // splash_.
        if (!QFileInfo::exists(image)) {
            qCDebug(lcStartup) << "No splash image at" << image;
            return;
        }
        splash_ = new QProcess(this);
#ifdef Q_OS_WIN
        // Keeps Windows from opening a console window for the child.
        splash_->setCreateProcessArgumentsModifier(
            [](QProcess::CreateProcessArguments* arguments) { arguments->flags |= CREATE_NO_WINDOW; });
#endif
        // Starts this same executable. The child's run_torvel recognises the switch and shows the
        // image instead of going on to run_studio.
        splash_->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--splash-mode"), image});
        // Blocks for up to two seconds until the child runs. On failure the pointer is cleared, so
        // that close_splash leaves the dead process alone; the object itself stays a child of this
        // sequence.
        if (!splash_->waitForStarted(2000)) {
            qCWarning(lcStartup) << "Could not start the splash screen:" << splash_->errorString();
            splash_ = nullptr;
            return;
        }
        _startup_stamp(QStringLiteral("splash subprocess spawned (pid=%1)").arg(splash_->processId()));
    }

    void build_window()
    {
        _startup_stamp(QStringLiteral("constructing MainWindow"));
        window_ = std::make_unique<MainWindow>();
        _startup_stamp(QStringLiteral("MainWindow constructed"));
        // The stripper affects looks only, so its failure is logged and the window is used as it
        // is.
        try {
            install_popup_frame_stripper();
        } catch (const std::exception& e) {
            qCWarning(lcStartup) << "Popup frame stripper failed:" << e.what();
        }
        window_->hide();
        // The book families the open scene needs go in as it asks for them; the rest follow here.
        ClockTimer::single_shot(ALL_FONTS_DELAY_MS, this, [this] {
            _startup_stamp(QStringLiteral("registering all bundled fonts"));
            register_bundled_fonts_in_turns(this, FONT_TURN_BUDGET_MS,
                                            [] { _startup_stamp(QStringLiteral("all bundled fonts registered")); });
        });
        // A timer of zero waits for the event loop, which run_studio enters after this returns.
        // The window is therefore shown from a running loop and not in the middle of start-up.
        QTimer::singleShot(0, this, [this] {
            window_->show();
            qCDebug(lcStartup) << "MainWindow: Shown";
            after_show();
        });
    }

private:
    void close_splash()
    {
        // Null when there was no image or the child did not start.
        if (!splash_)
            return;
        // The child quits once its pipe closes. Waiting for it here would hold the window's first
        // turn, so a child that has not ended a little later is ended then.
        splash_->closeWriteChannel();
        ClockTimer::single_shot(SPLASH_CLOSE_WAIT_MS, splash_, [splash = splash_] {
            if (splash->state() != QProcess::NotRunning)
                splash->terminate();
        });
    }

    void after_show()
    {
        // Comes after show(), so the splash does not go before the window has been told to appear.
        close_splash();
        ClockTimer::single_shot(MAXIMISE_AFTER_SHOW_MS, this, [this] {
            // Adds the maximised flag to the current state, so other state flags are kept.
            window_->setWindowState(window_->windowState() | Qt::WindowMaximized);
            qCDebug(lcStartup) << "MainWindow: Maximized after show";
            if (request_.folder)
                report_folder(*request_.folder);
            // A project that opens ends the sequence here. With no path, or when opening throws,
            // control falls through to the welcome dialog, so the writer is not left with a bare
            // window.
            if (const std::optional<QString>& path = request_.project_path) {
                qCInfo(lcStartup).noquote() << "Loading project from command line: " + *path;
                try {
                    window_->session().open_project_with_path(*path);
                    return;
                } catch (const std::exception& e) {
                    qCWarning(lcStartup).noquote()
                        << QStringLiteral("Failed to open project from command line: %1 — falling back to welcome "
                                          "dialog (%2)")
                               .arg(*path, QString::fromUtf8(e.what()));
                }
            }
            ClockTimer::single_shot(WELCOME_DELAY_MS, window_.get(),
                                    [window = window_.get()] { window->show_welcome_dialog(); });
        });
    }

    // A folder where a project was expected would otherwise start an empty project without a word.
    void report_folder(const QString& folder)
    {
        qCWarning(lcStartup).noquote() << "A folder was named on the command line: " + folder;
        prompts().warning(window_.get(), QObject::tr("Not a Torvel Project"),
                          QObject::tr("This is a folder, not a Torvel project:") + "\n" + folder + "\n\n"
                              + QObject::tr("Torvel opens project files whose names end in .tvl."));
    }

    StartupRequest request_;
    // A child of this object, which deletes it; window_ is held by its own pointer and goes first.
    QProcess* splash_ = nullptr;
    std::unique_ptr<MainWindow> window_;
};

// The interface font and the application style sheet, before any window exists.
void apply_early_look(QApplication& app, const AppSettings& settings)
{
    // Fonts and style sheet are tried separately: when the bundled fonts fail, the sheet is still
    // built and applied over the system fonts.
    try {
        register_bundled_fonts(true);
    } catch (const std::exception& e) {
        qCWarning(lcStartup) << "Bundled UI font setup failed — falling back to system fonts" << e.what();
    }
    const StartupLook look = startup_look(settings);
    try {
        apply_ui_font(look.font_role, look.ui_font_size);
        const QString sheet = application_style_sheet(look.theme, look.font_role, look.ui_font_size);
        keep_placeholders_readable();
        app.setStyleSheet(sheet);
        _startup_stamp(QStringLiteral("early stylesheet applied (%1 chars)").arg(sheet.size()));
    } catch (const std::exception& e) {
        qCWarning(lcStartup) << "Early stylesheet apply failed — MainWindow's apply will catch it instead" << e.what();
    }
}

// A wrong key setting stops only what needs that key (the seal, the certificate): the writer is
// told which setting it is, and everything else works.
void configure_core(const AppSettings& settings)
{
    // An empty list means that both keys were accepted. Otherwise each problem goes to the log,
    // and one box lists them together.
    const QStringList problems = torvel_core::configure_from_settings(settings.string("integrity_seal_key"),
                                                                      settings.string("certificate_public_key"));
    if (problems.isEmpty())
        return;
    for (const QString& problem : problems)
        qCWarning(lcStartup).noquote() << "Key settings:" << problem;
    // There is no parent to give, because this runs before the window is built.
    prompts().warning(nullptr, QObject::tr("Torvel — Settings Problem"),
                      QObject::tr("Some key settings are wrong:") + "\n\n• " + problems.join(QStringLiteral("\n• "))
                          + "\n\n"
                          + QObject::tr("Torvel works as usual, but projects are saved without a new integrity seal "
                                        "and writing certificates cannot be made until the settings are fixed in "
                                        "%1.")
                                .arg(settings.file_path()));
}

int run_studio(int argc, char** argv)
{
    // Qt accepts this policy only before the application object exists. PassThrough keeps a factor
    // such as 1.5 as it is instead of rounding it.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    // On failure this creates an application object of its own for the message box. Qt allows one
    // at a time, so the check has to be over before `app` is made.
    if (!check_installation(argc, argv))
        return 1;
    // Declared before `sequence` and so destroyed after it: the window that the sequence owns must
    // not outlive the application object.
    TorvelApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Torvel"));
    // Before leaving the folder the program was started from, which relative paths name.
    StartupSequence sequence(startup_request(QCoreApplication::arguments()));
    // A failure is logged and start-up goes on, since the resource paths used here are built from
    // _resource_dir() and not from the current folder.
    if (!QDir::setCurrent(_resource_dir()))
        qCWarning(lcStartup) << "Could not change to the resource folder" << _resource_dir();
    asset_folders().data_dir();  // moves old settings into place and seeds them, inside a bundle
    if (!qEnvironmentVariableIsEmpty("TORVEL_DEBUG_PATHS")) {
        for (const QString& line : asset_folders().path_diagnostics())
            std::printf("%s\n", qPrintable(line));
        std::fflush(stdout);
    }

    // Started before the settings are loaded and the window is built. Being a separate process,
    // the splash can draw while this thread is busy with both.
    sequence.start_splash();
    if (!qEnvironmentVariableIsEmpty("TORVEL_DEBUG"))
        print_debug_diagnostics();
    install_dialog_chrome(&app);
#ifdef Q_OS_MACOS
    // The application owns the filter as its child, and installed on the application it sees the
    // key events of all widgets.
    app.installEventFilter(new BackspaceFilter(&app));
#endif
    QApplication::setWindowIcon(QIcon(QDir(_resource_dir()).filePath(QStringLiteral("z_icon.png"))));

    // Loaded first, so the early look comes from the very values the window will use; on the first
    // run that creates the settings file from the defaults.
    AppSettings settings = AppSettings::for_data_folder();
    settings.load();
    // Has to precede build_window, so that the window's widgets are created under the right font
    // and style sheet.
    apply_early_look(app, settings);
    configure_core(settings);
    sequence.build_window();
    return QApplication::exec();
}

}  // namespace

// Gives a size from 8 to 18: 24 becomes 18 and 5 becomes 8. A missing value, or one that cannot be
// read as a whole number, gives start_size unclamped.
int clamp_ui_font_size(const ordered_json* value, int start_size)
{
    if (!value)
        return start_size;
    // json_optional_int looks a key up in an object, so the bare value is wrapped under a key
    // first.
    ordered_json holder;
    holder["v"] = *value;
    const std::optional<qint64> whole = json_optional_int(holder, "v");
    return whole ? int(std::clamp<qint64>(*whole, 8, 18)) : start_size;
}

// On macOS the data files sit inside the application, so the advice is to download it again;
// elsewhere they sit beside the program, so the advice is to move it back. The platform is an
// argument rather than IS_MAC, so either text can be produced on any system.
QString installation_incomplete_details(const QString& missing_folder, bool macos)
{
    if (macos)
        return QObject::tr("This copy of Torvel seems incomplete or damaged: its built-in data files (fonts, "
                           "templates, inserts and more) are missing from inside the application.\n\n"
                           "Please delete this copy and download Torvel again from its web site. Your settings "
                           "and the templates or assets you added are stored separately and will not be lost.\n\n"
                           "Expected to find: ")
               + missing_folder;
    return QObject::tr("Torvel needs to stay inside its original folder, alongside the data files it shipped with "
                       "(fonts, templates, inserts, and more).\n\n"
                       "It looks like the application has been moved on its own — perhaps into the Applications "
                       "folder or Program Files — and is no longer next to those files.\n\n"
                       "Please move Torvel back into the folder you downloaded, and launch it from there.\n\n"
                       "Expected to find: ")
           + missing_folder;
}

// Gathers what the early look needs. The size passes through clamp_ui_font_size, so a damaged or
// missing entry still gives a usable font.
StartupLook startup_look(const AppSettings& settings)
{
    return {settings.string("ui_font_role", QStringLiteral("serif")), settings.string("theme"),
            clamp_ui_font_size(json_find(settings.values, "ui_font_size"), DEFAULT_UI_FONT_SIZE)};
}

bool check_installation(int& argc, char** argv)
{
    const QString folder = QDir(_resource_dir()).filePath(RESOURCE_SENTINEL);
    // In the normal case this returns before an application object is created, which leaves
    // run_studio free to make its own.
    if (QFileInfo(folder).isDir())
        return true;
    // Has to be set before the hook is installed, because the hook prints it and can be called
    // from within the constructor below.
    missing_installation_folder = folder;
    handler_before_installation_box = qInstallMessageHandler(report_installation_without_gui);
    const QApplication gui(argc, argv);
    // The hook is needed only while the application object is being created. Once that has worked
    // a message box can be shown, so the earlier handler returns.
    qInstallMessageHandler(handler_before_installation_box);
    prompts().critical(nullptr, QObject::tr("Torvel — Installation incomplete"),
                       QObject::tr("Torvel can't find its data files."),
                       installation_incomplete_details(folder, IS_MAC));
    return false;
}

int run_torvel(int argc, char** argv)
{
    keep_freed_memory_for_reuse();
    rule_out_unreachable_session_bus();
    // The spell checker's libraries may ship beside the program (Windows and macOS packages).
    prepare_spell_environment();
    // Decided from the raw arguments, because the two modes create different application objects
    // and neither exists yet.
    const std::optional<QString> splash_image = splash_mode_image(arguments_of(argc, argv));
    // The splash child runs beside the studio process and leaves the fault log to it.
    if (!splash_image)
        open_fault_log();
    install_log_handler();
    qCInfo(lcStartup).noquote() << "Logging initialized; crash log dir = "
                                       + (crash_log_dir().isEmpty() ? QStringLiteral("(disabled)") : crash_log_dir());
    // Installed after the log handler, so that what the terminate handler reports can reach the
    // log.
    install_last_resort_hooks();
    // The child leaves here and so skips the installation check, the settings and the window.
    if (splash_image)
        return run_splash_child(argc, argv, *splash_image);
    return run_studio(argc, argv);
}

/*
 * Builds the start-up dialog, fills its picture and recent list, and hands the user's choice to
 * the window's session. The constructor loads the content before it connects any signal, so
 * filling the widgets triggers no action. Each action ends by accepting the dialog, but at
 * different moments: opening a recent project does so after a delay, while the file dialog needs
 * this one closed first.
 */
#include "app/welcome_dialog.h"

#include "app/main_window.h"
#include "app/splash_child.h"
#include "model/app_settings.h"
#include "model/asset_folders.h"
#include "model/recent_projects.h"
#include "platform/clock.h"
#include "platform/guarded.h"
#include "platform/prompts.h"
#include "platform/svg_tint.h"
#include "session/project_session.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLoggingCategory>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

Q_LOGGING_CATEGORY(lcWelcome, "app.welcome")

namespace {

constexpr QSize DIALOG_SIZE(500, 500);
constexpr QSize PICTURE_SIZE(500, 250);

}  // namespace

WelcomeDialog::WelcomeDialog(MainWindow& window)
    : QDialog(&window, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), window_(window)
{
    setFixedSize(DIALOG_SIZE);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    picture = new QLabel;
    picture->setFixedSize(PICTURE_SIZE);
    picture->setAlignment(Qt::AlignCenter);
    layout->addWidget(picture);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(20, 15, 20, 15);
    body->setSpacing(15);
    heading = new QLabel(tr("Recent Projects - Loading..."));
    heading->setStyleSheet(QStringLiteral("font-weight: bold;"));
    body->addWidget(heading);
    recent_list = new QListWidget;
    recent_list->setFixedHeight(80);
    body->addWidget(recent_list);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    new_button = new QPushButton(tr("New Project"));
    open_button = new QPushButton(tr("Open Project"));
    documentation_button = new QPushButton(tr("Documentation"));
    for (QPushButton* button : {new_button, open_button, documentation_button})
        buttons->addWidget(button);
    body->addLayout(buttons);
    show_on_startup_check = new QCheckBox(tr("Show welcome screen on startup"));
    show_on_startup_check->setToolTip(
        tr("When unchecked, the app skips this welcome screen on launch and goes straight into a new project. You "
           "can re-enable it any time from Settings → On startup."));
    // Set before toggled is connected, so showing the stored value does not write the settings
    // again. A missing setting counts as on.
    show_on_startup_check->setChecked(window_.settings().flag("show_welcome_on_startup", true));
    body->addWidget(show_on_startup_check);
    // Attaching body gives the dialog ownership of the widgets in it and in the button row; until
    // here they have no parent.
    layout->addLayout(body);

    _load_picture();
    _load_recent_files();
    connect(recent_list, &QListWidget::itemDoubleClicked, this, &WelcomeDialog::_open_recent);
    connect(new_button, &QPushButton::clicked, this, &WelcomeDialog::_new_project);
    connect(open_button, &QPushButton::clicked, this, &WelcomeDialog::_open_project);
    connect(documentation_button, &QPushButton::clicked, this, &WelcomeDialog::open_documentation);
    connect(show_on_startup_check, &QCheckBox::toggled, this, &WelcomeDialog::_set_show_on_startup);
}

void WelcomeDialog::_load_picture()
{
    const QString plain = QDir(_resource_dir()).filePath(QStringLiteral("welcome/img.png"));
    // A ratio below 1 is treated as 1 and uses the plain picture; one above 4 is held at 4, which
    // limits the size of the scaled pixmap.
    const qreal ratio = std::clamp<qreal>(primary_device_pixel_ratio(), 1, 4);
    if (ratio > 1) {
        QPixmap retina(retina_variant_path(plain));
        if (!retina.isNull()) {
            // At a ratio of 2 the picture is scaled to fit 1000 x 500 pixels, and the device pixel
            // ratio set next makes it cover 500 x 250 on screen. Without that ratio it would be
            // drawn twice as large and cut off by the label.
            QPixmap scaled = retina.scaled(PICTURE_SIZE * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            scaled.setDevicePixelRatio(ratio);
            picture->setPixmap(scaled);
            return;
        }
    }
    QPixmap image(plain);
    if (image.isNull()) {
        qCWarning(lcWelcome) << "WelcomeDialog: Could not load welcome/img.png, using gray placeholder";
        // A new QPixmap of a given size has undefined content until it is filled.
        image = QPixmap(PICTURE_SIZE);
        image.fill(Qt::gray);
    }
    picture->setPixmap(image.scaled(PICTURE_SIZE, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void WelcomeDialog::_load_recent_files()
{
    recent_list->clear();
    guarded(lcWelcome(), "WelcomeDialog load_recent_files failed:", [this] {
        for (const QString& path : RecentProjects(window_.session().recent_projects_file()).existing_of_first_entries()) {
            auto* item = new QListWidgetItem(QFileInfo(path).fileName(), recent_list);
            // The row shows just the file name, so the full path travels in the item's data for
            // _open_recent, and the tool tip tells apart projects with the same name.
            item->setData(Qt::UserRole, path);
            item->setToolTip(path);
        }
    });
    if (recent_list->count() == 0) {
        auto* empty = new QListWidgetItem(tr("(No recent projects)"), recent_list);
        // Without flags the row can be neither selected nor enabled. It also carries no path, so
        // _open_recent would return at once for it.
        empty->setFlags(Qt::NoItemFlags);
    }
    heading->setText(tr("Recent Projects"));
}

void WelcomeDialog::_open_recent(QListWidgetItem* item)
{
    const QString path = item->data(Qt::UserRole).toString();
    // The file may have been moved or deleted since the list was filled, so it is checked again at
    // the click.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    try {
        // The path is saved as recent only after opening, so a project whose opening throws is not
        // recorded, and the dialog stays up for another choice.
        window_.session().open_project_with_path(path);
        window_.session().save_recent_file(path);
        ClockTimer::single_shot(ACCEPT_AFTER_OPEN_MS, this, [this] { accept(); });
    } catch (const std::exception& e) {
        prompts().critical(this, tr("Error"), tr("Failed to open project: %1").arg(QString::fromUtf8(e.what())));
    }
}

void WelcomeDialog::_new_project()
{
    try {
        window_.session().new_project();
    } catch (const std::exception& e) {
        prompts().critical(this, tr("Error"), tr("Failed to start new project: %1").arg(QString::fromUtf8(e.what())));
    }
    // Runs after a failure as well, unlike in _open_recent, where a failure leaves the dialog
    // open.
    accept();
}

void WelcomeDialog::_open_project()
{
    // Closed first, so the file dialog is not hidden behind a dialog that stays on top.
    accept();
    try {
        ProjectSession& session = window_.session();
        session.open_project();
        // A project that has no file path adds nothing to the recent list.
        if (const std::optional<QString>& path = session.project().file_path)
            session.save_recent_file(*path);
    } catch (const std::exception& e) {
        // The message belongs to the main window because this dialog is already closed.
        prompts().critical(&window_, tr("Error"), tr("Failed to open project: %1").arg(QString::fromUtf8(e.what())));
    }
}

void WelcomeDialog::open_documentation()
{
    window_.open_documentation();
    accept();
}

void WelcomeDialog::_set_show_on_startup(bool show)
{
    AppSettings& settings = window_.settings();
    // The new value is in memory before saving, so it holds for this run even if the save fails.
    settings.values["show_welcome_on_startup"] = show;
    if (!settings.save())
        qCWarning(lcWelcome) << "WelcomeDialog: save_settings failed after show-on-startup toggle";
}

void WelcomeDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Puts the dialog's centre on that of the window's frame. With the frame centred at (960,
    // 540), the 500 x 500 dialog, whose own centre is (249, 249), moves to (711, 291). A hidden
    // window gives no useful place, so the position is then left to Qt.
    if (window_.isVisible())
        move(window_.frameGeometry().center() - rect().center());
    raise();
    activateWindow();
}

#include "moc_welcome_dialog.cpp"

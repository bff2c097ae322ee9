/*
 * Shows the Designed Book settings and run progress, and renders an HTML summary of the saved
 * project. The publishing object owns the run, attaches each panel it makes to it and passes the
 * run's signals on as its own. For the summary it asks a cache that reads the project on a pool
 * thread; until the result is there a waiting line is shown, and the cache's ready signal marks
 * the summary outdated so that it can be asked for again.
 */
#include "designed_book/designed_book_panel.h"

#include "designed_book/designed_book_settings_form.h"
#include "designed_book/designed_book_summary.h"
#include "designed_book/master_settings.h"
#include "model/project_container.h"
#include "platform/qss_generator.h"
#include "publishing/panel_layout.h"
#include "publishing/publish_progress.h"

#include <QFileInfo>
#include <QLabel>
#include <QLoggingCategory>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {

Q_LOGGING_CATEGORY(lcDesignedBook, "torvel.designed_book")

// The instructions of a saved project; empty when it has none yet (no publishable book, no master
// page), which the summary shows as the steps to get there.
ordered_json instructions_of(const QString& path)
{
    // Runs on a pool thread. An exception leaving this function would be rethrown by result() in
    // the slot that collects it, so a failed read or build is logged and ends as an empty object.
    try {
        return build_instructions(read_tvl_dict(path));
    } catch (const std::exception& e) {
        qCInfo(lcDesignedBook).noquote() << "Designed Book summary without master settings:" << e.what();
    }
    return ordered_json::object();
}

}  // namespace

DesignedBookPanel::DesignedBookPanel(QWidget* parent) : DesignedBookModePanel(parent)
{
    setObjectName(QStringLiteral("designed_book_panel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // The theme's colours rather than fixed greys, which a dark theme could not be read in.
    auto* heading = panel_heading(tr("Designed Book"));
    heading->setContentsMargins(0, 2, 0, 0);
    layout->addWidget(heading);

    // Created without a parent: adding it to the layout installed on this panel makes the panel
    // its parent, which then deletes it. The other widgets here work the same way.
    form_ = new DesignedBookSettingsForm;
    connect(form_, &DesignedBookSettingsForm::settings_changed, this, &ModePanel::settings_changed);
    layout->addWidget(form_);

    progress_ = new QProgressBar;
    progress_->setObjectName(QStringLiteral("designed_book_progress_bar"));
    progress_->setRange(0, 100);
    progress_->setTextVisible(true);
    show_progress_value(*progress_, 0, PUBLISH_RUNNING_COLOUR);
    layout->addWidget(progress_);
    status_ = new QLabel;
    status_->setObjectName(QStringLiteral("designed_book_status_label"));
    status_->setWordWrap(true);
    status_->setProperty(HINT_PROPERTY, true);
    status_->setStyleSheet(QStringLiteral("font-size: 11px;"));
    layout->addWidget(status_);
    cancel_ = new QPushButton(tr("Cancel"));
    cancel_->setObjectName(QStringLiteral("designed_book_cancel_button"));
    cancel_->setToolTip(tr("Cancel the current Designed Book publish. The worker will stop at the next safe "
                           "checkpoint — any partial PDFs in the compile directory will be left behind for "
                           "inspection."));
    cancel_->hide();  // until a run starts
    layout->addWidget(cancel_);
    layout->addStretch(1);
}

void DesignedBookPanel::bring_progress_into_view()
{
    // After the layout has placed a Cancel button just shown.
    QTimer::singleShot(0, this, [this] {
        // Climbs to the nearest enclosing scroll area and does nothing when there is none. The
        // timer has the panel as its context, so the call is dropped if the panel is gone by then.
        for (QWidget* parent = parentWidget(); parent; parent = parent->parentWidget())
            if (auto* scroll = qobject_cast<QScrollArea*>(parent)) {
                scroll->ensureWidgetVisible(progress_);
                // The lowest widget in use comes last, so it wins when the area is too short for
                // both. With Cancel hidden, that is the status label.
                scroll->ensureWidgetVisible(cancel_->isVisible() ? static_cast<QWidget*>(cancel_) : status_);
                return;
            }
    });
}

ordered_json DesignedBookPanel::settings_record() const { return form_->to_user_settings_dict(); }

void DesignedBookPanel::apply_settings_record(const ordered_json& record) { form_->apply_settings(record); }

// Gives an empty object for an empty path or a missing file, the stored instructions when the file
// is unchanged since they were read, and nothing while a read is under way.
std::optional<ordered_json> SavedInstructions::instructions(const QString& path)
{
    const QFileInfo file(path);
    if (path.isEmpty() || !file.isFile())
        return ordered_json::object();
    // Path, modification time and size together identify a saved state: a save that grows the file
    // from 4000 to 4100 bytes no longer matches and starts a new read.
    const FileState now{path, file.lastModified(), file.size()};
    if (now == read_)
        return instructions_;
    // Repeated calls during a read of the same state fall through to the empty result instead of
    // starting another.
    if (reading_ != now) {
        reading_ = now;
        // A watcher per read: the result of a read overtaken by a newer one is let go unseen.
        delete watcher_;
        watcher_ = new QFutureWatcher<ordered_json>(this);
        // The state is captured as it was when the read was requested. If the file is saved again
        // meanwhile, the next call sees a different state and reads once more.
        connect(watcher_, &QFutureWatcher<ordered_json>::finished, this, [this, watcher = watcher_, now] {
            instructions_ = watcher->result();
            read_ = now;
            reading_.reset();
            emit ready();
        });
        // Set only after the connection, so a read that ends at once cannot finish unnoticed.
        watcher_->setFuture(QtConcurrent::run(instructions_of, path));
    }
    return std::nullopt;
}

DesignedBookPublishing::DesignedBookPublishing(QObject* parent, DesignedBookAccess access)
    : DesignedBookMode(parent), run_(std::move(access))
{
    // Closes the loop with the summary, which has only a waiting line to show until this signal
    // comes.
    connect(&saved_, &SavedInstructions::ready, this, &DesignedBookMode::summary_outdated);
    connect(&run_, &DesignedBookRun::running_changed, this, &DesignedBookMode::running_changed);
    connect(&run_, &DesignedBookRun::section_started, this, &DesignedBookMode::section_started);
    connect(&run_, &DesignedBookRun::section_rendered, this, &DesignedBookMode::section_rendered);
    connect(&run_, &DesignedBookRun::section_not_rendered, this, &DesignedBookMode::section_not_rendered);
}

DesignedBookModePanel* DesignedBookPublishing::new_panel()
{
    auto* panel = new DesignedBookPanel;
    run_.attach_panel(panel);
    return panel;
}

void DesignedBookPublishing::publish_book() { run_.publish_designed_book(); }

void DesignedBookPublishing::render_active_section() { run_.render_active_section(); }

QString DesignedBookPublishing::summary_html(const QString& project_path, const ordered_json& user_settings,
                                             const QString& font_family)
{
    const QString family = _designed_book_ui_font_family(font_family);
    const std::optional<ordered_json> master = saved_.instructions(project_path);
    // Both values go in with a single arg call, so a percent sign in the font family is not taken
    // for a placeholder.
    if (!master)
        return QStringLiteral("<p style=\"font-family:%1; color:#666; padding:32px;\">%2</p>")
            .arg(family.toHtmlEscaped(), tr("Reading the saved project…"));
    // An empty object also gets here, for a missing project or one whose instructions could not be
    // built.
    return _build_designed_book_summary_html(*master, user_settings, family);
}

#include "moc_designed_book_panel.cpp"

// The Designed Book mode of the Publisher is made by the designed-book pipeline, which builds on
// publishing and so cannot be linked from it: the application hands the Publisher this seam, and
// without it the mode stays unavailable.
#pragma once

#include "platform/json.h"
#include "publishing/mode_panel.h"

#include <QObject>

// The mode's settings panel: its form's record is the mode's settings (`designed_book`).
class DesignedBookModePanel : public ModePanel {
    Q_OBJECT
public:
    explicit DesignedBookModePanel(QWidget* parent = nullptr);

    virtual ordered_json settings_record() const = 0;
    // Puts a saved record into the form without announcing it.
    virtual void apply_settings_record(const ordered_json& record) = 0;
};

class DesignedBookMode : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual DesignedBookModePanel* new_panel() = 0;
    // The summary of what a run would make of the SAVED project at `project_path` (empty for a
    // project never saved) with these settings, as rich text in `font_family` (CSS). Reading the
    // file happens off the GUI thread: until it is read, the summary says so, and
    // `summary_outdated` follows once it is.
    virtual QString summary_html(const QString& project_path, const ordered_json& user_settings,
                                 const QString& font_family) = 0;

    // "Publish Designed Book": the whole saved book, ending in a Save dialog.
    virtual void publish_book() = 0;
    // "Render Active Section": the chapter in view, or the book's one-off pages, shown in the
    // preview.
    virtual void render_active_section() = 0;

signals:
    void summary_outdated();
    // A run started or ended: no second run may start meanwhile.
    void running_changed(bool running);
    // A section run started: the preview waits for it.
    void section_started(const QString& name);
    // A section run's PDF, for the preview to show from its first page.
    void section_rendered(const QByteArray& pdf, int page_count);
    // A section run that ended without pages (failed or cancelled): `text` says so in the preview.
    void section_not_rendered(const QString& text);
};

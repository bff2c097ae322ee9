/*
 * Answers the Publisher's questions by forwarding them to the session, the settings, the window
 * and the Writer. The adapter holds nothing but references to these, so each answer reflects the
 * state at the moment of the call. Changes go the same way: marking the project changed and
 * committing waiting edits both end in the session.
 */
#include "app/publisher_adapter.h"

#include "app/main_window.h"
#include "app/styles_editor_host.h"
#include "app/tool_palette.h"
#include "model/app_settings.h"
#include "outline/outline_editor.h"
#include "outline/outliner_model.h"
#include "session/project_session.h"
#include "session/studio_context.h"
#include "writer/writer_controller.h"

#include <QToolButton>

Project& PublisherAdapter::publisher_project() { return context_.session().project(); }

QString PublisherAdapter::get_structure_label(const QString& internal_name) const
{
    return context_.settings().get_structure_label(internal_name);
}

QWidget* PublisherAdapter::publisher_dialog_parent() { return &window_; }

void PublisherAdapter::mark_project_changed() { context_.session().mark_project_changed(); }

StoryObject PublisherAdapter::outliner_selection() const
{
    // With nothing selected the index is invalid, and the Publisher gets a default StoryObject
    // instead of one built from the model.
    const QModelIndex index = window_.components().outline_editor.selected_index();
    return index.isValid() ? story_object_from(OutlinerModel::object_at(index)) : StoryObject();
}

bool PublisherAdapter::has_outliner_toggle() const { return window_.tool_palette().outliner_toggle_btn != nullptr; }

bool PublisherAdapter::outliner_toggle_checked() const
{
    // Reads through the button pointer directly, so has_outliner_toggle() must be true before this
    // or the setter below is called.
    return window_.tool_palette().outliner_toggle_btn->isChecked();
}

void PublisherAdapter::set_outliner_toggle_checked(bool checked)
{
    window_.tool_palette().outliner_toggle_btn->setChecked(checked);
}

QString PublisherAdapter::ui_font_role() const
{
    // Serif is what the Publisher gets when no role is stored.
    return context_.settings().string("ui_font_role", QStringLiteral("serif"));
}

bool PublisherAdapter::writer_in_script_mode() const
{
    return writer_.current_writer_mode() == QLatin1String("Script");
}

std::shared_ptr<Scene> PublisherAdapter::writer_current_scene() const { return writer_.current_scene(); }

void PublisherAdapter::commit_pending_edits() { context_.session().commit_pending_edits(); }

void PublisherAdapter::start_pdf_engine_preload() { window_.start_pdf_engine_preload(); }

void PublisherAdapter::launch_styles_editor() { window_.styles_editor_host().launch_styles_editor(); }

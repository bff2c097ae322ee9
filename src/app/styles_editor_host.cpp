/*
 * Builds the one Styles Editor, on demand or ahead of need, and carries settings between it, the
 * open project and the Publisher. Both routes meet in _ensure_styles_editor_constructed: launching
 * calls it directly, while prewarming first loads the fonts in turns and calls it from a later
 * turn of the event loop. bootstrap_done_ and bootstrap_running_ keep the asset step from being
 * completed twice, and editor_ keeps the editor to one instance. Preview changes and the session's
 * save signal write the editor's record into the project; launching and a project replacement read
 * it back.
 */
#include "app/styles_editor_host.h"

#include "app/interface_fonts.h"
#include "app/main_window.h"
#include "platform/guarded.h"
#include "platform/prompts.h"
#include "publishing/list_icons.h"
#include "publishing/publisher_widget.h"
#include "publishing/style_fonts.h"
#include "publishing/style_settings_panel.h"
#include "publishing/style_template.h"
#include "publishing/styles_editor.h"
#include "session/project_session.h"
#include "session/studio_context.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QTabWidget>
#include <QTimer>

Q_LOGGING_CATEGORY(lcStylesEditorHost, "app.styles_editor")

StylesEditorHost::StylesEditorHost(MainWindow& window, StudioContext& context)
    : QObject(&window), window_(window), context_(context)
{
    ProjectSession& session = context_.session();
    connect(&session, &ProjectSession::about_to_save, this, [this] { _persist_styles_editor_project_settings(); });
    // A project opened while the editor shows takes its own preview page at once.
    connect(&session, &ProjectSession::project_replaced, this, [this] {
        if (editor_)
            _apply_styles_editor_project_settings(*editor_);
    });
}

StylesEditor* StylesEditorHost::editor() const { return editor_; }

void StylesEditorHost::_run_asset_bootstrap()
{
    // A launch can arrive while the fonts are still loading in turns. The flag is still false
    // then, so load_book_fonts runs here without waiting, and the callback of the other load later
    // finds the flag set and changes nothing.
    if (bootstrap_done_)
        return;
    QStringList families;
    guarded(lcStylesEditorHost(),
            "Loading the book fonts for the Styles Editor failed:", [&] { families = load_book_fonts(); });
    // If loading threw, the list is still empty and the bootstrap completes with it.
    _finish_asset_bootstrap(families);
}

void StylesEditorHost::_finish_asset_bootstrap(const QStringList& families)
{
    if (bootstrap_done_)
        return;
    // Done even when a step fails: the editor then offers fewer fonts or icons.
    bootstrap_done_ = true;
    // The three steps share one guard, so a throw in one skips those after it.
    guarded(lcStylesEditorHost(), "Preparing the Styles Editor's assets failed:", [&] {
        set_available_fonts(families);
        set_available_list_icons(discover_list_icons());
        ensure_default_style_file();
    });
}

StylesEditor* StylesEditorHost::_ensure_styles_editor_constructed(bool deferred_build)
{
    // An existing editor is returned as it is; deferred_build matters only to the call that builds
    // it.
    if (editor_)
        return editor_;
    _run_asset_bootstrap();
    StylesEditor* editor = nullptr;
    try {
        editor = new StylesEditor(deferred_build);
    } catch (const std::exception& error) {
        qCWarning(lcStylesEditorHost).noquote() << "Building the Styles Editor failed:" << error.what();
        prompts().critical(&window_, tr("Styles Editor"),
                           tr("Could not open Styles Editor:\n%1").arg(QString::fromUtf8(error.what())));
        return nullptr;
    }
    const bool placed = guarded(lcStylesEditorHost(), "Placing the Styles Editor failed:", [&] {
        if (PublisherWidget* publisher = window_.publisher_page()) {
            publisher->attach_styles_editor(editor);
        } else {
            editor->setParent(&window_, Qt::Widget);
            editor->hide();
        }
    });
    // Nothing is connected or stored yet at this point, so deleting the editor leaves editor_ null
    // and a later call can try again.
    if (!placed) {
        delete editor;
        return nullptr;
    }
    // The record goes into the project before the project is marked as changed, so whatever reacts
    // to the mark finds the new settings there.
    connect(editor, &StylesEditor::preview_settings_changed, this, [this] {
        _persist_styles_editor_project_settings();
        context_.session().mark_project_changed();
    });
    // A style created, renamed or deleted here is a choice of the Styled Book at once.
    connect(editor, &StylesEditor::style_list_changed, this, &StylesEditorHost::_refresh_publisher_style_names);
    editor_ = editor;  // forgotten by itself when the editor is destroyed
    return editor;
}

void StylesEditorHost::reload_styles()
{
    if (editor_)
        editor_->reload_style_list();
    _refresh_publisher_style_names();
}

void StylesEditorHost::_refresh_publisher_style_names()
{
    if (PublisherWidget* publisher = window_.publisher_page())
        publisher->refresh_style_names();
}

void StylesEditorHost::launch_styles_editor()
{
    // Built in stages even now: its sections follow one a turn, so the window keeps answering.
    StylesEditor* editor = _ensure_styles_editor_constructed(true);
    if (!editor)
        return;
    guarded(lcStylesEditorHost(),
            "Finishing the Styles Editor's sections failed:", [editor] { editor->settings()->hurry_deferred_build(); });
    _sync_styles_editor_margins(*editor);
    _apply_styles_editor_project_settings(*editor);
    PublisherWidget* publisher = window_.publisher_page();
    if (!publisher)
        return;
    // The editor may have been built while there was no Publisher page and still be a hidden child
    // of the window, so it is attached here even though construction may already have done so.
    publisher->attach_styles_editor(editor);
    guarded(lcStylesEditorHost(),
            "Showing the Publisher tab failed:", [&] { window_.tabs()->setCurrentWidget(publisher); });
    if (publisher->current_mode() != QLatin1String("styles"))
        publisher->set_mode(QStringLiteral("styles"));
}

void StylesEditorHost::_prewarm_styles_editor()
{
    // With a load under way, its callback will schedule the widgets itself; a second call would
    // only start the same work again.
    if (editor_ || bootstrap_running_)
        return;
    if (bootstrap_done_) {
        // A zero timer lets the event loop run before the editor is built, and naming this as its
        // context drops the call if the host is destroyed first.
        QTimer::singleShot(0, this, &StylesEditorHost::_prewarm_styles_editor_widgets);
        return;
    }
    bootstrap_running_ = true;
    load_book_fonts_in_turns(this, FONT_TURN_BUDGET_MS, [this](const QStringList& families) {
        bootstrap_running_ = false;
        _finish_asset_bootstrap(families);
        QTimer::singleShot(0, this, &StylesEditorHost::_prewarm_styles_editor_widgets);
    });
}

void StylesEditorHost::_prewarm_styles_editor_widgets()
{
    // A launch may have built the editor between the scheduling and this turn.
    if (editor_)
        return;
    guarded(lcStylesEditorHost(),
            "Preparing the Styles Editor failed:", [this] { _ensure_styles_editor_constructed(true); });
}

void StylesEditorHost::_apply_styles_editor_project_settings(StylesEditor& editor)
{
    guarded(lcStylesEditorHost(), "Applying the project's Styles Editor settings failed:", [&] {
        const ordered_json& record = json_object(context_.session().project().publisher_settings, "styles_editor");
        // A project without a record of its own starts from the defaults, not from the page of
        // the project shown before, which its next save would otherwise take in.
        editor.apply_project_settings(record.empty() ? StylesEditor::default_project_settings() : record);
    });
}

void StylesEditorHost::_persist_styles_editor_project_settings(StylesEditor* editor)
{
    StylesEditor* source = editor ? editor : editor_.data();
    if (!source)
        return;
    guarded(lcStylesEditorHost(), "Storing the Styles Editor settings in the project failed:", [&] {
        ordered_json& record = context_.session().project().publisher_settings;
        // A value that is not an object is replaced by an empty one so that the key below can be
        // set. In an existing object, the other Publisher settings are kept.
        if (!record.is_object())
            record = ordered_json::object();
        record["styles_editor"] = source->project_settings_dict();
    });
}

void StylesEditorHost::_sync_styles_editor_margins(StylesEditor& editor)
{
    PublisherWidget* publisher = window_.publisher_page();
    if (!publisher)
        return;
    guarded(lcStylesEditorHost(), "Passing the Publisher's margins to the Styles Editor failed:", [&] {
        const PageMarginsMm margins = publisher->page_margins_mm();
        editor.set_page_margins(margins.top, margins.bottom, margins.left, margins.right);
    });
}

bool StylesEditorHost::confirm_close()
{
    if (!editor_ || !editor_->has_unsaved_changes())
        return true;
    // The editor may not be in view: the question names the style.
    const QString path = editor_->current_path();
    // Only the last suffix is dropped: a file named "Classic.v2.json" is shown as 'Classic.v2'.
    const QString style =
        path.isEmpty() ? tr("The style being edited") : tr("The style '%1'").arg(QFileInfo(path).completeBaseName());
    // No is the default button, and any answer but Yes gives false, so dismissing the question
    // keeps the edits.
    return prompts().question(&window_, tr("Unsaved changes"),
                              tr("%1 has unsaved changes in the Styles Editor. Discard them?").arg(style),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

// The window's side of the Styles Editor: the one editor, prepared in the background after the
// window is first shown or built when the Publisher first shows its Style Editor page; the fonts
// and list icons its tools offer; and its links to the open project's `styles_editor` record and
// to the Publisher's margins. Unsaved style edits are asked about before the window closes.
#pragma once

#include <QObject>
#include <QPointer>

class MainWindow;
class StudioContext;
class StylesEditor;

class StylesEditorHost : public QObject {
    Q_OBJECT
public:
    StylesEditorHost(MainWindow& window, StudioContext& context);

    // The editor once built; none before.
    StylesEditor* editor() const;

    // The editor, built when needed, attached to the Publisher when it is built (else a hidden
    // child of the window); none, after telling the user, when it cannot be built.
    StylesEditor* _ensure_styles_editor_constructed(bool deferred_build = false);
    // Shows the editor as the Publisher's Style Editor page, with the Publisher's margins and the
    // project's record.
    void launch_styles_editor();
    // The background preparation: the fonts and icons a few at a time, then the editor's shell,
    // whose sections follow one by one.
    void _prewarm_styles_editor();
    void _prewarm_styles_editor_widgets();

    void _apply_styles_editor_project_settings(StylesEditor& editor);
    // Stores the editor's record (`editor`, else the one built) in the project.
    void _persist_styles_editor_project_settings(StylesEditor* editor = nullptr);
    void _sync_styles_editor_margins(StylesEditor& editor);

    // True when the window may close: no style edits wait, or the user lets them go.
    bool confirm_close();

    // Style files came from elsewhere (an asset-pack import): the editor's list and the Publisher's
    // style choice show them.
    void reload_styles();

private:
    // Fills the fonts and icons the style tools offer and writes the protected style where it
    // is missing; once, failures logged.
    void _run_asset_bootstrap();
    void _finish_asset_bootstrap(const QStringList& families);
    void _refresh_publisher_style_names();

    MainWindow& window_;
    StudioContext& context_;
    QPointer<StylesEditor> editor_;
    bool bootstrap_done_ = false;
    bool bootstrap_running_ = false;
};

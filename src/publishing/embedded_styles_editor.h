// What the Publisher tab needs of the Styles Editor it shows as its Style Editor page.
#pragma once

class QWidget;

class EmbeddedStylesEditor {
public:
    virtual ~EmbeddedStylesEditor() = default;

    // The editor's window, which the page hosts as a plain child widget.
    virtual QWidget* editor_widget() = 0;
    // Shows or hides the editor's own settings panel: the window's Sidebar button on that page.
    virtual void set_settings_panel_visible(bool visible) = 0;
};

// The Styles Editor: the styles on the left, a live preview of the selected one in the middle (the
// sample page, rendered through the PDF engine off the GUI thread) and its settings on the right.
// It creates, duplicates, renames, deletes and saves style files, renders the preview to a PDF,
// exports styles as asset packs, and keeps a preview page size and margins per project. The
// Publisher tab shows it as its Style Editor page.
#pragma once

#include "platform/clock.h"
#include "platform/json.h"
#include "publishing/embedded_styles_editor.h"
#include "publishing/style_preview.h"

#include <QPixmap>
#include <QMainWindow>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QListWidget;
class QScrollArea;
class QPushButton;
class QSplitter;
class SettingsPanel;
struct PreviewControls;

class StylesEditor : public QMainWindow, public EmbeddedStylesEditor {
    Q_OBJECT
public:
    // Renders a preview document to PDF bytes: the PDF engine, unless a test gives its own.
    using PreviewRender = std::function<QByteArray(const QString& html)>;

    // With `deferred_build` the settings sections follow one by one after construction.
    explicit StylesEditor(bool deferred_build = false, QWidget* parent = nullptr);
    ~StylesEditor() override;

    // EmbeddedStylesEditor
    QWidget* editor_widget() override { return this; }
    void set_settings_panel_visible(bool visible) override;

    SettingsPanel* settings() const { return settings_; }

    // The Publisher's margins for the preview; a value that is no number keeps its margin. Equal
    // margins change nothing, so showing the editor again renders nothing.
    void set_page_margins(std::optional<double> top_mm, std::optional<double> bottom_mm, std::optional<double> left_mm,
                          std::optional<double> right_mm);
    // The project's `styles_editor` record, and restoring it (a value that is no object is ignored).
    ordered_json project_settings_dict() const;
    void apply_project_settings(const ordered_json& record);
    // The record of a project that has none: no custom page, the start size and margins.
    static ordered_json default_project_settings();

    // The style file being edited; empty when none is.
    QString current_path() const { return current_path_; }
    bool has_unsaved_changes() const { return dirty_; }
    // True when there is nothing unsaved, or the user agrees to drop it.
    bool confirm_discard();
    // The effective preview page.
    PageMarginsMm preview_margins() const { return effective_margins_; }
    PageSizeMm preview_page_size() const { return effective_size_; }
    bool custom_page_enabled() const { return custom_enabled_; }

    void set_preview_render(PreviewRender render) { preview_render_ = std::move(render); }
    // A preview render on its way, or waiting to start.
    bool preview_rendering() const { return render_running_; }
    bool preview_pending() const { return render_running_ || preview_timer_.is_active(); }
    QListWidget* style_list() const { return list_; }
    // Lists the style files anew (styles came from elsewhere, an asset-pack import), keeping the
    // style being edited and its unsaved edits.
    void reload_style_list();
    QLabel* title_label() const { return title_; }
    QLabel* preview_label() const { return preview_; }

    // ---- The buttons ----
    void _refresh_list();
    void _new_style();
    void _duplicate_style();
    void _rename_style();
    void _delete_style();
    void _save_current();
    void _render_to_pdf();
    void _export_current_style();
    void _export_all_styles();
    // Renders the preview now (Refresh, and live preview turned on).
    void _render_preview();

signals:
    // The list of styles was read anew: a style may have been created, renamed or deleted.
    void style_list_changed();
    // The custom page flag, size or margins changed by the user's hand.
    void preview_settings_changed();
    // A preview render has started; the picture follows with preview_shown.
    void preview_render_started();
    void preview_shown();
    // A Render to PDF has written its file, or failed (`path` empty).
    void pdf_rendered(const QString& path);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // ---- Layout (styles_editor.cpp) ----
    QWidget* _build_left_pane();
    QWidget* _build_preview_pane();
    QString _preview_image_address() const;
    void _update_title();
    // Fills the list from the style folders without a word from the selection; selects the
    // current style's item, else the first. False when there is no style at all.
    bool _fill_list();
    void _show_no_style();
    void _on_selection_changed();
    // Reads the style file and shows it; false, after a warning, when it cannot be read.
    bool _load_style(const QString& path);
    void _on_style_changed();
    // Renders only while the editor is shown or has been before.
    void _render_if_seen();
    void _show_preview(const QPixmap& picture);
    // The sheet as wide as the middle pane at most, so it never needs sideways scrolling.
    void _fit_preview();
    void _flash_button(QPushButton* button, const QString& text);

    // ---- Files (styles_editor_files.cpp) ----
    QString _current_name() const;
    // The typed name made a file name, or none after telling the user why it cannot be used.
    std::optional<QString> _ask_new_name(const QString& title, const QString& label, const QString& prefill,
                                         const QString& exists_message, const QString& unchanged = {});
    QString _user_style_path(const QString& name) const;
    // Writes `style` named `name` to the user's styles folder; false after the warning "Save failed".
    bool _write_style(const QString& path, ordered_json style);

    // ---- Preview page (styles_editor_page.cpp) ----
    PreviewControls _preview_controls();
    void _set_custom_enabled(bool enabled);
    void _set_custom_size(int width, int height);
    void _set_custom_margins(const PageMarginsMm& margins);
    void _follow_custom_flag();

    QString current_path_;
    bool dirty_ = false;
    bool live_preview_ = true;
    bool rendered_once_ = false;
    QString preview_image_;

    PageMarginsMm publisher_margins_;
    PageMarginsMm effective_margins_;
    PageSizeMm effective_size_;
    bool custom_enabled_ = false;
    PageMarginsMm custom_margins_;
    PageSizeMm custom_size_;

    ClockTimer preview_timer_;
    PreviewRender preview_render_;
    bool render_running_ = false;
    bool render_again_ = false;  // asked for while one was running: the latest edits follow

    QSplitter* splitter_ = nullptr;
    QLabel* title_ = nullptr;
    QCheckBox* live_check_ = nullptr;
    QListWidget* list_ = nullptr;
    QPushButton* save_button_ = nullptr;
    QPushButton* render_button_ = nullptr;
    QScrollArea* preview_pane_ = nullptr;
    QLabel* preview_ = nullptr;
    QSize preview_size_;  // the picture's own size, which the label shrinks from to fit
    SettingsPanel* settings_ = nullptr;
};

// The Publisher tab: a Preview page (the pages on the left, the settings on the right) and a
// Style Editor page. The settings choose the content type, the paper and the margins and show
// the chosen type's own panel; every choice is kept per project in its `publisher_settings`
// record, which this widget writes but for the keys other parts own (`styles_editor`,
// `scriv_export`), and which survive every save.
#pragma once

#include "model/story_object.h"
#include "platform/clock.h"
#include "platform/json.h"
#include "platform/staged_build.h"
#include "publishing/file_export_worker.h"
#include "publishing/pdf_write_worker.h"
#include "publishing/picture_store.h"
#include "publishing/preview_limits.h"
#include "publishing/preview_slice.h"
#include "publishing/publish_estimate.h"
#include "publishing/style_preview.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class DesignedBookMode;
class EmbeddedStylesEditor;
class ModePanel;
class PageNavigation;
class PagedPreview;
struct PreviewDocumentJob;
class PreviewPane;
class PublishProgress;
class PublisherSignals;
class PublisherWindow;
struct PublishSnapshot;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QSplitter;
class QStackedWidget;
class QVBoxLayout;

// A burst of setting changes makes one preview, this long after the last change.
inline constexpr int PREVIEW_DEBOUNCE_MS = 400;

class PublisherWidget : public QWidget, public StagedBuild {
    Q_OBJECT
public:
    explicit PublisherWidget(PublisherWindow& window, QWidget* parent = nullptr,
                             StagedBuildMode build = StagedBuildMode::Whole);
    ~PublisherWidget() override;
    // What the tab asks of the window it lives in.
    PublisherWindow& host() const { return window_; }

    // The settings panel, then the project's settings with their content type's panel, then the
    // splitter's first sizes.
    bool build_next_stage() override;

    // Pages: "preview" or "styles"; any other text is ignored.
    void set_mode(const QString& mode);
    QString current_mode() const;
    // Shows the Styles Editor as the Style Editor page.
    void attach_styles_editor(EmbeddedStylesEditor* editor);
    // The window's Sidebar button: the settings beside the preview, or the Styles Editor's own.
    void set_right_sidebar_visible(bool visible);
    // The four margin fields, for the Styles Editor's preview.
    PageMarginsMm page_margins_mm() const;
    // Leaving the tab gives the outliner back the state it had before the Style Editor hid it.
    void _restore_outliner_after_styles();

    QString content_type() const;
    // Chooses a content type as the writer would, through the box, so the switch runs.
    void choose_content_type(const QString& content_type);
    // The switch: the panel of `text` replaces the one shown, which is kept in the stash first.
    void on_content_type_changed(const QString& text);

    // The Publisher's keys of the project's record, from the controls and the stash.
    ordered_json collect_settings_dict();
    // Called just before the project is written.
    void save_settings_to_project();
    // A record that is not a non-empty object is ignored; missing keys leave their controls alone.
    void apply_settings_dict(const ordered_json& record);
    // After New and Open: the new project's record, when it has one; false when it has none.
    bool load_settings_from_project();
    // The project's settings were replaced: the panels switched away from let go of what they held,
    // so that they show the project's when switched to.
    void forget_stashed_panels();

    // A style file was created, renamed, deleted or imported: the Styled Book panel lists the
    // styles anew.
    void refresh_style_names();

    // A setting changed: with Live Preview on, the preview follows after the debounce.
    void update_preview();
    // Builds the preview at once (the debounce's end, "Update Preview", the switch).
    void refresh_preview();

    // "Publish PDF": the whole active book in the mode shown (Quick Publish, Styled Book or
    // Screenplay), with its cover, front matter and back matter, written on the thread pool.
    void publish_pdf();
    // Quick Publish: the selection (a book, act, chapter or scene; none for the active book) as a
    // book (`kind` "ebook") or a screenplay ("screenplay"), in any case, in that mode's settings.
    // The tab shows that mode while the writer chooses the file, then the mode it had.
    void quick_publish_pdf(const StoryObject& selection, const QString& kind);
    // "Export Word Doc": the Quick Publish book as a Word document, built and written on the
    // thread pool. Only in Quick Publish; the window's command switches there first.
    void publish_docx();
    // "Publish Fountain": the screenplay as a Fountain file, built and written on the thread pool.
    // Only in Screenplay.
    void publish_fountain();
    // The renderer of the preview and the runs: the PDF engine, unless a test gives its own.
    void set_pdf_render(PdfRender render);
    // Makes the Designed Book mode available: its panel and its summary come from `mode`, which
    // the application makes; without it the mode cannot be chosen.
    void set_designed_book_mode(DesignedBookMode* mode);
    // The Designed Book's summary in the preview pane, in place of pages.
    void _show_designed_book_instructions();

    // The panel of the content type shown.
    ModePanel* mode_panel() const;
    PreviewPane* preview_pane() const { return preview_; }
    PagedPreview* paged_preview() const { return paged_preview_; }
    // The preview's page count and word budget, from the settings when the tab is built.
    void apply_preview_limits(const PreviewLimits& limits);
    PublishProgress* publish_progress() const { return progress_; }

signals:
    // The preview is to be rebuilt from the current settings.
    void preview_requested();
    // A run has ended and told the writer how: its file written, or not.
    void publish_finished(bool written);

protected:
    // Entering the tab brings the preview up to date with what changed meanwhile.
    void showEvent(QShowEvent* event) override;

private:
    void _build_shell();
    // The project's stored settings when it has any, else the content type the box starts with.
    void _show_starting_settings();
    QWidget* _build_mode_bar();
    QWidget* _build_settings_panel();
    QWidget* _build_page_rows();
    QWidget* _build_publish_rows();
    // The switch without its stash step: the paper (`paper_label` when the type offers it, else
    // the paper shown, else A4), the panel, the buttons, a fresh preview.
    void _show_content_type(const QString& content_type, const QString& paper_label = {});
    // The switch a run makes on its own, without announcing a choice of the writer.
    void _switch_content_type_quietly(const QString& content_type, const QString& paper_label = {});
    // Shows the type's panel, kept from an earlier visit when it can be: building one is the
    // bulk of a switch.
    void _show_mode_panel(const QString& content_type);
    // The panel kept for the content type, made (hidden) when there is none.
    ModePanel& _kept_mode_panel(const QString& content_type);
    ModePanel* _new_mode_panel(const QString& content_type);
    QString _structure_labels() const;
    void _connect_mode_panel(ModePanel& panel);
    // The content box offers the Designed Book when the mode was given.
    void _offer_designed_book();
    void _enable_designed_book_buttons();
    // A section run: its loading message, then its pages.
    void _show_designed_book_section_loading(const QString& name);
    void _show_designed_book_section(const QByteArray& pdf, int page_count);
    void _refill_paper_box(const QString& content_type, const QString& paper_label = {});
    void _set_buttons_for(const QString& content_type);
    void _reset_preview_state();
    // What a preview render takes from the project and the settings, copied on the GUI thread.
    PreviewDocumentJob _preview_job();
    void _fit_settings_width();

    void _on_setting_changed();
    void _stash_current_panel_settings();
    void _restore_panel_from_stash();
    void _take_saved_covers_and_colours(const ordered_json& record);
    void _apply_page_settings(const ordered_json& record);

    void _capture_and_hide_outliner();
    void _apply_right_sidebar();

    // ---- Runs (publisher_widget_runs.cpp) ----
    std::shared_ptr<Book> _book_to_publish() const;
    // The file a run writes, asked for with `file_name` preset; empty when the writer cancels.
    QString _ask_pdf_path(const QString& caption, const QString& file_name);
    // The file chooser of every run: `complete` gives the name typed its ending. The dialog asked
    // about the name typed only, so a file of a completed name is not replaced unasked.
    QString _ask_output_path(const QString& caption, const QString& file_name, const QString& filter,
                             const std::function<QString(const QString&)>& complete);
    QString _publish_folder() const;
    PublishSnapshot _snapshot(std::shared_ptr<Book> book);
    // A designer cover painted into a PDF, here on the GUI thread; empty for any other cover, or
    // with a note for the writer when the page cannot be drawn.
    QByteArray _designer_cover_pdf(const QString& reference, QStringList& notes);
    // Starts the job on the global pool with a new carrier kept in `carrier`.
    void _start_pdf_write(PdfWriteJob job, std::shared_ptr<PublisherSignals>& carrier);
    // The bar runs for the time the run is expected to take.
    void _start_publish_progress(const QString& action);
    void _on_publish_pdf_written(const QString& path, const QStringList& notes);
    void _on_publish_error(const QString& message);
    // ---- Word and Fountain (publisher_widget_exports.cpp) ----
    // Starts the export on the global pool; `saved` opens the success message.
    void _start_file_export(FileExportJob job, const QString& saved);
    void _on_file_exported(const QString& path, const QString& saved);

    PublisherWindow& window_;
    int stages_built_ = 0;

    // The last known values of each mode's panel while another one is shown.
    ordered_json stash_ = ordered_json::object();
    QString text_color_ = QStringLiteral("#000000");
    QString chapter_color_ = QStringLiteral("#000000");
    QHash<QString, QString> covers_;  // mode key -> cover reference

    bool right_sidebar_visible_ = true;
    // The outliner's state when the Style Editor page first hid it, until it is given back.
    bool outliner_captured_ = false;
    bool captured_outliner_shown_ = false;
    EmbeddedStylesEditor* styles_editor_ = nullptr;
    QPointer<QWidget> styles_editor_widget_;

    ClockTimer preview_timer_;

    QPushButton* preview_button_ = nullptr;
    QPushButton* styles_button_ = nullptr;
    PageNavigation* navigation_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QWidget* preview_page_ = nullptr;
    QWidget* styles_page_ = nullptr;
    QLabel* styles_placeholder_ = nullptr;
    QSplitter* splitter_ = nullptr;
    PreviewPane* preview_ = nullptr;
    PagedPreview* paged_preview_ = nullptr;
    int preview_word_budget_ = DEFAULT_PREVIEW_WORD_BUDGET;
    // The settings scroll above the publish buttons, which stay in view however long they are.
    QWidget* settings_column_ = nullptr;
    QScrollArea* settings_scroll_ = nullptr;

    QComboBox* content_box_ = nullptr;
    QWidget* paper_row_ = nullptr;
    QComboBox* paper_box_ = nullptr;
    QWidget* margins_row_ = nullptr;
    QSpinBox* margin_top_ = nullptr;
    QSpinBox* margin_bottom_ = nullptr;
    QSpinBox* margin_left_ = nullptr;
    QSpinBox* margin_right_ = nullptr;
    QVBoxLayout* mode_area_ = nullptr;
    QPointer<ModePanel> panel_;                        // the shown one of kept_panels_
    QHash<QString, QPointer<ModePanel>> kept_panels_;  // by content type
    QString kept_panels_labels_;                       // the structure labels they were built with
    QCheckBox* live_preview_ = nullptr;
    QPushButton* update_button_ = nullptr;
    QPushButton* render_section_button_ = nullptr;
    QPushButton* publish_button_ = nullptr;
    QPushButton* second_button_ = nullptr;
    PublishProgress* progress_ = nullptr;

    QPointer<DesignedBookMode> designed_book_mode_;
    bool designed_book_running_ = false;
    PdfRender pdf_render_;
    PublishCalibration calibration_;
    // The carriers of the last Publish PDF and the last Quick Publish.
    std::shared_ptr<PublisherSignals> publish_signals_;
    std::shared_ptr<PublisherSignals> quick_signals_;
    std::shared_ptr<PublisherSignals> export_signals_;
    QString last_publish_folder_;
    // The pictures of every run, so that a preview built anew writes none the last one wrote.
    std::shared_ptr<PictureStore> picture_store_ = std::make_shared<PictureStore>();
};

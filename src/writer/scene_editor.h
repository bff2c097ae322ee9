// The scene editor: one book text editor with its format toolbar. It owns the project's book
// typography and applies it to every character through one full pass (the normaliser), and lays
// the text out at the chosen zoom as a fixed-width page or fluidly across the window.
#pragma once

#include "writer/book_normaliser.h"
#include "writer/book_typography.h"
#include "writer/text_preparation.h"

#include <QMargins>
#include <QPointer>
#include <QTextBlockFormat>
#include <QTextEdit>
#include <QWidget>

#include <initializer_list>
#include <memory>
#include <optional>

class BookContentTools;
class PersistentFontTextEdit;
class QAction;
class QCheckBox;
class QColor;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTextBlock;
class QTextCursor;
class QTextDocument;
class QTextDocumentFragment;
class QToolBar;
class QVBoxLayout;
class WriterHost;
struct Scene;

class SceneEditor : public QWidget {
    Q_OBJECT
public:
    // Page width at 100 % when the fixed-width layout is on.
    static constexpr int FIXED_WIDTH = 755;
    static constexpr bool ALLOW_FIXED_WIDTH = true;
    // Whether pastes count in the writing statistics.
    static constexpr bool COUNTS_PASTE_STATS = true;
    static constexpr int MIN_ZOOM_PERCENT = 50;
    static constexpr int MAX_ZOOM_PERCENT = 200;

    // Editor viewport margins at 100 %.
    static constexpr QMargins _BASE_VP_MARGINS{40, 30, 40, 20};
    // Page width minus text width at 100 % (fixed layout).
    static constexpr int _FIXED_TEXT_INSET = 87;
    // Editor width minus text width at 100 % (fluid layout).
    static constexpr int _FLUID_TEXT_INSET = 96;

    // The project and settings are read through `main_window`, which must be given.
    explicit SceneEditor(WriterHost* main_window, QWidget* parent = nullptr);
    ~SceneEditor() override;

    WriterHost* const main_window;
    PersistentFontTextEdit* editor = nullptr;
    // The scene shown; set by the host and by the continuous view.
    std::shared_ptr<Scene> current_item;
    // In the continuous view, the focused block's editor that the toolbar acts on.
    QPointer<QTextEdit> _external_target;

    double user_font_size = 12.0;  // the body size the user chose, in points
    double zoom_factor = 1.0;      // 1.0 is 100 %

    QToolBar* format_toolbar = nullptr;
    // Headings, lists, tables, styled boxes and pictures; their toolbar entries follow the
    // alignment actions.
    BookContentTools* content_tools = nullptr;
    QComboBox* fonts = nullptr;
    QComboBox* fontsize = nullptr;
    QAction* bold_action = nullptr;
    QAction* italic_action = nullptr;
    QAction* underline_action = nullptr;
    QAction* alignl_action = nullptr;
    QAction* alignc_action = nullptr;
    QAction* alignr_action = nullptr;
    QAction* alignj_action = nullptr;
    QCheckBox* fixed_width_check = nullptr;
    // The toolbar entries of the widgets above, which is what hides or shows them.
    QAction* fonts_action = nullptr;
    QAction* fontsize_action = nullptr;
    QAction* fixed_width_action = nullptr;

    // The scene title shown in Retreat mode; hidden otherwise.
    QLabel* retreat_scene_label = nullptr;
    QAction* retreat_scene_label_action = nullptr;
    QAction* retreat_scene_label_separator = nullptr;
    QAction* exit_retreat_spacer_action = nullptr;
    QPushButton* exit_retreat_btn = nullptr;
    QAction* exit_retreat_btn_action = nullptr;

    QStackedWidget* stacked_widget = nullptr;
    QWidget* scene_view = nullptr;
    QVBoxLayout* scene_layout = nullptr;
    QScrollArea* editor_scroll = nullptr;
    // The user's label for Scene when the editor was built.
    QString structure_label_scene;

    // The scene editor that holds `widget`, nearest first; none when no ancestor is one.
    static SceneEditor* containing(const QWidget* widget);

    bool allow_fixed_width() const { return allow_fixed_width_; }
    bool counts_paste_stats() const { return counts_paste_stats_; }

    // The text edit the toolbar acts on: the external target when set, else `editor`.
    QTextEdit* active_editor() const;

    // Applies a curated family (display name) at the current size and zoom; the one entry point
    // for the project's font. An unknown name is logged and changes nothing.
    void set_book_font_family(const QString& nice_name);
    // Takes the project's size and family (the settings' defaults when the project has none)
    // into the selectors, without their change handlers, and applies them.
    void _adopt_project_font();
    // Shows a scene text in the project's typography, unmodified, checked for spelling after it shows.
    void load_html(const QString& html);
    // Re-applies the project's family; the host calls it after every scene or version load.
    void apply_book_font_to_document();
    // A long text's load off the GUI thread: what the worker does to make the stored text the
    // document load_html would make of it, typography included.
    TextPreparation preparation_for(const QString& html) const;
    // Shows a text so prepared as load_html shows a text: unmodified, checked for spelling after
    // it shows.
    void show_prepared_text(const QTextDocumentFragment& text);
    // The size chooser's slot: a new body size in points, as text.
    void on_user_font_size_changed(const QString& size_text);
    // 50 to 200; a fraction is cut to its whole part, and a value that is not a number ignored.
    void set_zoom_level(double percent);
    // The zoom (50 to 200) for an editor whose container sets its width (a continuous view's
    // block): margins, text width and font at once, without running pending events, which could
    // rebuild the container around it.
    void follow_zoom_in_place(int percent);
    void toggle_fixed_width(bool checked);
    // Shows the text in `colour`, also over colours stored in it; removing those re-stamps the
    // typography they were merged into. The text stays unmodified.
    void apply_text_color(const QColor& colour);

    // Margins, page width and text width for the zoom and layout; processes pending events.
    void _apply_layout_geometry();
    // Lets the editor grow to the stacked widget's height or the document's, whichever is larger.
    void _force_editor_height();
    // Shows or hides the content tools by the setting "book_show_content_tools".
    void refresh_content_tools_visibility();
    // Re-reads the tab stop from the settings ("writer_tab_indent_pixels", 25 when unreadable).
    void apply_tab_indent_from_settings();

    // The typography of the next normaliser pass; none without a project.
    std::optional<BookTypography> book_typography() const;
    // The full typography pass over every paragraph, list item and table cell, run as one edit
    // with the editor's signals blocked.
    void normalize_book_document(bool preserve_modified = true);
    // The same pass over the paragraphs and tables between two positions only: what a paste brings
    // into a text that is in the project's typography already. Leaves the modified flag as it is.
    void normalize_book_range(int from, int to);
    // That pass over the whole of a document of its own, to run on a worker; none without a project.
    TextPreparation::Pass normalising_pass() const;
    // Stamps the vertical spacing of a paragraph kind on `format` and returns it; list items
    // take the list spacing whatever their heading level.
    QTextBlockFormat _apply_block_spacing(QTextBlockFormat format, int heading_level, bool is_list_item) const;
    static bool _block_is_list_item(const QTextBlock& block);
    // The format of freshly typed body text in the project's typography; the editor's current
    // format when there is no project.
    QTextCharFormat _body_char_format() const;
    // Whether the context menu offers to split the shown scene at the caret.
    virtual bool offers_scene_split() const { return true; }

    // Highlights every occurrence of `term` (case-insensitive, not overlapping) in this
    // editor and returns how many there are; optionally moves the caret to the first.
    int highlight_matches(const QString& term, bool also_jump_to_first = true);
    // Scrolls the page so that the editor's caret shows.
    void scroll_caret_into_view();
    // Brings the toolbar in step with the active editor's caret.
    void update_format();
    static void block_signals(std::initializer_list<QObject*> objects, bool blocked);

signals:
    // The "Exit Retreat Mode" button was pressed; the window leaves Retreat mode.
    void exit_retreat_requested();

protected:
    // What differs between the scene editor and its note variant.
    struct Traits {
        bool allow_fixed_width = ALLOW_FIXED_WIDTH;
        bool counts_paste_stats = COUNTS_PASTE_STATS;
    };
    SceneEditor(WriterHost* main_window, Traits traits, QWidget* parent);

    // The text width follows the editor's own resizes, which the layout makes after this
    // widget's resize.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // What the normaliser stamps: the typography at this editor's line height; none without a
    // project.
    std::optional<BookLook> book_look() const;
    void _on_exit_retreat_clicked();

private:
    void _build_editor();
    void _build_toolbar();
    QAction* _add_format_action(const QString& text, const QString& icon_file, bool checkable);
    void _build_layout_toggle_and_retreat_exit();
    void _build_scroll_area();

    bool _fixed_layout() const;
    void _apply_width_limits();
    int _text_width_for_layout() const;
    void _set_text_width(int width);
    void _set_viewport_margins(const QMargins& margins);
    void _apply_zoomed_margins();
    void _show_size_in_combo(int size);
    // The pass over the paragraphs from the one at `from` to the one at `to`, and the tables that
    // overlap them.
    void _normalize_span(int from, int to, bool preserve_modified);
    // The height of a line of the editor's own font, the unit of paragraph spacing.
    double _line_height() const;
    // The project's family made the editor's: the document's default family and the typing
    // format. Returns the body face of that family.
    QTextCharFormat _adopt_book_family(const QString& nice_name);
    // The project's family when it is loaded, which is when the typography applies at all.
    std::optional<QString> _styled_family() const;

    const bool allow_fixed_width_;
    const bool counts_paste_stats_;
};

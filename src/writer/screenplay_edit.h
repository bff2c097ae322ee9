// The Writer's screenplay editor: a rich-text surface on which a script is typed as a sequence of
// screenplay elements, one element per paragraph, laid out on a character grid. Tab and Enter move
// between elements the way screenwriters expect, headings and cues are upper-cased as they are
// typed, two popups complete character names and scene locations, and the editor keeps its own
// snapshot undo history.
//
// Each paragraph keeps its element in its block user state, which the document's HTML carries, so
// the element survives storing, undo and copies. Margins live on two grids: paragraphs in the
// document are laid out on the live grid (the base font at the zoomed size on this screen), while
// the stored form (stored_html, and the HTML of copies) is always written on the stored grid of
// 12 pt at 96 dpi, so that text without a carried element (older files) is recognised from its
// margins whatever the zoom, screen or font when it was stored.
#pragma once

#include "interchange/screenplay_grid.h"
#include "interchange/screenplay_metrics.h"
#include "model/screenplay_elements.h"
#include "writer/screenplay_completer.h"
#include "writer/screenplay_fonts.h"
#include "writer/screenplay_look.h"
#include "writer/screenplay_undo_history.h"
#include "writer/text_preparation.h"
#include "writer/text_spelling.h"

#include <QMargins>
#include <QPointer>
#include <QTextCharFormat>
#include <QTextEdit>

#include <functional>
#include <memory>
#include <optional>

class QScrollArea;
class QTextDocumentFragment;
class QTextBlock;
class WriterHost;
struct Scene;

class ScreenplayEdit : public QTextEdit {
    Q_OBJECT
    Q_PROPERTY(ScreenplayMetrics screenplay_metrics READ screenplay_metrics)
public:
    static constexpr int _BASE_FONT_POINT_SIZE = 12;
    static constexpr QMargins _BASE_VIEWPORT_MARGINS{80, 30, 80, 0};
    static constexpr int MIN_ZOOM_PERCENT = 50;
    static constexpr int MAX_ZOOM_PERCENT = 200;
    // Room the page's container keeps beside the text at 100 %.
    static constexpr int PAGE_SIDE_ROOM = 90 + 100;
    // Room kept beside the caret when the page scrolls sideways to show it.
    static constexpr int CARET_SIDE_ROOM = 60;

    // `main_window` may be none (a bare editor counts nothing and navigates nowhere).
    explicit ScreenplayEdit(WriterHost* main_window, QWidget* parent = nullptr);
    ~ScreenplayEdit() override;

    WriterHost* const main_window;
    // The scene shown when the editor is a block of the continuous view; the single editor
    // follows the host's current scene.
    std::shared_ptr<Scene> current_item;

    bool character_autofill_enabled = true;
    bool scene_autofill_enabled = true;

    // The families offered; "System Mono" alone when no screenplay font is in place.
    QStringList font_families;
    QString current_font_family;
    double current_font_point_size = _BASE_FONT_POINT_SIZE;

    // The live grid, on which the document's paragraphs are laid out.
    const ScreenplayGrid& grid() const { return grid_; }
    qreal char_width() const { return grid_.char_width; }
    qreal line_height() const { return grid_.line_height; }
    // The grid of the stored form.
    const ScreenplayGrid& stored_grid() const { return stored_grid_; }
    // The metrics of the stored form, for readers and writers of stored screenplay text.
    ScreenplayMetrics screenplay_metrics() const;
    int zoom_percent() const { return zoom_percent_; }
    // The grid and faces the paragraphs are laid out and set in now.
    ScreenplayLook look() const;
    // The width that shows the whole page at the zoom: its columns and the room beside them. A
    // pane narrower than this scrolls the page sideways rather than cut its right side off.
    int page_width() const;
    // Scrolls `area`, whose widget holds this editor, sideways (never up or down) so that the
    // caret shows with CARET_SIDE_ROOM beside it: the editor scrolls up and down itself or is
    // sized to its text, but only the area can move a page wider than its pane.
    void reveal_caret_sideways(QScrollArea& area) const;

    // The stored form of the text: Qt's HTML with every paragraph laid out on the stored grid at
    // the stored size. Named apart from QTextEdit::toHtml, which is not virtual: a caller holding
    // a QTextEdit pointer would get the live grid, which no other zoom recognises.
    QString stored_html() const;
    // Loads text in the stored form; the caller then recognises the elements of the paragraphs
    // that carry none (restore_block_data_from_margins).
    void load_stored_html(const QString& html);
    // The stored form of the text as it is now, made later by the function returned, which runs
    // on any thread: a long script's stored form is written on a worker. It first gives the copy
    // of the document it writes from, as the document is now, to `read_copy`.
    std::function<QString()> stored_html_writer(std::function<void(const QTextDocument&)> read_copy = {}) const;
    // The stored form of the text between two positions of the document.
    QString stored_html_of_range(int from, int to) const;
    // Shows a scene's stored text as a fresh start: elements recognised, no highlights, a new undo
    // history, unmodified.
    void show_stored_text(const QString& html);
    // A long text's load off the GUI thread: what the worker does to make the stored text the
    // document show_stored_text would make of it, its elements recognised and stamped.
    TextPreparation preparation_for(const QString& html) const;
    // Shows a text so prepared as show_stored_text shows a text.
    void show_prepared_text(const QTextDocumentFragment& text);

    // ---- Elements ----
    // The element of a paragraph; none for a paragraph the editor has not typed yet.
    static std::optional<ElementType> element_of(const QTextBlock& block);
    std::optional<ElementType> getCurrentElement() const;
    // Makes the caret's paragraph `element`, with its text, layout and font, as one edit.
    void setElementType(ElementType element);
    // Tab: Scene Heading to Action to Character to Dialogue to Action; anything else to Action.
    void cycleElement();
    // Splits the paragraph at the caret; the new paragraph takes the element that follows.
    void insertNewBlock();
    // Splits the paragraph at the caret into a parenthetical "()" with the caret inside.
    void insertParentheticalBlock();
    // Re-stamps a paragraph's layout from its element on the live grid and clears its own
    // character format.
    void updateBlockFormat(const QTextBlock& block);
    // An Action that now opens with "INT." or "EXT." becomes a Scene Heading, and the blank
    // spacer Enter left above it goes.
    void checkForSceneHeading();
    // After a load, paste or undo: gives every paragraph the element it carries, else the one
    // its text and margins say, upper-cases headings and cues, and re-stamps every layout and font.
    void restore_block_data_from_margins();
    // Recognises every paragraph's element and touches nothing else.
    void refresh_block_data_after_undo();
    // The element a paragraph carries, else the one its text and margins say; none for a blank
    // paragraph without one.
    std::optional<ElementType> _infer_element_for_block(const QTextBlock& block) const;

    // ---- Undo history ----
    void _snapshot();
    void _do_undo();
    void _do_redo();
    // Loading another scene's or version's text starts a new history.
    void _clear_undo_history();
    const ScreenplayUndoHistory& undo_history() const { return history_; }

    // ---- Fonts, zoom and spelling ----
    // Switches the whole text to a family of `font_families`; other names are ignored.
    void _on_font_changed(const QString& name);
    // Re-derives the grid, the text width and the page for 50 to 200 %; a view setting, never
    // stored.
    void set_zoom_level(int percent);
    void set_spell_check(bool enabled, const QString& lang = QStringLiteral("en_US"))
    {
        spelling.set_spell_check(enabled, lang);
    }
    SpellHighlighter* spell_highlighter() const { return spelling.highlighter(); }
    void on_text_changed() { spelling.request_recheck(); }
    TextSpelling spelling{*this};

    // ---- Clipboard ----
    void copy();
    void cut();

    // ---- Completion popups ----
    bool _completer_visible() const;
    bool _scene_completer_visible() const;
    // Hides the popup completing in paragraphs of `element` (both without one).
    void hide_completers(std::optional<ElementType> element = std::nullopt);
    // The popups, once they have been shown; none before.
    CharacterCompleter* character_completer() const { return character_completer_; }
    SceneLocationCompleter* scene_completer() const { return scene_completer_; }

signals:
    // The caret paragraph's element was set, which may not move the caret.
    void element_changed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    QFont _base_font(double point_size) const;
    void _register_fonts();
    void _apply_zoom(int percent);
    std::unique_ptr<QTextDocument> _stored_form() const;
    std::shared_ptr<Scene> _shown_scene() const;

    // Elements, layout and fonts.
    void _set_element(const QTextBlock& block, ElementType element);
    void _set_next_top_margin(const QTextBlock& next, ElementType element);
    void _replace_block_text(const QTextBlock& block, const QString& text);
    // Removes a blank paragraph, leaving its neighbours' layouts and elements as they were.
    void _remove_blank_block(const QTextBlock& blank);
    // Recognition, comparing paragraphs read from HTML with `html_grid` and this editor's own
    // paragraphs with the live grid.
    void _restore_elements(const ScreenplayGrid& html_grid);
    void _apply_element_font(const QTextBlock& block);
    // Typing at the caret takes the face of its paragraph's element.
    void _take_caret_face();
    // On every caret move: a paragraph without an element gets one, and typing takes its font.
    void updateCursorFormat();

    // Undo history.
    ScreenplaySnapshot _present_state() const;
    void _apply_snapshot(const ScreenplaySnapshot& snapshot);

    // Keys.
    bool _handle_completer_key(QKeyEvent* event);
    void _handle_delete(QKeyEvent* event);
    void _handle_tab(bool action_skipped_line, bool dialogue_just_ended);
    void _handle_enter(QKeyEvent* event, std::optional<ElementType> element);
    void _insert_block_after(const QTextBlock& block, ElementType element);
    void _handle_typed_text(QKeyEvent* event, std::optional<ElementType> element);
    // In a parenthetical: "(" at its start or ")" before its end moves the caret past the bracket
    // that is there, and is true; anything else is false and changes nothing.
    bool _type_over_bracket(const QString& typed);

    // Completion.
    ScreenplayCompleter* _completer_for(ElementType element, bool create);
    CompletionSources _completion_sources() const;
    QRect _caret_rect_on_screen() const;
    // Opens (when `may_open`) or re-filters the popup of `element` for the caret's paragraph.
    void _update_completer(ElementType element, bool may_open);
    void _accept_clicked_row(ScreenplayCompleter* completer);
    void _check_completers_after_caret_move();

    // Paste.
    void _insert_external(const QMimeData& source, const QString& plain_text);
    // Inserts text with a script's structure as screenplay paragraphs; false for text without.
    bool _insert_fountain_text(const QString& text);
    // Inserts paragraphs of HTML at the caret, the first taking the place of a blank paragraph.
    void _insert_html(const QString& html);

    ScreenplayGrid grid_;
    ScreenplayGrid stored_grid_;
    int zoom_percent_ = 100;
    ScreenplayUndoHistory history_;
    bool applying_snapshot_ = false;
    bool updating_cursor_format_ = false;
    bool _action_skipped_line_pending = false;
    bool _dialogue_just_ended_pending = false;
    QPointer<CharacterCompleter> character_completer_;
    QPointer<SceneLocationCompleter> scene_completer_;
};

// The two popups that complete what is typed in the screenplay editor: character names in a
// Character paragraph and scene locations in a Scene Heading, offered from everything written in
// the project. Candidates are collected anew at every opening, so renamed scenes, deleted
// paragraphs and switched versions never leave stale suggestions; typing only re-filters them.
#pragma once

#include "interchange/screenplay_grid.h"
#include "model/screenplay_elements.h"

#include <QListWidget>

#include <functional>
#include <optional>

class Project;
class QTextBlock;
class QTextDocument;
class QTextEdit;
struct Scene;

// What a popup collects its candidates from when it opens.
struct CompletionSources {
    const QTextDocument* document = nullptr;  // the live text
    int typing_block = -1;                    // the paragraph being typed, which offers nothing
    std::function<std::optional<ElementType>(const QTextBlock&)> element_of;
    ScreenplayGrid live_grid;    // the grid of the live text's margins
    ScreenplayGrid stored_grid;  // the grid of stored text's margins
    const Project* project = nullptr;
    const Scene* shown_scene = nullptr;  // its stored text is the live text, so it is skipped
};

// The part of a paragraph a popup completes: from `offset` in the paragraph on, `typed` so far.
struct CompletionSpan {
    int offset = 0;
    QString typed;
};

class ScreenplayCompleter : public QListWidget {
    Q_OBJECT
public:
    static constexpr int MAX_VISIBLE_ROWS = 8;
    // A margin this close to a grid position is at it.
    static constexpr double MARGIN_TOLERANCE = 5.0;

    // A frameless popup of `editor` that never takes the focus.
    ScreenplayCompleter(ElementType element, int minimum_width, QTextEdit* editor);

    // The element of the paragraphs this popup completes in.
    const ElementType element;
    // The document position where the completed part starts.
    int anchor = -1;

    // What of `paragraph_text` would be completed; none when there is nothing to complete.
    virtual std::optional<CompletionSpan> completion_span(const QString& paragraph_text) const = 0;
    // Sorted, without duplicates or empty entries.
    virtual QStringList collect_candidates(const CompletionSources& sources) const = 0;

    void set_candidates(const QStringList& candidates) { candidates_ = candidates; }
    // Shows the candidates that start with `prefix` (trimmed and upper-cased; all of them for an
    // empty prefix), the first highlighted, 2 px below `caret_rect` (global coordinates); hides
    // the popup when none matches.
    void refilter(const QString& prefix, const QRect& caret_rect);
    void place_below(const QRect& caret_rect);
    // Moves the highlight up or down a row, stopping at the ends.
    void move_highlight(int step);
    // Replaces the text from the anchor to the editor's caret with the highlighted row as one
    // edit and hides the popup. False, with the popup hidden, when no row is highlighted or the
    // anchor lies outside the paragraph before the caret.
    bool accept_into(QTextEdit& editor);

signals:
    // A row was clicked.
    void row_clicked();

protected:
    // Keys belong to the editor; one that reaches the popup hides it and goes on to the editor.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QStringList candidates_;
    const int minimum_width_;
};

class CharacterCompleter final : public ScreenplayCompleter {
    Q_OBJECT
public:
    static constexpr int MINIMUM_WIDTH = 180;
    explicit CharacterCompleter(QTextEdit* editor);

    std::optional<CompletionSpan> completion_span(const QString& paragraph_text) const override;
    QStringList collect_candidates(const CompletionSources& sources) const override;
};

class SceneLocationCompleter final : public ScreenplayCompleter {
    Q_OBJECT
public:
    static constexpr int MINIMUM_WIDTH = 220;
    explicit SceneLocationCompleter(QTextEdit* editor);

    std::optional<CompletionSpan> completion_span(const QString& paragraph_text) const override;
    QStringList collect_candidates(const CompletionSources& sources) const override;
};

// The name of a character cue: the text before its first "(", trimmed and upper-cased.
QString character_cue_name(const QString& cue);
// The length of a heading's slug ("INT. ", "EXT/INT ", "I/E "…) with the white space after it;
// 0 when the text opens with none.
int scene_slug_length(const QString& heading);

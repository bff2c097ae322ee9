// The arithmetic of the Writer's typewriter and snap scrolling, apart from any widget: the
// settings it reads, the room kept below the text so the last line can reach the target height,
// and where one scroll pass moves the view for a caret. The auto-scroll measures the widgets and
// hands the figures in, which keeps every rule testable with figures alone.
#pragma once

#include <QString>

#include <optional>

class AppSettings;

struct WriterScrollSettings {
    double target_ratio = 0.67;        // the caret's height in the view, 0 at the top, 1 at the bottom
    double snap_trigger_ratio = 0.9;   // snap mode scrolls once the caret is this low
    bool only_on_enter = false;        // scroll for Enter only, not for every keystroke
    QString text_color = QStringLiteral("gray");
};

// Read afresh at every pass, so saved settings apply at once: the target clamped to 0.05..0.95,
// the trigger to 0.5..0.99 and raised to the target when below it; unreadable values take the
// defaults, and an empty colour name is "gray".
WriterScrollSettings read_writer_scroll_settings(const AppSettings& settings);

// The editor's new minimum height so that the document's end can scroll up to the target height,
// or none when the current minimum is within the hysteresis: following every few pixels of
// growth would move the layout under the caret while typing.
std::optional<int> padded_editor_height(int document_height, int viewport_margins, int viewport_height,
                                        double target_ratio, int current_minimum);

// One pass's figures, in the scroll area's viewport.
struct CaretInView {
    int caret_top = 0;
    int caret_height = 0;
    int viewport_height = 0;
    int scroll_value = 0;
    int document_height = 0;
};

// What a pass is for.
struct ScrollPass {
    bool forced = false;        // the typewriter switch was just toggled: centre on the target
    bool typewriter = false;    // typewriter mode; snap mode otherwise
    bool follow_only = false;   // only-on-Enter without an Enter: just keep the caret showing
};

// The scroll value the pass asks for (not yet clamped to the scroll bar's range), or none to
// stay. `anchor` is the editor's typewriter anchor ratio, which the pass may set or drop.
// Whatever the mode, a caret that would end up outside the view is brought just inside it.
std::optional<int> writer_scroll_value(const CaretInView& view, const WriterScrollSettings& settings,
                                       const ScrollPass& pass, std::optional<double>& anchor);

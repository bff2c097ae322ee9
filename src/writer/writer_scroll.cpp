#include "writer/writer_scroll.h"

#include "model/app_settings.h"
#include "platform/rounding.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Room under the last line beyond the padding the target asks for.
constexpr int PADDING_EXTRA = 8;
// The minimum height follows the document in steps at least this large.
constexpr int PADDING_HYSTERESIS = 50;
// A caret further than this from its anchor was moved by the writer, not by typing.
constexpr double ANCHOR_DRIFT = 0.25;
constexpr double ANCHOR_MIN = 0.1;
constexpr double ANCHOR_MAX = 0.9;

double finite_or(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

int at_ratio(int height, double ratio) { return round_half_even_int(height * ratio); }

}  // namespace

WriterScrollSettings read_writer_scroll_settings(const AppSettings& settings)
{
    WriterScrollSettings read;
    read.target_ratio = std::clamp(finite_or(settings.number("writer_scroll_target_ratio", 0.67), 0.67), 0.05, 0.95);
    read.snap_trigger_ratio =
        std::clamp(finite_or(settings.number("writer_snap_trigger_ratio", 0.9), 0.9), 0.5, 0.99);
    read.snap_trigger_ratio = std::max(read.snap_trigger_ratio, read.target_ratio);
    read.only_on_enter = settings.flag("writer_scroll_only_on_enter", false);
    read.text_color = settings.string("writer_text_color").toLower();
    if (read.text_color.isEmpty())
        read.text_color = QStringLiteral("gray");
    return read;
}

std::optional<int> padded_editor_height(int document_height, int viewport_margins, int viewport_height,
                                        double target_ratio, int current_minimum)
{
    if (viewport_height <= 0)
        return std::nullopt;
    const int padding = at_ratio(viewport_height, 1.0 - target_ratio) + PADDING_EXTRA;
    const int needed = std::max(document_height + viewport_margins + padding, viewport_height);
    if (std::abs(needed - current_minimum) < PADDING_HYSTERESIS)
        return std::nullopt;
    return needed;
}

std::optional<int> writer_scroll_value(const CaretInView& view, const WriterScrollSettings& settings,
                                       const ScrollPass& pass, std::optional<double>& anchor)
{
    if (view.viewport_height <= 0)
        return std::nullopt;
    const int line_height = std::max(1, view.caret_height);
    const int centre = view.caret_top + line_height / 2;
    const double caret_ratio = double(centre) / view.viewport_height;
    const int target = at_ratio(view.viewport_height, settings.target_ratio);

    std::optional<int> value;
    if (pass.forced) {
        value = view.scroll_value + (centre - target);
        anchor = settings.target_ratio;
    } else if (pass.follow_only) {
        // Only the caret's visibility below.
    } else if (pass.typewriter) {
        if (anchor && std::abs(caret_ratio - *anchor) > ANCHOR_DRIFT)
            anchor.reset();
        if (!anchor) {
            // With a screenful of text below, the caret stays at the height the writer put it;
            // near the end it goes to the target, where the padding lets the last line sit.
            const int below = view.document_height - (view.caret_top + view.scroll_value + line_height);
            anchor = below >= view.viewport_height / 2 ? std::clamp(caret_ratio, ANCHOR_MIN, ANCHOR_MAX)
                                                       : settings.target_ratio;
        }
        const int anchor_position = at_ratio(view.viewport_height, *anchor);
        if (centre - anchor_position >= line_height / 2)
            value = view.scroll_value + (centre - anchor_position);
    } else if (caret_ratio >= settings.snap_trigger_ratio) {
        value = view.scroll_value + (centre - target);
    }

    // The editors never scroll themselves, so a caret moved past either edge of the view (arrow
    // keys, a long wrapped line with only-on-Enter) is brought back just inside it.
    const int shift = value.value_or(view.scroll_value) - view.scroll_value;
    const int top = view.caret_top - shift;
    if (top < 0)
        value = view.scroll_value + shift + top;
    else if (top + line_height > view.viewport_height)
        value = view.scroll_value + shift + (top + line_height - view.viewport_height);
    return value;
}

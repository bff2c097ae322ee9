// The Styles Editor's preview page: the Publisher's margins on A4, or the project's own page size
// and margins while the custom page is on.
#include "publishing/styles_editor.h"

#include "platform/rounding.h"
#include "publishing/style_settings_panel.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int MARGIN_MAX_MM = 200;
constexpr int PAGE_MIN_MM = 10;
constexpr int PAGE_MAX_MM = 2000;

// A finite number as a whole number; none for anything else.
std::optional<int> whole(const ordered_json* value)
{
    if (!value || !value->is_number())
        return std::nullopt;
    const double number = value->get<double>();
    if (!std::isfinite(number))
        return std::nullopt;
    // Clamped first so that the rounded value fits an int: 1e12 becomes 1000000000, which
    // take_clamped then narrows to its own range.
    return round_half_even_int(std::clamp(number, -1e9, 1e9));
}

// `current` replaced by the record's number under `key`, clamped; kept when there is none.
bool take_clamped(const ordered_json& record, const char* key, int minimum, int maximum, int& current)
{
    const std::optional<int> value = whole(json_find(record, key));
    if (!value)
        return false;
    const int clamped = std::clamp(*value, minimum, maximum);
    // exchange hands back the old value, so the result says whether anything changed: a record's
    // 250 for a margin of 20 stores 200 and returns true, and reading the same record again
    // returns false.
    return std::exchange(current, clamped) != clamped;
}

// The shape of the project's record. apply_project_settings reads the same keys, so the two have
// to change together.
ordered_json settings_record(bool enabled, const PageMarginsMm& margins, const PageSizeMm& size)
{
    return {{"custom_page_enabled", enabled},
            {"custom_margins_mm",
             {{"top", margins.top}, {"right", margins.right}, {"bottom", margins.bottom}, {"left", margins.left}}},
            {"custom_page_size_mm", {{"width", size.width}, {"height", size.height}}}};
}

}  // namespace

PreviewControls StylesEditor::_preview_controls()
{
    // The functions hold `this` and reach the editor's fields when called, so the getters give the
    // values of that moment and the editor has to outlive their use.
    return {
        [this] { return custom_enabled_; }, [this](bool enabled) { _set_custom_enabled(enabled); },
        [this] { return custom_size_; },    [this](int width, int height) { _set_custom_size(width, height); },
        [this] { return custom_margins_; }, [this](const PageMarginsMm& margins) { _set_custom_margins(margins); },
    };
}

void StylesEditor::_follow_custom_flag()
{
    // The effective pair is what the PDF render uses. It has to be set again after a change to the
    // flag or to the values in force, or the old page would still be rendered.
    effective_margins_ = custom_enabled_ ? custom_margins_ : publisher_margins_;
    effective_size_ = custom_enabled_ ? custom_size_ : PageSizeMm{};
}

void StylesEditor::set_page_margins(std::optional<double> top_mm, std::optional<double> bottom_mm,
                                    std::optional<double> left_mm, std::optional<double> right_mm)
{
    PageMarginsMm margins = publisher_margins_;
    const auto take = [](std::optional<double> value, int& margin) {
        // A missing, infinite or NaN value keeps the margin it had; a negative one becomes 0.
        if (value && std::isfinite(*value))
            margin = round_half_even_int(std::clamp(*value, 0.0, 1e9));
    };
    take(top_mm, margins.top);
    take(bottom_mm, margins.bottom);
    take(left_mm, margins.left);
    take(right_mm, margins.right);
    // Equal margins change nothing, so showing the editor again does not render again.
    if (margins == publisher_margins_)
        return;
    publisher_margins_ = margins;
    // While the custom page is on, the new margins are only stored. They take effect when the flag
    // is next turned off.
    if (custom_enabled_)
        return;
    _follow_custom_flag();
    _render_if_seen();
}

void StylesEditor::_set_custom_enabled(bool enabled)
{
    custom_enabled_ = enabled;
    _follow_custom_flag();
    _render_preview();
    emit preview_settings_changed();
}

void StylesEditor::_set_custom_size(int width, int height)
{
    custom_size_ = {std::clamp(width, PAGE_MIN_MM, PAGE_MAX_MM), std::clamp(height, PAGE_MIN_MM, PAGE_MAX_MM)};
    if (custom_enabled_) {
        _follow_custom_flag();
        // Started again at each change, so a quick run of changes ends in one render, while the
        // switch above renders at once.
        preview_timer_.start();
    }
    // Sent even while the custom page is off, since the project's record holds the size either
    // way.
    emit preview_settings_changed();
}

void StylesEditor::_set_custom_margins(const PageMarginsMm& margins)
{
    const auto clamped = [](int value) { return std::clamp(value, 0, MARGIN_MAX_MM); };
    // The fields are filled in the order top, right, bottom, left, whereas set_page_margins takes
    // top, bottom, left, right.
    custom_margins_ = {clamped(margins.top), clamped(margins.right), clamped(margins.bottom), clamped(margins.left)};
    if (custom_enabled_) {
        _follow_custom_flag();
        preview_timer_.start();
    }
    emit preview_settings_changed();
}

ordered_json StylesEditor::project_settings_dict() const
{
    return settings_record(custom_enabled_, custom_margins_, custom_size_);
}

ordered_json StylesEditor::default_project_settings() { return settings_record(false, {}, {}); }

void StylesEditor::apply_project_settings(const ordered_json& record)
{
    if (!record.is_object())
        return;
    // `|=` evaluates its right side even when `changed` is already true; with `||` the fields
    // after the first change would not be read.
    bool changed = false;
    const ordered_json& margins = json_object(record, "custom_margins_mm");
    changed |= take_clamped(margins, "top", 0, MARGIN_MAX_MM, custom_margins_.top);
    changed |= take_clamped(margins, "right", 0, MARGIN_MAX_MM, custom_margins_.right);
    changed |= take_clamped(margins, "bottom", 0, MARGIN_MAX_MM, custom_margins_.bottom);
    changed |= take_clamped(margins, "left", 0, MARGIN_MAX_MM, custom_margins_.left);
    const ordered_json& size = json_object(record, "custom_page_size_mm");
    changed |= take_clamped(size, "width", PAGE_MIN_MM, PAGE_MAX_MM, custom_size_.width);
    changed |= take_clamped(size, "height", PAGE_MIN_MM, PAGE_MAX_MM, custom_size_.height);
    const bool enabled = json_truthy(record, "custom_page_enabled", custom_enabled_);
    changed |= std::exchange(custom_enabled_, enabled) != enabled;
    if (!changed)
        return;
    // Follows once all fields are in place, so a record leads to one render at most. Unlike the
    // setters, this does not emit preview_settings_changed.
    _follow_custom_flag();
    settings_->set_preview_controls(_preview_controls());
    _render_if_seen();
}

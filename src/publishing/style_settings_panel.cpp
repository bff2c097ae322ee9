/*
 * Builds the scrolling column of controls step by step and keeps the style they edit. The
 * constructor queues one step per section builder; the steps run on a timer or all at once, and
 * each control registers a loader through `bind` or `bind_page`. From then on values reach the
 * controls through `_load` and come back through `store`, with `loading_` telling the two
 * directions apart. A section built after `set_style` needs no catching up, since `bind` loads it
 * from the current style.
 */
#include "publishing/style_settings_panel.h"

#include "publishing/collapsible_section.h"
#include "publishing/publisher_log.h"
#include "publishing/style_settings_sections.h"
#include "publishing/style_template.h"
#include "platform/guarded.h"

#include <QVBoxLayout>

namespace {

constexpr int FIRST_STEP_MS = 0;
// With 20 builders and the closing stretch there are 21 steps, so a build that isn't hurried waits
// at least 20 × 30 = 600 ms.
constexpr int STEP_GAP_MS = 30;

}  // namespace

SettingsPanel::SettingsPanel(std::optional<PreviewControls> controls, const ordered_json& style, bool deferred_build,
                             QWidget* parent)
    : QScrollArea(parent), style_(merge_defaults(style)), template_(default_style()), controls_(std::move(controls))
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* column = new QWidget;
    column_ = new QVBoxLayout(column);
    column_->setContentsMargins(4, 4, 4, 4);
    column_->setSpacing(2);
    setWidget(column);

    for (const StyleSectionBuilder& builder : style_section_builders())
        pending_steps_.append([this, builder] { _add_section(builder(*this)); });
    // Must stay the last step: the stretch takes the spare height below the sections, and a
    // section added after it would sit beneath the gap.
    pending_steps_.append([this] { column_->addStretch(1); });

    step_timer_.set_single_shot(true);
    connect(&step_timer_, &ClockTimer::timeout, this, &SettingsPanel::_run_next_step);
    if (deferred_build)
        step_timer_.start(FIRST_STEP_MS);
    else
        flush_deferred_build();
}

void SettingsPanel::_run_next_step()
{
    if (pending_steps_.isEmpty())
        return;
    guarded(lcPublisher(), "Building a Styles Editor section failed:", pending_steps_.takeFirst());
    // Hurried, the next step follows in the next turn: a step at a time keeps every turn short,
    // and the sections just added are laid out and drawn between them.
    if (!pending_steps_.isEmpty())
        step_timer_.start(hurried_ ? FIRST_STEP_MS : STEP_GAP_MS);
}

void SettingsPanel::flush_deferred_build()
{
    step_timer_.stop();
    while (!pending_steps_.isEmpty())
        guarded(lcPublisher(), "Building a Styles Editor section failed:", pending_steps_.takeFirst());
}

void SettingsPanel::hurry_deferred_build()
{
    hurried_ = true;
    if (!pending_steps_.isEmpty())
        step_timer_.start(FIRST_STEP_MS);
}

void SettingsPanel::_add_section(CollapsibleSection* section)
{
    if (section)
        column_->addWidget(section);
}

void SettingsPanel::set_style(const ordered_json& style)
{
    style_ = merge_defaults(style);
    ++style_serial_;
    _load(loaders_);
}

void SettingsPanel::set_preview_controls(std::optional<PreviewControls> controls)
{
    controls_ = std::move(controls);
    _load(page_loaders_);
}

void SettingsPanel::_load(const QList<std::function<void()>>& loaders)
{
    // The earlier value is put back rather than `false`, so a load started inside another leaves
    // the outer one silent to its end.
    const bool was_loading = std::exchange(loading_, true);
    for (const auto& load : loaders)
        load();
    loading_ = was_loading;
}

void SettingsPanel::bind(std::function<void()> load)
{
    _load({load});
    loaders_.append(std::move(load));
}

void SettingsPanel::bind_page(std::function<void()> load)
{
    _load({load});
    page_loaders_.append(std::move(load));
}

ordered_json& SettingsPanel::record(const RecordPath& path)
{
    // `[]` adds a missing key as null, which then becomes an object like any other wrong kind. The
    // reference returned is good only until a key is added or the style is replaced, so fetch it
    // afresh and don't keep it.
    ordered_json& section = style_[path.section];
    if (!section.is_object())
        section = ordered_json::object();
    if (path.part.empty())
        return section;
    ordered_json& part = section[path.part];
    if (!part.is_object())
        part = ordered_json::object();
    return part;
}

const ordered_json& SettingsPanel::template_record(const RecordPath& path) const
{
    const ordered_json& section = json_object(template_, path.section);
    return path.part.empty() ? section : json_object(section, path.part);
}

void SettingsPanel::_set(const std::string& section, const std::string& key, ordered_json value)
{
    record({section, {}})[key] = std::move(value);
    if (!loading_)
        emit changed();
}

void SettingsPanel::_set_sub(const std::string& section, const std::string& part, const std::string& key,
                             ordered_json value)
{
    record({section, part})[key] = std::move(value);
    if (!loading_)
        emit changed();
}

void SettingsPanel::store(const RecordPath& path, const std::string& key, ordered_json value)
{
    // A control set during a load announces the value it shows, which may be a fallback. Dropping
    // it here keeps the record as loaded; `_set` and `_set_sub` write even then and only hold back
    // `changed`.
    if (loading_)
        return;
    if (path.part.empty())
        _set(path.section, key, std::move(value));
    else
        _set_sub(path.section, path.part, key, std::move(value));
}

#include "moc_style_settings_panel.cpp"

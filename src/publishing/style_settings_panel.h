// The Styles Editor's column of controls: one control per key of the style being edited, in
// folding sections (the page, both headings, the paragraph, the image, the table, both lists and
// the styled box), plus the preview page's own size and margins. Every control writes its value
// into the style at once; loading a style gives every control its value without a word.
#pragma once

#include "model/style_lookup.h"
#include "platform/clock.h"
#include "publishing/style_preview.h"

#include <QList>
#include <QScrollArea>

#include <functional>
#include <optional>
#include <string>

class CollapsibleSection;
class QVBoxLayout;

// The Styles Editor's preview page, which the Page section shows and changes.
struct PreviewControls {
    std::function<bool()> custom_enabled;
    std::function<void(bool)> set_custom_enabled;
    std::function<PageSizeMm()> page_size;
    std::function<void(int width, int height)> set_page_size;
    std::function<PageMarginsMm()> margins;
    std::function<void(const PageMarginsMm&)> set_margins;
};

// Where a control's key lives: a section (`h1`) or a part of one (`styled_box` / `upper`).
struct RecordPath {
    std::string section;
    std::string part;  // empty: the section itself
};

class SettingsPanel : public QScrollArea {
    Q_OBJECT
public:
    // Sections follow one per step, 30 ms apart, with `deferred_build`; else all are built now.
    SettingsPanel(std::optional<PreviewControls> controls, const ordered_json& style, bool deferred_build,
                  QWidget* parent = nullptr);

    // The style being edited, always complete.
    const Style& style() const { return style_; }
    // Shows another style, completed over the template; says nothing while its values go in.
    void set_style(const ordered_json& style);
    // The style's `name`, which names nothing the controls show.
    void set_name(const QString& name) { style_["name"] = name.toStdString(); }
    // The Page section shows the preview page of `controls`.
    void set_preview_controls(std::optional<PreviewControls> controls);

    // Builds every section still waiting, now.
    void flush_deferred_build();
    // The sections still waiting follow without a pause, one a turn, so a panel needed now fills
    // quickly without holding the window.
    void hurry_deferred_build();
    bool build_pending() const { return !pending_steps_.isEmpty(); }

    // ---- For the section builders ----
    // The record at `path`, made when missing.
    ordered_json& record(const RecordPath& path);
    // The template's record at `path`: what a control shows for a value of the wrong kind.
    const ordered_json& template_record(const RecordPath& path) const;
    void _set(const std::string& section, const std::string& key, ordered_json value);
    void _set_sub(const std::string& section, const std::string& part, const std::string& key, ordered_json value);
    // Writes a control's value; says `changed` unless a style is loading.
    void store(const RecordPath& path, const std::string& key, ordered_json value);
    // Runs `load` now and whenever another style is shown; `load` gives its control the value.
    void bind(std::function<void()> load);
    // The same for the page controls, which follow the preview controls instead.
    void bind_page(std::function<void()> load);
    const std::optional<PreviewControls>& preview_controls() const { return controls_; }
    // True while a style or the page goes into the controls: what they announce then is no edit.
    bool loading() const { return loading_; }
    // Counts the styles shown: work started for one style is dropped when another came meanwhile.
    quint64 style_serial() const { return style_serial_; }

signals:
    void changed();

private:
    void _run_next_step();
    void _add_section(CollapsibleSection* section);
    // Gives controls their values with `changed` silent.
    void _load(const QList<std::function<void()>>& loaders);

    Style style_;
    Style template_;
    std::optional<PreviewControls> controls_;
    bool loading_ = false;
    quint64 style_serial_ = 0;
    QList<std::function<void()>> pending_steps_;
    ClockTimer step_timer_;
    bool hurried_ = false;
    QVBoxLayout* column_ = nullptr;
    QList<std::function<void()>> loaders_;
    QList<std::function<void()>> page_loaders_;
};

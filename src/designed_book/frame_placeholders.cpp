/*
 * Turns the frame entries of the master settings into empty HTML boxes of a fixed size, and story
 * boundaries into zero-size spans. FrameDescription::from_dict and PageGeometry::of read the JSON
 * leniently, so a missing or odd value falls back instead of failing. For a trigger, the frames
 * are filtered, sorted and then built one by one, and each build resolves the alignment against
 * the counters that FrameContext shares. Because a build advances those counters, the order and
 * number of calls decide which side later frames land on.
 */
#include "designed_book/frame_placeholders.h"

#include "designed_book/content_pdf_names.h"
#include "platform/html_escape.h"
#include "platform/rounding.h"

#include <algorithm>

Q_LOGGING_CATEGORY(lcDesignedDocuments, "designed_book.documents")

namespace {

// CSS counts 96 pixels to the inch of 25.4 mm, so 1 mm is about 3.78 px and an A4 width of 210 mm
// is 793.70 px.
constexpr double PX_PER_MM = 96.0 / 25.4;

// A number, or a text that holds one; none for anything else (an empty text included).
std::optional<double> lenient_number(const ordered_json& d, std::string_view key)
{
    const ordered_json* value = json_find(d, key);
    if (!value)
        return std::nullopt;
    if (value->is_number())
        return value->get<double>();
    if (value->is_string()) {
        bool ok = false;
        const double number = to_qstring(*value).trimmed().toDouble(&ok);
        if (ok)
            return number;
    }
    return std::nullopt;
}

// The keys of `insert_at` whose value is truthy: {"Scene Start": true, "Scene End": false} gives
// only "Scene Start". Anything but an object gives an empty set, and such a frame fires at no
// trigger.
QSet<QString> set_triggers(const ordered_json& insert_at)
{
    QSet<QString> triggers;
    if (!insert_at.is_object())
        return triggers;
    for (auto it = insert_at.begin(); it != insert_at.end(); ++it)
        if (json_truthy(it.value()))
            triggers.insert(QString::fromStdString(it.key()));
    return triggers;
}

QString escaped(const QString& text) { return html_escape(text, HtmlEscapeMode::Quotes); }

const QStringList ALTERNATE_SEQUENCE{QStringLiteral("left"), QStringLiteral("right")};
const QStringList LOOP_SEQUENCE{QStringLiteral("left"), QStringLiteral("center"), QStringLiteral("right")};

// `alignment` is expected in lower case. A frame of 99 percent or more takes a line of its own
// whatever its alignment, and a value other than "right" or "center" floats left.
QString placement_css(const FrameDescription& frame, const QString& alignment)
{
    if (frame.width_percent >= 99)
        return QStringLiteral("display: block; clear: both; margin: 0; ");
    if (alignment == QLatin1String("right"))
        return QStringLiteral("float: right; margin: 0; ");
    if (alignment == QLatin1String("center"))
        return QStringLiteral("display: block; margin: 0 auto; clear: both; ");
    return QStringLiteral("float: left; margin: 0; ");
}

bool include_frames(const ordered_json& user) { return json_truthy(user, "Include Frames", true); }

}  // namespace

// Rounding comes first, so number() only has to pad: 3 with two decimals is "3.00". The decimal
// sign is a point in any locale, as CSS needs.
QString fixed_decimals(double value, int decimals)
{
    return QString::number(round_half_even(value, decimals), 'f', decimals);
}

double mm_to_px(double mm) { return mm * PX_PER_MM; }

FrameDescription FrameDescription::from_dict(const ordered_json& d)
{
    FrameDescription frame;
    frame.name = json_string(d, "name");
    // A width of 0 means that the drawn width is unknown; _designed_build_frame_div then has no
    // ratio to scale the height by.
    frame.width_mm = lenient_number(d, "width_mm").value_or(0);
    frame.height_mm = lenient_number(d, "height_mm").value_or(0);
    // The master settings hold null where the designer stored no percentage; null is no number, so
    // the frame takes the full content width.
    frame.width_percent = lenient_number(d, "width_percent").value_or(100);
    const QString alignment = json_string(d, "alignment").trimmed();
    if (!alignment.isEmpty())
        frame.alignment = alignment;
    frame.triggers = set_triggers(json_object(d, "insert_at"));
    frame.order_num = int(json_int(d, "order_num", 1));
    frame.ignore_blanks = json_truthy(d, "ignore_blanks");
    const QStringList ids = json_string_list(d, "non_blank_context_ids");
    frame.non_blank_context_ids = QSet<QString>(ids.begin(), ids.end());
    return frame;
}

QList<FrameDescription> frame_descriptions(const ordered_json& frames)
{
    QList<FrameDescription> descriptions;
    if (!frames.is_array())
        return descriptions;
    for (const ordered_json& frame : frames)
        if (frame.is_object())
            descriptions.append(FrameDescription::from_dict(frame));
    return descriptions;
}

PageGeometry PageGeometry::of(const ordered_json& page, PageSide side)
{
    PageGeometry geometry;
    geometry.width_mm = lenient_number(page, "width_mm").value_or(210);
    geometry.height_mm = lenient_number(page, "height_mm").value_or(297);
    const ordered_json& margins = json_object(page, "margins_mm");
    const double inner = lenient_number(margins, "inner").value_or(0);
    const double outer = lenient_number(margins, "outer").value_or(0);
    geometry.top_mm = lenient_number(margins, "top").value_or(0);
    geometry.bottom_mm = lenient_number(margins, "bottom").value_or(0);
    // With inner 20 and outer 15, a left-hand page gets 15 on its left and 20 on its right, a
    // right-hand page the reverse.
    geometry.left_mm = side == PageSide::Left ? outer : inner;
    geometry.right_mm = side == PageSide::Left ? inner : outer;
    return geometry;
}

// Margins wider than the page give 0, not a negative width that would pass into the frame sizes.
double PageGeometry::content_width_mm() const { return std::max(0.0, width_mm - left_mm - right_mm); }

double PageGeometry::content_width_px() const { return mm_to_px(content_width_mm()); }

QString _designed_resolve_frame_alignment(const FrameDescription& frame, int group_offset,
                                          FrameAlignmentCounters& counters)
{
    const QString alignment = frame.alignment.toLower();
    const QStringList* sequence = alignment == QLatin1String("alternate") ? &ALTERNATE_SEQUENCE
                                  : alignment == QLatin1String("loop")    ? &LOOP_SEQUENCE
                                                                          : nullptr;
    // A fixed alignment is returned in lower case, as placement_css compares it, and leaves the
    // counters untouched.
    if (!sequence)
        return alignment;
    // A name not seen before starts at 0. The count goes by name, so frames of the same name share
    // one cycle.
    int& counter = counters[frame.name];
    const qsizetype length = sequence->size();
    // The second modulo keeps the index in range for a negative sum as well. For "Loop", a count
    // of 2 and an offset of 1 give 3 % 3 = 0, "left".
    const QString chosen = sequence->at(((counter + group_offset) % length + length) % length);
    ++counter;
    return chosen;
}

QString _designed_build_frame_div(const FrameDescription& frame, const FrameContext& context, const QString& context_id,
                                  int group_offset)
{
    // The frame is scaled to its share of the content width, keeping its proportions. Drawn at 100
    // x 60 mm with 50 percent of 175 mm, it gets 87.5 mm, a scale of 0.875 and a height of 52.5
    // mm.
    const double target_mm = context.content_width_mm * frame.width_percent / 100.0;
    const double scale = frame.width_mm > 0 ? target_mm / frame.width_mm : 1.0;
    const double width_mm = frame.width_mm > 0 ? frame.width_mm * scale : target_mm;
    const double height_mm = frame.height_mm * scale;
    const QString alignment = _designed_resolve_frame_alignment(frame, group_offset, context.counters);
    const QString style = QStringLiteral("box-sizing: border-box; width: %1px; height: %2px; ")
                              .arg(fixed_decimals(mm_to_px(width_mm), 2), fixed_decimals(mm_to_px(height_mm), 2))
                          + placement_css(frame, alignment)
                          + QStringLiteral("padding: 0; break-inside: avoid; page-break-inside: avoid;");
    const QString id_attribute =
        context_id.isEmpty() ? QString() : QStringLiteral(" data-context-id=\"%1\"").arg(escaped(context_id));
    // The multi-argument arg() fills all places in one pass, so a "%2" inside a frame name stays
    // as it is.
    return QStringLiteral("<div class=\"designed-frame\" data-frame=\"%1\"%2 data-width-mm=\"%3\" "
                          "data-height-mm=\"%4\" style=\"%5\"></div>")
        .arg(escaped(frame.name), id_attribute, fixed_decimals(width_mm, 4), fixed_decimals(height_mm, 4), style);
}

QStringList _designed_frame_htmls_for_trigger(const FrameContext& context, const QString& trigger,
                                              const QString& context_id)
{
    if (!include_frames(context.user))
        return {};
    QList<FrameDescription> candidates;
    const bool scene_level = trigger == SCENE_START || trigger == SCENE_BODY || trigger == SCENE_END;
    for (const FrameDescription& frame : context.trigger_frames) {
        if (!frame.triggers.contains(trigger))
            continue;
        // Only scene triggers test for blanks, since the listed ids are those of scenes. An empty
        // list keeps such a frame out of each scene.
        if (scene_level && frame.ignore_blanks && !frame.non_blank_context_ids.contains(context_id))
            continue;
        candidates.append(frame);
    }
    // Sorting has to come before building, because a frame's place in the group becomes its offset
    // in the alignment cycle. Equal order and name keep the order of the settings.
    std::stable_sort(candidates.begin(), candidates.end(), [](const FrameDescription& a, const FrameDescription& b) {
        return a.order_num != b.order_num ? a.order_num < b.order_num : a.name < b.name;
    });
    QStringList htmls;
    // The list's size before the append is the offset: two different "Alternate" frames with fresh
    // counters get 0 and 1, so they go left and right.
    for (const FrameDescription& frame : candidates)
        htmls.append(_designed_build_frame_div(frame, context, context_id, int(htmls.size())));
    return htmls;
}

QString _designed_frames_html_for_trigger(const FrameContext& context, const QString& trigger,
                                          const QString& context_id)
{
    return _designed_frame_htmls_for_trigger(context, trigger, context_id).join(QString());
}

QString _designed_build_boundary_span(const QString& kind, const QString& context_id)
{
    // Zero font size and line height keep the span from changing the height of its line, and
    // visible overflow lets a text put inside it still show.
    return QStringLiteral("<span class=\"designed-boundary\" data-frame=\"__boundary_%1__\" data-context-id=\"%2\" "
                          "data-boundary-kind=\"%1\" data-width-mm=\"0\" data-height-mm=\"0\" "
                          "style=\"display: inline-block; width: 0; height: 0; font-size: 0; line-height: 0; "
                          "margin: 0; padding: 0; vertical-align: baseline; overflow: visible; \"></span>")
        .arg(escaped(kind), escaped(context_id));
}

QString _designed_inject_boundary_into_first_block(const QString& block, const QString& boundary)
{
    if (block.trimmed().isEmpty())
        return boundary;
    // The last closing tag is taken, in either case: "<p>a</p><p>b</p>" gets the boundary right
    // after "b".
    const qsizetype close = block.lastIndexOf(QLatin1String("</p>"), -1, Qt::CaseInsensitive);
    if (close < 0)
        return block + boundary;
    return block.left(close) + boundary + block.mid(close);
}

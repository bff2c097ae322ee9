/*
 * Converts comment records to JSON and back, gives them ids and derives the colours and tool-tip
 * they are shown with. The words and theme, nested in `data` in memory, are written flat beside
 * the other keys. Loading does not fill in empty ids; `with_comment_ids` is a separate step.
 */
#include "writer/comment_record.h"

#include "model/color_tables.h"
#include "platform/qss_generator.h"

#include <QUuid>

namespace {

int whole_number(const ordered_json& d, std::string_view key)
{
    // The number is clamped at 64 bits before the cast, which could otherwise change its value:
    // 3000000000 becomes 2147483647.
    const qint64 value = json_int(d, key, 0);
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

CommentRecord CommentRecord::from_json(const ordered_json& d)
{
    return {.id = json_string(d, "id"),
            .start = whole_number(d, "start"),
            .end = whole_number(d, "end"),
            .anchor_text = json_string(d, "anchor_text"),
            .data = {.text = json_string(d, "text"), .theme = whole_number(d, "theme")}};
}

ordered_json CommentRecord::to_json() const
{
    ordered_json d;
    d["id"] = id.toStdString();
    d["start"] = start;
    d["end"] = end;
    d["anchor_text"] = anchor_text.toStdString();
    d["text"] = data.text.toStdString();
    d["theme"] = data.theme;
    return d;
}

QList<CommentRecord> comment_records_from_json(const ordered_json& list)
{
    QList<CommentRecord> records;
    if (!list.is_array())
        return records;
    for (const ordered_json& entry : list)
        if (entry.is_object())
            records.append(CommentRecord::from_json(entry));
    return records;
}

ordered_json comment_records_to_json(const QList<CommentRecord>& records)
{
    ordered_json list = ordered_json::array();
    for (const CommentRecord& record : records)
        list.push_back(record.to_json());
    return list;
}

// Id128 gives 32 hexadecimal digits without braces or hyphens. The first 12 stop just before the
// UUID's version digit, so all of them are random.
QString new_comment_id() { return QUuid::createUuid().toString(QUuid::Id128).left(12); }

QList<CommentRecord> with_comment_ids(QList<CommentRecord> records)
{
    // Every record without an id gets its own, so two such runs become two separate comments.
    for (CommentRecord& record : records)
        if (record.id.isEmpty())
            record.id = new_comment_id();
    return records;
}

QString theme_bg_hex(int theme)
{
    if (theme < 0 || theme >= int(themes.size()))
        return QStringLiteral("#FDE68A");
    return QLatin1String(themes[size_t(theme)].bg);
}

QColor highlight_color(int theme, const QColor& page)
{
    constexpr int STEP = 104;  // per cent of the value each step takes away or adds
    constexpr int MOST_STEPS = 60;
    // The page counts as light when black contrasts with it more than white does. A tint already
    // far enough from the page is returned unchanged. The step limit ends the loop when the target
    // cannot be reached: lightening pure black, for example, leaves it black.
    const bool light_page = contrast_ratio(page, Qt::black) > contrast_ratio(page, Qt::white);
    QColor tint(theme_bg_hex(theme));
    for (int step = 0; step < MOST_STEPS && contrast_ratio(tint, page) < TINT_CONTRAST; ++step)
        tint = light_page ? tint.darker(STEP) : tint.lighter(STEP);
    return tint;
}

QString comment_tooltip_html(const CommentData& data)
{
    // Escaping comes before the line feeds are replaced, or the inserted break tags would be
    // escaped too and shown as text. Colour and words later go into the template in a single `arg`
    // call, so a "%1" typed in a comment is not taken for a placeholder.
    const QString words = data.text.isEmpty()
                              ? QStringLiteral("<i>(empty comment)</i>")
                              : data.text.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>"));
    // Qt's rich text draws borders and padding only on tables, so the bar is a narrow cell. The
    // words sit on white of their own, so the dark theme's tool-tip colour cannot swallow them.
    return QStringLiteral("<table cellspacing=\"0\" cellpadding=\"0\" style=\"max-width: 320px;\"><tr>"
                          "<td width=\"4\" style=\"background-color: %1;\"></td>"
                          "<td style=\"padding: 6px 10px; background-color: #ffffff; color: #111111; "
                          "font-size: 13px; white-space: normal;\">%2</td></tr></table>")
        .arg(theme_bg_hex(data.theme), words);
}

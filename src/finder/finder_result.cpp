/*
 * Folds the raw matches of a category into rows and renders a row as HTML. The search emits a
 * result per matching field; merging joins those with equal keys, and match_labels splits the
 * joined labels again for the icons and the navigator.
 */
#include "finder/finder_result.h"

#include "finder/finder_text.h"
#include "platform/html_escape.h"

#include <QHash>

namespace {

const QString LABEL_SEPARATOR = QStringLiteral(", ");

QString merge_key(const FinderResult& result)
{
    // The separator keeps the parts apart: id "ab" with detail "c" must not equal id "a" with
    // detail "bc".
    return result.kind + u'\x1f' + result.target.id + u'\x1f' + result.target.detail;
}

void merge_into(FinderResult& merged, const FinderResult& result)
{
    // "Scene name" merged with "Summary" gives "Scene name, Summary". Title, breadcrumb and
    // subtype stay those of the first row, and on equal length so does the snippet.
    QStringList labels = merged.match_labels();
    for (const QString& label : result.match_labels())
        if (!labels.contains(label))
            labels.append(label);
    merged.match_label = labels.join(LABEL_SEPARATOR);
    if (result.snippet.size() > merged.snippet.size())
        merged.snippet = result.snippet;
}

}  // namespace

QStringList FinderResult::match_labels() const
{
    return match_label.split(LABEL_SEPARATOR, Qt::SkipEmptyParts);
}

QList<FinderResult> _merge_finder_results(const QList<FinderResult>& results)
{
    QList<FinderResult> merged;
    // Holds positions, not pointers, because appending to merged may move its elements.
    QHash<QString, qsizetype> row_of_key;
    for (const FinderResult& result : results) {
        const QString key = merge_key(result);
        const auto found = row_of_key.constFind(key);
        if (found == row_of_key.cend()) {
            row_of_key.insert(key, merged.size());
            merged.append(result);
        } else {
            merge_into(merged[*found], result);
        }
    }
    return merged;
}

QString _render_result_html(const FinderResult& result)
{
    QString html = QStringLiteral("<div style='font-size:14px;line-height:1.4;color:#222;'>");
    // Project text is escaped before it joins the markup, so a title such as "<b>" shows
    // literally.
    if (!result.breadcrumb.isEmpty())
        html += QStringLiteral("<span style='color:#888;font-size:12px;'>") + html_escape(result.breadcrumb)
                + QStringLiteral("</span> ");
    html += QStringLiteral("<b>") + html_escape(result.title) + QStringLiteral("</b>");
    if (!result.match_label.isEmpty())
        html += QStringLiteral(" <span style='color:#0c6751;font-size:12px;'>(") + html_escape(result.match_label)
                + QStringLiteral(")</span>");
    html += QStringLiteral("</div>");
    if (!result.snippet.isEmpty())
        html += QStringLiteral("<div style='font-size:13px;color:#444;margin-top:6px;line-height:1.4;'>")
                + _finder_highlight_html(result.snippet, result.term) + QStringLiteral("</div>");
    return html;
}

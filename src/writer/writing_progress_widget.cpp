/*
 * Shows the goal figures as a column of rows, one block for each view chosen in the goals record.
 * The constructor lays out the blocks and notes each row's view, value label and bar in rows_;
 * refresh() then walks that list and only rewrites texts and bars, without adding or removing
 * widgets. Nothing here calls refresh() on its own, so the values read as dashes until the owner
 * does. The figures come from the tracker, which must outlive the widget because it is held by
 * reference.
 */
#include "writer/writing_progress_widget.h"

#include "platform/rounding.h"
#include "writer/goal_progress_bar.h"
#include "writer/writing_goals_tracker.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcProgress, "writer.goals.progress")

namespace {

// Setting a style sheet replaces the label's previous one whole, so this base has to be put in
// front each time a style is set, also when only the colour changes.
const QString LABEL_BASE = QStringLiteral("background: transparent; border: none; padding: 0; margin: 0; ");

QLabel* styled_label(const QString& text, const QString& style)
{
    auto* label = new QLabel(text);
    label->setStyleSheet(LABEL_BASE + style);
    return label;
}

// With 120 done, a target of 500 and the unit "words" this gives "120 / 500 words"; without a
// target, "120 words".
QString amount_text(qint64 done, std::optional<qint64> target, const QString& unit)
{
    if (target)
        return QStringLiteral("%1 / %2 %3").arg(done).arg(*target).arg(unit);
    return QStringLiteral("%1 %2").arg(done).arg(unit);
}

}  // namespace

WritingProgressWidget::WritingProgressWidget(WritingGoalsTracker& tracker, std::shared_ptr<Scene> scene,
                                             QWidget* parent)
    : QWidget(parent), tracker_(tracker), scene_(std::move(scene))
{
    const ordered_json& goals = tracker_.goals();
    // Kept for the widget's lifetime: it decides both which bars are built and whether refresh()
    // asks for scene and chapter targets, so the two stay in step.
    even_split_ = json_string(goals, "distribution") == QLatin1String("even");

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(styled_label(tr("Writing Progress"), "font-size: 9pt; font-weight: bold; color: #3b4a44;"));

    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("writing_progress_box"));
    frame->setStyleSheet(QStringLiteral("QFrame#writing_progress_box { background: #ffffff; border: 1px solid #cfd6cf; "
                                        "border-radius: 6px; }"));
    auto* box = new QVBoxLayout(frame);
    box->setContentsMargins(8, 8, 8, 8);
    box->setSpacing(6);
    const QStringList views = goal_compass_views(goals);
    // The first view gets no separator, so lines appear only between blocks.
    for (const QString& view : views)
        _add_view(box, view, view != views.first());
    layout->addWidget(frame);

    status_ = styled_label({}, "font-size: 8pt;");
    projection_ = styled_label({}, "font-size: 8pt; color: #5a665e;");
    // Hidden explicitly, so that showing the widget does not reveal two empty labels before a
    // refresh has something to say.
    status_->hide();
    projection_->hide();
    layout->addWidget(status_);
    layout->addWidget(projection_);
}

void WritingProgressWidget::_add_view(QVBoxLayout* box, const QString& view, bool with_separator)
{
    if (with_separator) {
        auto* line = new QFrame;
        line->setFixedHeight(1);
        line->setStyleSheet(QStringLiteral("background: #e7eae0; border: none;"));
        box->addWidget(line);
    }
    auto* block = new QVBoxLayout;
    block->setSpacing(3);
    box->addLayout(block);
    const bool structural = view == QLatin1String("scene") || view == QLatin1String("chapter");
    // Only read for the two structural views; for "daily" and "project" the value has no effect.
    const QString level = view == QLatin1String("scene") ? QStringLiteral("Scene") : QStringLiteral("Chapter");
    // The day and the project get a bar in any case, a scene or chapter only under an even split
    // that yields a target. This is settled once: a target that appears later shows in the text
    // but brings no bar.
    const bool has_bar = !structural
                         || (even_split_ && (view == QLatin1String("scene") ? tracker_.scene_target()
                                                                            : tracker_.chapter_target()));
    GoalProgressBar* bar = has_bar ? new GoalProgressBar : nullptr;
    if (bar)
        block->addWidget(bar);
    const QString label = view == QLatin1String("daily")     ? tr("Today")
                          : view == QLatin1String("project") ? tr("Project")
                                                             : tracker_.structure_label(level);
    _add_value_row(block, label, view, bar);
    // Pages get a row of their own under the project's bar, found under the key "pages" rather
    // than under a view's name.
    if (view == QLatin1String("project"))
        _add_value_row(block, tr("Pages"), QStringLiteral("pages"), nullptr);
    if (structural && !has_bar) {
        QLabel* hint = styled_label(tr("Set an even-split target to track per-") + label.toLower(),
                                    "font-size: 8pt; font-style: italic; color: #8a948c;");
        hint->setWordWrap(true);
        block->addWidget(hint);
    }
}

void WritingProgressWidget::_add_value_row(QVBoxLayout* block, const QString& label, const QString& view,
                                           GoalProgressBar* bar)
{
    auto* row = new QHBoxLayout;
    row->addWidget(styled_label(label, "font-size: 9pt; color: #5a665e;"));
    row->addStretch(1);
    QLabel* value = styled_label(QStringLiteral("—"), "font-size: 9pt; font-weight: 600; color: #2c352f;");
    row->addWidget(value);
    block->addLayout(row);
    // The row only points at the label and bar; Qt's parent widgets own them.
    rows_.append({view, bar, value});
}

// The pointer leads into rows_, which is filled during construction only, so it stays good as long
// as the widget does.
const WritingProgressWidget::Row* WritingProgressWidget::_row(const QString& view) const
{
    for (const Row& row : rows_)
        if (row.view == view)
            return &row;
    return nullptr;
}

QString WritingProgressWidget::value_text(const QString& view) const
{
    const Row* row = _row(view);
    return row ? row->value->text() : QString();
}

GoalProgressBar* WritingProgressWidget::bar(const QString& view) const
{
    const Row* row = _row(view);
    return row ? row->bar : nullptr;
}

void WritingProgressWidget::refresh()
{
    // The status is computed before the first label is written, so a failure there leaves the
    // section exactly as it was. The exception stops here and does not reach the caller.
    try {
        _refresh_figures();
    } catch (const std::exception& e) {
        qCDebug(lcProgress) << "Writing progress refresh failed:" << e.what();
    }
}

void WritingProgressWidget::_refresh_figures()
{
    // Taken once for the whole pass, so the daily, project, page and schedule figures all stem
    // from the same measurement.
    const GoalStatus status = tracker_.status();
    const bool script = goals_in_script_mode(tracker_.goals());
    for (const Row& row : rows_) {
        qint64 done = 0;
        std::optional<qint64> target;
        QString text;
        if (row.view == QLatin1String("daily")) {
            done = status.today_words;
            // A daily goal of zero counts as no target: the text drops the "/ goal" part and the
            // bar is given 0.
            target = status.daily_goal > 0 ? std::optional<qint64>(status.daily_goal) : std::nullopt;
            text = amount_text(done, target, status.unit);
        } else if (row.view == QLatin1String("scene") || row.view == QLatin1String("chapter")) {
            const bool scene_view = row.view == QLatin1String("scene");
            // With no scene, or a scene in no chapter, the count stays 0.
            if (scene_)
                done = scene_view ? tracker_.scene_count(*scene_, script)
                                  : tracker_.chapter_count(*scene_, script).value_or(0);
            if (even_split_)
                target = scene_view ? tracker_.scene_target() : tracker_.chapter_target();
            text = amount_text(done, target, status.unit);
        } else if (row.view == QLatin1String("project")) {
            done = status.written;
            target = status.target;
            // The percentage is formatted apart from the amount; its second % has no digit after
            // it, so arg() leaves it as a literal sign.
            text = amount_text(done, target, status.unit)
                   + QStringLiteral(" (%1%)").arg(round_half_even_int(status.pct));
        } else {
            // The pages row has no bar, so done and target may stay unset here.
            text = QStringLiteral("%1 / %2").arg(status.pages_written).arg(status.pages_target);
        }
        row.value->setText(text);
        if (row.bar)
            row.bar->set_progress(done, target.value_or(0));
    }
    // on_track has three states: no value hides the line, true reads "On track", false names the
    // shortfall. An ahead_behind of -250 becomes "Behind by 250 words"; if it is not negative, the
    // general wording is used.
    if (status.on_track) {
        const bool ahead = *status.on_track;
        status_->setText(ahead ? tr("On track")
                         : status.ahead_behind < 0
                             ? tr("Behind by ") + QStringLiteral("%1 %2").arg(-status.ahead_behind).arg(status.unit)
                             : tr("Behind schedule"));
        status_->setStyleSheet(LABEL_BASE + QStringLiteral("font-size: 8pt; color: %1;")
                                                .arg(ahead ? QStringLiteral("#3f7a4f") : QStringLiteral("#9a5a33")));
    }
    status_->setVisible(status.on_track.has_value());
    if (status.projected_finish)
        projection_->setText(tr("Projected finish: ") + goal_date_text(*status.projected_finish));
    projection_->setVisible(status.projected_finish.has_value());
}

WritingProgressWidget* build_writing_progress_widget(WritingGoalsTracker& tracker, std::shared_ptr<Scene> scene,
                                                     QWidget* parent)
{
    // Callers must expect a null pointer here and leave the section out.
    if (!tracker.enabled())
        return nullptr;
    return new WritingProgressWidget(tracker, std::move(scene), parent);
}

#include "moc_writing_progress_widget.cpp"

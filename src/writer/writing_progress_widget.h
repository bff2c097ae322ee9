// The compass's Writing Progress section: today's growth, the scene's and chapter's counts, the
// whole project and its pages, each with a bar where a target exists, then whether the writing is
// on track and when it should finish. Built once per compass and refreshed in place.
#pragma once

#include <QWidget>

#include <memory>

class GoalProgressBar;
class QLabel;
class QVBoxLayout;
class WritingGoalsTracker;
struct Scene;

class WritingProgressWidget : public QWidget {
    Q_OBJECT
public:
    // Reads the chosen views and the distribution now; a changed configuration needs a new widget.
    WritingProgressWidget(WritingGoalsTracker& tracker, std::shared_ptr<Scene> scene, QWidget* parent = nullptr);

    // The figures from the last measured totals; a failure keeps the old ones.
    void refresh();

    // The value shown for a view ("daily", "scene", "chapter", "project") or "pages"; empty for a
    // view not shown.
    QString value_text(const QString& view) const;
    GoalProgressBar* bar(const QString& view) const;
    QLabel* status_label() const { return status_; }
    QLabel* projection_label() const { return projection_; }

private:
    struct Row {
        QString view;
        GoalProgressBar* bar = nullptr;
        QLabel* value = nullptr;
    };

    void _add_view(QVBoxLayout* box, const QString& view, bool with_separator);
    void _add_value_row(QVBoxLayout* block, const QString& label, const QString& view, GoalProgressBar* bar);
    void _refresh_figures();
    const Row* _row(const QString& view) const;

    WritingGoalsTracker& tracker_;
    std::shared_ptr<Scene> scene_;
    bool even_split_ = false;
    QList<Row> rows_;
    QLabel* status_ = nullptr;
    QLabel* projection_ = nullptr;
};

// The section for a compass, or none while the goals are off.
WritingProgressWidget* build_writing_progress_widget(WritingGoalsTracker& tracker, std::shared_ptr<Scene> scene,
                                                     QWidget* parent = nullptr);

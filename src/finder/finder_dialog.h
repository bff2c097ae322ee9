// The Finder: one window beside the main window that searches the whole project as the writer
// types (story tree and scene texts, cards, work boxes, timelines and strips, atlas, sources),
// lists one row per thing found, goes there on a double-click, and replaces the term in the text
// the Writer shows. Searches run on a worker thread over a copy of the project, so typing never
// waits for one; a newer query cancels an older search.
#pragma once

#include "finder/finder_navigator.h"
#include "finder/finder_result.h"
#include "finder/finder_search_runner.h"
#include "finder/finder_writer_edits.h"

#include <QHash>
#include <QWidget>

class ClockTimer;
class FinderHost;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class StudioContext;
class WriterController;

class FinderDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int SEARCH_DELAY_MS = 220;
    static constexpr int FILTER_DELAY_MS = 120;
    static constexpr int MIN_QUERY_LENGTH = 2;

    struct Filter {
        QString key;
        QString icon;
        QString tooltip;
    };
    static const QList<Filter> FILTERS;

    FinderDialog(StudioContext& context, WriterController& writer, FinderHost& host, QWidget* parent = nullptr);

    QLineEdit* search_box = nullptr;
    QLineEdit* replace_box = nullptr;
    QPushButton* replace_btn = nullptr;
    QPushButton* replace_all_btn = nullptr;
    QHash<QString, QPushButton*> filter_buttons;
    QListWidget* results_list = nullptr;
    QLabel* status_label = nullptr;

    // Shows the Finder in front with its query selected, ready for a new one.
    void present();
    // Runs the search for the query now, without waiting for the typing pause.
    void _perform_search();
    // The project was replaced: no row may lead into the one that was closed.
    void clear_results();
    // Goes to the row's thing and brings the Finder back to the front.
    void _go_to_result(QListWidgetItem* item);
    void _do_replace_one();
    void _do_replace_all();

protected:
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void _build_ui();
    QWidget* _build_replace_row();
    QWidget* _build_filter_row();
    void _on_filter_toggled();
    QStringList _enabled_categories() const;
    void _show_results(const QString& query, const QList<FinderResult>& results);
    void _clear_list(const QString& status);
    // The trimmed query when it is long enough to replace; empty after saying why not.
    QString _replace_term();

    StudioContext& context_;
    FinderWriterEdits edits_;
    FinderNavigator navigator_;
    FinderSearchRunner runner_;
    ClockTimer* search_timer_ = nullptr;
    // What a Replace All said, shown again once the search it started has answered.
    QString status_after_search_;
};

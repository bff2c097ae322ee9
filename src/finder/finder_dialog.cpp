/*
 * Runs the search window: typing or a filter change starts a timer, and _perform_search then
 * copies the project into a corpus and hands it to the runner, whose finished signal brings the
 * results to _show_results. Each row carries its FinderResult, which a double click passes to the
 * navigator. Replacing goes through edits_ and touches the Writer's text only. Searching, clearing
 * and replacing share one status label, and status_after_search_ carries a replace message across
 * the search that follows it.
 */
#include "finder/finder_dialog.h"

#include "finder/finder_corpus.h"
#include "finder/finder_delegate.h"
#include "finder/finder_icons.h"
#include "widgets/tag_links.h"
#include "platform/clock.h"
#include "platform/guarded.h"
#include "session/project_session.h"
#include "session/studio_context.h"
#include "writer/writer_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcFinder, "finder")

namespace {

// The names after # must match the object names set while the rows are built, or those widgets
// lose their look. The selected item colour is the same as the delegate's ROW_BG_SELECTED, so the
// two should change together.
const QString STYLE_SHEET = QStringLiteral(
    "FinderDialog { background-color: #f8f9fa; border: 1px solid #d0d0d0; }"
    "QWidget#finderRow { background: transparent; }"
    "QLineEdit { background-color: white; color: #222222; border: 1px solid #bbbbbb; border-radius: 6px;"
    " padding: 10px 12px; font-size: 15px; }"
    "QLineEdit:focus { border: 2px solid #0c6751; }"
    "QListWidget { background-color: white; border: 1px solid #d0d0d0; border-radius: 6px; padding: 4px; }"
    "QListWidget::item { border-bottom: 1px solid #eeeeee; }"
    "QListWidget::item:selected { background-color: #e9dcc6; color: #222222; }"
    "QLabel { color: #555555; font-size: 13px; }"
    "QPushButton#finderFilter { background-color: white; color: #222222; border: 1px solid #cccccc;"
    " border-radius: 6px; padding: 4px 8px; margin-right: 4px; }"
    "QPushButton#finderFilter:checked { background-color: #d9efe5; border: 1px solid #0c6751; }"
    "QPushButton#finderFilter:hover { border: 1px solid #888888; }"
    "QPushButton#finderAction { background-color: #0c6751; color: white; font-size: 13px; border: none;"
    " border-radius: 6px; padding: 8px 14px; }"
    "QPushButton#finderAction:hover { background-color: #0a543f; }"
    "QPushButton#finderAction:disabled { background-color: #b9c6c1; color: #eef2f0; }");

QString quoted(const QString& text) { return QStringLiteral("“%1”").arg(text); }

}  // namespace

// The key ties an entry to its button and to the category passed to the search. The tooltip does
// double duty: the part before " (" becomes the button's label, so "Atlas (tags, …)" is labelled
// "Atlas".
const QList<FinderDialog::Filter> FinderDialog::FILTERS{
    {CATEGORY_WRITER, QStringLiteral("tabs/writer.svg"),
     QStringLiteral("Writer (book / script content, scene names, summaries)")},
    {CATEGORY_PLANNER_TIMELINE, QStringLiteral("tabs/planner.svg"), QStringLiteral("Cards (planner, timelines, strips)")},
    {CATEGORY_ATLAS, QStringLiteral("tabs/atlas.svg"),
     QStringLiteral("Atlas (tags, profiles, descriptions, notes, custom fields)")},
    {CATEGORY_SOURCES, QStringLiteral("tabs/sources.svg"),
     QStringLiteral("Sources (folder names, files, notes, tables)")},
};

FinderDialog::FinderDialog(StudioContext& context, WriterController& writer, FinderHost& host, QWidget* parent)
    : QWidget(parent, Qt::Window),
      context_(context),
      edits_(writer),
      navigator_(context, writer, host, edits_, *this),
      search_timer_(new ClockTimer(this))
{
    setObjectName(QStringLiteral("FinderDialog"));
    // A plain QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setWindowTitle(tr("Finder — Search Project"));
    resize(820, 660);
    search_timer_->set_single_shot(true);
    connect(search_timer_, &ClockTimer::timeout, this, &FinderDialog::_perform_search);
    connect(&runner_, &FinderSearchRunner::finished, this, &FinderDialog::_show_results);
    _build_ui();
    setStyleSheet(STYLE_SHEET);
}

void FinderDialog::keyPressEvent(QKeyEvent* event)
{
    // A window of its own rather than a dialog, yet Escape closes it as it would a dialog: the
    // fields and the list leave the key to it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Serves for a first opening and for bringing an open window back to the front. The old query is
// selected, so typing replaces it while Enter repeats it.
void FinderDialog::present()
{
    show();
    raise();
    activateWindow();
    search_box->setFocus();
    search_box->selectAll();
}

void FinderDialog::_build_ui()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);

    search_box = new QLineEdit(this);
    search_box->setPlaceholderText(tr("Search across writer, planner, timelines, atlas, sources…"));
    search_box->setClearButtonEnabled(true);
    // Emptying the box takes this path too: the search that follows finds the query too short and
    // clears the list.
    connect(search_box, &QLineEdit::textChanged, this, [this] { search_timer_->start(SEARCH_DELAY_MS); });
    connect(search_box, &QLineEdit::returnPressed, this, &FinderDialog::_perform_search);
    layout->addWidget(search_box);
    layout->addWidget(_build_replace_row());
    layout->addWidget(_build_filter_row());

    results_list = new QListWidget(this);
    results_list->setItemDelegate(new FinderDelegate(results_list));
    results_list->setMouseTracking(true);
    // Rows wrap to the viewport's width, so there is nothing to scroll to sideways.
    results_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    results_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Long lists are laid out a batch at a time, so the window answers while they fill.
    results_list->setLayoutMode(QListView::Batched);
    results_list->setBatchSize(40);
    connect(results_list, &QListWidget::itemDoubleClicked, this, &FinderDialog::_go_to_result);
    layout->addWidget(results_list, 1);

    status_label = new QLabel(tr("Type to search"), this);
    layout->addWidget(status_label);
}

QWidget* FinderDialog::_build_replace_row()
{
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("finderRow"));  // the window's colour, whatever the theme
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    replace_box = new QLineEdit(row);
    replace_box->setPlaceholderText(tr("Replace writer matches with…"));
    connect(replace_box, &QLineEdit::returnPressed, this, &FinderDialog::_do_replace_one);
    replace_btn = new QPushButton(tr("Replace"), row);
    replace_btn->setToolTip(tr("Replace the next match in the writer's book / script content"));
    replace_all_btn = new QPushButton(tr("Replace All"), row);
    replace_all_btn->setToolTip(tr("Replace every match in the writer's book / script content"));
    for (QPushButton* button : {replace_btn, replace_all_btn}) {
        button->setObjectName(QStringLiteral("finderAction"));
        button->setAutoDefault(false);
    }
    connect(replace_btn, &QPushButton::clicked, this, &FinderDialog::_do_replace_one);
    connect(replace_all_btn, &QPushButton::clicked, this, &FinderDialog::_do_replace_all);
    layout->addWidget(replace_box, 1);
    layout->addWidget(replace_btn);
    layout->addWidget(replace_all_btn);
    return row;
}

QWidget* FinderDialog::_build_filter_row()
{
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("finderRow"));  // the window's colour, whatever the theme
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    for (const Filter& filter : FILTERS) {
        auto* button = new QPushButton(QIcon(filter.icon), filter.tooltip.section(QStringLiteral(" ("), 0, 0), row);
        button->setObjectName(QStringLiteral("finderFilter"));
        button->setToolTip(filter.tooltip);
        button->setIconSize(QSize(18, 18));
        button->setCheckable(true);
        button->setChecked(true);
        button->setAutoDefault(false);
        // Connected only after the button has been checked. Otherwise building the row would
        // already call _on_filter_toggled, which reads status_label, and that label is created
        // later in _build_ui.
        connect(button, &QPushButton::toggled, this, &FinderDialog::_on_filter_toggled);
        filter_buttons.insert(filter.key, button);
        layout->addWidget(button);
    }
    layout->addStretch(1);
    return row;
}

void FinderDialog::_on_filter_toggled()
{
    // Without a query there is nothing to search again, so the current status text is passed back
    // in and stays on show.
    if (search_box->text().trimmed().isEmpty()) {
        _clear_list(status_label->text());
        return;
    }
    search_timer_->start(FILTER_DELAY_MS);
}

QStringList FinderDialog::_enabled_categories() const
{
    QStringList categories;
    // Walks FILTERS rather than the buttons, so the categories come out in a fixed order. The
    // lookup is not checked for null and relies on _build_filter_row having made a button for each
    // entry.
    for (const Filter& filter : FILTERS)
        if (filter_buttons.value(filter.key)->isChecked())
            categories.append(filter.key);
    return categories;
}

void FinderDialog::_perform_search()
{
    // Enter can arrive while the typing delay still runs; stopping the timer keeps the same query
    // from being searched a second time.
    search_timer_->stop();
    edits_.clear_highlights();
    const QString query = search_box->text().trimmed();
    // The length is taken after trimming, so spaces do not count. The message spells out the
    // number and has to change along with MIN_QUERY_LENGTH.
    if (query.size() < MIN_QUERY_LENGTH) {
        _clear_list(tr("Type at least 2 characters"));
        return;
    }
    const QStringList categories = _enabled_categories();
    if (categories.isEmpty()) {
        _clear_list(tr("All filters off — turn one on to see results"));
        return;
    }
    // Typing still waiting in an editor or a field is part of what the writer expects to find.
    context_.session().commit_pending_edits();
    tag_links()._ensure_atlas_synced();
    // The corpus is a snapshot, so the commit and the atlas sync must come before it or their
    // changes would be missing from the results. Shared ownership keeps the snapshot alive for as
    // long as the search holds it.
    runner_.start(std::make_shared<const FinderCorpus>(FinderCorpus::of(context_.session().project())), query,
                  categories);
}

void FinderDialog::_show_results(const QString& query, const QList<FinderResult>& results)
{
    // Repainting is held back while the rows are swapped, so the list is not redrawn for each
    // added item.
    results_list->setUpdatesEnabled(false);
    results_list->clear();
    for (const FinderResult& result : results) {
        auto* item = new QListWidgetItem(results_list);
        item->setData(FinderDelegate::RESULT_ROLE, QVariant::fromValue(result));
        item->setData(FinderDelegate::HTML_ROLE, _render_result_html(result));
        if (const QPixmap icon = finder_row_picture(result); !icon.isNull())
            item->setData(FinderDelegate::ICON_ROLE, icon);
    }
    results_list->setUpdatesEnabled(true);
    // A waiting replace message wins over the count and is emptied as it is used, so the next
    // search reports normally. In the count message the query is filled in last, so a "%1" typed
    // by the user is not taken for a placeholder.
    if (!status_after_search_.isEmpty())
        status_label->setText(std::exchange(status_after_search_, QString()));
    else if (results.isEmpty())
        status_label->setText(tr("No matches for %1").arg(quoted(query)));
    else
        status_label->setText(tr("Found %1 results for %2").arg(results.size()).arg(quoted(query)));
}

void FinderDialog::_clear_list(const QString& status)
{
    // The running search is cancelled first so that it does not refill the emptied list. The
    // waiting message goes as well, or it would turn up after some later, unrelated search.
    runner_.cancel();
    status_after_search_.clear();
    results_list->clear();
    status_label->setText(status);
}

void FinderDialog::clear_results()
{
    // A search still waiting on the timer would otherwise start after the clearing and fill the
    // list again. The query in the box is left alone.
    search_timer_->stop();
    _clear_list(tr("Type to search"));
}

void FinderDialog::_go_to_result(QListWidgetItem* item)
{
    // The result is copied out of the item, so it stays valid even if navigating changes the list.
    // A null item yields a default result.
    const FinderResult result = item ? item->data(FinderDelegate::RESULT_ROLE).value<FinderResult>() : FinderResult();
    bool shown = false;
    guarded(lcFinder(), "Finder navigation failed:", [&] { shown = navigator_._dispatch_navigation(result); });
    if (!shown)
        qCWarning(lcFinder).noquote() << QStringLiteral("Finder navigation failed for kind=%1").arg(result.kind);
    raise();
    activateWindow();
}

// Returns the trimmed query, or an empty string when replacing is not possible; in that case the
// status already says why and callers just return.
QString FinderDialog::_replace_term()
{
    const QString term = search_box->text().trimmed();
    if (term.size() < MIN_QUERY_LENGTH) {
        status_label->setText(tr("Type at least 2 characters to replace"));
        return {};
    }
    if (!edits_.has_writer_text()) {
        status_label->setText(tr("Open a scene in the Writer to replace"));
        return {};
    }
    return term;
}

void FinderDialog::_do_replace_one()
{
    const QString term = _replace_term();
    if (term.isEmpty())
        return;
    bool replaced = false;
    guarded(lcFinder(), "Finder: replacing failed:", [&] { replaced = edits_.replace_next(term, replace_box->text()); });
    status_label->setText(replaced ? tr("Replaced 1 match") : tr("No more matches for %1").arg(quoted(term)));
    // Highlights are set again after the replacement because the text under them has changed. The
    // result list is not searched anew here, unlike in _do_replace_all.
    edits_._highlight_in_writer(term, false);
}

void FinderDialog::_do_replace_all()
{
    const QString term = _replace_term();
    if (term.isEmpty())
        return;
    int replaced = 0;
    guarded(lcFinder(), "Finder: replacing failed:", [&] { replaced = edits_.replace_all(term, replace_box->text()); });
    const QString status = replaced == 0   ? tr("No matches for %1").arg(quoted(term))
                           : replaced == 1 ? tr("Replaced 1 match")
                                           : tr("Replaced %1 matches").arg(replaced);
    // The list follows the changed text; the status keeps saying what the replace did.
    status_after_search_ = status;
    // Either starts a search, whose results later pick up the waiting message, or clears the list
    // at once, for example with all filters off, which drops that message.
    _perform_search();
    // Shows the message while the search is still running, and puts it back if _clear_list has
    // just overwritten it.
    status_label->setText(status);
}

// Closing with Escape also ends up here, so the Writer is not left with marks from a window that
// is gone.
void FinderDialog::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    guarded(lcFinder(), "Finder: clearing the Writer's highlights failed:", [this] { edits_.clear_highlights(); });
}

#include "moc_finder_dialog.cpp"

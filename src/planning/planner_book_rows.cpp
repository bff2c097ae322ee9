// The board's side of a book that comes or goes as a whole (an import and its undo): only that
// book's rows are added or taken out, the rest of the board stays as it was. The rows of a large
// book, as those of a board built anew, are added over several turns, each within the budget of one.
#include "planning/planner_host.h"

#include "planning/layout_clearing.h"
#include "planning/planner_target.h"
#include "platform/sliced_steps.h"

#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// The act or chapter a row of the flow stands for; nullptr for a note.
const void* story_object_of_row(const QWidget* row)
{
    if (const auto* scenes = qobject_cast<const ChapterScenesContainer*>(row))
        return scenes->chapter.get();
    return story_identity(planner_target_of(row));
}

// The acts and chapters of the given books.
QSet<const void*> acts_and_chapters_of(const QList<const Book*>& books)
{
    QSet<const void*> objects;
    for (const Book* book : books)
        for (const auto& act : book->acts) {
            objects.insert(act.get());
            for (const auto& chapter : act->chapters)
                objects.insert(chapter.get());
        }
    return objects;
}

}  // namespace

void PlannerHost::_refresh_book(const std::shared_ptr<Book>& book)
{
    _refresh_around_board([this, &book] {
        // A board still filling from a rebuild is filled again, with the book or without it.
        if (board_stale_ || !flow() || _board_filling())
            _rebuild_board();
        else if (project().books.contains(book))
            _add_book_rows(book);
        else
            _remove_book_rows(*book);
    });
}

void PlannerHost::_add_book_rows(const std::shared_ptr<Book>& book)
{
    _drop_waiting_book_rows(book.get());
    SlicedSteps* steps = _steps_placing_rows_of({book});
    waiting_book_rows_.insert(book.get(), steps);
    connect(steps, &SlicedSteps::finished, this, [this, book = book.get(), steps] {
        if (waiting_book_rows_.value(book) == steps)
            waiting_book_rows_.remove(book);
        steps->deleteLater();
    });
    // The turn that brought the book in has the outliner's rows and the rest of the refresh to do.
    QTimer::singleShot(0, steps, &SlicedSteps::start);
}

SlicedSteps* PlannerHost::_steps_placing_rows_of(const QList<std::shared_ptr<Book>>& books)
{
    auto* steps = new SlicedSteps(flow());
    // Queued: the last turn's rows are laid out once its steps are done.
    connect(steps, &SlicedSteps::finished, this, &PlannerHost::_scroll_to_awaited_object, Qt::QueuedConnection);
    // The board is laid out once a turn, when the turn's rows are in: every row shown lays out
    // all the rows of a large board again.
    steps->set_turn_scope([this](const std::function<void()>& run_steps) {
        const LayoutHold hold(flow()->layout());
        run_steps();
        _resize_timeline_content();
    });
    // Each step finds its place again: the board's other rows may change between turns. The rows
    // a book has so far end where those of the books after it begin.
    for (const auto& book : books)
        for (const auto& act : book->acts) {
            steps->add([this, book, act] { _place_act_heading(*book, act, _flow_index_for_book(*book)); });
            for (const auto& chapter : act->chapters)
                steps->add([this, book, chapter] { _place_chapter_rows(chapter, _flow_index_for_book(*book)); });
        }
    return steps;
}

void PlannerHost::_remove_book_rows(const Book& book)
{
    _drop_waiting_book_rows(&book);
    TimelineContentWidget* board = flow();
    const QSet<const void*> objects = acts_and_chapters_of({&book});
    for (QWidget* row : board->rows())
        if (objects.contains(story_object_of_row(row)))
            board->remove_row(row);
    _resize_timeline_content();
}

int PlannerHost::_flow_index_for_book(const Book& book) const
{
    const QList<std::shared_ptr<Book>>& books = project().books;
    const auto own = std::find_if(books.cbegin(), books.cend(), [&](const auto& held) { return held.get() == &book; });
    QList<const Book*> later;
    for (auto next = own == books.cend() ? own : own + 1; next != books.cend(); ++next)
        later.append(next->get());
    if (later.isEmpty())
        return -1;
    const QSet<const void*> objects = acts_and_chapters_of(later);
    const QVBoxLayout& layout = *flow()->timeline_layout;
    for (int index = 0; index < layout.count(); ++index)
        if (objects.contains(story_object_of_row(layout.itemAt(index)->widget())))
            return index;
    return -1;
}

bool PlannerHost::_board_filling() const { return board_fill_ && !board_fill_->done(); }

bool PlannerHost::_rows_coming() const
{
    return _board_filling()
           || std::ranges::any_of(waiting_book_rows_, [](const QPointer<SlicedSteps>& steps) { return steps && !steps->done(); });
}

void PlannerHost::_scroll_to_awaited_object()
{
    if (const std::optional<StoryObject> object = std::exchange(awaited_scroll_, std::nullopt))
        _scroll_planner_to_object(*object);
}

void PlannerHost::_drop_waiting_book_rows(const Book* book)
{
    if (!book && board_fill_) {
        board_fill_->drop();
        board_fill_->deleteLater();
    }
    for (auto waiting = waiting_book_rows_.begin(); waiting != waiting_book_rows_.end();) {
        if (book && waiting.key() != book) {
            ++waiting;
            continue;
        }
        if (SlicedSteps* steps = waiting.value()) {
            steps->drop();
            steps->deleteLater();
        }
        waiting = waiting_book_rows_.erase(waiting);
    }
}

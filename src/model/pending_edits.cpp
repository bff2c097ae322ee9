#include "model/pending_edits.h"

#include "model/model_log.h"
#include "platform/guarded.h"

#include <algorithm>

void PendingEdits::add_store(Store store) { stores_.append(std::move(store)); }

void PendingEdits::_add(PendingEdit& edit)
{
    edits_.removeAll(nullptr);
    edits_.append(&edit);
}

void PendingEdits::store_all()
{
    for (const Store& store : std::as_const(stores_))
        guarded(lcModel(), "Storing a pending edit failed:", store);
    // A store may open or close fields; the copy keeps the walk steady.
    const QList<QPointer<PendingEdit>> edits = edits_;
    for (const QPointer<PendingEdit>& edit : edits)
        if (edit)
            guarded(lcModel(), "Storing a field's pending edit failed:", [&] { edit->store_now(); });
}

bool PendingEdits::any_waiting() const
{
    return std::any_of(edits_.cbegin(), edits_.cend(),
                       [](const QPointer<PendingEdit>& edit) { return edit && edit->waiting(); });
}

PendingEdit::PendingEdit(PendingEdits& edits, QObject& field, std::function<void()> store)
    : QObject(&field), edits_(&edits), store_(std::move(store))
{
    edits._add(*this);
}

PendingEdit::~PendingEdit()
{
    // Words that die with their field no longer keep the project unsaved. Told later: the field
    // may be going with the whole window, whose title must not follow any more.
    if (waiting_ && edits_)
        QMetaObject::invokeMethod(edits_, &PendingEdits::waiting_changed, Qt::QueuedConnection);
}

void PendingEdit::mark_waiting() { _set_waiting(true); }

void PendingEdit::forget() { _set_waiting(false); }

void PendingEdit::store_now()
{
    if (!waiting_)
        return;
    // Cleared first: a store that moves the focus or reloads the field does not store twice.
    _set_waiting(false);
    store_();
}

void PendingEdit::_set_waiting(bool waiting)
{
    if (waiting_ == waiting)
        return;
    waiting_ = waiting;
    if (edits_)
        emit edits_->waiting_changed();
}

#include "moc_pending_edits.cpp"

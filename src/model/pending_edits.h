// Words a writer typed that a field holds until a later moment (leaving the field, a timer, Return)
// and how to store them at once. The session keeps one PendingEdits: Save, Close, New, Open, a
// version switch and the Finder store everything waiting first, and while a field waits the
// project counts as unsaved.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class PendingEdit;

class PendingEdits : public QObject {
    Q_OBJECT
public:
    using Store = std::function<void()>;

    // A store of a component that tracks its own waiting edits (a debounced editor store); it runs
    // before every save for as long as this registry lives, so it must outlive the component or
    // guard itself.
    void add_store(Store store);
    // Runs every component's store, then stores each waiting field; a failing store is logged and
    // the others still run.
    void store_all();
    bool any_waiting() const;

signals:
    // A field began or stopped waiting: the unsaved state may have flipped.
    void waiting_changed();

private:
    friend class PendingEdit;
    void _add(PendingEdit& edit);

    QList<Store> stores_;
    // Each field's edit ends with the field; a destroyed one reads as null and is skipped.
    QList<QPointer<PendingEdit>> edits_;
};

// One field's words not yet stored. A child of the field, so its registration ends with the
// field's life and the session never calls into a destroyed field.
class PendingEdit : public QObject {
    Q_OBJECT
public:
    // `store` puts the field's words into the project (marking it changed); it runs only while
    // words wait.
    PendingEdit(PendingEdits& edits, QObject& field, std::function<void()> store);
    ~PendingEdit() override;

    // The writer changed the field: the words wait until stored.
    void mark_waiting();
    // Stores the waiting words now; nothing when none wait.
    void store_now();
    // Nothing waits any more: the field stored its words its own way, or was loaded afresh.
    void forget();
    bool waiting() const { return waiting_; }

private:
    void _set_waiting(bool waiting);

    QPointer<PendingEdits> edits_;
    std::function<void()> store_;
    bool waiting_ = false;
};

#include "atlas/source_file_imports.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>

namespace {

SourceFileOutcome import_outcome(const QString& folder, const QString& path, const SourceImportLimits& limits)
{
    SourceFileOutcome outcome{folder, QFileInfo(path).fileName()};
    const SourceFileKind kind = source_file_kind(path);
    if (kind == SourceFileKind::Unsupported) {
        outcome.unsupported = true;
        return outcome;
    }
    try {
        if (kind == SourceFileKind::NotesDocument)
            outcome.notes_document = read_notes_document(path);
        else
            outcome.item = import_source_file(path, limits);
    } catch (const std::exception& error) {
        // Besides the import's own refusals, a file too large for the memory left lands here.
        outcome.refusal = QString::fromUtf8(error.what());
    }
    return outcome;
}

}  // namespace

SourceFileImports::SourceFileImports(QObject* parent) : QObject(parent)
{
    pool_.setMaxThreadCount(1);  // one file at a time keeps their order and leaves cores to the window
}

SourceFileImports::~SourceFileImports()
{
    pool_.clear();
    pool_.waitForDone();
    _set_waiting(0);
}

void SourceFileImports::start(const QString& folder, const QString& path, const SourceImportLimits& limits)
{
    _set_waiting(waiting_ + 1);
    // The destructor waits for the pool, and events posted to a deleted object are dropped, so
    // the job may name `this`.
    pool_.start([this, generation = generation_, folder, path, limits] {
        QMetaObject::invokeMethod(
            this,
            [this, generation, outcome = import_outcome(folder, path, limits)]() mutable {
                _deliver(generation, std::move(outcome));
            },
            Qt::QueuedConnection);
    });
}

std::optional<SourceFileOutcome> SourceFileImports::take_arrived()
{
    if (arrived_.empty())
        return std::nullopt;
    std::optional<SourceFileOutcome> first(std::move(arrived_.front()));
    arrived_.pop_front();
    return first;
}

void SourceFileImports::cancel()
{
    ++generation_;
    pool_.clear();
    arrived_.clear();
    _set_waiting(0);
}

void SourceFileImports::wait_for_pending()
{
    pool_.waitForDone();
    QCoreApplication::sendPostedEvents(this);
}

void SourceFileImports::_deliver(quint64 generation, SourceFileOutcome&& outcome)
{
    if (generation != generation_)
        return;
    arrived_.push_back(std::move(outcome));
    _set_waiting(waiting_ - 1);
    emit arrived();
}

void SourceFileImports::_set_waiting(int waiting)
{
    if (waiting > 0 && waiting_ == 0)
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    else if (waiting == 0 && waiting_ > 0)
        QGuiApplication::restoreOverrideCursor();
    waiting_ = waiting;
}

#include "moc_source_file_imports.cpp"

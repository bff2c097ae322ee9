/*
 * Runs one of two tasks on a pool thread, chosen by kind_, and reports by signals. The path and
 * the options are const and the cancel flag is atomic, so the GUI thread and the worker can share
 * the job without a lock. An import that is not cancelled ends in either book_built or
 * import_failed.
 */
#include "interchange/word_import_job.h"

#include "interchange/title_proposal.h"

#include <QThreadPool>

WordImportJob::WordImportJob(Kind kind, QString path, WordImportOptions options)
    : kind_(kind), path_(std::move(path)), options_(std::move(options))
{
}

std::shared_ptr<WordImportJob> WordImportJob::create(Kind kind, QString path, WordImportOptions options)
{
    // Whoever lets go last, the window or the work, may be on any thread: the job itself is
    // always deleted on the GUI thread it lives on.
    return std::shared_ptr<WordImportJob>(new WordImportJob(kind, std::move(path), std::move(options)),
                                          [](WordImportJob* job) { job->deleteLater(); });
}

void WordImportJob::start()
{
    // The captured pointer keeps the job alive until the task ends. shared_from_this() needs a
    // shared_ptr that already owns the job, which create() provides.
    QThreadPool::globalInstance()->start(
        [job = shared_from_this()] { job->kind_ == Kind::Import ? job->import() : job->read_title(); });
}

void WordImportJob::read_title()
{
    try {
        // A weak proposal is sent too, with its score, and the receiver judges it.
        const std::optional<TitleProposal> proposal = propose_title(read_word_document(path_));
        if (!cancelled_)
            emit title_read(proposal ? proposal->title : QString(), proposal ? proposal->score : 0);
    } catch (const std::exception&) {
        // The import reads the document again and reports what is wrong with it.
    }
}

void WordImportJob::import()
{
    // The flag is checked for each line, so a cancelled job falls silent while the work under way
    // runs on.
    const ImportLog log = [this](const QString& line) {
        if (!cancelled_)
            emit log_line(line);
    };
    // Optional because the document is made inside the try block but needed after it.
    std::optional<WordParagraphs> paragraphs;
    try {
        paragraphs.emplace(read_word_document(path_));
    } catch (const std::exception& e) {
        if (!cancelled_)
            emit import_failed(QStringLiteral("Failed to read .docx:"), QString::fromUtf8(e.what()));
        return;
    }
    log(QStringLiteral("Loaded %1 non-empty paragraphs (from %2 total)")
            .arg(paragraphs->size())
            .arg(paragraphs->all().size()));
    const QString title = word_book_title(path_, options_.typed_title, *paragraphs);
    log(QStringLiteral("Book title: %1").arg(title));
    try {
        const WordImportResult result = build_word_book(*paragraphs, title, options_, log);
        if (!cancelled_)
            emit book_built(result.book, result.words_left_out);
    } catch (const std::exception& e) {
        if (!cancelled_)
            emit import_failed(QStringLiteral("Failed to create book:"), QString::fromUtf8(e.what()));
    }
}

#include "moc_word_import_job.cpp"

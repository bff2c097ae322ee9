// Work of the Word import window that runs on the application's thread pool, so that a long
// document never stops the window: reading a chosen document for its title, and the import
// itself. The job lives on the GUI thread and speaks only through queued signals. The window and
// the running work share it, and it is deleted on the GUI thread once both have let it go, so a
// window closed meanwhile leaves nothing behind.
#pragma once

#include "interchange/word_import.h"

#include <QObject>

#include <atomic>
#include <memory>

class WordImportJob : public QObject, public std::enable_shared_from_this<WordImportJob> {
    Q_OBJECT
public:
    enum class Kind { ReadTitle, Import };

    // Connect to the signals, then start.
    static std::shared_ptr<WordImportJob> create(Kind kind, QString path, WordImportOptions options = {});
    void start();
    // The work stops at its next step and reports nothing more.
    void cancel() { cancelled_ = true; }

signals:
    void log_line(const QString& line);
    // The best title proposal (empty when the document has none) and its score. A document that
    // cannot be read proposes nothing and says nothing.
    void title_read(const QString& title, int score);
    // `message` is the first line of the error box, `error` the reason.
    void import_failed(const QString& message, const QString& error);
    // `words_left_out`: words of text the structure found no place for.
    void book_built(const std::shared_ptr<Book>& book, int words_left_out);

private:
    WordImportJob(Kind kind, QString path, WordImportOptions options);
    void read_title();
    void import();

    const Kind kind_;
    const QString path_;
    const WordImportOptions options_;
    std::atomic<bool> cancelled_ = false;
};

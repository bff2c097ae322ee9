// The picture files of a stream of runs, such as a Publisher's previews and publishes, kept
// between them: bytes a run has written once are named again by the next run instead of being
// decoded, checked and written again, so a preview built anew writes no picture the last one
// wrote. The files lie in one folder of the store's own, named by number, never by a name from
// the project or the writer's disk. A picture stays while a run that used it is alive or the run
// that ended last used it; others go with their files. It also tells a run the insert tokens an
// earlier run found in a scene text that has not changed since, so that a book is not read again
// to foresee its pictures. Safe to share between threads; the files are complete once the store is
// gone or a picture's write has answered.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFuture>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QTemporaryDir;

// Bytes that have passed the picture checks, with the ending that tells the renderer their type;
// or why they did not pass.
struct CheckedPicture {
    QByteArray bytes;
    QString suffix;   // "png", "jpeg", ...
    QString refusal;  // why the bytes are no picture the renderer may get; "" when they are
};

// The bytes checked as a picture for the renderer.
CheckedPicture checked_picture(QByteArray bytes);
// The bytes Base64 text stands for, checked as a picture; damaged Base64 is refused.
CheckedPicture checked_base64_picture(QByteArrayView base64);

class PictureStore {
public:
    // A file of the store, or why the picture has none.
    struct Picture {
        QString address;           // the file's address; "" for a picture refused
        QString refusal;           // why it was refused
        QFuture<QString> written;  // why the file could not be written; "" once it was
        QString path;
        QSet<quint64> runs;  // the live runs that used it
    };
    using Held = std::shared_ptr<const Picture>;

    // The bytes the store knows a picture by: their length and a 64-bit hash under a seed of
    // the store's own, chosen at random, so two different pictures never meet on one by chance.
    struct Fingerprint {
        qsizetype size = 0;
        size_t hash = 0;
        bool operator==(const Fingerprint&) const = default;
    };

    // Writes into a temporary folder of its own, made with the first picture.
    PictureStore();
    // Writes into `folder`, which exists and is the store's alone.
    explicit PictureStore(QString folder);
    ~PictureStore();
    PictureStore(const PictureStore&) = delete;
    PictureStore& operator=(const PictureStore&) = delete;

    Fingerprint fingerprint(QByteArrayView bytes) const;

    // A new run's number, which it names when it asks for pictures and when it ends.
    quint64 run_started();
    // The run is over: what it used is kept for the next run, and what no run needs any more goes.
    void run_ended(quint64 run);

    // The file of `bytes`, checked and written (on the thread pool) when first met.
    Held picture(quint64 run, const QByteArray& bytes);
    // The file of the picture given as Base64 text, decoded only when the store has not met the
    // text before: by `decoded`, which a run may have started ahead on the pool, else now.
    Held picture_of_base64(quint64 run, QByteArrayView base64, const Fingerprint& text,
                           QFuture<CheckedPicture> decoded = {});
    // True when the store knows the picture of that Base64 text.
    bool knows_base64(const Fingerprint& text) const;

    // The folder the renderer must be let into for the files.
    QString folder() const;

    // The insert tokens that `run` found in `text` before, when it is the very text that run read:
    // Qt shares a string's characters among its copies and copies them before any copy changes
    // them, so while the store keeps its copy, a text whose characters lie at the same place is
    // that same text, unchanged. None for a text not met before, or changed since.
    std::optional<QStringList> tokens_in(quint64 run, const QString& text);
    void remember_tokens_in(quint64 run, const QString& text, const QStringList& tokens);

private:
    using Pictures = QHash<Fingerprint, std::shared_ptr<Picture>>;
    struct TokensFound {
        QString text;  // the store's copy, which keeps the text unchanged while it is here
        QStringList tokens;
        quint64 run = 0;  // the last run that asked
    };
    // The picture of `checked` under `key` in `pictures`, its file written when it has none yet.
    Held _stored(quint64 run, Pictures& pictures, const Fingerprint& key, const CheckedPicture& checked);
    void _forget_unused();

    const size_t seed_;
    mutable QMutex mutex_;
    std::unique_ptr<QTemporaryDir> own_folder_;  // made by the first write when no folder was given
    QString folder_;
    Pictures by_bytes_;   // the files, and the bytes refused, by the bytes
    Pictures by_base64_;  // the same files, and the texts refused, by the Base64 text
    quint64 runs_ = 0;
    QList<std::shared_ptr<Picture>> last_ended_;  // what the run that ended last used
    QHash<const QChar*, TokensFound> tokens_found_;  // by where the text's characters lie
    quint64 last_token_run_ = 0;                     // the last run that asked for tokens
    int files_ = 0;
};

size_t qHash(const PictureStore::Fingerprint& fingerprint, size_t seed = 0);

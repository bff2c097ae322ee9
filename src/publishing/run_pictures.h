// The pictures of one render, each named by the address of a file in a folder of pictures that
// the renderer is let into (PdfOptions::file_folders); the document names them by those
// addresses, however often it shows them. Inline as data, a book's pictures would make its HTML
// many times larger and double the renderer's work (it parses every copy of an address); named
// where they lie, the writer's own files would be refused, since the renderer reads only the
// program's folders. The files come from a PictureStore: the run's own, or one shared with the
// runs before it, which then name again the files those wrote. Used by one thread at a time; the
// files stay while the object does. A picture is checked when asked for, and its file written on
// the thread pool meanwhile: every file is complete once problems() has answered.
#pragma once

#include "publishing/picture_store.h"

#include <QByteArrayView>
#include <QFuture>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class RunPictures {
public:
    // Writes into a temporary folder of its own, made with the first picture.
    RunPictures();
    // Writes into `folder`, which exists and is the render's alone.
    explicit RunPictures(QString folder);
    // Takes its files from `store`, shared with other runs; a store of its own when null.
    explicit RunPictures(std::shared_ptr<PictureStore> store);
    ~RunPictures();
    RunPictures(const RunPictures&) = delete;
    RunPictures& operator=(const RunPictures&) = delete;

    // The address of the picture remembered under `key`, else of the picture `bytes` gives,
    // checked and written now. "" when there is none to show: why is logged and told in
    // problems() with `label`, what the writer knows the picture by, and the key is not tried again.
    QString address(const QString& key, const std::function<QByteArray()>& bytes, const QString& label);
    // The picture of a Sources item given as Base64 text, which is checked before it is decoded.
    QString address_of_base64(const QString& key, QByteArrayView base64, const QString& item_name);
    // The picture file at `path` (at most what the renderer takes); each path is read once.
    QString address_of_file(const QString& path);
    // Starts decoding on the thread pool the picture address_of_base64() will be asked for under
    // `key`, unless the store holds it already; the text is read once either way.
    void foresee_base64(const QString& key, QByteArrayView base64);
    // The same for many pictures, by key: their texts, megabytes for a book, are read side by side
    // on the thread pool, and all before this returns.
    using Base64Pictures = QList<std::pair<QString, QByteArrayView>>;
    void foresee_base64(const Base64Pictures& pictures);

    // The insert tokens an earlier run of the store found in `text`, when the text is unchanged
    // since (PictureStore::tokens_in); remember_tokens_in() tells the store what this run found.
    std::optional<QStringList> tokens_in(const QString& text);
    void remember_tokens_in(const QString& text, const QStringList& tokens);

    // The folders the renderer must be let into: none while no picture was written.
    QStringList folders() const;
    // What the writer knows the picture of an address by: the Sources item's name or the file's
    // path; the address itself for any other.
    QString label(const QString& address) const;
    // Each picture left out, and why, in a writer's words; waits for the files still being written.
    const QStringList& problems();

private:
    // The address of a picture the store answered with, remembered under `key`.
    QString _taken(const QString& key, const PictureStore::Held& picture, const QString& label);
    void _finish_writes();
    void _add_problem(const QString& label, const QString& reason);

    struct Foreseen {
        PictureStore::Fingerprint text;
        QFuture<CheckedPicture> decoded;  // none when the store knew the text
    };
    struct PendingWrite {
        QString label;
        PictureStore::Held picture;
    };

    std::shared_ptr<PictureStore> store_;
    quint64 run_;
    bool wrote_ = false;
    QHash<QString, QString> addresses_;  // by key; "" for a picture left out
    QHash<QString, QString> labels_;     // by address
    QHash<QString, Foreseen> foreseen_;  // by key
    QStringList problems_;
    QList<PendingWrite> writes_;
};

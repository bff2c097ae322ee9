// The pictures of one render, each written once into a folder of that render's own, which the
// renderer is let into for that render alone (PdfOptions::file_folders); the document names them
// by their file addresses, however often it shows them. Inline as data, a book's pictures would
// make its HTML many times larger and double the renderer's work (it parses every copy of an
// address); named where they lie, the writer's own files would be refused, since the renderer
// reads only the program's folders. Used by one thread at a time; the files go with the object.
// A picture is checked when asked for, and its file written on the thread pool meanwhile: every
// file is complete once problems() has answered or the object is gone.
#pragma once

#include <QByteArrayView>
#include <QFuture>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QTemporaryDir;

class RunPictures {
public:
    // Writes into a temporary folder of its own, made with the first picture.
    RunPictures();
    // Writes into `folder`, which exists and is the render's alone.
    explicit RunPictures(QString folder);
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

    // The folders the renderer must be let into: none while no picture was written.
    QStringList folders() const;
    // What the writer knows the picture of an address by: the Sources item's name or the file's
    // path; the address itself for any other.
    QString label(const QString& address) const;
    // Each picture left out, and why, in a writer's words; waits for the files still being written.
    const QStringList& problems();

private:
    // The file address of `data` checked and written under a new numbered name. Throws with the
    // reason the picture is no picture.
    QString _write(const QByteArray& data, const QString& label);
    void _finish_writes();
    void _add_problem(const QString& label, const QString& reason);

    struct PendingWrite {
        QString label;
        QFuture<QString> error;  // empty when the file was written
    };

    std::unique_ptr<QTemporaryDir> own_folder_;  // made by the first write when no folder was given
    QString folder_;
    QHash<QString, QString> addresses_;  // by key; "" for a picture left out
    QHash<QString, QString> labels_;     // by address
    QStringList problems_;
    QList<PendingWrite> writes_;
};

// The pictures of one publishing run, handed to the renderer with the document as files of its
// own (InlineFile): the document names each by a short address. Inline as data, a book's pictures
// would make its HTML many times larger and double the renderer's work (it parses every copy of
// an address, and caches pictures by address); as the writer's own files they would be refused,
// since the renderer reads only the program's folders. Used by the thread that builds the
// document; its files go to the render on any thread.
#pragma once

#include "platform/renderer_worker.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

class RunPictures {
public:
    // The address of a picture given as Base64 text, sent as it is: the renderer decodes it and
    // refuses text that is no Base64. `key` names the picture, and a key is sent once; `label`
    // names it for the writer. `keeper` keeps the text alive when it is raw data of another's.
    QString address_of_base64(const QString& key, const QByteArray& base64, const QString& label,
                              std::shared_ptr<const void> keeper = {});
    // The address of the picture file at `path`, read now and checked as a cover is (see
    // read_picture_file_checked); each path is read once. Throws std::runtime_error saying why
    // in a writer's words.
    QString address_of_file(const QString& path);

    // Every picture to hand to the renderer, in the order they were added.
    const QList<InlineFile>& files() const { return files_; }
    // What a writer knows the picture of an address by: the Sources item's name or the file's
    // path; the address itself for any other.
    QString label(const QString& address) const;

private:
    QString add(InlineFile file, const QString& type, const QString& label);

    QList<InlineFile> files_;
    QHash<QString, QString> addresses_;  // by the key or path
    QHash<QString, QString> labels_;     // by the address
    std::vector<std::shared_ptr<const void>> keepers_;
};

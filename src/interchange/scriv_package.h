// A writing-tool project package on disk: its binder and the files of its items (text, synopsis,
// notes, older versions, pictures). Every read stays inside the package: names come from the
// package itself, so each is checked before it becomes part of a path, and a file reached through
// a link that leaves the package reads as missing. Conversions are cached per item, and the
// caches are locked, so the import may read on a worker while the wizard keeps its binder.
#pragma once

#include "interchange/scriv_binder_reader.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

struct ScrivSnapshot {
    QString name;  // the file name without its extension
    QString html;
};

class ScrivPackage {
public:
    explicit ScrivPackage(QString path);

    // The binder, read once. Throws std::runtime_error "no .scrivx in package" when the folder
    // holds no index, and the XML reader's error when the index is not XML.
    const ScrivBinder& parse();

    // The file as UTF-8 text, unreadable bytes replaced; empty when it is missing or refused.
    QString read_text(const QString& uuid, const QString& file_name);
    // The item's text, notes and older versions as the book editor's HTML.
    QString content_html(const QString& uuid);
    QString notes_html(const QString& uuid);
    QList<ScrivSnapshot> snapshots(const QString& uuid);
    QString synopsis(const QString& uuid);
    // Whether the item's RTF holds anything at all, judged on the file's text: a document
    // without visible words still counts.
    bool has_content_file_text(const QString& uuid);
    // The words of the item's text as the import reads them; 0 without one.
    int text_words(const QString& uuid);
    // Reads the text of every item of the binder that can hold one, several at once, so that what
    // the import keeps and leaves out can be counted before it runs. `progress(done, total)` is
    // called as the reading goes on, on the calling thread, and may throw to stop it.
    void read_texts(const std::function<void(int done, int total)>& progress = {});
    // The folders whose own text has words.
    QSet<QString> folders_with_text();
    // Whether the item has its folder of files; a document without one arrives empty.
    bool has_data_folder(const QString& uuid);
    // The picture or PDF the item holds ("content.<extension>"); none when missing or refused.
    std::optional<QByteArray> image_bytes(const QString& uuid, const QString& extension);

private:
    QString data_folder(const QString& uuid) const;
    // The bytes of a file inside the package, by its path relative to the package; none when
    // missing, too large, unreadable, or when its real place is outside the package.
    std::optional<QByteArray> read_inside(const QString& relative_path, qint64 max_bytes) const;
    QString rtf_file_html(const QString& uuid, const QString& file_name, bool blank_is_empty);
    QString snapshot_folder(const QString& uuid) const;

    template <typename Value, typename Make>
    Value cached(QHash<QString, Value>& cache, const QString& uuid, Make&& make);

    const QString path_;
    QString real_root_;
    std::optional<ScrivBinder> binder_;

    mutable QMutex mutex_;  // guards the caches; conversions run unlocked
    QHash<QString, QString> content_;
    QHash<QString, QString> notes_;
    QHash<QString, QString> synopses_;
    QHash<QString, bool> has_content_;
    QHash<QString, QList<ScrivSnapshot>> snapshots_;
    QHash<QString, int> words_;
    QHash<QString, bool> has_data_;
};

// The files of one asset pack on their way into the data folder. Each is written into a hidden
// folder there as the pack is read, and all are moved into place only once the whole pack has
// read back intact: a pack refused half-way leaves the data folder as it was.
#pragma once

#include <QString>
#include <QTemporaryDir>

#include <vector>

class QByteArray;

// What moving a pack into place did.
struct AssetPackWrites {
    int files_added = 0;
    int files_overwritten = 0;
    int dirs_created = 0;
};

class AssetPackStaging {
public:
    // Throws std::runtime_error with the system's reason when the hidden folder cannot be made
    // (a data folder the program may not write into).
    explicit AssetPackStaging(const QString& data_dir);

    // Keeps `bytes` for the file `destination`. Throws std::runtime_error with the system's
    // reason when they cannot be written.
    void add_file(const QString& destination, const QByteArray& bytes);
    void add_folder(const QString& destination);

    // Moves everything into place in the order it came; what cannot be placed (a file where the
    // pack or the data folder already has a folder) is logged and left out. The hidden folder
    // goes with the staging, placed or not.
    AssetPackWrites commit();

private:
    struct Staged {
        QString destination;
        QString staged_file;  // empty for a folder
    };

    void place_folder(const QString& destination, AssetPackWrites& writes);
    void place_file(const Staged& file, AssetPackWrites& writes);

    QTemporaryDir dir_;
    std::vector<Staged> staged_;
    QString last_folder_made_;  // files come in folder order: one check serves a run of them
};

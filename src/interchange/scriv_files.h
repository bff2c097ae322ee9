// File steps of writing a Scrivener package: whole files, folder copies, and putting a finished
// package in place without losing the one it replaces.
#pragma once

#include <QByteArray>
#include <QString>

namespace scriv {

// Writes `bytes` to `path`, making its folder first. Throws std::runtime_error.
void write_file(const QString& path, const QByteArray& bytes);
// Copies the folder tree `from` to `to`. Throws std::runtime_error.
void copy_folder(const QString& from, const QString& to);
// Removes a file or a folder tree; true when nothing is left at `path`.
bool remove_path(const QString& path);
// Moves the finished package `built` to `dest`, which lies in the same folder's file system. What
// was at `dest` is first renamed aside and deleted only once the new package is in place; when
// the move fails it is put back. Throws std::runtime_error.
void move_into_place(const QString& built, const QString& dest);

}  // namespace scriv

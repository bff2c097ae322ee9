// One book of the project as a Final Draft (.fdx) document: the screenplay as one stream of typed
// paragraphs, the acts and chapters as act and sequence strips on Final Draft's outline timeline
// (tiling the script, so that reading the file back rebuilds the same acts and sequences), scene
// names and summaries in the scene properties, the screenplay comments as script notes, a title
// page and the cast list for Final Draft's name completion.
#pragma once

#include "interchange/fdx_script.h"

#include <QByteArray>
#include <QString>

#include <optional>

struct Book;

struct FdxBuildOptions {
    std::optional<int> version_mode;  // the version 1 to 4 of every scene; none: each scene's current one
    bool number_scenes = true;
    QString author;  // for the title page; none when blank
    bool include_title = true;
    bool include_smarttype = true;
    bool export_comments = true;
};

// The document as UTF-8 text. `progress` hears of every scene read; the events it may run cannot
// change the document.
QByteArray build_fdx_xml(const Book& book, const FdxBuildOptions& options = {}, const FdxProgress& progress = {});

// Writes the document whole or not at all: an existing file is replaced only once every byte is
// written. Throws std::runtime_error with the system's reason.
void write_fdx_file(const QString& path, const QByteArray& document);

// Finding where the renderer put each frame: every placeholder of a content document gets a
// numbered marker text ("@@F000001") before the render, the markers are searched for on the
// rendered pages and then redacted, and what was found becomes the rows of "frames.json", which
// the assembler places the frames by.
#pragma once

#include "designed_book/frame_placeholders.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <stdexcept>

// One placeholder of a document, in document order.
struct FrameInfo {
    QString frame_name;
    QString id;  // the context id
    double width_mm = 0;
    double height_mm = 0;
    QString kind;  // "frame", or "boundary_" and the boundary kind
};

struct MarkedDocument {
    QString html;
    QList<FrameInfo> frames;  // frame n carries the marker of number n + 1
};

// "@@F" and the 1-based number in six digits.
QString frame_marker(int number);

// Every empty placeholder numbered in document order and given its marker: absolutely placed at a
// frame's top-left corner, inline in a boundary.
MarkedDocument _designed_number_and_mark_frames(const QString& html);

inline const QString FRAMES_FILE_NAME = QStringLiteral("frames.json");

// A row of "frames.json": where a placeholder landed in a content PDF.
struct FrameRow {
    QString pdf;      // the content PDF's file name
    int page = 0;     // from 1
    double x_mm = 0;  // the placeholder's top-left corner from the page's top-left corner
    double y_mm = 0;
    double width_mm = 0;
    double height_mm = 0;
    QString frame_name;
    QString id;
    QString kind;

    ordered_json to_dict() const;
    static FrameRow from_dict(const ordered_json& d);
};

// A rendered PDF that cannot be opened: its markers would stay visible and its frames unplaced, so
// the file has failed.
class FrameMarkerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ExtractedFrames {
    QList<FrameRow> rows;
    QByteArray pdf;  // the document with its markers redacted
};

// The rows of every marker found on the pages of `pdf` (named `pdf_name` in the rows), and the
// document without the marker texts. A page whose markers cannot be redacted keeps them visible
// (logged); a marker number no placeholder has is skipped (logged). Throws FrameMarkerError when
// the bytes do not open as a PDF.
ExtractedFrames _designed_extract_frames_from_pdf(const QByteArray& pdf, const QString& pdf_name,
                                                  const QList<FrameInfo>& frames);

// "frames.json" in `folder`, written whole; returns its path. Throws std::runtime_error when it
// cannot be written.
QString _designed_write_frames_json(const QList<FrameRow>& rows, const QString& folder);

// From the left-hand rows of one chapter or flow: scenes whose "Scene Start" frame leaves less
// than a sixth of the content height below it start on a new page, and scenes whose "Scene End"
// frame lands in the top eighth of a page lose their "Scene End" frames.
PassTwoFixes _designed_diagnose_scene_frame_placement(const QList<FrameRow>& rows, const ordered_json& master,
                                                      PageSide side);

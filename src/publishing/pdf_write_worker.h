// A publishing run's work off the GUI thread: build the document from the run's copies, render
// it, write the file, and report through the run's signal carrier.
#pragma once

#include "publishing/pdf_engine.h"
#include "publishing/publish_document.h"

#include <QRunnable>
#include <QStringList>

#include <functional>
#include <memory>

class PublisherSignals;
class RunPictures;

// Renders a document: html_to_pdf, or a test's own.
using PdfRender = std::function<RenderedPdf(const QString& html, const QString& page_size, const PdfOptions& options)>;
// Builds a run's document from copies only: it runs on a pool thread.
using DocumentBuild = std::function<PublishDocument()>;

struct PdfWriteJob {
    DocumentBuild build;
    QString output_path;
    QByteArray cover_pdf_bytes;  // pages put in front, each at its own size; empty for none
    QStringList notes;           // what the run already had to leave out
};

class PdfWriteWorker : public QRunnable {
public:
    PdfWriteWorker(PdfWriteJob job, PdfRender render, std::shared_ptr<PublisherSignals> carrier);

    // Emits pdf_done with the path and the notes, or error with the reason.
    void run() override;

private:
    PdfWriteJob job_;
    PdfRender render_;
    std::shared_ptr<PublisherSignals> carrier_;
};

// Writes the whole file or nothing, replacing a file that is there; throws with the reason.
void write_published_file(const QString& path, const QByteArray& pdf);

// Why a run failed, for the writer: a render that went silent too long is told in plain words,
// anything else with its own reason.
QString publish_failure_text(const std::exception& failure);

// The addresses the renderer refused, for the writer, each of the run's pictures by what the
// writer knows it by.
QString refused_files_note(const QStringList& refused_addresses, const RunPictures* pictures);

/*
 * Carries one publishing run from its job to a finished file, with every step inside run(). The
 * document is built first, then rendered, and the bytes are written before success is reported.
 * Notes collect in the job along the way and travel with pdf_done only. An exception from any step
 * skips the rest, and publish_failure_text turns it into the text of the error signal.
 */
#include "publishing/pdf_write_worker.h"

#include "publishing/publisher_log.h"
#include "publishing/publisher_signals.h"
#include "publishing/run_pictures.h"

#include <QSaveFile>

#include <algorithm>
#include <cmath>

PdfWriteWorker::PdfWriteWorker(PdfWriteJob job, PdfRender render, std::shared_ptr<PublisherSignals> carrier)
    : job_(std::move(job)), render_(std::move(render)), carrier_(std::move(carrier))
{
}

void PdfWriteWorker::run()
{
    // Failures have to end here: nothing above run() on a pool thread could report them, and the
    // carrier would stay silent.
    try {
        const PublishDocument document = job_.build();
        if (!document.cover_problem.isEmpty())
            job_.notes.append(document.cover_problem);
        if (!document.certificate_problem.isEmpty())
            job_.notes.append(document.certificate_problem);
        job_.notes += document.picture_problems;
        const RenderedPdf rendered =
            render_(document.html, document.page_size,
                    {.cover_pdf_bytes = job_.cover_pdf_bytes, .file_folders = document.file_folders()});
        // Needs the document still alive, since its pictures turn refused addresses into labels.
        if (!rendered.refused_addresses.isEmpty())
            job_.notes.append(refused_files_note(rendered.refused_addresses, document.pictures.get()));
        // Comes before the signal, so pdf_done is emitted only for a file already in place.
        write_published_file(job_.output_path, rendered.pdf);
        emit carrier_->pdf_done(job_.output_path, job_.notes);
    } catch (const std::exception& e) {
        qCWarning(lcPublisher) << "PDF publish failed:" << e.what();
        emit carrier_->error(publish_failure_text(e));
    }
}

QString publish_failure_text(const std::exception& failure)
{
    const auto* timed_out = dynamic_cast<const RendererTimedOut*>(&failure);
    if (!timed_out)
        return QString::fromUtf8(failure.what());
    // Whole minutes, at least 1: 20 seconds round to 0 and are raised to 1, told as "a minute";
    // 300 seconds give "5 minutes".
    const int minutes = std::max(1, int(std::lround(timed_out->seconds() / 60)));
    const QString wait = minutes == 1 ? QObject::tr("a minute") : QObject::tr("%1 minutes").arg(minutes);
    return QObject::tr("Publishing was stopped: the PDF engine went %1 without getting any further with the book, "
                       "so nothing was written. Publishing again often helps; if it stops again, try publishing a "
                       "part of the book, or look for a very large picture in it.")
        .arg(wait);
}

QString refused_files_note(const QStringList& refused_addresses, const RunPictures* pictures)
{
    constexpr qsizetype SHOWN_LENGTH = 200;  // a web address can run long
    QStringList shown;
    for (const QString& address : refused_addresses) {
        // Without the run's pictures an address stands for itself.
        const QString label = pictures ? pictures->label(address) : address;
        shown.append(label.size() > SHOWN_LENGTH ? label.left(SHOWN_LENGTH) + QStringLiteral("…") : label);
    }
    return QObject::tr("These files could not be used, so they are missing from the PDF:") + u'\n' + shown.join(u'\n');
}

void write_published_file(const QString& path, const QByteArray& pdf)
{
    // QSaveFile writes to a temporary file that commit() moves to `path`. When an earlier step
    // fails, commit() is not reached and a file already there stays as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit())
        throw std::runtime_error(
            QObject::tr("Could not write %1: %2").arg(path, file.errorString()).toStdString());
}

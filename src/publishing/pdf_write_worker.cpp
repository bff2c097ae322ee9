#include "publishing/pdf_write_worker.h"

#include "publishing/publisher_log.h"
#include "publishing/publisher_signals.h"

#include <QSaveFile>

PdfWriteWorker::PdfWriteWorker(PdfWriteJob job, PdfRender render, std::shared_ptr<PublisherSignals> carrier)
    : job_(std::move(job)), render_(std::move(render)), carrier_(std::move(carrier))
{
}

void PdfWriteWorker::run()
{
    try {
        const PublishDocument document = job_.build();
        if (!document.cover_problem.isEmpty())
            job_.notes.append(document.cover_problem);
        if (!document.certificate_problem.isEmpty())
            job_.notes.append(document.certificate_problem);
        const QByteArray pdf = render_(document.html, document.page_size, {.cover_pdf_bytes = job_.cover_pdf_bytes});
        write_published_file(job_.output_path, pdf);
        emit carrier_->pdf_done(job_.output_path, job_.notes);
    } catch (const std::exception& e) {
        qCWarning(lcPublisher) << "PDF publish failed:" << e.what();
        emit carrier_->error(QString::fromUtf8(e.what()));
    }
}

void write_published_file(const QString& path, const QByteArray& pdf)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit())
        throw std::runtime_error(
            QObject::tr("Could not write %1: %2").arg(path, file.errorString()).toStdString());
}

// File > Export > Treatment (PDF)…: the options, the file, then the document made and written in
// the background under a busy dialog, and the writer told how it went. The tags' Atlas pictures
// are drawn on the GUI thread a few at a time; everything else runs on the thread pool from a
// copy of the project, so the window keeps answering while a large project is exported.
#pragma once

#include "publishing/pdf_write_worker.h"
#include "publishing/treatment_render.h"

#include <QDialog>
#include <QObject>
#include <QPointer>

class PublishProgress;
class PublisherSignals;
class PublisherWindow;

class TreatmentExport : public QObject {
    Q_OBJECT
public:
    explicit TreatmentExport(PublisherWindow& window, QObject* parent = nullptr);

    // Shows the options dialog and, when the writer accepts it, exports.
    void export_treatment();
    // Asks for the file and exports the project with `options`.
    void export_treatment_pdf(const TreatmentOptions& options);

    // Renders with `render` instead of the PDF engine (tests).
    void set_pdf_render(PdfRender render) { render_ = std::move(render); }
    // The busy dialog of the export under way; none between exports.
    QDialog* busy_dialog() const { return busy_; }

signals:
    // After the writer was told the outcome: whether the file was written.
    void finished(bool written);

private:
    TreatmentLabels _labels() const;
    QString _ask_path();
    // The copy of the project and what else the pool thread needs, and the tags whose pictures
    // are still to be drawn. Throws when the copy cannot be made.
    void _prepare(const TreatmentOptions& options, const QString& path);
    void _show_busy_dialog(qsizetype scenes);
    // Draws tag pictures until the turn's time is up, then hands over to the next turn or the
    // render.
    void _draw_tag_pictures();
    void _start_render();
    void _close_busy_dialog();
    void _on_written(const QString& path);
    void _on_failed(const QString& reason, const QString& message);

    PublisherWindow& window_;
    PdfRender render_;
    std::shared_ptr<PublisherSignals> carrier_;  // the latest export's, kept until the next one
    TreatmentJob job_;                           // the export waiting for its tag pictures
    QStringList tags_to_draw_;
    QPointer<QDialog> busy_;
    PublishProgress* progress_ = nullptr;
};

// "<first book's name> — Treatment.pdf", the name kept to letters, digits, "_", "-" and blanks;
// "treatment" stands in for a name with none of them or a project without a book.
QString treatment_file_name(const Project& project);

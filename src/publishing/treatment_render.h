// A treatment's work off the GUI thread: write its pictures into a folder of its own, build the
// document from the copy of the project, render it through the PDF engine with that folder let in,
// and write the file. It reads nothing but what its job holds.
#pragma once

#include "publishing/pdf_write_worker.h"
#include "publishing/treatment_html.h"
#include "publishing/treatment_pictures.h"

#include <QDate>
#include <QRunnable>

#include <memory>

class Project;
class PublisherSignals;

// What the treatment reads of the project, copied in moments on the GUI thread: the story tree with
// each level's name, id and summary, each scene's notes, version, statuses and cards, the atlas
// and the Sources folders (shared until either side changes them). Nothing else reaches the copy.
std::shared_ptr<const Project> treatment_copy(const Project& project);

struct TreatmentJob {
    std::shared_ptr<const Project> project;  // a treatment_copy
    TreatmentLabels labels;
    TreatmentOptions options;
    QDate today;
    TreatmentPictureInput pictures;
    QString output_path;
};

class TreatmentRender : public QRunnable {
public:
    TreatmentRender(TreatmentJob job, PdfRender render, std::shared_ptr<PublisherSignals> carrier);

    // Emits pdf_done with the path; build_failed when the document could not be built, error when
    // it could not be rendered or written.
    void run() override;

private:
    TreatmentJob job_;
    PdfRender render_;
    std::shared_ptr<PublisherSignals> carrier_;
};

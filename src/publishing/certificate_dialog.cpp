/*
 * Collects a name and a title, turns them and the project's writing record into a QR code on a
 * pool thread, and shows either the code or a warning. create_certificate runs on the GUI thread
 * and hands the worker its input by value; generate_certificate_qr turns a failure into warning
 * texts, so what comes back is one CertificateAttempt. That is queued to the GUI thread, where
 * _show_attempt reports it, closes the dialog and emits certificate_finished.
 */
#include "publishing/certificate_dialog.h"

#include "platform/prompts.h"
#include "publishing/certificate_code_window.h"
#include "publishing/publisher_log.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QThreadPool>
#include <QVBoxLayout>

namespace {

constexpr QSize DIALOG_SIZE{400, 300};

}  // namespace

// The handlers are tried in order, so the two named kinds stand before std::exception and keep
// their own texts. Either the code or the two warning texts are filled, which lets _show_attempt
// decide by `code` alone.
CertificateAttempt generate_certificate_qr(const QString& head, const CertificateSource* source, bool book,
                                           QRandomGenerator& random)
{
    try {
        return {generate_certificate_qr_image(head, source, book, random), {}, {}};
    } catch (const CertificateRefused& e) {
        return {std::nullopt, QObject::tr("Certificate Unavailable"),
                QObject::tr("This TVL file appears to have been edited in an application that isn't Torvel, so a "
                            "certificate cannot be generated. To produce a certificate you'll need to start a new "
                            "project from scratch within Torvel.")
                    + QStringLiteral("\n\n(Diagnostic: %1)").arg(QString::fromStdString(e.what()))};
    } catch (const CertificateTooLong&) {
        return {std::nullopt, QObject::tr("Error"), QObject::tr("QR data too long—try a shorter project.")};
    } catch (const std::exception& e) {
        qCWarning(lcPublisher) << "Certificate failed:" << e.what();
        return {std::nullopt, QObject::tr("Error"),
                QObject::tr("Failed to generate QR: ") + QString::fromUtf8(e.what())};
    }
}

CertificateDialog::CertificateDialog(const Project* project, QWidget* parent) : QDialog(parent), project_(project)
{
    setWindowTitle(tr("Create Certificate"));
    setModal(true);
    resize(DIALOG_SIZE);

    auto* kind_group = new QGroupBox(tr("Project Type"));
    book_button_ = new QRadioButton(tr("Book"));
    screenplay_button_ = new QRadioButton(tr("Screenplay"));
    // Checked before the connection below is made, because _update_labels writes to labels that do
    // not exist yet.
    book_button_->setChecked(true);
    auto* kind_layout = new QVBoxLayout(kind_group);
    kind_layout->addWidget(book_button_);
    kind_layout->addWidget(screenplay_button_);
    // Both buttons share one parent and so exclude each other: following the book button alone
    // catches either choice.
    connect(book_button_, &QRadioButton::toggled, this, &CertificateDialog::_update_labels);

    name_label_ = new QLabel;
    title_label_ = new QLabel;
    name_edit_ = new QLineEdit;
    name_edit_->setObjectName(QStringLiteral("certificate_name_edit"));
    title_edit_ = new QLineEdit;
    title_edit_->setObjectName(QStringLiteral("certificate_title_edit"));
    auto* form = new QFormLayout;
    form->addRow(name_label_, name_edit_);
    form->addRow(title_label_, title_edit_);

    create_button_ = new QPushButton(tr("Create Certificate"));
    connect(create_button_, &QPushButton::clicked, this, &CertificateDialog::create_certificate);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(kind_group);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addWidget(create_button_);
    _update_labels();
}

void CertificateDialog::_update_labels()
{
    const bool book = book_button_->isChecked();
    name_label_->setText(book ? tr("Author Name:") : tr("Writer Name:"));
    title_label_->setText(book ? tr("Book Title:") : tr("Screenplay Title:"));
}

void CertificateDialog::create_certificate()
{
    // Trimmed first, so a name made of blanks counts as missing.
    const QString name = name_edit_->text().trimmed();
    const QString title = title_edit_->text().trimmed();
    if (name.isEmpty() || title.isEmpty()) {
        prompts().warning(this, tr("Error"), tr("Please fill in name and title."));
        return;
    }
    const bool book = book_button_->isChecked();
    const QString head = certificate_head(book, name, title);
    // The project's texts are shared in a moment here; drawing the sentences from a long book and
    // sealing them take longer than the window may wait, so they run on a pool thread.
    std::optional<CertificateSource> source;
    if (project_)
        source = CertificateSource::from_project(*project_);
    // Stays disabled until _show_attempt, so a second click cannot start another attempt
    // meanwhile.
    create_button_->setEnabled(false);
    QPointer<CertificateDialog> self(this);
    QThreadPool::globalInstance()->start([self, head, source = std::move(source), book] {
        CertificateAttempt attempt = generate_certificate_qr(head, source ? &*source : nullptr, book);
        // Queued on the application object rather than the dialog, which may be gone by now.
        // `self` is tested only once the call runs on the GUI thread, and an attempt for a deleted
        // dialog is dropped.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, attempt = std::move(attempt)] {
                if (self)
                    self->_show_attempt(attempt);
            },
            Qt::QueuedConnection);
    });
}

void CertificateDialog::_show_attempt(const CertificateAttempt& attempt)
{
    create_button_->setEnabled(true);
    if (attempt.code) {
        CertificateCodeWindow window(*attempt.code, parentWidget());
        prompts().exec_dialog(window);
    } else {
        prompts().warning(this, attempt.warning_title, attempt.warning_text);
    }
    // Reached after a warning too: a failed attempt also closes the dialog, and the signal follows
    // in both cases.
    accept();
    emit certificate_finished();
}

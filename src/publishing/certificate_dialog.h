// Help > Create Certificate: the writer names the author and title of a book or screenplay, and
// the certificate's QR code is made from the open project and shown in its own window.
#pragma once

#include "publishing/certificate_code.h"

#include <QDialog>

#include <optional>

class Project;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// What one attempt came to: the code, or the warning that says why there is none.
struct CertificateAttempt {
    std::optional<CertificateCode> code;
    QString warning_title;
    QString warning_text;
};

// Completes, seals and draws the certificate; never throws.
CertificateAttempt generate_certificate_qr(const QString& head, const CertificateSource* source, bool book,
                                           QRandomGenerator& random = *QRandomGenerator::global());

class CertificateDialog : public QDialog {
    Q_OBJECT
public:
    // `project` may be none: the certificate then holds the head only.
    explicit CertificateDialog(const Project* project, QWidget* parent = nullptr);

    // Checks the fields and starts making the code on a pool thread; the code window follows.
    void create_certificate();

signals:
    // The attempt is over: the code window was shown and closed, or a warning said why not.
    void certificate_finished();

private:
    void _update_labels();
    void _show_attempt(const CertificateAttempt& attempt);

    const Project* project_;
    QRadioButton* book_button_;
    QRadioButton* screenplay_button_;
    QLabel* name_label_;
    QLabel* title_label_;
    QLineEdit* name_edit_;
    QLineEdit* title_edit_;
    QPushButton* create_button_;
};

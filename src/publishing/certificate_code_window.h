// The window that shows a writing certificate's QR code, from which the code can be saved as a
// picture or its address copied.
#pragma once

#include "publishing/certificate_code.h"

#include <QDialog>

class CertificateCodeWindow : public QDialog {
    Q_OBJECT
public:
    explicit CertificateCodeWindow(CertificateCode code, QWidget* parent = nullptr);

    void save_qr_code();
    void copy_data_url();

private:
    CertificateCode code_;
};

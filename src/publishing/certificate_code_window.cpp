/*
 * Shows a finished certificate code in a dialog and hands out its two halves: the picture goes to
 * a file, the address to the clipboard. The constructor keeps the code in the window, and both
 * button handlers work from that copy, so they can run in any order and repeatedly.
 */
#include "publishing/certificate_code_window.h"

#include "platform/prompts.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageWriter>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr QSize WINDOW_SIZE{650, 700};
constexpr QSize SHOWN_CODE_SIZE{600, 600};

// The picture format the file name's extension names; empty when it names none the writer knows.
QByteArray picture_format_of(const QString& path)
{
    // Lower-casing lets "code.PNG" match the writer's "png"; a name without an extension gives an
    // empty suffix, which matches nothing.
    const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
    return QImageWriter::supportedImageFormats().contains(suffix) ? suffix : QByteArray();
}

}  // namespace

// `code` is moved from before the body runs, so the body must read `code_`.
CertificateCodeWindow::CertificateCodeWindow(CertificateCode code, QWidget* parent)
    : QDialog(parent), code_(std::move(code))
{
    setWindowTitle(tr("Certificate QR Code"));
    resize(WINDOW_SIZE);
    auto* picture = new QLabel;
    picture->setObjectName(QStringLiteral("certificate_code_picture"));
    picture->setAlignment(Qt::AlignCenter);
    // Only the preview shrinks: 1450 pixels become 600, so a 10-pixel module is about 4.1 wide and
    // needs smoothing. `code_.image` keeps its full size for saving.
    picture->setPixmap(
        QPixmap::fromImage(code_.image.scaled(SHOWN_CODE_SIZE, Qt::KeepAspectRatio, Qt::SmoothTransformation)));

    auto* save = new QPushButton(tr("Save QR Code"));
    auto* copy = new QPushButton(tr("Copy Data URL"));
    auto* close = new QPushButton(tr("Close"));
    connect(save, &QPushButton::clicked, this, &CertificateCodeWindow::save_qr_code);
    connect(copy, &QPushButton::clicked, this, &CertificateCodeWindow::copy_data_url);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(save);
    buttons->addWidget(copy);
    buttons->addWidget(close);

    // Adding the parentless widgets to this layout makes the dialog their owner, which deletes
    // them with itself.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picture, 1);
    layout->addLayout(buttons);
}

void CertificateCodeWindow::save_qr_code()
{
    const QString path = prompts().save_file_name(this, tr("Save QR Code"), QString(),
                                                  tr("PNG Files (*.png);;JPEG Files (*.jpg);;All Files (*)"));
    const QByteArray format = picture_format_of(path);
    // A cancelled prompt gives an empty path and ends here, before a writer exists.
    if (path.isEmpty() || format.isEmpty())
        return;
    QImageWriter writer(path, format);
    if (!writer.write(code_.image))
        prompts().warning(this, tr("Error"), tr("The QR code could not be saved: %1").arg(writer.errorString()));
}

void CertificateCodeWindow::copy_data_url()
{
    QGuiApplication::clipboard()->setText(code_.address);
    prompts().information(this, tr("Copied"), tr("Data URL copied to clipboard!"));
}

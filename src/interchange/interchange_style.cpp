/*
 * Supplies the style sheet text and the closing button row for dialogs. The two meet in object
 * names: the row calls its buttons `primaryBtn` and `secondaryBtn`, and the sheet's rules for
 * those names take effect only where the sheet has been set.
 */
#include "interchange/interchange_style.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPalette>
#include <QPushButton>

QString shared_qss(const QPalette& palette)
{
    const QString muted = palette.color(QPalette::PlaceholderText).name();
    // The single arg() fills both places marked %1, so another percent sign followed by a digit in
    // this text would be taken for a placeholder.
    return QStringLiteral(
               "QFrame#fileCard { border: 1px solid #d8d4ad; border-radius: 6px; background: #efedd0; }\n"
               "QLabel#fileNameLabel { font-weight: 600; color: #2a2a2a; }\n"
               "QLabel#fileHintLabel { color: #5a5a5a; }\n"
               "QGroupBox { font-weight: 600; margin-top: 10px; padding-top: 10px; }\n"
               "QGroupBox::title { subcontrol-origin: margin; left: 10px; }\n"
               "QPushButton#primaryBtn { background: #30674f; color: white; font-weight: bold; padding: 7px 18px; "
               "border-radius: 4px; border: none; }\n"
               "QPushButton#primaryBtn:hover { background: #3a7a5e; }\n"
               "QPushButton#primaryBtn:pressed { background: #265541; }\n"
               "QPushButton#primaryBtn:disabled { background: palette(mid); color: %1; }\n"
               "QPushButton#secondaryBtn { padding: 6px 14px; border-radius: 4px; }\n"
               "#logBox { font-family: 'Menlo', 'Consolas', monospace; font-size: 11px; }\n"
               "QLabel#sectionHint { color: %1; font-weight: 400; }\n")
        .arg(muted);
}

// The row and its buttons have no parent yet: the caller must add the row to the dialog's layout,
// which then takes them over.
QHBoxLayout* dialog_buttons(QDialog& dialog, const QString& accept_text)
{
    auto* cancel = new QPushButton(QDialog::tr("Cancel"));
    cancel->setObjectName(QStringLiteral("secondaryBtn"));
    // Push buttons in a dialog are auto-default, so a focused Cancel would otherwise take Enter
    // from the accept button.
    cancel->setAutoDefault(false);
    auto* accept = new QPushButton(accept_text);
    accept->setObjectName(QStringLiteral("primaryBtn"));
    accept->setDefault(true);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    QObject::connect(accept, &QPushButton::clicked, &dialog, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(accept);
    return buttons;
}

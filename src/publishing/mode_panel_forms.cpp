/*
 * Builds two groups of controls for the mode panels and registers each input with the panel
 * through add_field, which ties it to its settings key. The returned form has no parent, so the
 * caller must put it into a layout or widget that takes it over. Controls that depend on a check
 * follow it by two routes: its toggled signal when the writer clicks, and the panel's
 * fields_written after stored values were set silently.
 */
#include "publishing/mode_panel_forms.h"

#include "model/font_tables.h"
#include "publishing/mode_panel.h"
#include "publishing/panel_layout.h"
#include "publishing/publisher_settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

constexpr int TITLE_FORM_LABEL_WIDTH = 60;
constexpr int TITLE_FORM_INDENT = 20;
constexpr int CERTIFICATE_LABEL_WIDTH = 95;

}  // namespace

QWidget* build_text_title_page_form(ModePanel& panel, const QString& mode_prefix)
{
    auto* form = new QWidget;
    auto* layout = panel_column(form);
    auto* enabled = new QCheckBox(QObject::tr("Text Title Page"));
    // The prefix keeps the names of different modes apart: "ebook" gives "ebook_text_title_check".
    enabled->setObjectName(mode_prefix + QStringLiteral("_text_title_check"));
    enabled->setToolTip(QObject::tr("Adds a page with the title, subtitle and author centred on it,\n"
                                    "after the cover when there is one."));
    layout->addWidget(enabled);

    // The rows sit in a widget of their own so that one setVisible call hides or shows them
    // together.
    auto* block = new QWidget;
    auto* rows = panel_column(block);
    rows->setContentsMargins(TITLE_FORM_INDENT, 0, 0, 0);
    auto* title = new QLineEdit;
    // A placeholder is not the field's text: until the writer types something, the panel reads ""
    // for this key.
    title->setPlaceholderText(QObject::tr("(uses book name)"));
    auto* subtitle = new QLineEdit;
    auto* author = new QLineEdit;
    author->setPlaceholderText(QObject::tr("e.g. by Jane Doe"));
    auto* font = choice_box(get_book_font_names(), QStringLiteral("EB Garamond"));
    auto* size = number_box(12, 72, 36, QStringLiteral("pt"));
    auto* align = choice_box(HEADING_ALIGN_CHOICES, QStringLiteral("Center"));
    rows->addLayout(labelled_row(QObject::tr("Title:"), {title}, TITLE_FORM_LABEL_WIDTH));
    rows->addLayout(labelled_row(QObject::tr("Subtitle:"), {subtitle}, TITLE_FORM_LABEL_WIDTH));
    rows->addLayout(labelled_row(QObject::tr("Author:"), {author}, TITLE_FORM_LABEL_WIDTH));
    rows->addLayout(labelled_row(QObject::tr("Font:"), {font}, TITLE_FORM_LABEL_WIDTH));
    rows->addLayout(labelled_row(QObject::tr("Text size:"), {size}, TITLE_FORM_LABEL_WIDTH));
    rows->addLayout(labelled_row(QObject::tr("Align:"), {align}, TITLE_FORM_LABEL_WIDTH));
    for (QLineEdit* line : {title, subtitle, author})
        line->setMinimumWidth(160);
    layout->addWidget(block);

    // The keys must match TEXT_TITLE_FIELDS in mode_panel.cpp; read_fields passes over a key
    // without a control and reports nothing. Registering comes after the defaults are set, so
    // building the form does not announce settings_changed.
    panel.add_field(QStringLiteral("text_title_enabled"), enabled);
    panel.add_field(QStringLiteral("text_title_text"), title);
    panel.add_field(QStringLiteral("text_title_subtitle"), subtitle);
    panel.add_field(QStringLiteral("text_title_author"), author);
    panel.add_field(QStringLiteral("text_title_font"), font);
    panel.add_field(QStringLiteral("text_title_size"), size);
    panel.add_field(QStringLiteral("text_title_align"), align);
    // Stored values arrive with signals blocked, so the block follows the check's state itself.
    block->setVisible(false);
    // With the block as context object the connection ends when the block is deleted, so the
    // lambda does not outlive the widgets it points to if the form goes before the panel.
    QObject::connect(&panel, &ModePanel::fields_written, block,
                     [enabled, block] { block->setVisible(enabled->isChecked()); });
    QObject::connect(enabled, &QCheckBox::toggled, block, &QWidget::setVisible);
    return form;
}

QWidget* build_certificate_form(ModePanel& panel, const QString& mode_prefix, bool with_author)
{
    auto* form = new QWidget;
    auto* layout = panel_column(form);
    auto* include = new QCheckBox(QObject::tr("Include Certificate"));
    include->setObjectName(mode_prefix + QStringLiteral("_include_cert_check"));
    include->setToolTip(QObject::tr(
        "When ticked, the publisher appends a 'Human Authorship Certificate' page at the end of the document "
        "containing a QR code that verifies the manuscript was written using Torvel. The QR is generated using "
        "the same mechanism as Help → Create Certificate."));
    layout->addWidget(include);
    panel.add_field(QStringLiteral("include_certificate"), include);
    // Without the author, cert_author has no control: a record read from the panel lacks the key,
    // and a stored value for it is ignored on writing.
    if (with_author) {
        auto* author = new QLineEdit;
        author->setObjectName(mode_prefix + QStringLiteral("_cert_author_edit"));
        author->setPlaceholderText(QObject::tr("Your name (for the certificate)"));
        layout->addLayout(labelled_row(QObject::tr("Author Name:"), {author}, CERTIFICATE_LABEL_WIDTH));
        panel.add_field(QStringLiteral("cert_author"), author);
        // Matches the check, which starts unticked. The field is disabled, not hidden or emptied,
        // so a name typed earlier is still read into the record while the check is off.
        author->setEnabled(false);
        QObject::connect(include, &QCheckBox::toggled, author, &QWidget::setEnabled);
        // Needed beside toggled, because a stored record ticks the check with its signals blocked.
        QObject::connect(&panel, &ModePanel::fields_written, author,
                         [include, author] { author->setEnabled(include->isChecked()); });
    }
    return form;
}

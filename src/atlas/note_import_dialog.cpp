/*
 * Lists the split candidates as ticked rows and turns the ticks into the split points the caller
 * reads once the dialog has closed. Rows stand in the same order as candidates_, so a row number
 * finds its candidate again. A changed tick recounts the notes; the two import buttons end the
 * dialog through _finish, while cancelling leaves result_ without a value.
 */
#include "atlas/note_import_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr qsizetype LONG_LABEL_CHARS = 80;
// Text of 80 characters or more is cut to 77 plus an ellipsis, 78 in all; 79 characters still show
// whole.
constexpr qsizetype CUT_LABEL_CHARS = 77;

QString kind_label(const QString& kind)
{
    if (kind == QLatin1String("heading"))
        return QStringLiteral("[Heading]");
    if (kind == QLatin1String("ornament"))
        return QStringLiteral("[***]");
    if (kind == QLatin1String("marker"))
        return QStringLiteral("[Marker]");
    // A kind that matches none of the above also lands here, not just "allcaps".
    return QStringLiteral("[ALL CAPS]");
}

}  // namespace

NoteImportDialog::NoteImportDialog(const QList<DividerCandidate>& candidates, int total_words,
                                   const QString& source_name, QWidget* parent)
    : QDialog(parent), candidates_(candidates), list_(new QListWidget), count_label_(new QLabel)
{
    setWindowTitle(tr("Import '%1'").arg(source_name));
    resize(520, 480);
    // The label shows rich text, so the file name is escaped; a "<" in it could otherwise be read
    // as markup.
    auto* intro = new QLabel(tr("<b>%1</b> is %2 words long.<br>Found %3 possible split points. "
                                "Uncheck any you don't want.")
                                 .arg(source_name.toHtmlEscaped(), QLocale(QLocale::English).toString(total_words))
                                 .arg(candidates.size()));
    intro->setWordWrap(true);
    for (const DividerCandidate& candidate : candidates) {
        auto* row = new QListWidgetItem(candidate_label(candidate), list_);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(Qt::Checked);
    }
    // Connected after the rows are filled, so that filling does not set off a recount per row.
    connect(list_, &QListWidget::itemChanged, this, &NoteImportDialog::_update_count);

    auto* buttons = new QDialogButtonBox;
    single_button_ = buttons->addButton(tr("Import as Single Note"), QDialogButtonBox::AcceptRole);
    separate_button_ = buttons->addButton(tr("Import as Separate Notes"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    // An empty list asks for one note, unlike the missing value of a cancel.
    connect(single_button_, &QPushButton::clicked, this, [this] { _finish(QList<DividerCandidate>{}); });
    connect(separate_button_, &QPushButton::clicked, this, [this] { _finish(_ticked()); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(list_, 1);
    layout->addWidget(count_label_);
    layout->addWidget(buttons);
    // Set once the button is inside the dialog, which otherwise makes the first button its default.
    separate_button_->setDefault(true);
    _update_count();
}

QString NoteImportDialog::candidate_label(const DividerCandidate& candidate)
{
    const QString text = candidate.text.size() >= LONG_LABEL_CHARS
                             ? candidate.text.first(CUT_LABEL_CHARS) + QStringLiteral("\u2026")
                             : candidate.text;
    return kind_label(candidate.kind) + QStringLiteral("  ") + text;
}

QList<DividerCandidate> NoteImportDialog::_ticked() const
{
    QList<DividerCandidate> ticked;
    for (int row = 0; row < list_->count(); ++row)
        if (list_->item(row)->checkState() == Qt::Checked)
            ticked.append(candidates_[row]);
    return ticked;
}

void NoteImportDialog::_update_count()
{
    const QList<DividerCandidate> ticked = _ticked();
    // A split at the first paragraph opens the first note rather than adding one.
    const bool starts_at_first = !ticked.isEmpty() && ticked.first().index == 0;
    // Candidates at paragraphs 0, 12 and 30 all ticked give 3 notes; with 0 unticked, two splits
    // and the text before them still give 3; no ticks give 1. Looking at the first tick suffices
    // as long as the candidates come in document order.
    const qsizetype notes = ticked.size() + (starts_at_first ? 0 : 1);
    count_label_->setText(notes == 1 ? tr("Will create <b>%1</b> note.").arg(notes)
                                     : tr("Will create <b>%1</b> notes.").arg(notes));
}

void NoteImportDialog::_finish(std::optional<QList<DividerCandidate>> result)
{
    // Stored before accept() ends the dialog, so that the caller finds it.
    result_ = std::move(result);
    accept();
}

#include "moc_note_import_dialog.cpp"

/*
 * Builds a small modal form from an existing comment and hands back the edited one. The static run
 * function is the whole round trip: it fills the dialog, waits for it to close and reads the
 * widgets only after Save.
 */
#include "writer/comment_dialog.h"

#include "planning/card_looks_panel.h"
#include "widgets/card_pickers.h"
#include "platform/prompts.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

constexpr int DIALOG_MIN_WIDTH = 420;
constexpr int MARGIN = 16;
constexpr int SPACING = 10;
constexpr int MIN_TEXT_HEIGHT = 96;

}  // namespace

CommentDialog::CommentDialog(const CommentData& initial, const QString& title, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(title);
    setMinimumWidth(DIALOG_MIN_WIDTH);
    // Widgets added to this layout become children of the dialog, which deletes them; the two
    // member pointers own nothing.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(MARGIN, MARGIN, MARGIN, MARGIN);
    layout->setSpacing(SPACING);
    layout->addWidget(bold_label(tr("Comment")));
    text_ = new QPlainTextEdit;
    text_->setMinimumHeight(MIN_TEXT_HEIGHT);
    text_->setPlainText(initial.text);
    layout->addWidget(text_);
    layout->addWidget(bold_label(tr("Colour")));
    picker_ = new CardThemePicker(initial.theme, {});
    layout->addWidget(picker_, 0, Qt::AlignLeft);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    text_->setFocus();
}

// Words of nothing but spaces come back as an empty text, which Save still accepts.
CommentData CommentDialog::result_data() const { return {text_->toPlainText().trimmed(), picker_->choice()}; }

std::optional<CommentData> CommentDialog::run(QWidget* parent, const CommentData& initial, const QString& title)
{
    CommentDialog dialog(initial, title, parent);
    // Anything but Save, such as Escape, counts as cancelling, and the edits go with the dialog.
    if (prompts().exec_dialog(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.result_data();
}

#include "moc_comment_dialog.cpp"

// The dialog that writes a comment: its words and its colour.
#pragma once

#include "writer/comment_record.h"

#include <QDialog>

#include <optional>

class CardThemePicker;
class QPlainTextEdit;

class CommentDialog : public QDialog {
    Q_OBJECT
public:
    CommentDialog(const CommentData& initial, const QString& title, QWidget* parent = nullptr);

    // The trimmed words and the chosen colour.
    CommentData result_data() const;
    QPlainTextEdit* text_edit() const { return text_; }
    CardThemePicker* theme_picker() const { return picker_; }

    // Runs the dialog modally; the comment when saved, none when cancelled.
    static std::optional<CommentData> run(QWidget* parent, const CommentData& initial,
                                          const QString& title = tr("Add Comment"));

private:
    QPlainTextEdit* text_ = nullptr;
    CardThemePicker* picker_ = nullptr;
};

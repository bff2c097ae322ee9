// A borderless plain-text box for the summaries and notes of the mind map's sidebar: it grows with
// its text and says when the writer leaves it.
#pragma once

#include "widgets/growing_text_edit.h"

class AutoGrowSummaryEdit : public GrowingTextEdit {
    Q_OBJECT
public:
    explicit AutoGrowSummaryEdit(const QString& text, int min_lines = 2, QWidget* parent = nullptr);

signals:
    // The box lost the focus.
    void editing_finished();

protected:
    void focusOutEvent(QFocusEvent* event) override;
};

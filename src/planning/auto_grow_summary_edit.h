// A borderless plain-text box that grows with its text instead of scrolling, for the summaries and
// notes of the mind map's sidebar: it is always as tall as its whole text, at least a few lines.
#pragma once

#include <QTextEdit>

class AutoGrowSummaryEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit AutoGrowSummaryEdit(const QString& text, int min_lines = 2, QWidget* parent = nullptr);

signals:
    // The box lost the focus.
    void editing_finished();

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void _fit();

    int min_lines_;
};

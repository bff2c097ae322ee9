// A text box that grows with its text instead of scrolling: as tall as its whole text at its width,
// and never shorter than a few lines. The compass and the mind map's sidebar edit in these.
#pragma once

#include <QTextEdit>

class GrowingTextEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit GrowingTextEdit(int min_lines, QWidget* parent = nullptr);

    // The height the text needs at the box's width, with room for at least the minimum lines.
    int wanted_height() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void _fit_height();

    int min_lines_;
};

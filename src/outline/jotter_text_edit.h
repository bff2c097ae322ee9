// The Jotter's editor: plain text with a tab stop per outline level, where Tab indents, Shift+Tab
// outdents the line and Enter keeps the indent, over striped columns and dashed tab-stop guides.
#pragma once

#include <QColor>
#include <QPlainTextEdit>

class QPainter;

// Paints the stripes that mark every other level (the second and fourth columns) over `area`,
// with column 0 starting at x = `origin`; the column header paints the same so both read as one.
void paint_jotter_stripes(QPainter& painter, qreal origin, const QRect& area, int tab_px, const QColor& colour);

class JotterTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    JotterTextEdit(int tab_px, const QColor& stripe_color, QWidget* parent = nullptr);

    // Where column 0 starts in the viewport: the document margin, moved by horizontal scrolling.
    qreal text_origin() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void _outdent_current_line();
    // A line break and the current line's indent, `fewer_tabs` less, in place of the selection.
    void _break_line_keeping_indent(int fewer_tabs);
    void _paint_guides(QPainter& painter, const QRect& area) const;

    const int tab_px_;
    const QColor stripe_color_;
};

// The row above the Jotter's editor: one mark per column (the level's icon, or its label where the
// icon does not render), each over its tab stop and following the editor's horizontal scrolling,
// on the same stripes as the editor so that both read as one surface.
#pragma once

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QWidget>

class JotterTextEdit;
class QLabel;

// The SVG at `path` under the resource folder, `size` logical pixels square at the screen's
// ratio, filled with `colour` over its own shape; a null pixmap when it is missing or invalid.
QPixmap _render_tinted_svg(const QString& path, int size, const QColor& colour);

class JotterColumnHeader : public QWidget {
    Q_OBJECT
public:
    static constexpr int HEADER_HEIGHT = 36;
    static constexpr int ICON_SIZE = 26;

    // `labels` name the columns in order, one per level.
    JotterColumnHeader(JotterTextEdit& editor, const QStringList& labels, int tab_px, const QColor& stripe_color,
                       QWidget* parent = nullptr);

    // The marks in column order.
    const QList<QLabel*>& column_marks() const { return marks_; }
    // Where column 0 starts in the header's own coordinates.
    qreal text_origin() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void _place_marks();
    // The marks in a colour that shows on the header as the theme draws it.
    void _tint_marks();

    JotterTextEdit& editor_;
    const int tab_px_;
    const QColor stripe_color_;
    QList<QLabel*> marks_;
};

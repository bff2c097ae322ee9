#include "writer/persistent_font_text_edit.h"

PersistentFontTextEdit::PersistentFontTextEdit(int tab_stop_pixels, QWidget* parent) : QTextEdit(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    set_tab_stop_pixels(tab_stop_pixels > 0 ? tab_stop_pixels : DEFAULT_TAB_STOP_PIXELS);
    setStyleSheet(QStringLiteral("QTextEdit { border-color: #cfcfcf; }"));
}

PersistentFontTextEdit::~PersistentFontTextEdit() = default;

void PersistentFontTextEdit::set_tab_stop_pixels(int pixels)
{
    if (pixels <= 0)
        return;
    _tab_stop_pixels = pixels;
    QTextOption option = document()->defaultTextOption();
    option.setTabStopDistance(pixels);
    document()->setDefaultTextOption(option);
}

QString PersistentFontTextEdit::toHtml() const { return QTextEdit::toHtml(); }
void PersistentFontTextEdit::setHtml(const QString& html) { QTextEdit::setHtml(html); }
void PersistentFontTextEdit::mousePressEvent(QMouseEvent* event) { QTextEdit::mousePressEvent(event); }
void PersistentFontTextEdit::wheelEvent(QWheelEvent* event) { QTextEdit::wheelEvent(event); }
void PersistentFontTextEdit::contextMenuEvent(QContextMenuEvent* event) { QTextEdit::contextMenuEvent(event); }
void PersistentFontTextEdit::keyPressEvent(QKeyEvent* event) { QTextEdit::keyPressEvent(event); }

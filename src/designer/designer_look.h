// How the designer's own panels tell the window's theme: the colours they set themselves (the
// palette's look, grey hints) follow the background the theme gives the widget they sit in.
#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

// Whether the widget is shown on a dark background.
inline bool on_dark_background(const QWidget& widget)
{
    return widget.palette().color(QPalette::Window).lightness() < 128;
}

// The grey of secondary text that reads at 4.5:1 on the theme's background.
inline QColor muted_text_colour(const QWidget& widget)
{
    return on_dark_background(widget) ? QColor(0xa8, 0xa8, 0xa8) : QColor(0x66, 0x66, 0x66);
}

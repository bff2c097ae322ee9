/*
 * Passes the fixed name designed_book and the parent to ModePanel.
 */
#include "publishing/designed_book_mode.h"

DesignedBookModePanel::DesignedBookModePanel(QWidget* parent) : ModePanel(QStringLiteral("designed_book"), parent) {}

#include "moc_designed_book_mode.cpp"

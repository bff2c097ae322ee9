// The look of the interchange windows, keyed by object names: the file card with its name and
// hint, the primary and secondary buttons, group boxes and the monospace log.
#pragma once

#include <QString>

class QPalette;

// `palette` gives the colours of a disabled primary button.
QString interchange_window_qss(const QPalette& palette);

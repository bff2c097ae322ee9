// What the fuzz targets of the script readers share: they lay text out in the screenplay font,
// which needs a running application with fonts, and no display.
#pragma once

#include "interchange/screenplay_metrics.h"

// Starts an application on the off-screen platform, once for the whole run, with the readers'
// logging off: a fuzzing run would drown in their reports of damaged scripts.
void start_offscreen_application(char* program);

// The metrics an import uses when no editor is open, measured once.
const ScreenplayMetrics& import_metrics();

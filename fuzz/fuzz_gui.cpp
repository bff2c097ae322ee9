#include "fuzz_gui.h"

#include <QGuiApplication>

void start_offscreen_application(char* program)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*=false");
    // Only the program's name: the fuzzer's own flags are not Qt's to read or remove. Never
    // destroyed, as the run ends in exit(), after which Qt's own statics may already be gone.
    static int argc = 1;
    static char* argv[] = {program, nullptr};
    static const QGuiApplication* application = new QGuiApplication(argc, argv);
    (void)application;
}

const ScreenplayMetrics& import_metrics()
{
    static const ScreenplayMetrics metrics = resolve_screenplay_metrics();
    return metrics;
}

// Fontconfig keeps what it reads of the font configuration until the process ends, where the
// leak checker finds it unreachable: not the readers' leaks.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

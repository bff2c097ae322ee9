// The main of every test program: picks the test class named first on the command line.
#include "support/test_main.h"

#include <QFileInfo>
#include <QMap>

#include <cstdio>
#include <utility>
#include <vector>

namespace {

QMap<QString, test_main::Entry>& entries()
{
    static QMap<QString, test_main::Entry> registered;
    return registered;
}

QString& current_test()
{
    static QString name;
    return name;
}

// What CTest gives each class, given as well to a class started straight from its program; the
// environment's own values win. Given once: a test's child process inherits its test's environment,
// and keeps out what the test took out of it (a child run as outside the test runner, say).
void default_environment()
{
    constexpr const char* GIVEN = "TORVEL_TEST_ENVIRONMENT_GIVEN";
    if (qEnvironmentVariableIsSet(GIVEN))
        return;
    qputenv(GIVEN, "1");
    const std::pair<const char*, const char*> defaults[] = {
        {"QT_QPA_PLATFORM", "offscreen"},
        {"TORVEL_UNSCRIPTED_PROMPTS_FAIL", "1"},
        {"TORVEL_SOURCE_DIR", TORVEL_BUILT_SOURCE_DIR},
        {"TORVEL_PROGRAM_DIR", TORVEL_BUILT_PROGRAM_DIR},
    };
    for (const auto& [name, value] : defaults)
        if (!qEnvironmentVariableIsSet(name))
            qputenv(name, value);
}

}  // namespace

bool test_main::register_entry(const char* source_file, Entry entry)
{
    entries().insert(QFileInfo(QString::fromLocal8Bit(source_file)).completeBaseName(), entry);
    return true;
}

QStringList test_main::child_arguments(const QStringList& extra)
{
    return QStringList{current_test()} + extra;
}

int main(int argc, char* argv[])
{
    const test_main::Entry entry = argc > 1 ? entries().value(QString::fromLocal8Bit(argv[1])) : nullptr;
    if (!entry) {
        std::fprintf(stderr, "Usage: %s <test> [Qt Test arguments]; the tests here:\n", argv[0]);
        for (const QString& name : entries().keys())
            std::fprintf(stderr, "  %s\n", qPrintable(name));
        return 2;
    }
    default_environment();
    current_test() = QString::fromLocal8Bit(argv[1]);
    // Named as its program was when each test class had its own, so that what a test stores under the
    // application's name stays its own.
    QCoreApplication::setApplicationName(current_test());
    std::vector<char*> arguments{argv[0]};
    arguments.insert(arguments.end(), argv + 2, argv + argc + 1);  // with the closing null pointer
    return entry(argc - 1, arguments.data());
}

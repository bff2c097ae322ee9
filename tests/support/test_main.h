// The test classes of one tests/ folder share one program. Each file registers its class under the
// file's name (tst_x for tst_x.cpp); the program runs the one class named first on its command line,
// the rest going to Qt Test as before: `tests_writer tst_scene_editor -v2`.
#pragma once

#include <QApplication>
#include <QStringList>
#include <QTest>

namespace test_main {

// Runs one test class with what follows its name on the command line.
using Entry = int (*)(int argc, char* argv[]);

// Registers `entry` under the name of `source_file`; returns true, to initialise a static with.
bool register_entry(const char* source_file, Entry entry);

// The arguments that start the running test class again in a child process, followed by `extra`.
QStringList child_arguments(const QStringList& extra);

template <typename TestObject>
int execute(int argc, char* argv[], const char* source_file)
{
    TestObject test;
    QTest::setMainSourcePath(source_file, QT_TESTCASE_BUILDDIR);
    return QTest::qExec(&test, argc, argv);
}

// What Qt Test's own main macros do, for the application kind each asks for.
template <typename Application, typename TestObject>
int execute_in(int argc, char* argv[], const char* source_file)
{
    Application application(argc, argv);
    application.setAttribute(Qt::AA_Use96Dpi, true);
    return execute<TestObject>(argc, argv, source_file);
}

}  // namespace test_main

// Registers the class of a file under the file's name, with the entry that runs it: a file that
// needs more than Qt Test's main (a child mode, say) passes its own.
#define TORVEL_TEST_ENTRY(TestObject, ...)                                                                        \
    [[maybe_unused]] static const bool TestObject##_registered = test_main::register_entry(__FILE__, __VA_ARGS__);

// In place of QTEST_MAIN, QTEST_GUILESS_MAIN and QTEST_APPLESS_MAIN.
#define TORVEL_TEST_MAIN(TestObject)                                                                              \
    TORVEL_TEST_ENTRY(TestObject, [](int argc, char* argv[]) {                                                   \
        return test_main::execute_in<QApplication, TestObject>(argc, argv, __FILE__);                            \
    })
#define TORVEL_TEST_GUILESS_MAIN(TestObject)                                                                      \
    TORVEL_TEST_ENTRY(TestObject, [](int argc, char* argv[]) {                                                   \
        return test_main::execute_in<QCoreApplication, TestObject>(argc, argv, __FILE__);                        \
    })
#define TORVEL_TEST_APPLESS_MAIN(TestObject)                                                                      \
    TORVEL_TEST_ENTRY(TestObject, [](int argc, char* argv[]) {                                                   \
        return test_main::execute<TestObject>(argc, argv, __FILE__);                                             \
    })

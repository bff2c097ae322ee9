// Objective: the session bus counts as within reach when libdbus has any way to it (an address in
// the environment, the bus socket in the runtime folder, or the launcher to start one), and only
// when it has none of them is it ruled out.
#include "platform/session_bus.h"
#include "support/test_main.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class tst_SessionBus : public QObject {
    Q_OBJECT
private slots:
    void within_reach_data();
    void within_reach();
};

void tst_SessionBus::within_reach_data()
{
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<bool>("runtime_bus");
    QTest::addColumn<bool>("launcher");
    QTest::addColumn<bool>("reachable");
    QTest::newRow("nothing") << QByteArray() << false << false << false;
    QTest::newRow("address") << QByteArray("unix:path=/run/user/1000/bus") << false << false << true;
    QTest::newRow("runtime bus") << QByteArray() << true << false << true;
    QTest::newRow("launcher") << QByteArray() << false << true << true;
    QTest::newRow("all") << QByteArray("unix:path=/run/user/1000/bus") << true << true << true;
}

void tst_SessionBus::within_reach()
{
    QFETCH(QByteArray, address);
    QFETCH(bool, runtime_bus);
    QFETCH(bool, launcher);
    QFETCH(bool, reachable);
    QTemporaryDir runtime_dir;
    QTemporaryDir tools;
    QVERIFY(runtime_dir.isValid() && tools.isValid());
    if (runtime_bus) {
        QFile bus(runtime_dir.filePath(QStringLiteral("bus")));
        QVERIFY(bus.open(QIODevice::WriteOnly));
    }
    const QString launcher_path = tools.filePath(QStringLiteral("dbus-launch"));
    if (launcher) {
        QFile program(launcher_path);
        QVERIFY(program.open(QIODevice::WriteOnly));
        QVERIFY(program.setPermissions(program.permissions() | QFileDevice::ExeOwner));
    }
    QCOMPARE(session_bus_within_reach({address, runtime_dir.path(), launcher_path}), reachable);
}

TORVEL_TEST_APPLESS_MAIN(tst_SessionBus)
#include "tst_session_bus.moc"

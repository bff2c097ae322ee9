// Objective: a file dialog opens in the folder last used for its kind of file, else in the
// documents folder (the home folder when there is none), never in the folder the program runs in;
// a cancelled dialog and a folder since removed change nothing, and each kind keeps its own folder.
#include "platform/dialog_folders.h"
#include "support/test_main.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

class tst_DialogFolders : public QObject {
    Q_OBJECT
private slots:
    void kinds_keep_their_last_folder();
    void documents_folder_exists_data();
    void documents_folder_exists();
};

void tst_DialogFolders::kinds_keep_their_last_folder()
{
    const QString documents = documents_folder();
    QVERIFY(QFileInfo(documents).isDir());
    QCOMPARE(dialog_start_folder(dialog_kind::IMAGES), documents);
    QVERIFY(dialog_start_folder(dialog_kind::IMAGES) != QDir::currentPath());

    QTemporaryDir pictures;
    QTemporaryDir papers;
    remember_dialog_folder(dialog_kind::IMAGES, pictures.filePath("cover.png"));
    remember_dialog_folder(dialog_kind::SOURCES, papers.filePath("notes.pdf"));
    remember_dialog_folder(dialog_kind::IMAGES, QString());  // cancelled
    QCOMPARE(dialog_start_folder(dialog_kind::IMAGES), pictures.path());
    QCOMPARE(dialog_start_folder(dialog_kind::SOURCES), papers.path());
    QCOMPARE(dialog_start_folder(dialog_kind::ASSET_PACKS), documents);

    QVERIFY(pictures.remove());
    QCOMPARE(dialog_start_folder(dialog_kind::IMAGES), documents);
}

void tst_DialogFolders::documents_folder_exists_data()
{
    QTest::addColumn<bool>("has_documents");
    QTest::newRow("a home with a documents folder") << true;
    QTest::newRow("a home without one") << false;
}

// A dialog told to start in a folder that does not exist starts in the program's own.
void tst_DialogFolders::documents_folder_exists()
{
    QFETCH(bool, has_documents);
    QTemporaryDir home;
    if (has_documents)
        QVERIFY(QDir(home.path()).mkdir("Documents"));
    const QByteArray real_home = qgetenv("HOME");
    const std::optional<QByteArray> real_config =
        qEnvironmentVariableIsSet("XDG_CONFIG_HOME") ? std::optional(qgetenv("XDG_CONFIG_HOME")) : std::nullopt;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(".config").toUtf8());  // no user-dirs file: the default names
    const QString folder = documents_folder();
    const QString started = dialog_start_folder(dialog_kind::ASSET_PACKS);
    qputenv("HOME", real_home);
    if (real_config)
        qputenv("XDG_CONFIG_HOME", *real_config);
    else
        qunsetenv("XDG_CONFIG_HOME");
    QCOMPARE(folder, has_documents ? home.filePath("Documents") : home.path());
    QCOMPARE(started, folder);
}

TORVEL_TEST_GUILESS_MAIN(tst_DialogFolders)
#include "tst_dialog_folders.moc"

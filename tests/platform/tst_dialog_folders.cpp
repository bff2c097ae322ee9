// Objective: a file dialog opens in the folder last used for its kind of file, else in the
// documents folder, never in the folder the program runs in; a cancelled dialog and a folder
// since removed change nothing, and each kind keeps its own folder.
#include "platform/dialog_folders.h"
#include "support/test_main.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class tst_DialogFolders : public QObject {
    Q_OBJECT
private slots:
    void kinds_keep_their_last_folder();
};

void tst_DialogFolders::kinds_keep_their_last_folder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QVERIFY(!documents.isEmpty());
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

TORVEL_TEST_GUILESS_MAIN(tst_DialogFolders)
#include "tst_dialog_folders.moc"

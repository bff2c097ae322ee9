// Objective: runs that share a picture store name again the files an earlier run wrote for the
// same bytes, whatever key or Base64 text brought them, and write none of them anew; a picture is
// kept while a run that used it lives or the run that ended last used it, and its file goes after
// that; a picture decoded ahead on the pool is the one the run is given; refused bytes are
// told by every run that asks for them; the insert tokens a run found in a text are given to a
// later run for that very text only while it is unchanged, and only the last run's are kept.
#include "publishing/picture_store.h"
#include "publishing/run_pictures.h"
#include "support/picture_bytes.h"
#include "support/test_main.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

class tst_PictureStore : public QObject {
    Q_OBJECT
private slots:
    void later_run_writes_none();
    void same_bytes_one_file_data();
    void same_bytes_one_file();
    void unused_pictures_go();
    void foreseen_picture_is_the_one_given();
    void pictures_foreseen_together_are_the_ones_given();
    void refusal_told_by_every_run_data();
    void refusal_told_by_every_run();
    void tokens_given_for_the_unchanged_text_only();
    void tokens_of_the_last_run_kept();
};

namespace {

QString stored_file_path(const QString& address) { return QUrl(address).toLocalFile(); }

QByteArray stored_file_bytes(const QString& address)
{
    QFile file(stored_file_path(address));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int stored_file_count(const QString& folder) { return int(QDir(folder).entryList(QDir::Files).size()); }

}  // namespace

void tst_PictureStore::later_run_writes_none()
{
    QTemporaryDir folder;
    auto store = std::make_shared<PictureStore>(folder.path());
    const QByteArray png = encoded_picture(QSize(5, 4), "png");
    QString first;
    {
        RunPictures run(store);
        first = run.address_of_base64("source:a", png.toBase64(), "Harbour");
        QVERIFY(run.problems().isEmpty());
    }
    QCOMPARE(stored_file_bytes(first), png);
    // Marked, the file shows whether the next run writes it again.
    {
        QFile file(stored_file_path(first));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("marked");
    }
    RunPictures again(store);
    QCOMPARE(again.address_of_base64("source:a", png.toBase64(), "Harbour"), first);
    QVERIFY(again.problems().isEmpty());
    QCOMPARE(stored_file_bytes(first), QByteArray("marked"));
    QCOMPARE(stored_file_count(folder.path()), 1);
    QCOMPARE(again.folders(), QStringList{folder.path()});
    QCOMPARE(again.label(first), QString("the picture of the Sources item \"Harbour\""));
}

void tst_PictureStore::same_bytes_one_file_data()
{
    QTest::addColumn<bool>("second_from_file");  // else as other Base64 text of the same bytes
    QTest::newRow("a file of the same bytes") << true;
    QTest::newRow("Base64 broken into lines") << false;
}

void tst_PictureStore::same_bytes_one_file()
{
    QFETCH(bool, second_from_file);
    QTemporaryDir folder;
    QTemporaryDir elsewhere;
    auto store = std::make_shared<PictureStore>(folder.path());
    const QByteArray jpeg = encoded_picture(QSize(6, 5), "jpg");
    RunPictures run(store);
    const QString first = run.address_of_base64("source:a", jpeg.toBase64(), "Quay");
    QString second;
    if (second_from_file) {
        const QString path = elsewhere.filePath("quay.jpg");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(jpeg);
        file.close();
        second = run.address_of_file(path);
    } else {
        const QByteArray text = jpeg.toBase64();
        second = run.address_of_base64("source:b", text.left(40) + "\n" + text.mid(40), "Quay again");
    }
    QCOMPARE(second, first);
    QVERIFY(first.endsWith(".jpeg"));
    QVERIFY(run.problems().isEmpty());
    QCOMPARE(stored_file_count(folder.path()), 1);
    QCOMPARE(stored_file_bytes(first), jpeg);
}

void tst_PictureStore::unused_pictures_go()
{
    QTemporaryDir folder;
    auto store = std::make_shared<PictureStore>(folder.path());
    const QByteArray gull = encoded_picture(QSize(3, 3), "png");
    const QByteArray tern = encoded_picture(QSize(4, 4), "png");
    const QByteArray auk = encoded_picture(QSize(5, 5), "png");
    auto old_run = std::make_unique<RunPictures>(store);
    const QString gull_file = stored_file_path(old_run->address_of_base64("gull", gull.toBase64(), "Gull"));
    QVERIFY(old_run->problems().isEmpty());
    QString tern_file;
    {
        RunPictures run(store);
        tern_file = stored_file_path(run.address_of_base64("tern", tern.toBase64(), "Tern"));
        QVERIFY(run.problems().isEmpty());
    }
    // The last run that ended and a run still alive keep theirs.
    QVERIFY(QFile::exists(gull_file));
    QVERIFY(QFile::exists(tern_file));
    QString auk_file;
    {
        RunPictures run(store);
        auk_file = stored_file_path(run.address_of_base64("auk", auk.toBase64(), "Auk"));
        QVERIFY(run.problems().isEmpty());
    }
    QVERIFY(QFile::exists(gull_file));
    QVERIFY(QFile::exists(auk_file));
    QVERIFY(!QFile::exists(tern_file));  // used by no run that lives, nor by the last that ended
    old_run.reset();
    QVERIFY(QFile::exists(gull_file));  // now the last run's
    QVERIFY(!QFile::exists(auk_file));
    QCOMPARE(stored_file_count(folder.path()), 1);
}

void tst_PictureStore::foreseen_picture_is_the_one_given()
{
    QTemporaryDir folder;
    auto store = std::make_shared<PictureStore>(folder.path());
    const QByteArray png = encoded_picture(QSize(7, 3), "png");
    const QByteArray jpeg = encoded_picture(QSize(3, 7), "jpg");
    RunPictures run(store);
    run.foresee_base64("source:a", png.toBase64());
    run.foresee_base64("source:b", jpeg.toBase64());
    run.foresee_base64("source:c", "not*base64");
    const QString b = run.address_of_base64("source:b", jpeg.toBase64(), "B");
    const QString a = run.address_of_base64("source:a", png.toBase64(), "A");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Picture left out"));
    QCOMPARE(run.address_of_base64("source:c", "not*base64", "C"), QString());
    QCOMPARE(run.problems(), QStringList{"A picture could not be read, so it is missing from the PDF:\n"
                                         "the picture of the Sources item \"C\"\nIts data is damaged."});
    QCOMPARE(stored_file_bytes(a), png);
    QCOMPARE(stored_file_bytes(b), jpeg);
    QVERIFY(a.endsWith(".png") && b.endsWith(".jpeg"));
}

// Many pictures foreseen at once, a key named twice and one the run has shown already among them:
// each key still shows its own picture, and the one shown before is not read again.
void tst_PictureStore::pictures_foreseen_together_are_the_ones_given()
{
    QTemporaryDir folder;
    auto store = std::make_shared<PictureStore>(folder.path());
    QList<QByteArray> texts;
    for (int i = 0; i < 12; ++i)
        texts.append(encoded_picture(QSize(2 + i, 3), i % 2 ? "jpg" : "png").toBase64());
    RunPictures run(store);
    const QString shown = run.address_of_base64("source:0", texts[0], "0");
    RunPictures::Base64Pictures pictures;
    for (int i = 0; i < texts.size(); ++i)
        pictures.append({QStringLiteral("source:%1").arg(i), texts[i]});
    pictures.append({"source:5", texts[5]});
    pictures.append({QStringLiteral("source:never shown"), QByteArrayView("not*base64")});
    run.foresee_base64(pictures);

    QCOMPARE(run.address_of_base64("source:0", texts[0], "0"), shown);
    QStringList addresses;
    for (int i = texts.size() - 1; i >= 0; --i)
        addresses.prepend(run.address_of_base64(QStringLiteral("source:%1").arg(i), texts[i], ""));
    QVERIFY(run.problems().isEmpty());  // every file written
    for (int i = 0; i < texts.size(); ++i)
        QCOMPARE(stored_file_bytes(addresses[i]), QByteArray::fromBase64(texts[i]));
    QCOMPARE(stored_file_count(folder.path()), texts.size());
}

void tst_PictureStore::refusal_told_by_every_run_data()
{
    QTest::addColumn<QByteArray>("base64");
    QTest::addColumn<QString>("reason");
    QTest::newRow("damaged Base64") << QByteArray("not*base64") << "Its data is damaged.";
    QTest::newRow("no picture") << QByteArray("plain words, no picture").toBase64() << "";
    QTest::newRow("cut short") << encoded_picture(QSize(90, 120), "jpg").chopped(200).toBase64()
                               << "The picture is damaged: its data ends before the picture does";
}

void tst_PictureStore::refusal_told_by_every_run()
{
    QFETCH(QByteArray, base64);
    QFETCH(QString, reason);
    QTemporaryDir folder;
    auto store = std::make_shared<PictureStore>(folder.path());
    const QString told = "A picture could not be read, so it is missing from the PDF:\n"
                         "the picture of the Sources item \"Gull\"\n"
                         + reason;
    for (int run_number = 1; run_number <= 2; ++run_number) {
        RunPictures run(store);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Picture left out"));
        QCOMPARE(run.address_of_base64("gull", base64, "Gull"), QString());
        QCOMPARE(run.problems().size(), 1);
        QVERIFY2(run.problems().first().startsWith(told), qPrintable(run.problems().first()));
        QVERIFY(run.folders().isEmpty());
    }
    QCOMPARE(stored_file_count(folder.path()), 0);
}

void tst_PictureStore::tokens_given_for_the_unchanged_text_only()
{
    auto store = std::make_shared<PictureStore>();
    // Made at run time, as the editor's texts are: a literal's characters are never changed in place.
    QString text = QString::fromLatin1("<p>A [insert:image|a|default]</p>");
    const QStringList tokens{QStringLiteral("[insert:image|a|default]")};
    {
        RunPictures first(store);
        QVERIFY(!first.tokens_in(text));
        first.remember_tokens_in(text, tokens);
    }
    RunPictures second(store);
    {
        const QString snapshot = text;  // a later run's copy of the scene, as the Publisher takes it
        QCOMPARE(second.tokens_in(snapshot), tokens);
    }
    // The same words in a string of their own are read anew; so is the text once edited in place,
    // with no copy but the store's sharing it.
    QVERIFY(!second.tokens_in(QString(text.constData(), text.size())));
    text[text.indexOf(u'a')] = u'b';
    QVERIFY(!second.tokens_in(text));
}

void tst_PictureStore::tokens_of_the_last_run_kept()
{
    auto store = std::make_shared<PictureStore>();
    const QString kept = QStringLiteral("<p>kept</p>");
    const QString dropped = QStringLiteral("<p>dropped</p>");
    {
        RunPictures first(store);
        first.remember_tokens_in(kept, {});
        first.remember_tokens_in(dropped, {});
    }
    {
        RunPictures second(store);
        QCOMPARE(second.tokens_in(kept), QStringList());
    }
    RunPictures third(store);
    QCOMPARE(third.tokens_in(kept), QStringList());
    QVERIFY(!third.tokens_in(dropped));
}

TORVEL_TEST_GUILESS_MAIN(tst_PictureStore)
#include "tst_picture_store.moc"

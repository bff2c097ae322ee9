// Objective: an editor's text reaches its scene through one store path: into the version the
// editor was loaded with, current or not, in book and screenplay alike, in the editor's own stored
// form, and only when the writer changed the document since it was loaded or last stored. The
// scene's record changes by the version written and nothing else: its current-text keys follow
// the current version, and a record read from a file is written back byte for byte.
#include "kind_editor.h"
#include "plain_text.h"
#include "platform/json.h"
#include "platform/json_text.h"
#include "support/staged_program.h"
#include "support/test_main.h"
#include "support/test_metatypes.h"
#include "writer/persistent_font_text_edit.h"
#include "writer/scene_editor.h"
#include "writer/scene_text_binding.h"
#include "writer/screenplay_edit.h"

#include <QtTest>

class tst_SceneTextStore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void store_path_data();
    void store_path();
    void restyling_is_no_edit_data();
    void restyling_is_no_edit();
    void record_read_and_written_keeps_its_bytes_data();
    void record_read_and_written_keeps_its_bytes();
};

namespace {

std::shared_ptr<Scene> scene_with_versions()
{
    auto scene = std::make_shared<Scene>(QStringLiteral("Harbour"));
    for (int slot = 1; slot <= 3; ++slot) {
        scene->store_text(SceneTextKind::Book, slot, QStringLiteral("<p>Prose %1.</p>").arg(slot));
        scene->store_text(SceneTextKind::Screenplay, slot, QStringLiteral("<p>SCRIPT %1.</p>").arg(slot));
    }
    return scene;
}

const char* text_key(SceneTextKind kind) { return kind == SceneTextKind::Book ? "content" : "screenplay_content"; }

}  // namespace

void tst_SceneTextStore::initTestCase() { use_staged_program_folder(); }

void tst_SceneTextStore::store_path_data()
{
    QTest::addColumn<SceneTextKind>("kind");
    QTest::addColumn<int>("current");  // the scene's current version when the store runs
    QTest::addColumn<int>("held");     // the version the editor was loaded with
    QTest::addColumn<QString>("typed");
    for (const auto& [name, kind] :
         {std::pair{"book", SceneTextKind::Book}, std::pair{"screenplay", SceneTextKind::Screenplay}}) {
        const QString tag(name);
        QTest::newRow(qPrintable(tag + ", current version")) << kind << 2 << 2 << " MORE";
        QTest::newRow(qPrintable(tag + ", a version the writer has left")) << kind << 3 << 1 << " MORE";
        QTest::newRow(qPrintable(tag + ", a version never written")) << kind << 4 << 4 << "FRESH";
        QTest::newRow(qPrintable(tag + ", nothing typed")) << kind << 2 << 2 << "";
        QTest::newRow(qPrintable(tag + ", nothing typed in a left version")) << kind << 3 << 1 << "";
    }
}

void tst_SceneTextStore::store_path()
{
    QFETCH(SceneTextKind, kind);
    QFETCH(int, current);
    QFETCH(int, held);
    QFETCH(QString, typed);
    const std::shared_ptr<Scene> scene = scene_with_versions();
    const KindEditor editor(kind);
    const QString loaded = scene->versions(kind)[held];
    editor.load(loaded);
    SceneTextBinding binding;
    binding.bind(scene, kind, held, *editor.text_edit()->document(), loaded);
    scene->current_version = current;
    const ordered_json record_before = scene->to_dict();
    const VersionSlots<QString> versions_before = scene->versions(kind);

    if (!typed.isEmpty())
        editor.type(typed);
    const bool stored = binding.store(*editor.text_edit()->document(), [&editor] { return editor.stored_html(); });

    QCOMPARE(stored, !typed.isEmpty());
    QCOMPARE(binding.edited(*editor.text_edit()->document()), false);
    if (!stored) {
        QVERIFY(scene->to_dict() == record_before);  // the saved file would not change
        return;
    }
    QCOMPARE(scene->versions(kind)[held], editor.stored_html());
    QCOMPARE(plain_of(scene->versions(kind)[held]), plain_of(loaded) + typed);
    for (int slot = 1; slot <= VERSION_SLOT_COUNT; ++slot)
        if (slot != held)
            QCOMPARE(scene->versions(kind)[slot], versions_before[slot]);
    ordered_json record = scene->to_dict();
    QCOMPARE(to_qstring(record[text_key(kind)]), scene->current_version_text(kind));
    QCOMPARE(record[text_key(kind)] == record_before[text_key(kind)], held != current);
    // Beside the text of kind, the record is as it was.
    const char* versions_key = kind == SceneTextKind::Book ? "book_versions" : "screenplay_versions";
    record[text_key(kind)] = record_before[text_key(kind)];
    record[versions_key][std::to_string(held)] = record_before[versions_key][std::to_string(held)];
    QVERIFY(record == record_before);

    // A second store with nothing new typed writes nothing.
    scene->store_text(kind, held, QStringLiteral("<p>Stored elsewhere.</p>"));
    QVERIFY(!binding.store(*editor.text_edit()->document(), [&editor] { return editor.stored_html(); }));
    QCOMPARE(scene->versions(kind)[held], QStringLiteral("<p>Stored elsewhere.</p>"));
    QVERIFY(binding.version_stored_elsewhere());
}

// Objective: a restyle of the document (zoom, font, the writer's colour) leaves an unedited editor
// unedited, so it stores nothing, and leaves an edited one edited; the first change after a load
// or a store is the one announced as new unsaved work.
void tst_SceneTextStore::restyling_is_no_edit_data()
{
    QTest::addColumn<SceneTextKind>("kind");
    QTest::addColumn<bool>("typed_first");
    QTest::newRow("book, unedited") << SceneTextKind::Book << false;
    QTest::newRow("book, edited") << SceneTextKind::Book << true;
    QTest::newRow("screenplay, unedited") << SceneTextKind::Screenplay << false;
    QTest::newRow("screenplay, edited") << SceneTextKind::Screenplay << true;
}

void tst_SceneTextStore::restyling_is_no_edit()
{
    QFETCH(SceneTextKind, kind);
    QFETCH(bool, typed_first);
    const std::shared_ptr<Scene> scene = scene_with_versions();
    const KindEditor editor(kind);
    QTextDocument& document = *editor.text_edit()->document();
    editor.load(scene->versions(kind)[1]);
    SceneTextBinding binding;
    binding.bind(scene, kind, 1, document, scene->versions(kind)[1]);
    QList<bool> announced;
    connect(&document, &QTextDocument::contentsChanged, &document,
            [&] { announced.append(binding.note_change(document)); });
    if (typed_first)
        editor.type(QStringLiteral("ab"));
    binding.restyle(document, [&] {
        QTextCursor cursor(&document);
        cursor.select(QTextCursor::Document);
        QTextCharFormat larger;
        larger.setFontPointSize(30);
        cursor.mergeCharFormat(larger);
    });
    QVERIFY(document.revision() > 1);
    QCOMPARE(binding.edited(document), typed_first);
    if (typed_first)
        QCOMPARE(announced.mid(0, 2), QList<bool>({true, false}));  // "a" is new work, "b" is not
    announced.clear();
    editor.type(QStringLiteral("c"));
    QCOMPARE(announced.value(0), !typed_first);
    QVERIFY(binding.store(document, [&editor] { return editor.stored_html(); }));
    announced.clear();
    editor.type(QStringLiteral("d"));
    QCOMPARE(announced.value(0), true);  // new work again after the store
}

// Objective: a scene record as the file holds it reads and writes back byte for byte, its
// current-text keys included, whichever version is current and whether or not that version was
// ever written.
void tst_SceneTextStore::record_read_and_written_keeps_its_bytes_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::newRow("current version written")
        << QByteArray(R"({"name": "S", "id": "abc", "summary": "", "notes": "", "content": "<p>Two</p>", )"
                      R"("screenplay_content": "<p>TWO</p>", "cards": [], )"
                      R"("book_versions": {"1": "<p>One</p>", "2": "<p>Two</p>", "3": "", "4": ""}, )"
                      R"("screenplay_versions": {"1": "<p>ONE</p>", "2": "<p>TWO</p>", "3": "", "4": ""}, )"
                      R"("version_statuses": {"1": "Draft", "2": "Draft", "3": "Draft", "4": "Draft"}, )"
                      R"("current_version": 2, "publish": true, "comments": {"book": {"1": [], "2": [], "3": [], )"
                      R"("4": []}, "screenplay": {"1": [], "2": [], "3": [], "4": []}}})");
    QTest::newRow("current version never written")
        << QByteArray(R"({"name": "S", "id": "abc", "summary": "", "notes": "", "content": "<p>One</p>", )"
                      R"("screenplay_content": "", "cards": [], )"
                      R"("book_versions": {"1": "<p>One</p>", "2": "", "3": "", "4": ""}, )"
                      R"("screenplay_versions": {"1": "", "2": "", "3": "", "4": ""}, )"
                      R"("version_statuses": {"1": "Draft", "2": "Draft", "3": "Draft", "4": "Draft"}, )"
                      R"("current_version": 3, "publish": false, "comments": {"book": {"1": [], "2": [], "3": [], )"
                      R"("4": []}, "screenplay": {"1": [], "2": [], "3": [], "4": []}}})");
}

void tst_SceneTextStore::record_read_and_written_keeps_its_bytes()
{
    QFETCH(QByteArray, record);
    const std::shared_ptr<Scene> scene = Scene::from_dict(loads(record.toStdString()));
    QCOMPARE(QByteArray::fromStdString(dumps(scene->to_dict())), record);
}

TORVEL_TEST_MAIN(tst_SceneTextStore)
#include "tst_scene_text_store.moc"

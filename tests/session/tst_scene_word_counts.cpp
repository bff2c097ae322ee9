// Objective: the book's word count a save stores equals a fresh count of every scene however the
// scenes changed since the last save: an edited, added, removed or swapped scene is never served
// from the count of a text it no longer holds.
#include "model/scene.h"
#include "model/text_statistics.h"
#include "session/scene_word_counts.h"
#include "support/test_main.h"

#include <QtTest>

#include <functional>

class tst_SceneWordCounts : public QObject {
    Q_OBJECT
private slots:
    void total_follows_every_change_data();
    void total_follows_every_change();
    void known_words_only_for_the_counted_text();
};

namespace {

using Scenes = QList<std::shared_ptr<Scene>>;

std::shared_ptr<Scene> scene_with(const QString& id, const QString& html)
{
    auto scene = std::make_shared<Scene>(QStringLiteral("Scene"));
    scene->id = id;
    scene->store_text(SceneTextKind::Book, 1, html);
    return scene;
}

Scenes three_scenes()
{
    return {scene_with("a", "<p>One two three</p>"), scene_with("b", "<p>four <b>five</b></p>"),
            scene_with("c", "<p>six</p><p>seven eight nine</p>")};
}

qint64 fresh_count(const Scenes& scenes)
{
    qint64 words = 0;
    for (const auto& scene : scenes)
        words += count_words_in_html(scene->current_version_text(SceneTextKind::Book));
    return words;
}

}  // namespace

void tst_SceneWordCounts::total_follows_every_change_data()
{
    using Change = std::function<void(Scenes&)>;
    QTest::addColumn<Change>("change");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("unchanged") << Change([](Scenes&) {}) << qint64(9);
    QTest::newRow("one character typed") << Change([](Scenes& s) {
        s[1]->store_text(SceneTextKind::Book, 1, "<p>four <b>five</b> x</p>");
    }) << qint64(10);
    QTest::newRow("scene emptied") << Change([](Scenes& s) { s[2]->store_text(SceneTextKind::Book, 1, {}); })
                                   << qint64(5);
    QTest::newRow("scene added") << Change([](Scenes& s) { s.append(scene_with("d", "<p>ten</p>")); }) << qint64(10);
    QTest::newRow("scene removed") << Change([](Scenes& s) { s.removeFirst(); }) << qint64(6);
    QTest::newRow("texts swapped between scenes")
        << Change([](Scenes& s) { std::swap(s[0]->book_versions, s[1]->book_versions); }) << qint64(9);
    QTest::newRow("two scenes with one id")
        << Change([](Scenes& s) { s.append(scene_with("a", "<p>eleven twelve</p>")); }) << qint64(11);
}

void tst_SceneWordCounts::total_follows_every_change()
{
    QFETCH(std::function<void(Scenes&)>, change);
    QFETCH(qint64, expected);
    SceneWordCounts counts;
    Scenes scenes = three_scenes();
    QCOMPARE(counts.total(SceneWordCounts::texts_of(scenes)), 9);
    change(scenes);
    QCOMPARE(fresh_count(scenes), expected);
    QCOMPARE(counts.total(SceneWordCounts::texts_of(scenes)), expected);
    // and again from what the second count kept
    QCOMPARE(counts.total(SceneWordCounts::texts_of(scenes)), expected);
}

// What a count kept answers for the very text it counted, and for nothing else.
void tst_SceneWordCounts::known_words_only_for_the_counted_text()
{
    SceneWordCounts counts;
    Scenes scenes = three_scenes();
    QCOMPARE(counts.known_words({"a", "<p>One two three</p>"}), std::nullopt);
    counts.total(SceneWordCounts::texts_of(scenes));
    QCOMPARE(counts.known_words({"c", "<p>six</p><p>seven eight nine</p>"}), std::optional<int>(4));
    QCOMPARE(counts.known_words({"c", "<p>six</p>"}), std::nullopt);
    QCOMPARE(counts.known_words({"z", "<p>six</p><p>seven eight nine</p>"}), std::nullopt);
}

TORVEL_TEST_GUILESS_MAIN(tst_SceneWordCounts)
#include "tst_scene_word_counts.moc"

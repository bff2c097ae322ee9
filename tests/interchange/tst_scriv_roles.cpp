// Objective: the proposal gives every binder item its role, and the wizard's role commands
// change roles as a writer expects: a branch moves a level up or down within book to card,
// the ends and the other roles stay, Auto-map turns a folder into an act of chapters and scenes,
// and Apply to subtree reaches everything inside.
#include "interchange/scriv_roles.h"
#include "support/test_main.h"

#include <QTest>

Q_DECLARE_METATYPE(ScrivRole)

namespace {

ScrivNode node(const QString& uuid, const QString& type, QList<ScrivNode> children = {})
{
    ScrivNode item;
    item.uuid = uuid;
    item.type = type;
    item.title = uuid;
    item.children = std::move(children);
    return item;
}

// Draft › Part (folder) › Chapter (folder) › two scenes; Research › a note; Trash › a scene.
QList<ScrivNode> sample_binder()
{
    return {node("draft", "DraftFolder",
                 {node("part", "Folder", {node("chapter", "Folder", {node("s1", "Text"), node("s2", "Text")})})}),
            node("research", "ResearchFolder", {node("note", "Text")}),
            node("trash", "TrashFolder", {node("old", "Text")})};
}

}  // namespace

class tst_ScrivRoles : public QObject {
    Q_OBJECT
private slots:
    void proposal();
    void spine_without_draft_folder();
    void shift_data();
    void shift();
    void auto_map();
    void apply_to_subtree();
};

void tst_ScrivRoles::proposal()
{
    const QList<ScrivNode> binder = sample_binder();
    const RoleProposal proposal = propose_roles(binder, {}, {});
    QCOMPARE(proposal.spine_uuid, QString("draft"));
    const QHash<QString, ScrivRole> expected{
        {"draft", ScrivRole::Flatten}, {"part", ScrivRole::Act},     {"chapter", ScrivRole::Chapter},
        {"s1", ScrivRole::Scene},      {"s2", ScrivRole::Scene},     {"research", ScrivRole::Source},
        {"note", ScrivRole::Source},   {"trash", ScrivRole::Ignore}, {"old", ScrivRole::Ignore}};
    QCOMPARE(proposal.roles, expected);
}

void tst_ScrivRoles::spine_without_draft_folder()
{
    // Converters that write no draft folder: the root with the most documents holds the manuscript.
    const QList<ScrivNode> binder{node("notes", "Folder", {node("n1", "Text")}),
                                  node("story", "Folder", {node("a", "Text"), node("b", "Text")})};
    const RoleProposal proposal = propose_roles(binder, {}, {});
    QCOMPARE(proposal.spine_uuid, QString("story"));
    QCOMPARE(proposal.roles["a"], ScrivRole::Scene);
    QCOMPARE(proposal.roles["notes"], ScrivRole::Source);
}

void tst_ScrivRoles::shift_data()
{
    QTest::addColumn<ScrivRole>("before");
    QTest::addColumn<int>("steps");
    QTest::addColumn<ScrivRole>("after");
    QTest::newRow("chapter up") << ScrivRole::Chapter << -1 << ScrivRole::Act;
    QTest::newRow("scene up") << ScrivRole::Scene << -1 << ScrivRole::Chapter;
    QTest::newRow("book up stays") << ScrivRole::Book << -1 << ScrivRole::Book;
    QTest::newRow("scene down") << ScrivRole::Scene << 1 << ScrivRole::Card;
    QTest::newRow("card down stays") << ScrivRole::Card << 1 << ScrivRole::Card;
    QTest::newRow("source unchanged") << ScrivRole::Source << -1 << ScrivRole::Source;
    QTest::newRow("ignore unchanged") << ScrivRole::Ignore << 1 << ScrivRole::Ignore;
    QTest::newRow("pass through unchanged") << ScrivRole::Flatten << -1 << ScrivRole::Flatten;
}

void tst_ScrivRoles::shift()
{
    QFETCH(ScrivRole, before);
    QFETCH(int, steps);
    QFETCH(ScrivRole, after);
    const ScrivNode item = node("item", "Folder");
    ScrivRoles roles{{"item", before}};
    shift_roles(roles, {&item}, steps);
    QCOMPARE(roles["item"], after);
}

void tst_ScrivRoles::auto_map()
{
    const QList<ScrivNode> binder = sample_binder();
    ScrivRoles roles = propose_roles(binder, {}, {}).roles;
    const ScrivNode& part = binder[0].children[0];
    // A chapter with scenes moved up as a branch becomes an act of chapters.
    shift_roles(roles, {&part.children[0]}, -1);
    QCOMPARE(roles["chapter"], ScrivRole::Act);
    QCOMPARE(roles["s1"], ScrivRole::Chapter);
    auto_map_roles(roles, {&part});
    QCOMPARE(roles["part"], ScrivRole::Act);
    QCOMPARE(roles["chapter"], ScrivRole::Chapter);
    QCOMPARE(roles["s1"], ScrivRole::Scene);
    QCOMPARE(roles["s2"], ScrivRole::Scene);
}

void tst_ScrivRoles::apply_to_subtree()
{
    const QList<ScrivNode> binder = sample_binder();
    ScrivRoles roles = propose_roles(binder, {}, {}).roles;
    set_roles(roles, {&binder[0].children[0]}, ScrivRole::Ignore, false);
    QCOMPARE(roles["part"], ScrivRole::Ignore);
    QCOMPARE(roles["s1"], ScrivRole::Scene);
    set_roles(roles, {&binder[0].children[0]}, ScrivRole::Source, true);
    QCOMPARE(roles["chapter"], ScrivRole::Source);
    QCOMPARE(roles["s2"], ScrivRole::Source);
}

TORVEL_TEST_GUILESS_MAIN(tst_ScrivRoles)
#include "tst_scriv_roles.moc"

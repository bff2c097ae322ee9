// Objective: a logical folder of the resource tree reads as one with its copy in the user's data
// folder: a user file shadows the shipped file of the same name, sub-folders are listed once and
// sorted regardless of case, and a single file is found in the user's copy first.
#include "designer/designer_assets.h"
#include "support/temp_program.h"
#include "support/test_main.h"

#include <QtTest>

namespace {

const QString SHIPPED = QStringLiteral("Apps/Torvel.app/Contents/Resources/");
const QString USER = QStringLiteral("home/Library/Application Support/Torvel/");

}  // namespace

class tst_DesignerAssets : public QObject {
    Q_OBJECT
private slots:
    void user_file_shadows_shipped_file();
    void subfolders_listed_once_sorted();
    void resource_prefers_user_copy();
    void folder_outside_resources_is_its_own_copy();
};

void tst_DesignerAssets::user_file_shadows_shipped_file()
{
    TempProgram program(TempProgram::Layout::MacBundle);
    program.write(SHIPPED + "clipart/animals/cat.svg", "<svg>shipped cat</svg>");
    program.write(SHIPPED + "clipart/animals/dog.svg", "<svg>shipped dog</svg>");
    program.write(SHIPPED + "clipart/animals/notes.txt", "not clipart");
    const QString user_cat = program.write(USER + "clipart/animals/cat.svg", "<svg>user cat</svg>");

    const QString folder = _bundle({"clipart", "animals"});
    QVERIFY(_merged_is_dir(folder));
    QStringList files = _merged_glob(folder, QStringLiteral("*.svg"));
    QStringList expected{user_cat, program.path(SHIPPED + "clipart/animals/dog.svg")};
    files.sort();
    expected.sort();
    QCOMPARE(files, expected);
}

void tst_DesignerAssets::subfolders_listed_once_sorted()
{
    TempProgram program(TempProgram::Layout::MacBundle);
    program.write(SHIPPED + "clipart/Zebras/z.svg", "z");
    program.write(SHIPPED + "clipart/animals/a.svg", "a");
    program.write(USER + "clipart/animals/b.svg", "b");
    program.write(USER + "clipart/Birds/c.svg", "c");
    QCOMPARE(_merged_subdirs(_bundle({"clipart"})), QStringList({"animals", "Birds", "Zebras"}));
    QVERIFY(!_merged_is_dir(_bundle({"shapes"})));
    QCOMPARE(_merged_subdirs(_bundle({"shapes"})), QStringList());
}

void tst_DesignerAssets::resource_prefers_user_copy()
{
    TempProgram program(TempProgram::Layout::MacBundle);
    const QString shipped = program.write(SHIPPED + "masks/round.png", "shipped");
    QCOMPARE(_resource({"masks", "round.png"}), shipped);
    const QString user = program.write(USER + "masks/round.png", "user");
    QCOMPARE(_resource({"masks", "round.png"}), user);
    QCOMPARE(_resource(), program.path(SHIPPED.chopped(1)));
}

void tst_DesignerAssets::folder_outside_resources_is_its_own_copy()
{
    TempProgram program(TempProgram::Layout::MacBundle);
    const QString elsewhere = program.write("elsewhere/pictures/a.png", "a");
    program.write(USER + "pictures/b.png", "b");  // not a copy of a folder outside the resources
    QCOMPARE(_merged_glob(program.path("elsewhere/pictures"), "*.png"), QStringList{elsewhere});
}

TORVEL_TEST_GUILESS_MAIN(tst_DesignerAssets)
#include "tst_designer_assets.moc"

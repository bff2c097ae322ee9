// Objective: the @font-face rules of a family name each face that has a file, with its weight,
// style, file address and format, in the exact text the renderer is given; "Torvel " in front
// of a book family is ignored, and the rules can declare the name a stylesheet asks for; font
// files are looked for in the asset folders, beside them and in the working folder, and a miss
// is remembered.
#include "publishing/font_face_css.h"
#include "support/temp_program.h"
#include "support/test_main.h"

#include <QFileInfo>
#include <QtTest>

// Checks the @font-face text built for book and screenplay families, and the lookup that turns a
// font's relative path into a file address, against real files in a temporary program folder.
// initTestCase lays out that folder once, and the tests share it through program_ and root_.
// Expected rules carry the marker {root}, because the folder's path is known only at run time; the
// tests put root_ in its place when they compare. The lookup remembers a miss, so a font file has
// to be on disk before it is first asked for.
class tst_FontFaceCss : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void book_rules_data();
    void book_rules();
    void book_font_key_data();
    void book_font_key();
    void rules_declare_the_asked_name();
    void screenplay_rules_data();
    void screenplay_rules();
    void font_file_candidates_data();
    void font_file_candidates();
    void missing_file_is_remembered();

private:
    // Owns the temporary folder from initTestCase to cleanupTestCase; the paths in root_ and in
    // the expected rules mean nothing outside that span.
    std::unique_ptr<TempProgram> program_;
    QString root_;  // the program folder, canonical, as file addresses write it
};

namespace {

// Families a pack adds: one without its bold file, one in an upper-case OTF file, and one whose
// name and folder carry a quote.
const char* const TEST_PACK = R"(BOOK_FONTS = {
    "No Bold": {"regular": "fonts/book/NoBold/r.ttf", "bold": "fonts/book/NoBold/gone.ttf",
                "italic": "fonts/book/NoBold/i.ttf", "bold_italic": "fonts/book/NoBold/bi.ttf"},
    "Shouting": {"regular": "fonts/book/Shouting/SHOUT.OTF"},
    "O'Brien": {"regular": "fonts/book/O'Brien/o.ttf"},
}
)";

// Written under "program/" by initTestCase. The pack also names NoBold/gone.ttf, which is left out
// here on purpose: it is the face without a file in the "No Bold" row.
const char* const FONT_FILES[] = {
    "fonts/book/Lora/lora.regular.ttf",
    "fonts/book/Lora/lora.bold.ttf",
    "fonts/book/Lora/lora.italic.ttf",
    "fonts/book/Lora/lora.bold-italic.ttf",
    "fonts/book/NoBold/r.ttf",
    "fonts/book/NoBold/i.ttf",
    "fonts/book/NoBold/bi.ttf",
    "fonts/book/Shouting/SHOUT.OTF",
    "fonts/book/O'Brien/o.ttf",
    "fonts/screenplay/Torvel Clarity/TorvelClarity.ttf",
    "fonts/screenplay/Torvel Clarity/TorvelClarity-Bold.ttf",
};

// Builds one expected rule. The values go in through a single arg() call, which fills the places
// in one pass; with chained calls the "%20" or "%27" of an address could itself be taken for a
// place marker. Callers pass the family and the address already escaped.
QString rule(const QString& family, const QString& weight, const QString& style, const QString& address,
             const QString& format = QStringLiteral("truetype"))
{
    return QStringLiteral("@font-face { font-family: '%1'; font-weight: %2; font-style: %3; src: url('%4') "
                          "format('%5'); font-display: block; }")
        .arg(family, weight, style, address, format);
}

// The faces stand in the order regular, bold, italic, bold italic, with a line end between rules
// and none after the last. The comparison is on the whole text, so a change of order in the
// builder fails here too.
const QString LORA_RULES =
    QStringList{rule("Lora", "normal", "normal", "file://{root}/fonts/book/Lora/lora.regular.ttf"),
                rule("Lora", "bold", "normal", "file://{root}/fonts/book/Lora/lora.bold.ttf"),
                rule("Lora", "normal", "italic", "file://{root}/fonts/book/Lora/lora.italic.ttf"),
                rule("Lora", "bold", "italic", "file://{root}/fonts/book/Lora/lora.bold-italic.ttf")}
        .join('\n');

}  // namespace

void tst_FontFaceCss::initTestCase()
{
    program_ = std::make_unique<TempProgram>();
    program_->write("program/fonts/fonts_test.txt", TEST_PACK);
    for (const char* file : FONT_FILES)
        program_->write(QStringLiteral("program/") + file, "font");
    // canonicalFilePath() returns an empty string for a path that does not exist, so this has to
    // follow the writes. It also resolves symbolic links, which matters where the system's
    // temporary folder is itself a link.
    root_ = QFileInfo(program_->path("program")).canonicalFilePath();
}

void tst_FontFaceCss::cleanupTestCase() { program_.reset(); }

void tst_FontFaceCss::book_rules_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("css");
    QTest::newRow("four faces") << "Lora" << LORA_RULES;
    // Asked with one argument, the builder declares the name without its prefix: the rules say
    // 'Lora', not 'Torvel Lora'.
    QTest::newRow("prefix ignored") << "Torvel Lora" << LORA_RULES;
    QTest::newRow("prefix in any case") << "tORVEL Lora" << LORA_RULES;
    // This family's files are on disk, so the empty result comes from its not being a book family
    // and not from a failed lookup.
    QTest::newRow("screenplay family left alone") << "Torvel Clarity"
                                                  << "";
    QTest::newRow("unknown family") << "Comic Neue"
                                    << "";
    // The absent bold file costs just its own rule: three rules remain, and no other file stands
    // in for bold.
    QTest::newRow("face without a file left out")
        << "No Bold"
        << QStringList{rule("No Bold", "normal", "normal", "file://{root}/fonts/book/NoBold/r.ttf"),
                       rule("No Bold", "normal", "italic", "file://{root}/fonts/book/NoBold/i.ttf"),
                       rule("No Bold", "bold", "italic", "file://{root}/fonts/book/NoBold/bi.ttf")}
               .join('\n');
    // The format follows the file extension in any case, while the address keeps the spelling of
    // the file: ".OTF" gives "opentype" and still ends in SHOUT.OTF. The pack gives this family a
    // regular face alone, hence one rule.
    QTest::newRow("upper-case OTF is OpenType")
        << "Shouting"
        << rule("Shouting", "normal", "normal", "file://{root}/fonts/book/Shouting/SHOUT.OTF", "opentype");
    // The same quote is escaped in two ways: with a backslash inside the CSS string, O\'Brien, and
    // as %27 inside the address, so neither ends its quoted text early.
    QTest::newRow("quotes escaped in name and address")
        << "O'Brien" << rule("O\\'Brien", "normal", "normal", "file://{root}/fonts/book/O%27Brien/o.ttf");
}

void tst_FontFaceCss::book_rules()
{
    QFETCH(QString, family);
    QFETCH(QString, css);
    QCOMPARE(build_book_font_face_css(family), css.replace("{root}", root_));
}

void tst_FontFaceCss::book_font_key_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("key");
    QTest::newRow("a key") << "Lora"
                           << "Lora";
    QTest::newRow("prefix dropped") << "Torvel Lora"
                                    << "Lora";
    QTest::newRow("prefix in any case") << "TORVEL No Bold"
                                        << "No Bold";
    // Here the whole name is the family's own, so the prefix stays; cutting it would leave
    // "Clarity".
    QTest::newRow("screenplay family kept") << "Torvel Clarity"
                                            << "Torvel Clarity";
    // Nothing would be left after the prefix, so the text comes back unchanged, with its trailing
    // blank.
    QTest::newRow("the prefix alone kept") << "Torvel "
                                           << "Torvel ";
}

void tst_FontFaceCss::book_font_key()
{
    QFETCH(QString, family);
    QFETCH(QString, key);
    // The leading :: is needed: inside the class the plain name finds the test slot, which takes
    // no argument and hides the function under test.
    QCOMPARE(::book_font_key(family), key);
}

// A stylesheet that asks for "Torvel Lora" gets rules under that name, with Lora's files.
void tst_FontFaceCss::rules_declare_the_asked_name()
{
    QString expected = LORA_RULES;
    // The match includes "font-family: '" so that only the declared name changes; a plain
    // replacement of "Lora" would also rewrite the folder in each address.
    expected.replace("font-family: 'Lora'", "font-family: 'Torvel Lora'").replace("{root}", root_);
    QCOMPARE(build_book_font_face_css("Lora", "Torvel Lora"), expected);
    QCOMPARE(build_book_font_face_css("Comic Neue", "Comic Neue"), QString());
}

void tst_FontFaceCss::screenplay_rules_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("css");
    QTest::newRow("regular and bold")
        << "Torvel Clarity"
        << QStringList{rule("Torvel Clarity", "normal", "normal",
                            "file://{root}/fonts/screenplay/Torvel%20Clarity/TorvelClarity.ttf"),
                       rule("Torvel Clarity", "bold", "normal",
                            "file://{root}/fonts/screenplay/Torvel%20Clarity/TorvelClarity-Bold.ttf")}
               .join('\n');
    QTest::newRow("book family is no screenplay family") << "Lora"
                                                         << "";
    // No file of this family is written by initTestCase, so there is no rule to give.
    QTest::newRow("no face found") << "Courier Prime"
                                   << "";
}

void tst_FontFaceCss::screenplay_rules()
{
    QFETCH(QString, family);
    QFETCH(QString, css);
    QCOMPARE(build_screenplay_font_face_css(family), css.replace("{root}", root_));
}

// Places are relative to the temporary root: the resource folder is "program", the working
// folder "work"; the first place in the order of the lookup wins.
void tst_FontFaceCss::font_file_candidates_data()
{
    QTest::addColumn<QString>("relative_path");
    QTest::addColumn<QStringList>("stored_at");
    QTest::addColumn<QString>("found_at");
    // Each row has a file name of its own (a, b, c), so an answer remembered for one row cannot
    // serve another, and files left by earlier rows do not matter.
    QTest::newRow("resource folder first")
        << "fonts/a.ttf" << QStringList{"program/fonts/a.ttf", "fonts/a.ttf", "work/fonts/a.ttf"}
        << "program/fonts/a.ttf";
    QTest::newRow("beside the resource folder next")
        << "fonts/b.ttf" << QStringList{"fonts/b.ttf", "work/fonts/b.ttf"} << "fonts/b.ttf";
    QTest::newRow("working folder last") << "fonts/c.ttf" << QStringList{"work/fonts/c.ttf"} << "work/fonts/c.ttf";
}

void tst_FontFaceCss::font_file_candidates()
{
    QFETCH(QString, relative_path);
    QFETCH(QStringList, stored_at);
    QFETCH(QString, found_at);
    for (const QString& place : stored_at)
        program_->write(place, "font");
    const QString previous = QDir::currentPath();
    // Each row stores a copy under "work", so that folder exists by now; setCurrent() fails on a
    // folder that does not exist and would leave the old one in force.
    QDir::setCurrent(program_->path("work"));
    const QString address = _font_file_to_data_uri(relative_path);
    // Restored before the comparison, because a failing QCOMPARE returns from the function at once
    // and later tests would run in the wrong folder.
    QDir::setCurrent(previous);
    QCOMPARE(address, "file://" + QFileInfo(program_->path(found_at)).canonicalFilePath());
}

void tst_FontFaceCss::missing_file_is_remembered()
{
    const QString relative_path = QStringLiteral("fonts/late/late.ttf");
    QCOMPARE(_font_file_to_data_uri(relative_path), "");
    // The file now lies in the first place the lookup tries, so the second empty answer can come
    // only from the remembered miss. Without the lookup before this write the test would prove
    // nothing.
    program_->write("program/" + relative_path, "font");
    QCOMPARE(_font_file_to_data_uri(relative_path), "");
}

TORVEL_TEST_GUILESS_MAIN(tst_FontFaceCss)
#include "tst_font_face_css.moc"

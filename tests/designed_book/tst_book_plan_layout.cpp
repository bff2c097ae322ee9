// Objective: the layout pass puts every token's pages on alternating sides from a recto, with a
// blank wherever a template cannot take the next side, a referenced page waiting for the main
// page that fills that side instead, a forced chapter side honoured and a verso at the end;
// validation names every broken rule; the CSV file reads back as written.
#include "designed_book/book_plan_layout.h"
#include "support/test_main.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// The last two flags of a PageDef say whether the page can stand on a verso and on a recto, in the
// same order as the two pointers of a Slot. These objects live at file scope because tokens and
// slots keep pointers to them, so they must outlast every layout run.
const PageDef BODY{"body", "Body", "Main Content", true, true};
const PageDef RECTO_REFERENCE{"ref", "Map", "Referenced", false, true};
const PageDef ANY_REFERENCE{"ref2", "Letter", "Referenced", true, true};
const ContentItem MASTER{"master", "Master", "master-layout", true};
const ContentItem MAPS{"maps", "Maps", "maps-layout"};

// ChapterFirstMain builds the same token as Main except for the flag that lets a forced chapter
// side act on it.
enum class Kind { Main, ChapterFirstMain, RectoReference, AnyReference };

Token token(Kind kind)
{
    Token token;
    const bool main = kind == Kind::Main || kind == Kind::ChapterFirstMain;
    token.kind = main ? TokenKind::MainPage : TokenKind::Referenced;
    token.content_item = main ? &MASTER : &MAPS;
    if (main) {
        token.page_slots = {Slot{&BODY, &BODY}};
        token.pdf_left = "body - L.pdf";
        token.pdf_right = "body - R.pdf";
    } else {
        // A null pointer in a Slot means the page has no form for that side. Here the verso is
        // null, so this reference has to wait or be preceded by a blank whenever a verso comes
        // next.
        token.page_slots = {kind == Kind::RectoReference ? Slot{nullptr, &RECTO_REFERENCE}
                                                         : Slot{&ANY_REFERENCE, &ANY_REFERENCE}};
    }
    token.is_chapter_first_body_page = kind == Kind::ChapterFirstMain;
    return token;
}

// Reduces the rows to page names so that a whole layout can be compared as one short list. A true
// blank becomes "-", which is how the data rows below write it.
QStringList page_names(const QList<Row>& rows)
{
    QStringList names;
    for (const Row& row : rows)
        names.append(row.designer_page_name == TRUE_BLANK_PAGE_NAME ? QStringLiteral("-") : row.designer_page_name);
    return names;
}

// Sets only the fields that the validation cases vary; the others keep their defaults, and a plan
// built this way can still be sound.
Row row(const QString& side, const QString& page_name, bool master_first = false)
{
    Row row;
    row.verso_recto = side;
    row.designer_page_name = page_name;
    row.is_master_first = master_first;
    return row;
}

}  // namespace

class tst_BookPlanLayout : public QObject {
    Q_OBJECT

private slots:
    void sides_and_blanks_data();
    void sides_and_blanks();
    void file_pages_follow_sides();
    void validation_problems_data();
    void validation_problems();
    void csv_reads_back_data();
    void csv_reads_back();
};

void tst_BookPlanLayout::sides_and_blanks_data()
{
    QTest::addColumn<QList<Kind>>("tokens");
    QTest::addColumn<QString>("force");
    QTest::addColumn<QStringList>("pages");  // "-" for a blank
    // The first Body takes recto row 0 and row 1 is a verso, which Map cannot use. The second Body
    // moves ahead to fill it, Map takes recto row 2, and a closing blank makes the book end on a
    // verso.
    QTest::newRow("recto-only reference waits for the next main page")
        << QList<Kind>{Kind::Main, Kind::RectoReference, Kind::Main} << "" << QStringList{"Body", "Body", "Map", "-"};
    QTest::newRow("a reference that fits keeps its place")
        << QList<Kind>{Kind::Main, Kind::AnyReference, Kind::Main} << "" << QStringList{"Body", "Letter", "Body", "-"};
    // The next main page must itself start on a recto, so it cannot fill verso row 1 for the
    // waiting Map. Row 1 becomes a blank, Map takes row 2, another blank fills row 3 and the
    // chapter opens on row 4.
    QTest::newRow("a reference before a chapter's forced first page does not wait")
        << QList<Kind>{Kind::ChapterFirstMain, Kind::RectoReference, Kind::ChapterFirstMain} << "Recto"
        << QStringList{"Body", "-", "Map", "-", "Body", "-"};
    QTest::newRow("chapters forced onto rectos")
        << QList<Kind>{Kind::ChapterFirstMain, Kind::Main, Kind::Main, Kind::ChapterFirstMain} << "recto pages"
        << QStringList{"Body", "Body", "Body", "-", "Body", "-"};
    // The book still begins on a recto, so a blank fills row 0 before the chapter can take verso
    // row 1. The second chapter reaches verso row 3 by itself, and no closing blank is needed. The
    // leading space shows that the setting need not match exactly.
    QTest::newRow("chapters forced onto versos")
        << QList<Kind>{Kind::ChapterFirstMain, Kind::Main, Kind::ChapterFirstMain} << " Verso"
        << QStringList{"-", "Body", "Body", "Body"};
    QTest::newRow("flow pages are never forced")
        << QList<Kind>{Kind::Main, Kind::Main, Kind::Main} << "Recto" << QStringList{"Body", "Body", "Body", "-"};
    // The setting contains the word "force" but names neither side, so it must lay the pages out
    // as if nothing were forced.
    QTest::newRow("no force") << QList<Kind>{Kind::ChapterFirstMain, Kind::Main, Kind::ChapterFirstMain}
                              << "Don't force" << QStringList{"Body", "Body", "Body", "-"};
    QTest::newRow("no tokens, no rows") << QList<Kind>{} << "" << QStringList{};
}

void tst_BookPlanLayout::sides_and_blanks()
{
    QFETCH(QList<Kind>, tokens);
    QFETCH(QString, force);
    QList<Token> list;
    for (const Kind kind : tokens)
        list.append(token(kind));
    // The empty braces pass no blank template, so blanks carry TRUE_BLANK_PAGE_NAME, the name that
    // page_names looks for.
    Layouter layouter(list, {}, "book", PlanSettings::from_dict({{"Chapter Force Side", force}}));
    layouter.run();

    QTEST(page_names(layouter.rows), "pages");
    // Checked apart from the names, since a list of names alone would not show two rows in a row
    // on the same side.
    for (qsizetype i = 0; i < layouter.rows.size(); ++i)
        QCOMPARE(layouter.rows[i].verso_recto, QString::fromLatin1(i % 2 == 0 ? "recto" : "verso"));
}

// Each slot of a token is one PDF page, on the file of the side it lands on; a blank has no file.
void tst_BookPlanLayout::file_pages_follow_sides()
{
    const PageDef frames_page{"only", "Frames", "Only Frames", true, true};
    const PageDef blank_page{"blank", "Blank Verso", "Blank", true, false};
    Token frames;
    frames.kind = TokenKind::OnlyFramesPre;
    frames.outliner_id = "book";
    // Three slots make three pages of one token: recto, verso, recto. They are pages 1 to 3 of the
    // file, whichever side's PDF each is taken from, so the third row asks for page 3 of the recto
    // file.
    frames.page_slots = QList<Slot>(3, Slot{&frames_page, &frames_page});
    frames.pdf_left = "Frames - L.pdf";
    frames.pdf_right = "Frames - R.pdf";
    frames.is_master_first = true;
    const ContentItem blanks{"blanks", "Blanks", "blank-layout"};
    const LayoutDef blank_layout{"blank-layout", "Blank Layout", {"blank"}};
    // The blank template has a verso form only. That suffices here, because the one blank needed
    // is row 3, which closes the book on a verso.
    Layouter layouter({frames}, BlankTemplate{&blanks, &blank_layout, {Slot{&blank_page, nullptr}}}, "book", {});
    layouter.run();

    QCOMPARE(layouter.rows.size(), 4);
    QCOMPARE(layouter.rows[0].content_file_name, QStringLiteral("Frames - R.pdf"));
    QCOMPARE(layouter.rows[1].content_file_name, QStringLiteral("Frames - L.pdf"));
    QCOMPARE(layouter.rows[2].content_file_page, QStringLiteral("3"));
    // The token's master-first flag passes to its first row only; on all three rows it would break
    // the rule of exactly one master-first row.
    QVERIFY(layouter.rows[0].is_master_first);
    QVERIFY(!layouter.rows[1].is_master_first);
    const Row& blank = layouter.rows[3];
    QCOMPARE(blank.designer_page_name, QStringLiteral("Blank Verso"));
    QCOMPARE(blank.designer_layout, QStringLiteral("Blank Layout"));
    QCOMPARE(blank.designer_content_item, QStringLiteral("Blanks"));
    QCOMPARE(blank.content_file_page, QString());
    QVERIFY(validate(layouter.rows, true).isEmpty());
}

void tst_BookPlanLayout::validation_problems_data()
{
    QTest::addColumn<QList<Row>>("rows");
    QTest::addColumn<QStringList>("problems");
    QTest::newRow("sound") << QList<Row>{row("recto", "Body", true), row("verso", "Body")} << QStringList{};
    QTest::newRow("empty") << QList<Row>{} << QStringList{"expected exactly one master-first row, found 0"};
    // Expected sides follow the row index, even for recto and odd for verso, so rows 1 and 2 are
    // both wrong. The last row is a verso, so no complaint about the ending appears. The order of
    // the messages is part of what is compared.
    QTest::newRow("broken") << QList<Row>{row("recto", "", true), row("recto", "Body", true), row("verso", "Body")}
                            << QStringList{"row 1: expected verso, got 'recto'", "row 2: expected recto, got 'verso'",
                                           "total pages (3) is odd; should be even",
                                           "expected exactly one master-first row, found 2",
                                           "row 0: empty designer_page_name"};
    QTest::newRow("ends on a recto") << QList<Row>{row("recto", "Body", true)}
                                     << QStringList{"book does not end on a verso page",
                                                    "total pages (1) is odd; should be even"};
}

void tst_BookPlanLayout::validation_problems()
{
    QFETCH(QList<Row>, rows);
    QFETCH(QStringList, problems);
    QCOMPARE(validate(rows, false), problems);
    QString error;
    try {
        // With true, validate throws instead of returning the list. A sound plan throws nothing
        // and leaves error empty, which the comparison below expects.
        validate(rows, true);
    } catch (const std::runtime_error& e) {
        error = QString::fromUtf8(e.what());
    }
    QCOMPARE(error, problems.isEmpty() ? QString() : "Validation failed:\n  " + problems.join("\n  "));
}

void tst_BookPlanLayout::csv_reads_back_data()
{
    QTest::addColumn<QByteArray>("prefix");
    QTest::newRow("as written") << QByteArray();
    QTest::newRow("with a byte-order mark") << QByteArray("\xEF\xBB\xBF");
}

void tst_BookPlanLayout::csv_reads_back()
{
    QFETCH(QByteArray, prefix);
    QTemporaryDir dir;
    const QString path = dir.filePath("book_plan.csv");
    // The comma, the quotes and the accented letter make this name depend on correct CSV quoting
    // and encoding. The values follow the column order of the header checked below.
    Row chapter{"1", "recto", "id-1", "Novel - Act 1, \"Dawn\" - Café - R.pdf", "1", "Master", "Master Layout", "Body"};
    Row blank{"2", "verso", "id-1", "", "", "", "", TRUE_BLANK_PAGE_NAME};
    write_csv({chapter, blank}, path);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    QVERIFY(bytes.startsWith("page_number,verso_recto,outliner_id,content_file_name,content_file_page,"
                             "designer_content_item,designer_layout,designer_page_name\r\n"));
    // One header and two rows give three line ends, so the last row must be terminated as well.
    QCOMPARE(bytes.count("\r\n"), 3);
    // Opening with WriteOnly empties the file, so it then holds the prefix followed by the same
    // bytes. With the empty prefix the content is unchanged.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(prefix + bytes);
    file.close();

    const QList<Row> rows = read_csv(path);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].content_file_name, chapter.content_file_name);
    QCOMPARE(rows[0].page_number, QStringLiteral("1"));
    QCOMPARE(rows[1].designer_page_name, TRUE_BLANK_PAGE_NAME);
    QCOMPARE(rows[1].content_file_page, QString());
}

TORVEL_TEST_GUILESS_MAIN(tst_BookPlanLayout)
#include "tst_book_plan_layout.moc"

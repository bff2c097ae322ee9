// Objective: stored screenplay paragraphs are written as Fountain by the element each is stored
// as, with a forcing mark exactly where the text's shape would read as another element, markup
// escaped, emphasis as marks, a speech's lines together and an action's own lines kept; and what
// is written reads back, through our own Fountain import, as the same elements and writes the same
// file again. The Fountain of every row was also read by a public Fountain parser (fountain-js)
// while it was written: each paragraph came back as its stored element, but for the two things the
// format cannot say (dialogue without a cue, a cue without speech), noted in their rows.
#include "interchange/fountain_emphasis.h"
#include "interchange/fountain_lines.h"
#include "interchange/fountain_writer.h"
#include "model/screenplay_elements.h"
#include "support/test_main.h"

#include <QtTest>

namespace {

// "S|", "A|", "C|", "D|", "P|" and "T|" before a paragraph's text name its element.
Para described_para(const QString& described)
{
    static const QHash<QString, ElementType> TYPES{{"S", ElementType::SCENE},     {"A", ElementType::ACTION},
                                                   {"C", ElementType::CHARACTER}, {"D", ElementType::DIALOGUE},
                                                   {"P", ElementType::PARENTHETICAL}, {"T", ElementType::TRANSITION}};
    const QString text = described.mid(2);
    return Para{element_name(TYPES.value(described.left(1))), text.isEmpty() ? QList<Run>() : QList<Run>{Run{text}}};
}

QList<Para> described_paras(const QStringList& described)
{
    QList<Para> paras;
    for (const QString& line : described)
        paras.append(described_para(line));
    return paras;
}

// Each line of each paragraph with text, as "Element: line": a paragraph of two lines and two
// paragraphs of one line each read alike, as Fountain cannot tell them apart in a speech.
QStringList element_lines(const QList<Para>& paras)
{
    QStringList lines;
    for (const Para& para : paras)
        for (const QString& line : para.text().split(u'\n'))
            if (!line.trimmed().isEmpty())
                lines.append(para.type + QStringLiteral(": ") + line);
    return lines;
}

// The paragraphs our Fountain import stores for `fountain`.
QList<Para> imported_paras(const QString& fountain)
{
    QList<Para> paras;
    for (const FountainElement& element : parse_fountain_lines(fountain.split(u'\n')))
        paras.append({element_name(element.etype), fountain_runs(element.text), std::nullopt, std::nullopt});
    return paras;
}

}  // namespace

class tst_FountainWriter : public QObject {
    Q_OBJECT
private slots:
    void written_by_element_data();
    void written_by_element();
    void reads_back_as_stored_data();
    void reads_back_as_stored();
    void emphasis_as_marks_data();
    void emphasis_as_marks();
    void empty_scene_writes_nothing();
};

void tst_FountainWriter::written_by_element_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("fountain");

    QTest::newRow("a speech keeps its lines in one block")
        << QStringList{"S|INT. HOUSE - DAY", "C|JOHN (V.O.)", "P|(quietly)", "D|Hello.\nIs anyone there?",
                       "D|HELLO AGAIN."}
        << "INT. HOUSE - DAY\n\nJOHN (V.O.)\n(quietly)\nHello.\nIs anyone there?\nHELLO AGAIN.";
    QTest::newRow("action in capitals is marked only when a line follows it")
        << QStringList{"A|THE DOOR SLAMS.", "A|THE DOOR\nIt opens."}
        << "THE DOOR SLAMS.\n\n!THE DOOR\nIt opens.";
    QTest::newRow("cues with two extensions or accents are bare, others forced")
        << QStringList{"C|EDWARD (V.O.)(CONT'D)", "D|Hi.", "C|JOSÉ", "D|Hola.", "C|McCLANE", "D|Yippee.",
                       "C|CAMERAMAN", "D|Rolling.", "C|R2-D2!", "D|Beep."}
        << "EDWARD (V.O.)(CONT'D)\nHi.\n\nJOSÉ\nHola.\n\n@McCLANE\nYippee.\n\n@CAMERAMAN\nRolling.\n\n@R2-D2!\nBeep.";
    QTest::newRow("headings the slug does not make are forced")
        << QStringList{"S|OPENING TITLES", "S|EXT QUAY - DAY", "S|int. cellar - night", "S|INT."}
        << ".OPENING TITLES\n\n.EXT QUAY - DAY\n\nint. cellar - night\n\n.INT.";
    QTest::newRow("transitions that do not end in TO: in capitals are forced")
        << QStringList{"T|CUT TO:", "T|cut to:", "T|FADE OUT.", "T|FADE IN:", "T|DISSOLVE"}
        << "CUT TO:\n\n>cut to:\n\n>FADE OUT.\n\n>FADE IN:\n\n>DISSOLVE";
    QTest::newRow("action shaped as another element is forced")
        << QStringList{"A|INT. IS A WORD HERE", "A|HE RUNS TO:", "A|(beat)", "A|.44 calibre", "A|!>THE END.<",
                       "A|#1 fan", "A|= sign", "A|~la la", "A|@home", "A|    indented", "A|FADE TO BLACK."}
        << "!INT. IS A WORD HERE\n\n!HE RUNS TO:\n\n!(beat)\n\n!.44 calibre\n\n!!>THE END.<\n\n!#1 fan\n\n!= sign\n\n"
           "!~la la\n\n!@home\n\n    !indented\n\n!FADE TO BLACK.";
    QTest::newRow("markup characters are escaped")
        << QStringList{"A|f*ck, snake_case and a \\ backslash"} << "f\\*ck, snake\\_case and a \\ backslash";
    QTest::newRow("an action keeps its lines, double blanks and empty lines")
        << QStringList{"A|Two  spaces.\nLINE IN CAPS\nend.\n\nAfter a gap.\nEXT. NOT A HEADING\n!bang"}
        << "Two  spaces.\n!LINE IN CAPS\nend.\n  \nAfter a gap.\n!EXT. NOT A HEADING\n!!bang";
    QTest::newRow("a parenthetical gets its brackets once")
        << QStringList{"C|MARA", "P|whispering", "P|(beat)", "D|Go."} << "MARA\n(whispering)\n(beat)\nGo.";
    // The format has no cue without speech: an empty line of speech keeps it a cue.
    QTest::newRow("a cue alone keeps an empty line of speech")
        << QStringList{"C|MARA", "A|She leaves."} << "MARA\n  \n\nShe leaves.";
    QTest::newRow("empty paragraphs space elements, and stay empty lines inside a speech")
        << QStringList{"A|One.", "A|", "A|", "A|Two.", "C|BOB", "D|Hi.", "D|", "D|There.", "D|"}
        << "One.\n\nTwo.\n\nBOB\nHi.\n  \nThere.";
    QTest::newRow("speech that would open a section, synopsis or lyric is escaped")
        << QStringList{"C|BOB", "D|#1 in the charts.\n= equal\n~sung"} << "BOB\n\\#1 in the charts.\n\\= equal\n\\~sung";
    // The format has no dialogue outside a speech: it is written as the action it reads as.
    QTest::newRow("dialogue without a cue is written as action")
        << QStringList{"A|He waits.", "D|HELLO?\nAnyone?"} << "He waits.\n\n!HELLO?\nAnyone?";
}

void tst_FountainWriter::written_by_element()
{
    QFETCH(QStringList, stored);
    QFETCH(QString, fountain);
    QCOMPARE(paras_to_fountain(described_paras(stored)), fountain);
}

// The rows of the table that the format can say, read back by our import: each line comes back as
// its element, and writing what was read gives the same file.
void tst_FountainWriter::reads_back_as_stored_data()
{
    written_by_element_data();
}

void tst_FountainWriter::reads_back_as_stored()
{
    QFETCH(QStringList, stored);
    QFETCH(QString, fountain);
    const QList<Para> paras = described_paras(stored);
    const QList<Para> read = imported_paras(paras_to_fountain(paras));
    QList<Para> written = paras;
    for (Para& para : written)
        if (para.type == element_name(ElementType::PARENTHETICAL) && !para.text().startsWith(u'('))
            para.runs = {Run{u'(' + para.text() + u')'}};
    if (!QByteArray(QTest::currentDataTag()).startsWith("dialogue without a cue"))
        QCOMPARE(element_lines(read), element_lines(written));
    QCOMPARE(paras_to_fountain(read), fountain);
}

// Runs given as parts, "b:", "i:", "u:" or a combination ("bi:") before a styled part.
void tst_FountainWriter::emphasis_as_marks_data()
{
    QTest::addColumn<QStringList>("parts");
    QTest::addColumn<QString>("fountain");

    QTest::newRow("bold, italic, underline")
        << QStringList{"It was ", "b:Nobody", " at ", "i:all", ", ", "u:truly"} << "It was **Nobody** at *all*, _truly_";
    QTest::newRow("bold italic underlined") << QStringList{"biu:Stop"} << "_***Stop***_";
    QTest::newRow("blanks stay outside the marks") << QStringList{"a", "b: bold words ", "b"} << "a **bold words** b";
    QTest::newRow("touching runs of other styles") << QStringList{"b:bold", "i:italic"} << "**bold***italic*";
    QTest::newRow("runs of one style are joined") << QStringList{"b:one ", "b:two"} << "**one two**";
    QTest::newRow("a styled blank is only a blank") << QStringList{"a", "b: ", "b"} << "a b";
    QTest::newRow("escaped stars inside emphasis") << QStringList{"i:f*ck"} << "*f\\*ck*";
}

void tst_FountainWriter::emphasis_as_marks()
{
    QFETCH(QStringList, parts);
    QFETCH(QString, fountain);
    static const QRegularExpression STYLED(QStringLiteral("^([biu]+):(.*)$"));
    QList<Run> runs;
    for (const QString& part : parts) {
        const QRegularExpressionMatch styled = STYLED.match(part);
        const QString flags = styled.hasMatch() ? styled.captured(1) : QString();
        runs.append({styled.hasMatch() ? styled.captured(2) : part, flags.contains(u'b'), flags.contains(u'i'),
                     flags.contains(u'u')});
    }
    QCOMPARE(paras_to_fountain({Para{element_name(ElementType::ACTION), runs}}), fountain);
    // Read back, every character that is not a blank has the style it was written with.
    const auto styles_of = [](const QList<Run>& written) {
        QString styles;
        for (const Run& run : written)
            for (const QChar c : run.text)
                if (!c.isSpace())
                    styles += QString(c) + (run.bold ? "b" : "") + (run.italic ? "i" : "") + (run.underline ? "u" : "") + u'|';
        return styles;
    };
    QCOMPARE(styles_of(fountain_runs(fountain)), styles_of(runs));
}

void tst_FountainWriter::empty_scene_writes_nothing()
{
    QCOMPARE(paras_to_fountain({}), QString());
    QCOMPARE(paras_to_fountain(described_paras({"A|", "D|", "A| \n "})), QString());
}

TORVEL_TEST_MAIN(tst_FountainWriter)
#include "tst_fountain_writer.moc"

// Objective: with Debian's real en_US dictionary, the spell highlighter marks exactly the misspelt
// words (over their exact spans, whole words with apostrophes and accented letters, never one-letter
// words), offers sensible suggestions, marks nothing for a language without a dictionary, re-checks
// an edited paragraph at once and the whole document after a language change or the debounce, keeps
// its place in the document when paragraphs move between slices, removes every mark when detached,
// lays out again only paragraphs whose marks change, and checks a 100,000-word document in slices
// that keep the event loop turning. The packaged program's environment for its own Enchant is
// worked out from the folders that exist.
#include "support/manual_clock.h"
#include "support/temp_program.h"
#include "support/test_main.h"
#include "writer/spell_dictionary.h"
#include "writer/spell_highlighter.h"

#include <QAbstractTextDocumentLayout>
#include <QScopeGuard>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>

#include <algorithm>
#include <vector>

class tst_SpellHighlighter : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void marks_exact_spans_data();
    void marks_exact_spans();
    void suggestions_data();
    void suggestions();
    void unknown_language_marks_nothing();
    void edited_paragraph_is_rechecked_at_once();
    void language_change_rechecks_whole_document();
    void debounced_recheck_applies_new_format();
    void recheck_follows_edits_between_slices();
    void detaching_removes_all_marks_data();
    void detaching_removes_all_marks();
    void unchanged_paragraphs_are_not_laid_out_again();
    void large_document_recheck_keeps_event_loop_turning();
    void bundled_enchant_environment_data();
    void bundled_enchant_environment();
    void dictionaries_folder_is_announced();
};

namespace {

using Environment = QHash<QString, QString>;

// The words of `block` that carry the misspelling format, in order.
QStringList marked_words(const QTextBlock& block, const QTextCharFormat& misspell_format)
{
    QStringList words;
    const QString text = block.text();
    for (const QTextLayout::FormatRange& range : block.layout()->formats())
        words.append(range.format == misspell_format ? text.mid(range.start, range.length)
                                                     : QStringLiteral("<other format>"));
    return words;
}

int blocks_with_formats(const QTextDocument& document)
{
    int count = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        count += block.layout()->formats().isEmpty() ? 0 : 1;
    return count;
}

// A document layout that lays out nothing and records which positions it is asked to lay out
// again: Qt reports changed formats to the layout, not through a signal.
class CountingLayout : public QAbstractTextDocumentLayout {
public:
    explicit CountingLayout(QTextDocument* document) : QAbstractTextDocumentLayout(document) {}

    QList<int> relaid_out;

    void draw(QPainter*, const PaintContext&) override {}
    int hitTest(const QPointF&, Qt::HitTestAccuracy) const override { return -1; }
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override { return {}; }
    QRectF frameBoundingRect(QTextFrame*) const override { return {}; }
    QRectF blockBoundingRect(const QTextBlock&) const override { return {}; }

protected:
    void documentChanged(int from, int, int) override { relaid_out.append(from); }
};

// The document gets a layout first, as an editor's has: without one Qt tells the highlighter of
// no edit.
SpellHighlighter* attach_highlighter(QTextDocument& document, const QString& lang = QStringLiteral("en_US"))
{
    document.documentLayout();
    return new SpellHighlighter(&document, lang);
}

// A reproducible lower-case pseudo-word for `n`: "zq" and n in base 26, never an English word.
QString pseudo_word(int n)
{
    QString word = QStringLiteral("zq");
    do {
        word.append(QChar(u'a' + n % 26));
        n /= 26;
    } while (n > 0);
    return word;
}

// `paragraphs` paragraphs of `words_per_paragraph` words: English words, one "Teh" per paragraph
// and every tenth word a pseudo-word of its own, so that the first check asks Enchant about
// thousands of distinct words.
QString generated_text(int paragraphs, int words_per_paragraph)
{
    static const QStringList VOCABULARY{"the",     "quiet",  "harbour", "lantern", "whispered", "across",
                                        "ninety",  "winter", "stone",   "river",   "she",       "remembered",
                                        "nothing", "don't",  "morning", "letters", "under",     "window"};
    QStringList lines;
    int unique = 0;
    for (int p = 0; p < paragraphs; ++p) {
        QStringList words{QStringLiteral("Teh")};
        for (int w = 1; w < words_per_paragraph; ++w)
            words.append(w % 10 == 0 ? pseudo_word(unique++) : VOCABULARY[(p * 7 + w) % VOCABULARY.size()]);
        lines.append(words.join(' ') + '.');
    }
    return lines.join('\n');
}

// Replaces "{root}" and "{sep}" in a test row's text.
QString expand(QString text, const QString& root)
{
    return text.replace(QStringLiteral("{root}"), root).replace(QStringLiteral("{sep}"), QDir::listSeparator());
}

Environment environment_from(const QStringList& assignments, const QString& root)
{
    Environment environment;
    for (const QString& assignment : assignments) {
        const qsizetype equals = assignment.indexOf('=');
        environment.insert(assignment.left(equals), expand(assignment.mid(equals + 1), root));
    }
    return environment;
}

// Clears an environment variable for the lifetime of the object, then restores it.
class ScopedVariable {
public:
    explicit ScopedVariable(const char* name) : name_(name), was_set_(qEnvironmentVariableIsSet(name))
    {
        if (was_set_)
            value_ = qgetenv(name);
        qunsetenv(name);
    }
    ~ScopedVariable()
    {
        if (was_set_)
            qputenv(name_, value_);
        else
            qunsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    bool was_set_;
    QByteArray value_;
};

}  // namespace

void tst_SpellHighlighter::initTestCase()
{
    QVERIFY2(SpellDictionary::open(QStringLiteral("en_US")), "Enchant finds no en_US dictionary (hunspell-en-us)");
}

// Objective: every word the dictionary rejects is marked over exactly its span, and nothing else is.
void tst_SpellHighlighter::marks_exact_spans_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("marked");
    QTest::newRow("misspelling") << "Teh cat sat on the mat" << QStringList{"Teh"};
    QTest::newRow("correct words") << "The cat sat on the mat" << QStringList{};
    QTest::newRow("one-letter words") << "I saw a cat, x y z" << QStringList{};
    QTest::newRow("punctuation around words") << "(Teh) teh, \"qick\"." << QStringList{"Teh", "teh", "qick"};
    QTest::newRow("apostrophe inside a word") << "It isn't over, don't go" << QStringList{};
    QTest::newRow("apostrophe word misspelt whole") << "Teh's dn't" << QStringList{"Teh's", "dn't"};
    QTest::newRow("typographic apostrophe inside a word") << "It isn’t over, dn’t go" << QStringList{"dn’t"};
    QTest::newRow("accented word looked up whole") << "She was naïve" << QStringList{"naïve"};
    QTest::newRow("other script one word") << "Ελλάδα again" << QStringList{"Ελλάδα"};
    QTest::newRow("underscore joins") << "a foo_bar here" << QStringList{"foo_bar"};
    QTest::newRow("leading apostrophe is not part") << "'Teh' said" << QStringList{"Teh"};
}

void tst_SpellHighlighter::marks_exact_spans()
{
    QFETCH(QString, text);
    QFETCH(QStringList, marked);
    QTextDocument document;
    document.setPlainText(text);
    SpellHighlighter* highlighter = attach_highlighter(document);
    QTRY_VERIFY(!highlighter->recheck_pending());
    QVERIFY(highlighter->has_dictionary());
    QCOMPARE(marked_words(document.firstBlock(), highlighter->misspell_format), marked);
    for (const QString& word : marked)
        QVERIFY2(highlighter->is_misspelt(word), qPrintable(word));
    const QTextCharFormat format = highlighter->misspell_format;
    QCOMPARE(format.underlineStyle(), QTextCharFormat::WaveUnderline);
    QCOMPARE(format.underlineColor(), QColor(Qt::red));
}

// Objective: a misspelling gets the word it was meant to be among its first suggestions.
void tst_SpellHighlighter::suggestions_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("expected");
    QTest::newRow("transposed letters") << QStringLiteral("teh") << QStringLiteral("the");
    QTest::newRow("ie swapped") << QStringLiteral("recieve") << QStringLiteral("receive");
    QTest::newRow("vowel swapped") << QStringLiteral("definately") << QStringLiteral("definitely");
    QTest::newRow("accented letter") << QStringLiteral("naïve") << QStringLiteral("naive");
    QTest::newRow("apostrophe word") << QStringLiteral("dn't") << QStringLiteral("don't");
}

void tst_SpellHighlighter::suggestions()
{
    QFETCH(QString, word);
    QFETCH(QString, expected);
    QTextDocument document;
    auto* highlighter = new SpellHighlighter(&document);
    QVERIFY(highlighter->is_misspelt(word));
    const QStringList offered = highlighter->suggestions(word);
    QVERIFY2(offered.contains(expected), qPrintable(offered.join(", ")));
    QVERIFY(offered.size() <= 8);
    const QStringList two = highlighter->suggestions(word, 2);
    QCOMPARE(two, offered.mid(0, 2));
    QVERIFY(!highlighter->is_misspelt(expected));
}

// Objective: a language Enchant has no dictionary for marks nothing and suggests nothing.
void tst_SpellHighlighter::unknown_language_marks_nothing()
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("Teh qick brown fox\nrecieve"));
    SpellHighlighter* highlighter = attach_highlighter(document, QStringLiteral("xx_XX"));
    QTRY_VERIFY(!highlighter->recheck_pending());
    QVERIFY(!highlighter->has_dictionary());
    QCOMPARE(highlighter->lang, QStringLiteral("xx_XX"));
    QCOMPARE(blocks_with_formats(document), 0);
    QTextCursor(&document).insertText(QStringLiteral("Zzyzx "));
    QCOMPARE(blocks_with_formats(document), 0);
    QVERIFY(!highlighter->is_misspelt(QStringLiteral("Teh")));
    QCOMPARE(highlighter->suggestions(QStringLiteral("Teh")), QStringList());
}

// Objective: typing into a paragraph re-checks it before control returns, without a whole-document
// re-check, and leaves the other paragraphs as they were.
void tst_SpellHighlighter::edited_paragraph_is_rechecked_at_once()
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("The cat sat.\nThe dog ran.\nTeh end."));
    SpellHighlighter* highlighter = attach_highlighter(document);
    QTRY_VERIFY(!highlighter->recheck_pending());
    const QTextCharFormat format = highlighter->misspell_format;
    QTextCursor cursor(document.findBlockByNumber(1));
    cursor.insertText(QStringLiteral("Qick "));
    QVERIFY(!highlighter->recheck_pending());
    QCOMPARE(marked_words(document.findBlockByNumber(1), format), QStringList{"Qick"});
    QCOMPARE(marked_words(document.findBlockByNumber(2), format), QStringList{"Teh"});

    cursor.setPosition(document.findBlockByNumber(1).position());
    cursor.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
    cursor.insertText(QStringLiteral("Quick"));
    QCOMPARE(marked_words(document.findBlockByNumber(1), format), QStringList{});
    QCOMPARE(document.findBlockByNumber(1).text(), QStringLiteral("Quick The dog ran."));
}

// Objective: a language change re-checks every paragraph, though no text changed.
void tst_SpellHighlighter::language_change_rechecks_whole_document()
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("Teh cat.\nThe dog.\nA qick fox."));
    SpellHighlighter* highlighter = attach_highlighter(document, QStringLiteral("xx_XX"));
    QTRY_VERIFY(!highlighter->recheck_pending());
    QCOMPARE(blocks_with_formats(document), 0);

    highlighter->set_language(QStringLiteral("en_US"));
    QCOMPARE(highlighter->lang, QStringLiteral("en_US"));
    QVERIFY(highlighter->has_dictionary());
    QVERIFY(highlighter->recheck_pending());
    QTRY_VERIFY(!highlighter->recheck_pending());
    const QTextCharFormat format = highlighter->misspell_format;
    QCOMPARE(marked_words(document.findBlockByNumber(0), format), QStringList{"Teh"});
    QCOMPARE(marked_words(document.findBlockByNumber(1), format), QStringList{});
    QCOMPARE(marked_words(document.findBlockByNumber(2), format), QStringList{"qick"});

    highlighter->set_language(QStringLiteral("xx_XX"));
    QTRY_VERIFY(!highlighter->recheck_pending());
    QCOMPARE(blocks_with_formats(document), 0);
}

// Objective: rehighlight_document() waits for the debounce, then re-checks the whole document.
void tst_SpellHighlighter::debounced_recheck_applies_new_format()
{
    QTextDocument document;
    document.setPlainText(QStringLiteral("Teh cat.\nThe dog.\nA qick fox."));
    SpellHighlighter* highlighter = attach_highlighter(document);
    QTRY_VERIFY(!highlighter->recheck_pending());
    QCOMPARE(highlighter->debounce_delay, 300);
    highlighter->debounce_delay = 150;
    const QTextCharFormat red = highlighter->misspell_format;
    QTextCharFormat blue = red;
    blue.setUnderlineColor(Qt::blue);
    highlighter->misspell_format = blue;

    ManualClock& clock = ManualClock::install();
    const auto restore_clock = qScopeGuard([] { install_clock(nullptr); });
    highlighter->rehighlight_document();
    QVERIFY(highlighter->recheck_pending());
    clock.advance(std::chrono::milliseconds(149));
    QCoreApplication::processEvents();
    QVERIFY(highlighter->recheck_pending());
    QCOMPARE(marked_words(document.findBlockByNumber(0), red), QStringList{"Teh"});
    clock.advance(std::chrono::milliseconds(1));
    QTRY_VERIFY(!highlighter->recheck_pending());
    QCOMPARE(marked_words(document.findBlockByNumber(0), blue), QStringList{"Teh"});
    QCOMPARE(marked_words(document.findBlockByNumber(2), blue), QStringList{"qick"});
}

// Objective: paragraphs removed above the point a whole-document re-check has reached do not make
// it skip the paragraphs that move up.
void tst_SpellHighlighter::recheck_follows_edits_between_slices()
{
    constexpr int PARAGRAPHS = 300;
    QTextDocument document;
    document.setPlainText(generated_text(PARAGRAPHS, 100));
    SpellHighlighter* highlighter = attach_highlighter(document, QStringLiteral("xx_XX"));
    QTRY_VERIFY(!highlighter->recheck_pending());
    highlighter->set_language(QStringLiteral("en_US"));
    int checked = 0;
    for (int turn = 0; turn < 100 && checked == 0; ++turn) {
        QCoreApplication::processEvents();  // lets the first slice run
        checked = blocks_with_formats(document);
    }
    QVERIFY(highlighter->recheck_pending());
    QVERIFY2(checked > 0 && checked < PARAGRAPHS, qPrintable(QString::number(checked)));

    QTextCursor cursor(&document);
    cursor.setPosition(document.findBlockByNumber(checked).position(), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    QCOMPARE(document.blockCount(), PARAGRAPHS - checked);
    QTRY_VERIFY(!highlighter->recheck_pending());
    QCOMPARE(blocks_with_formats(document), PARAGRAPHS - checked);
}

// Objective: taking the highlighter off the document removes every mark, also in the middle of a
// whole-document re-check, which then stops.
void tst_SpellHighlighter::detaching_removes_all_marks_data()
{
    QTest::addColumn<bool>("delete_highlighter");
    QTest::newRow("setDocument(nullptr)") << false;
    QTest::newRow("delete") << true;
}

void tst_SpellHighlighter::detaching_removes_all_marks()
{
    QFETCH(bool, delete_highlighter);
    QTextDocument document;
    document.setPlainText(generated_text(200, 50));
    QPointer<SpellHighlighter> highlighter = attach_highlighter(document);
    QTRY_VERIFY(!highlighter->recheck_pending());
    QCOMPARE(blocks_with_formats(document), 200);
    highlighter->set_language(QStringLiteral("en_US"));
    QVERIFY(highlighter->recheck_pending());
    if (delete_highlighter) {
        delete highlighter;
    } else {
        highlighter->setDocument(nullptr);
        QTRY_VERIFY(!highlighter->recheck_pending());
    }
    QCOMPARE(blocks_with_formats(document), 0);
    QCoreApplication::processEvents();  // a slice that was due finds nothing to mark
    QCOMPARE(blocks_with_formats(document), 0);
}

// Objective: a whole-document re-check lays out again only the paragraphs whose marks change.
void tst_SpellHighlighter::unchanged_paragraphs_are_not_laid_out_again()
{
    QTextDocument document;
    auto* layout = new CountingLayout(&document);
    document.setDocumentLayout(layout);
    document.setPlainText(QStringLiteral("Teh cat.\nThe dog.\nA qick fox.\nAll fine here."));
    SpellHighlighter* highlighter = attach_highlighter(document);
    QTRY_VERIFY(!highlighter->recheck_pending());
    QCOMPARE(blocks_with_formats(document), 2);

    layout->relaid_out.clear();
    highlighter->recheck_document();
    QTRY_VERIFY(!highlighter->recheck_pending());
    QCOMPARE(layout->relaid_out, QList<int>{});
    highlighter->rehighlightBlock(document.findBlockByNumber(1));
    QCOMPARE(layout->relaid_out, QList<int>{});

    highlighter->set_language(QStringLiteral("xx_XX"));
    QTRY_VERIFY(!highlighter->recheck_pending());
    QCOMPARE(blocks_with_formats(document), 0);
    // Only the two paragraphs that lost their marks.
    const QList<int> changed{document.findBlockByNumber(0).position(), document.findBlockByNumber(2).position()};
    QCOMPARE(layout->relaid_out, changed);
}

// Objective: the whole-document check of a 100,000-word document runs in slices, the event loop
// turning many times before it finishes, and every paragraph ends up checked; typing then marks
// the word typed. The times it reports are measured properly by bench/bench_book_editor.
void tst_SpellHighlighter::large_document_recheck_keeps_event_loop_turning()
{
    constexpr int PARAGRAPHS = 1000;
    QTextDocument document;
    document.setPlainText(generated_text(PARAGRAPHS, 100));
    document.documentLayout();  // Qt's cost of the document, not the highlighter's

    QElapsedTimer clock;
    clock.start();
    SpellHighlighter* highlighter = attach_highlighter(document);
    const qint64 attach_ns = clock.nsecsElapsed();
    QVERIFY(highlighter->recheck_pending());

    std::vector<qint64> gaps;
    QEventLoop loop;
    QElapsedTimer gap;
    QTimer ticker;
    ticker.setInterval(0);
    connect(&ticker, &QTimer::timeout, &loop, [&] {
        gaps.push_back(gap.nsecsElapsed());
        gap.restart();
        if (!highlighter->recheck_pending())
            loop.quit();
    });
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    clock.restart();
    gap.start();
    ticker.start();
    loop.exec();
    const qint64 total_ms = clock.elapsed();
    ticker.stop();
    QVERIFY(!gaps.empty());
    std::sort(gaps.begin(), gaps.end());
    const qint64 p95_gap_ns = gaps[gaps.size() * 95 / 100];

    qInfo("attach %.2f ms; whole-document check %lld ms in %d event-loop turns, gaps: 95%% under %.2f ms, "
          "longest %.2f ms",
          attach_ns / 1e6, total_ms, int(gaps.size()), p95_gap_ns / 1e6, gaps.back() / 1e6);
    QVERIFY2(!highlighter->recheck_pending(), "the whole-document check did not finish");
    QCOMPARE(blocks_with_formats(document), PARAGRAPHS);
    QCOMPARE(marked_words(document.lastBlock(), highlighter->misspell_format).first(), QStringLiteral("Teh"));
    // Times are reported, not asserted (a busy machine stretches them; bench/ measures them): the
    // structure is what must hold.
    QVERIFY2(gaps.size() > 20, "the check ran in a few long pieces");

    // Typing re-checks only the paragraph typed in.
    QTextCursor cursor(document.findBlockByNumber(PARAGRAPHS / 2));
    cursor.movePosition(QTextCursor::EndOfBlock);
    std::vector<qint64> keystrokes;
    for (const QChar key : QStringLiteral(" Wrold")) {
        clock.restart();
        cursor.insertText(key);
        keystrokes.push_back(clock.nsecsElapsed());
    }
    std::sort(keystrokes.begin(), keystrokes.end());
    const qint64 median_keystroke_ns = keystrokes[keystrokes.size() / 2];
    qInfo("keystrokes in a checked 100,000-word document: median %.3f ms, longest %.3f ms", median_keystroke_ns / 1e6,
          keystrokes.back() / 1e6);
    QCOMPARE(marked_words(cursor.block(), highlighter->misspell_format).last(), QStringLiteral("Wrold"));
}

// Objective: the packaged program's own Enchant is found beside the program or beside its macOS
// bundle, its `bin` goes first on PATH only when it exists, and preparing twice changes nothing.
void tst_SpellHighlighter::bundled_enchant_environment_data()
{
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QString>("executable_dir");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QStringList>("expected");
    const QString prefix = QStringLiteral("{root}/prog/enchant/data/mingw64");
    const QString shipped = QStringLiteral("prog/enchant/data/mingw64/bin");
    QTest::newRow("plain folder") << QStringList{shipped} << "prog" << QStringList{"PATH=/usr/bin"}
                                  << QStringList{"ENCHANT_PREFIX_DIR=" + prefix,
                                                 "PATH=" + prefix + "/bin{sep}/usr/bin"};
    QTest::newRow("without bin") << QStringList{"prog/enchant/data/mingw64"} << "prog" << QStringList{"PATH=/usr/bin"}
                                 << QStringList{"ENCHANT_PREFIX_DIR=" + prefix};
    QTest::newRow("nothing shipped") << QStringList{"prog"} << "prog" << QStringList{"PATH=/usr/bin"} << QStringList{};
    QTest::newRow("only part of the path")
        << QStringList{"prog/enchant/data"} << "prog" << QStringList{"PATH=/usr/bin"} << QStringList{};
    QTest::newRow("beside the bundle") << QStringList{"Apps/Torvel.app/Contents/MacOS", "Apps/enchant/data/mingw64/bin"}
                                       << "Apps/Torvel.app/Contents/MacOS" << QStringList{"PATH=/usr/bin"}
                                       << QStringList{"ENCHANT_PREFIX_DIR={root}/Apps/enchant/data/mingw64",
                                                      "PATH={root}/Apps/enchant/data/mingw64/bin{sep}/usr/bin"};
    QTest::newRow("inside the bundle is not looked at")
        << QStringList{"Apps/Torvel.app/Contents/MacOS/enchant/data/mingw64/bin"} << "Apps/Torvel.app/Contents/MacOS"
        << QStringList{"PATH=/usr/bin"} << QStringList{};
    QTest::newRow("MacOS without Contents is a plain folder")
        << QStringList{"x/MacOS/enchant/data/mingw64/bin"} << "x/MacOS" << QStringList{}
        << QStringList{"ENCHANT_PREFIX_DIR={root}/x/MacOS/enchant/data/mingw64",
                       "PATH={root}/x/MacOS/enchant/data/mingw64/bin"};
    QTest::newRow("PATH starts with bin")
        << QStringList{shipped} << "prog" << QStringList{"PATH=" + prefix + "/bin{sep}/usr/bin"}
        << QStringList{"ENCHANT_PREFIX_DIR=" + prefix};
    QTest::newRow("PATH starts with bin and a trailing slash")
        << QStringList{shipped} << "prog" << QStringList{"PATH=" + prefix + "/bin/{sep}/usr/bin"}
        << QStringList{"ENCHANT_PREFIX_DIR=" + prefix};
    QTest::newRow("PATH holds bin further on")
        << QStringList{shipped} << "prog" << QStringList{"PATH=/usr/bin{sep}" + prefix + "/bin"}
        << QStringList{"ENCHANT_PREFIX_DIR=" + prefix, "PATH=" + prefix + "/bin{sep}/usr/bin{sep}" + prefix + "/bin"};
    QTest::newRow("PATH starts with a longer folder")
        << QStringList{shipped} << "prog" << QStringList{"PATH=" + prefix + "/bin2"}
        << QStringList{"ENCHANT_PREFIX_DIR=" + prefix, "PATH=" + prefix + "/bin{sep}" + prefix + "/bin2"};
    QTest::newRow("another prefix is replaced")
        << QStringList{shipped} << "prog" << QStringList{"ENCHANT_PREFIX_DIR=/opt/enchant", "PATH=/usr/bin"}
        << QStringList{"ENCHANT_PREFIX_DIR=" + prefix, "PATH=" + prefix + "/bin{sep}/usr/bin"};
    QTest::newRow("already prepared") << QStringList{shipped} << "prog"
                                      << QStringList{"ENCHANT_PREFIX_DIR=" + prefix, "PATH=" + prefix + "/bin"}
                                      << QStringList{};
}

void tst_SpellHighlighter::bundled_enchant_environment()
{
    QFETCH(QStringList, folders);
    QFETCH(QString, executable_dir);
    QFETCH(QStringList, environment);
    QFETCH(QStringList, expected);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    for (const QString& folder : folders)
        QVERIFY(QDir(root.path()).mkpath(folder));
    const Environment changes =
        ::bundled_enchant_environment(root.filePath(executable_dir), environment_from(environment, root.path()));
    QCOMPARE(changes, environment_from(expected, root.path()));
}

// Objective: a `dictionaries` folder in the resource folder is handed to Enchant, and only then.
void tst_SpellHighlighter::dictionaries_folder_is_announced()
{
    const ScopedVariable restore("ENCHANT_DICTIONARIES_PATH");
    {
        TempProgram program;
        prepare_spell_environment();
        QVERIFY(!qEnvironmentVariableIsSet("ENCHANT_DICTIONARIES_PATH"));
    }
    TempProgram program;
    QVERIFY(QDir().mkpath(program.path("program/dictionaries")));
    prepare_spell_environment();
    QCOMPARE(qEnvironmentVariable("ENCHANT_DICTIONARIES_PATH"), program.path("program/dictionaries"));
}

TORVEL_TEST_MAIN(tst_SpellHighlighter)
#include "tst_spell_highlighter.moc"

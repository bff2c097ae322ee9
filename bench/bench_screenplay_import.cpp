// Times importing a generated 120-page screenplay, once as a Fountain file and once as a Final
// Draft file, from the file on disk to the finished book the import window hands to the project:
// reading, parsing, measuring, cutting into acts and sequences, and writing every scene's stored
// screenplay text. Prints the median of several runs and the book's size.
#include "interchange/spine_book.h"
#include "interchange/fountain_script.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Writes similar scripts in two formats, Fountain text and Final Draft XML, to a temporary folder,
// then times each import from its path to a Book. The generators use the same scene count, cast
// and action lines, though only the Fountain text has notes, transitions and emphasis. One
// Fountain parse outside the timing gives the script's size. The screenplay metrics are resolved
// once and shared, so their cost is in no figure.
constexpr int RUNS = 5;
constexpr int SCENES = 158;  // about 120 pages at 54 counted lines a page

const QStringList CAST{"MARA", "TOBIAS", "OLD HANS", "MAN #1"};

// The trailing space keeps the copies apart where a caller repeats the line three times. The
// numbers tell lines apart: scene 12, beat 0 gives "12.0".
QString line_of(int scene, int beat)
{
    return QStringLiteral("The lantern swings over the quiet water %1.%2 ").arg(scene).arg(beat);
}

QByteArray fountain_text()
{
    QStringList lines{"Title: The Harbour", "Author: Ann Lee", ""};
    for (int scene = 1; scene <= SCENES; ++scene) {
        // True for scenes 1, 54 and 107, which open Parts 1, 2 and 3: 107 / 53 + 1 = 3. A fourth
        // would need scene 160, past the last.
        if (scene % 53 == 1)
            lines << QStringLiteral("# Part %1").arg(scene / 53 + 1) << "";
        // Each empty string becomes a blank line once joined. Fountain relies on these to tell
        // headings, action and character cues apart.
        lines << QStringLiteral("INT. HARBOUR %1 - NIGHT").arg(scene) << "" << line_of(scene, 0).repeated(3)
              << "The *old* harbour wakes, **slowly**." << "";
        for (int exchange = 0; exchange < 9; ++exchange) {
            // Nine exchanges over four names wrap round: the first name speaks at 0, 4 and 8.
            lines << CAST[exchange % CAST.size()];
            if (exchange == 3)
                lines << "(quietly)";
            // The speech follows its cue with no blank line between, since a blank line would end
            // the dialogue block.
            lines << QStringLiteral("Nothing stays where you leave it, not here, not in scene %1.").arg(scene) << ""
                  << line_of(scene, exchange + 1) << "";
        }
        if (scene % 10 == 0)
            lines << "[[tighten this]]"
                  << ""
                  << "CUT TO:"
                  << "";
    }
    return lines.join('\n').toUtf8();
}

QString xml_paragraph(const QString& type, const QString& text)
{
    // Text goes in as it stands, so callers must pass none that holds XML markup characters. The
    // two-argument arg() fills both places in one pass, so a "%1" within the text would stay as it
    // is.
    return QStringLiteral("<Paragraph Type=\"%1\"><Text>%2</Text></Paragraph>").arg(type, text);
}

QByteArray fdx_text()
{
    QString body;
    for (int scene = 1; scene <= SCENES; ++scene) {
        // Spelled out here because the heading carries a SceneProperties element, which
        // xml_paragraph() has no place for.
        body += QStringLiteral("<Paragraph Type=\"Scene Heading\"><SceneProperties Length=\"6/8\"/><Text>INT. "
                               "HARBOUR %1 - NIGHT</Text></Paragraph>")
                    .arg(scene);
        body += xml_paragraph("Action", line_of(scene, 0).repeated(3));
        for (int exchange = 0; exchange < 9; ++exchange) {
            body += xml_paragraph("Character", CAST[exchange % CAST.size()]);
            body += xml_paragraph("Dialogue", QStringLiteral("Nothing stays where you leave it, not here."));
            body += xml_paragraph("Action", line_of(scene, exchange + 1));
        }
    }
    QString strips;
    // Three outline items laid end to end: numbers 0, 40 and 80, each of length 40.
    for (int act = 0; act < 3; ++act)
        strips += QStringLiteral("<ListItem Id=\"a%1\" Title=\"Act %2\"><SubordinateTo Length=\"40\" Level=\"Outline "
                                 "1\" Number=\"%3\"/></ListItem>")
                      .arg(act)
                      .arg(act + 1)
                      .arg(act * 40);
    return ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><FinalDraft DocumentType=\"Script\"><Content>" + body
            + "</Content><ListItems>" + strips + "</ListItems></FinalDraft>")
        .toUtf8();
}

QString saved(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    // A short write ends the program here, so no import is timed on a truncated script.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

int scene_count(const Book& book)
{
    int scenes = 0;
    for (const auto& act : book.acts)
        for (const auto& chapter : act->chapters)
            scenes += int(chapter->scenes.size());
    return scenes;
}

void report(const char* what, const std::function<std::shared_ptr<Book>()>& import)
{
    QList<qint64> times;
    std::shared_ptr<Book> book;
    for (int run = 0; run < RUNS; ++run) {
        QElapsedTimer timer;
        timer.start();
        // From the second run on, this assignment also lets go of the previous run's book before
        // the clock is read.
        book = import();
        times.append(timer.elapsed());
    }
    std::sort(times.begin(), times.end());
    // With five sorted times, index 2 is the median. The counts come from the last run's book, so
    // the import must not return null.
    std::printf("%-10s median %4lld ms (fastest %lld, slowest %lld): %lld acts, %d scenes\n", what,
                static_cast<long long>(times[RUNS / 2]), static_cast<long long>(times.first()),
                static_cast<long long>(times.last()), static_cast<long long>(book->acts.size()), scene_count(*book));
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    const QString fountain = saved(dir, "harbour.fountain", fountain_text());
    const QString fdx = saved(dir, "harbour.fdx", fdx_text());
    const ScreenplayMetrics metrics = resolve_screenplay_metrics();

    QFile file(fountain);
    file.open(QIODevice::ReadOnly);
    const FountainScript measured =
        fountain_script(parse_fountain_lines(fountain_text_lines(QString::fromUtf8(file.readAll()))));
    std::printf("Fountain script: %lld scenes, %d counted lines, %d pages\n",
                static_cast<long long>(measured.scenes.size()), measured.total_lines, measured.pages());

    report("Fountain", [&] {
        QFile source(fountain);
        // Opened and read afresh in each run, so that reading the file counts towards the time.
        source.open(QIODevice::ReadOnly);
        const FountainScript script =
            fountain_script(parse_fountain_lines(fountain_text_lines(QString::fromUtf8(source.readAll()))));
        return spine_book(fountain_spine("The Harbour",
                                         fountain_acts(script, default_act_start_pages(script.pages(), 3)), 3),
                          metrics, true)
            .book;
    });
    report("Final Draft", [&] {
        const ParsedFdx parsed = parse_fdx(fdx);
        return spine_book(build_spine(parsed, "The Harbour"), metrics, true).book;
    });
    return 0;
}

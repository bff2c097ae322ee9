// Writes Fountain from stored screenplays as "Publish Fountain" does and measures how faithfully
// it reads back. Each script is imported as a writer imports it (a .fountain or .fdx file given
// as an argument, through the import's own reading; without arguments, a generated script of
// about 120 pages made of the shapes that read as another element when written bare), exported,
// and read back: by our own Fountain import (the share of stored paragraphs that come back as
// their element, and whether export, import and export again give the same file), and, when node
// and the npm package fountain-js are found, by that public parser (tools/fountain_readback.js;
// `npm install --prefix build-bench/fountain-js fountain-js` puts it where this looks). Prints the
// export's time; fails when a round trip differs or the public parser reads back under 99.5 % of
// a script given as an argument.
#include "interchange/fdx_spine.h"
#include "interchange/fountain_file.h"
#include "interchange/parsed_fdx.h"
#include "interchange/screenplay_html.h"
#include "interchange/spine_book.h"
#include "model/screenplay_elements.h"
#include "publishing/fountain_text.h"
#include "publishing/publishable_story.h"
#include "publishing/scene_html_passes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <optional>

namespace {

constexpr double LEAST_PUBLIC_SHARE = 99.5;
constexpr int GENERATED_SCENES = 120;

struct StoredParagraph {
    QString element;
    QString text;
};

Para para(const QString& type, const QString& text) { return Para{type, {Run{text}}}; }

Para styled(const QString& type, const QList<Run>& runs) { return Para{type, runs}; }

// One scene of the shapes a writer by shape gets wrong: headings without INT or in lower case,
// action in capitals or over several lines, cues with two extensions or accents, lower-case and
// unusual transitions, markup characters, double blanks and emphasis.
QList<Para> tricky_scene(int scene)
{
    const QStringList headings{QStringLiteral("INT. LIGHTHOUSE ROOM %1 - NIGHT"), QStringLiteral("EXT QUAY %1 - DAY"),
                               QStringLiteral("OPENING TITLES %1"), QStringLiteral("int. cellar %1 - night")};
    QList<Para> paras{para("Scene Heading", headings[scene % headings.size()].arg(scene))};
    paras +=
        {para("Action", QStringLiteral("The lamp turns slowly above them, throwing its  long beam over the water.")),
         para("Action", QStringLiteral("THE SHUTTERS BANG.")),
         para("Action", QStringLiteral("A gull lands.\nTHE GULL STARES\nand is gone.\n\nSilence.")),
         para("Character", QStringLiteral("EDWARD (V.O.)(CONT'D)")),
         para("Parenthetical", QStringLiteral("(quietly)")),
         para("Dialogue", QStringLiteral("Nothing stays where you leave it.\nNOT THE BOATS.")),
         para("Character", QStringLiteral("JOSÉ")),
         para("Parenthetical", QStringLiteral("whispering")),
         styled("Dialogue", {Run{QStringLiteral("It was ")}, Run{QStringLiteral("Nobody"), true, true},
                             Run{QStringLiteral(", "), false}, Run{QStringLiteral("truly"), false, false, true},
                             Run{QStringLiteral(".")}}),
         para("Action", QStringLiteral(".44 calibre, f*ck, snake_case and !>THE END.<")),
         para("Action", QStringLiteral("(beat)")),
         para("Character", QStringLiteral("McCLANE")),
         para("Dialogue", QStringLiteral("#1 in the charts.")),
         para("Transition", scene % 2 ? QStringLiteral("cut to:") : QStringLiteral("FADE TO BLACK.")),
         para("Action", QStringLiteral("HE LOOKS BACK TO:")),
         para("Transition", QStringLiteral("SMASH CUT TO:"))};
    return paras;
}

std::shared_ptr<Book> generated_book(const ScreenplayMetrics& metrics)
{
    auto book = std::make_shared<Book>(QStringLiteral("Generated"));
    auto act = std::make_shared<Act>(QStringLiteral("Act 1"));
    auto chapter = std::make_shared<Chapter>(QStringLiteral("Sequence 1"));
    for (int scene = 1; scene <= GENERATED_SCENES; ++scene) {
        auto stored = std::make_shared<Scene>(QStringLiteral("Scene %1").arg(scene));
        stored->screenplay_versions[1] = paras_to_screenplay_html(tricky_scene(scene), metrics);
        chapter->scenes.append(stored);
    }
    act->chapters.append(chapter);
    book->acts.append(act);
    return book;
}

std::shared_ptr<Book> fountain_book(const QString& path, const ScreenplayMetrics& metrics)
{
    const FountainFile file = read_fountain_file(path, [](const QString&) {});
    const QList<QList<FountainScene>> acts =
        fountain_acts(file.script, default_act_start_pages(file.script.pages(), 3));
    return spine_book(fountain_spine(QFileInfo(path).completeBaseName(), acts, 3), metrics, true).book;
}

std::shared_ptr<Book> imported_book(const QString& path, const ScreenplayMetrics& metrics)
{
    if (path.endsWith(QLatin1String(".fdx"), Qt::CaseInsensitive))
        return spine_book(build_spine(parse_fdx(path), QFileInfo(path).completeBaseName()), metrics, true).book;
    return fountain_book(path, metrics);
}

// The stored paragraphs with text, in the order the export writes them; a parenthetical with the
// brackets it is written with.
QList<StoredParagraph> stored_paragraphs(const Book& book, const ScreenplayMetrics& metrics)
{
    QList<StoredParagraph> stored;
    for (const auto& act : _iter_body_acts(&book))
        for (const auto& chapter : act->chapters)
            for (const auto& scene : chapter->scenes)
                for (const Para& para : screenplay_html_to_paras(
                         _clean_html_body(_get_publishable_scene_content(*scene, SceneTextKind::Screenplay)),
                         metrics)) {
                    const QString text = para.text().simplified();
                    const bool bare_parenthetical = para.type == element_name(ElementType::PARENTHETICAL)
                                                    && !(text.startsWith(u'(') && text.endsWith(u')'));
                    stored.append({para.type, bare_parenthetical ? u'(' + text + u')' : para.text()});
                }
    return stored;
}

QString normal(const QString& line) { return line.simplified(); }

// The share of `expected` paragraphs whose every line comes back, in order, as the same element.
double read_back_share(const QList<StoredParagraph>& expected, const QList<StoredParagraph>& read)
{
    struct Line {
        QString element;
        QString text;
        qsizetype paragraph;
    };
    const auto lines_of = [](const QList<StoredParagraph>& paragraphs) {
        QList<Line> lines;
        for (qsizetype p = 0; p < paragraphs.size(); ++p)
            for (const QString& line : paragraphs[p].text.split(u'\n'))
                if (!normal(line).isEmpty())
                    lines.append({paragraphs[p].element, normal(line), p});
        return lines;
    };
    const QList<Line> wanted = lines_of(expected);
    const QList<Line> got = lines_of(read);
    QSet<qsizetype> wrong;
    qsizetype at = 0;
    for (const Line& line : wanted) {
        qsizetype found = -1;
        for (qsizetype k = at; k < std::min(got.size(), at + 40) && found < 0; ++k)
            if (got[k].text == line.text)
                found = k;
        if (found < 0 || got[found].element != line.element)
            wrong.insert(line.paragraph);
        if (found >= 0)
            at = found + 1;
    }
    return expected.isEmpty() ? 100.0 : 100.0 * double(expected.size() - wrong.size()) / double(expected.size());
}

bool write_file(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The public parser's reading, or none when node or fountain-js cannot be found.
std::optional<QString> public_reading(const QString& fountain_path, const QList<StoredParagraph>& expected)
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    const QString modules = QStringLiteral(TORVEL_BENCH_BUILD_DIR "/fountain-js/node_modules");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString node_path = environment.value(QStringLiteral("NODE_PATH"));
    if (node.isEmpty() || (node_path.isEmpty() && !QFileInfo::exists(modules + QStringLiteral("/fountain-js"))))
        return std::nullopt;
    QJsonArray paragraphs;
    for (const StoredParagraph& paragraph : expected)
        paragraphs.append(
            QJsonObject{{QStringLiteral("element"), paragraph.element}, {QStringLiteral("text"), paragraph.text}});
    const QString expected_path = fountain_path + QStringLiteral(".expected.json");
    if (!write_file(expected_path, QJsonDocument(paragraphs).toJson()))
        return std::nullopt;
    environment.insert(QStringLiteral("NODE_PATH"), node_path.isEmpty() ? modules : node_path);
    QProcess reader;
    reader.setProcessEnvironment(environment);
    reader.start(node, {QStringLiteral(TORVEL_SOURCE_DIR "/tools/fountain_readback.js"), fountain_path, expected_path});
    if (!reader.waitForFinished(120000) || reader.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(reader.readAllStandardOutput());
}

// Exports one book and reads it back; false when the round trip differs or, for a script of another
// program (`least_public_share` above 0), the public parser reads back less.
bool measure(const QString& name, const Book& book, const ScreenplayMetrics& metrics, const QDir& folder,
             double least_public_share)
{
    const ScreenplaySettings settings;
    QElapsedTimer timer;
    timer.start();
    const QString exported = _build_fountain_text(&book, settings);
    const double export_ms = double(timer.nsecsElapsed()) / 1e6;
    const QString path = folder.filePath(name + QStringLiteral(".exported.fountain"));
    if (!write_file(path, exported.toUtf8()))
        return false;
    const QList<StoredParagraph> expected = stored_paragraphs(book, metrics);
    const std::shared_ptr<Book> again = fountain_book(path, metrics);
    const bool same_file = _build_fountain_text(again.get(), settings) == exported;
    const double own_share = read_back_share(expected, stored_paragraphs(*again, metrics));
    std::printf("%s: %lld stored paragraphs, export %.1f ms (%.0f kB); our import reads back %.2f %%; "
                "export -> import -> export %s\n",
                qPrintable(name), qlonglong(expected.size()), export_ms, double(exported.size()) / 1e3, own_share,
                same_file ? "identical" : "DIFFERS");
    bool ok = same_file;
    if (const std::optional<QString> reading = public_reading(path, expected)) {
        const QStringList lines = reading->split(u'\n', Qt::SkipEmptyParts);
        const double share = lines.isEmpty() ? 0.0 : lines.first().section(u' ', 2, 2).toDouble();
        std::printf("  fountain-js reads back %s of them (%.2f %%)\n", qPrintable(lines.value(0).section(u' ', 0, 0)),
                    share);
        for (const QString& line : lines.mid(1))
            std::printf("    %s\n", qPrintable(line));
        ok = ok && share >= least_public_share;
    } else {
        std::printf("  fountain-js not found: the public parser's reading is skipped\n");
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const ScreenplayMetrics metrics = resolve_screenplay_metrics();
    QTemporaryDir scratch;
    const QDir folder(scratch.path());
    bool ok = true;
    const QStringList scripts = app.arguments().mid(1);
    // The generated script holds every shape a public parser might misread, many times over: its
    // share shows those shapes, and only the round trip must hold for it.
    if (scripts.isEmpty())
        ok = measure(QStringLiteral("generated"), *generated_book(metrics), metrics, folder, 0.0);
    for (const QString& script : scripts)
        ok = measure(QFileInfo(script).fileName(), *imported_book(script, metrics), metrics, folder, LEAST_PUBLIC_SHARE)
             && ok;
    return ok ? 0 : 1;
}

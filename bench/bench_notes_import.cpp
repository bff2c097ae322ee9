// The notes import of a 200-page Word document and a 200-page RTF file (60,000 words each, with
// chapter headings, scene ornaments, emphasis and accented letters), as the Sources tab's Add File
// runs it: read on the import worker while the window answers, then, for the Word document, split
// at every split point on the GUI thread as the split dialog's answer does. Each row is the median
// of a few runs: the longest turn the window was held, and the time until the notes were in hand.
#include "atlas/note_import.h"
#include "atlas/source_file_imports.h"
#include "interaction_table.h"
#include "model/text_statistics.h"
#include "support/docx_builder.h"

#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int RUNS = 5;
constexpr int PAGES = 200;
constexpr int WORDS_PER_PAGE = 300;
constexpr int PARAGRAPHS_PER_PAGE = 3;
constexpr int PAGES_PER_CHAPTER = 10;
constexpr int PAGES_PER_SCENE = 5;

QString write_docx(const QTemporaryDir& dir)
{
    DocxBuilder builder;
    for (int page = 0; page < PAGES; ++page) {
        if (page % PAGES_PER_CHAPTER == 0)
            builder.paragraph(QStringLiteral("Chapter %1").arg(page / PAGES_PER_CHAPTER + 1), {},
                              docx::style(QStringLiteral("Heading1")));
        else if (page % PAGES_PER_SCENE == 0)
            builder.paragraph(QStringLiteral("* * *")).empty_paragraphs();
        for (int paragraph = 0; paragraph < PARAGRAPHS_PER_PAGE; ++paragraph)
            builder.runs({{docx::words(WORDS_PER_PAGE / PARAGRAPHS_PER_PAGE - 10, page + paragraph), {}},
                          {QStringLiteral(" caf\u00e9 and the lamps burned"), docx::italic()},
                          {QStringLiteral(" low in every window."), docx::bold()}});
    }
    const QString path = dir.filePath(QStringLiteral("long_novel.docx"));
    builder.write(path);
    return path;
}

QString write_rtf(const QTemporaryDir& dir)
{
    QByteArray rtf(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Times New Roman;}}{\\colortbl;\\red0\\green0\\blue0;}\n");
    for (int page = 0; page < PAGES; ++page) {
        if (page % PAGES_PER_CHAPTER == 0)
            rtf += "\\pard\\fs32\\b Chapter " + QByteArray::number(page / PAGES_PER_CHAPTER + 1) + "\\b0\\par\n";
        for (int paragraph = 0; paragraph < PARAGRAPHS_PER_PAGE; ++paragraph)
            rtf += "\\pard\\fs24 " + docx::words(WORDS_PER_PAGE / PARAGRAPHS_PER_PAGE - 10, page + paragraph).toUtf8()
                   + " {\\i caf\\u233?\\'e9 and the} lamps {\\b burned low} in every window.\\par\n";
    }
    rtf += "}";
    const QString path = dir.filePath(QStringLiteral("long_novel.rtf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(rtf) != rtf.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Reads the file on the import worker; when it arrives, splits it at every split point as the
// dialog's "Import as Separate Notes" does, in a turn of the GUI thread.
InteractionTiming time_import(const QString& path, QList<ordered_json>& notes)
{
    SourceFileImports imports;
    QEventLoop loop;
    QObject::connect(&imports, &SourceFileImports::arrived, &loop, [&] {
        std::optional<SourceFileOutcome> outcome = imports.take_arrived();
        if (!outcome || !outcome->notes_document || !outcome->notes_document->failure.isEmpty())
            qFatal("%s was not read: %s", qPrintable(path), qPrintable(outcome ? outcome->refusal : QString()));
        NotesDocument& document = *outcome->notes_document;
        notes = document.paragraphs ? split_into_notes(*document.paragraphs, document.candidates, document.base_name)
                                    : std::move(document.notes);
        loop.quit();
    });
    return time_interaction([&] { imports.start(QStringLiteral("Research"), path, {}); }, [&] { loop.exec(); });
}

void report(const char* name, const QString& path)
{
    QList<ordered_json> notes;
    std::vector<InteractionTiming> runs;
    for (int run = 0; run < RUNS; ++run)
        runs.push_back(time_import(path, notes));
    const InteractionTiming timing = median_timing(std::move(runs));
    qsizetype words = 0;
    for (const ordered_json& note : notes)
        words += count_words_in_html(json_string(note, "html"));
    std::printf("  %-44s %6.2f MB  %6lld words in %3lld note(s)  %7.1f ms in all, longest turn %5.1f ms\n", name,
                double(QFile(path).size()) / 1e6, qlonglong(words), qlonglong(notes.size()), timing.total_ms,
                timing.longest_turn_ms);
    report_interaction(name, timing);
}

}  // namespace

int main(int argc, char** argv)
{
    TurnTimingApplication app(argc, argv);
    QTemporaryDir dir;
    std::printf("Notes import of %d-page documents, %d words a page, median of %d runs\n", PAGES, WORDS_PER_PAGE, RUNS);
    report("Add File: a 200-page .docx read and split", write_docx(dir));
    report("Add File: a 200-page .rtf read", write_rtf(dir));
    return 0;
}

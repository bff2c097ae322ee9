/*
 * Turns an RTF or Word document into source notes, either one for the whole text or one for each
 * section. read_notes_document picks the reader and returns a NotesDocument holding a failure
 * message, finished notes, or paragraphs with divider candidates. import_document_as_notes acts on
 * that result: it warns of the failure, hands over the notes, or asks in a dialog which dividers
 * to use and passes them to split_into_notes. Both ways of handling Word text build their HTML
 * through _paragraphs_to_html.
 */
#include "atlas/note_import.h"

#include "atlas/note_import_dialog.h"
#include "atlas/source_import.h"
#include "model/source_items.h"
#include "platform/docx_xml.h"
#include "platform/file_limits.h"
#include "platform/html_escape.h"
#include "platform/prompts.h"
#include "platform/rtf_reader.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The word boundary lets "Chapter 3" match but not "Partial" or "Chapters".
const QRegularExpression
    _DIVIDER_REGEX(QStringLiteral("^\\s*(chapter|part|act|section|scene|book|volume|prologue|epilogue|interlude)\\b"),
                   QRegularExpression::CaseInsensitiveOption);
const QRegularExpression HEADING_STYLE(QStringLiteral("heading ?[1-6]"));
const QStringList _ORNAMENTS{"\u2014", "\u2022 \u2022 \u2022", "###", "***", "---", "~~~", "* * *", "* * * *"};
constexpr int MAX_DIVIDER_WORDS = 12;
constexpr qsizetype MAX_INTRO_NAME_CHARS = 60;

const QString HTML_HEAD = QStringLiteral("<html><head><meta charset=\"utf-8\" /></head>");
const QString HTML_BODY = QStringLiteral("<body style=\"font-family:'Arial'; font-size:12pt;\">");
const QString HTML_END = QStringLiteral("</body></html>");
const QString EMPTY_PARAGRAPH = QStringLiteral("<p style=\"-qt-paragraph-type:empty;\"><br /></p>");

QString tr_import(const char* text) { return QCoreApplication::translate("NoteImport", text); }

ordered_json note(const QString& name, const QString& html)
{
    ordered_json item = new_source_item(SOURCE_NOTE, name);
    item["html"] = html;
    return item;
}

QString run_html(const DocxRun& run)
{
    static const QRegularExpression LINE_BREAK(QStringLiteral("\\r\\n|\\r|\\n"));
    // Escaping must come before the break and style tags are added, or they would be escaped too
    // and show as text.
    QString text = html_escape(run.text);
    text.replace(LINE_BREAK, QStringLiteral("<br />"));
    if (run.bold)
        text = QStringLiteral("<b>%1</b>").arg(text);
    if (run.italic)
        text = QStringLiteral("<i>%1</i>").arg(text);
    if (run.underline)
        text = QStringLiteral("<u>%1</u>").arg(text);
    return text;
}

// Neither neighbour in the whole document holds text.
bool is_isolated(const WordParagraphs& document, qsizetype index)
{
    const QList<DocxParagraph>& all = document.all();
    // index counts only the paragraphs with text, all() the empty ones too, so neighbours are
    // sought by position. The document's edges count as blank.
    const qsizetype position = document.position(index);
    const auto blank = [&](qsizetype at) { return at < 0 || at >= all.size() || all[at].text().trimmed().isEmpty(); };
    return blank(position - 1) && blank(position + 1);
}

// The first test that fits names the kind: ### in a heading style is a heading, so it is not
// dropped from the text as an ornament is.
std::optional<QString> divider_kind(const WordParagraphs& document, qsizetype index)
{
    const QString& text = document.text(index);
    if (document.at(index).style_name.toLower().contains(HEADING_STYLE))
        return QStringLiteral("heading");
    if (_ORNAMENTS.contains(text))
        return QStringLiteral("ornament");
    const int words = document.words(index);
    if (words <= MAX_DIVIDER_WORDS && _DIVIDER_REGEX.match(text).hasMatch())
        return QStringLiteral("marker");
    // Text without letters also equals its upper case: 1984 alone between blank paragraphs passes,
    // while END, at three characters, is too short.
    if (words <= MAX_DIVIDER_WORDS && text.size() > 3 && text == text.toUpper() && is_isolated(document, index))
        return QStringLiteral("allcaps");
    return std::nullopt;
}

NotesDocument read_rtf(const QString& path, NotesDocument document)
{
    const QString rtf = rtf_text_from_bytes(read_file_capped(path, MAX_RTF_FILE_BYTES, document.file_name));
    if (!looks_like_rtf(rtf)) {
        document.failure = tr_import("Could not read RTF: ") + document.file_name;
        return document;
    }
    const QString html = HTML_HEAD + '\n' + HTML_BODY + '\n' + rtf_to_html(rtf) + '\n' + HTML_END;
    document.notes = {note(document.base_name, html)};
    return document;
}

// Ends in one of three results: a failure, finished notes, or paragraphs with candidates for the
// dialog. Only a document that reaches the word threshold and has candidates takes the last way.
NotesDocument read_docx(const QString& path, NotesDocument document)
{
    QList<DocxParagraph> paragraphs;
    try {
        paragraphs = read_docx_paragraphs(path);
    } catch (const DocxError& error) {
        document.failure = tr_import("Could not read .docx: ") + QString::fromUtf8(error.what());
        return document;
    }
    WordParagraphs word(std::move(paragraphs));
    if (word.size() == 0) {
        document.notes = {note(document.base_name, QString())};
        return document;
    }
    if (word.total_words() >= SPLIT_DIALOG_WORD_THRESHOLD)
        document.candidates = find_divider_candidates(word);
    if (document.candidates.isEmpty())
        document.notes = {note(document.base_name, _paragraphs_to_html(word, word.everything()))};
    else
        document.paragraphs = std::move(word);
    return document;
}

}  // namespace

NotesDocument read_notes_document(const QString& path)
{
    NotesDocument document{QFileInfo(path).fileName(), source_name_from_file(path)};
    try {
        // Judged by the suffix alone, in upper or lower case; everything but rtf goes to the Word
        // reader.
        if (QFileInfo(path).suffix().compare(QLatin1String("rtf"), Qt::CaseInsensitive) == 0)
            return read_rtf(path, std::move(document));
        if (!QFileInfo(path).isReadable())  // the reader's message would blame the document
            throw SourceImportError(tr_import("The file cannot be read").toStdString());
        return read_docx(path, std::move(document));
    } catch (const SourceImportError&) {
        // Passed on as it is. The clause below turns other runtime errors into the same type, so a
        // caller can handle both in one place.
        throw;
    } catch (const std::runtime_error& error) {
        throw SourceImportError(error.what());
    }
}

std::optional<QList<ordered_json>> import_document_as_notes(NotesDocument document, QWidget* parent_widget)
{
    if (!document.failure.isEmpty()) {
        prompts().warning(parent_widget, tr_import("Import failed"), document.failure);
        return std::nullopt;
    }
    if (!document.paragraphs)
        return std::move(document.notes);
    const WordParagraphs& word = *document.paragraphs;
    NoteImportDialog dialog(document.candidates, word.total_words(), document.file_name, parent_widget);
    prompts().exec_dialog(dialog);
    const std::optional<QList<DividerCandidate>> chosen = dialog.get_result();
    // No result ends the import without notes. An empty list is different: it goes on and gives
    // the whole document as one note.
    if (!chosen)
        return std::nullopt;
    return split_into_notes(word, *chosen, document.base_name);
}

QList<DividerCandidate> find_divider_candidates(const WordParagraphs& document)
{
    QList<DividerCandidate> candidates;
    for (qsizetype index = 0; index < document.size(); ++index)
        if (const std::optional<QString> kind = divider_kind(document, index))
            candidates.append(
                {index, source_name_from_text(document.text(index)), *kind, *kind == QLatin1String("ornament")});
    return candidates;
}

QList<ordered_json> split_into_notes(const WordParagraphs& document, QList<DividerCandidate> dividers,
                                     const QString& base_name)
{
    // Each section runs to the next divider's index, so an unsorted list would give wrong or
    // backward spans.
    std::sort(dividers.begin(), dividers.end(),
              [](const DividerCandidate& a, const DividerCandidate& b) { return a.index < b.index; });
    QList<ordered_json> notes;
    // The number counts all notes made so far, named or not: after an intro and one titled
    // section, the next unnamed one is part 3.
    const auto part_name = [&] { return QStringLiteral("%1 (part %2)").arg(base_name).arg(notes.size() + 1); };
    const auto add_section = [&](ParagraphSpan span, QString name) {
        // Spans exclude their end. Dropped ornaments at 4 and 5 give the first one the span 5 to
        // 5, which makes no note.
        if (span.is_empty())
            return;
        if (name.isEmpty())
            name = part_name();
        notes.append(note(name, _paragraphs_to_html(document, span)));
    };
    if (const qsizetype first = dividers.isEmpty() ? document.size() : dividers.first().index; first > 0) {
        const QString opening = source_name_from_text(document.text(0));
        add_section({0, first},
                    opening.size() <= MAX_INTRO_NAME_CHARS ? opening : QStringLiteral("%1 (intro)").arg(base_name));
    }
    for (qsizetype i = 0; i < dividers.size(); ++i) {
        const DividerCandidate& divider = dividers[i];
        const qsizetype end = i + 1 < dividers.size() ? dividers[i + 1].index : document.size();
        // An ornament names no section: its section takes the next part number.
        const bool ornament = divider.kind == QLatin1String("ornament");
        // With a heading at 2, a dropped ornament at 5 and 9 paragraphs, the sections are 2 to 5
        // and 6 to 9, ends excluded.
        add_section({divider.index + (divider.dropped ? 1 : 0), end}, ornament ? QString() : divider.text);
    }
    // Reached, for instance, when the document holds nothing but dropped dividers. It is then kept
    // whole, so the returned list is never empty.
    if (notes.isEmpty())
        notes.append(note(base_name, _paragraphs_to_html(document, document.everything())));
    return notes;
}

QString _paragraphs_to_html(const WordParagraphs& document, ParagraphSpan span)
{
    if (span.is_empty())
        return QStringLiteral("<html><body></body></html>");
    QStringList lines{HTML_HEAD, HTML_BODY};
    for (qsizetype index = span.begin; index < span.end; ++index) {
        bool first_of_block = index == span.begin;
        if (index > span.begin) {
            // Blank paragraphs have no index and show only as a gap between positions: 4 and 7
            // leave 7 - 4 - 1 = 2 to write back.
            const qsizetype empty_between = document.position(index) - document.position(index - 1) - 1;
            for (qsizetype i = 0; i < empty_between; ++i)
                lines.append(EMPTY_PARAGRAPH);
            first_of_block = first_of_block || empty_between > 0;
        }
        QString line = QStringLiteral("<p>");
        // Only a paragraph that directly follows another gets the tab; the first of the span and
        // one after a blank start flush.
        if (!first_of_block)
            line += u'\t';
        for (const DocxRun& run : document.at(index).runs)
            line += run_html(run);
        lines.append(line + QStringLiteral("</p>"));
    }
    lines.append(HTML_END);
    return lines.join(u'\n');
}

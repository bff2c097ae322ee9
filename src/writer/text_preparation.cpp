#include "writer/text_preparation.h"

#include "model/text_statistics.h"
#include "writer/layout_progress.h"

#include <QCoreApplication>
#include <QPlainTextDocumentLayout>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <exception>

bool loads_off_the_gui_thread(const QString& html) { return html.size() > PREPARED_LOAD_MIN_HTML; }

DocumentSettings DocumentSettings::of(const QTextDocument& document)
{
    return {document.defaultFont(),
            document.defaultStyleSheet(),
            document.defaultTextOption(),
            document.rootFrame()->frameFormat(),
            document.pageSize(),
            document.indentWidth(),
            document.metaInformation(QTextDocument::DocumentTitle),
            document.metaInformation(QTextDocument::DocumentUrl)};
}

void DocumentSettings::apply_to(QTextDocument& document) const
{
    document.setDefaultFont(default_font);
    document.setDefaultStyleSheet(default_style_sheet);
    document.setDefaultTextOption(text_option);
    document.rootFrame()->setFrameFormat(root_frame);
    document.setPageSize(page_size);
    document.setIndentWidth(indent_width);
    document.setMetaInformation(QTextDocument::DocumentTitle, title);
    document.setMetaInformation(QTextDocument::DocumentUrl, url);
}

TextPreparation TextPreparation::then(Pass more) &&
{
    pass = [first = std::move(pass), more = std::move(more)](QTextDocument& document) {
        if (first)
            first(document);
        more(document);
    };
    return std::move(*this);
}

namespace {

// Where a line of at most OVERSIZED_LINE characters from `start` ends: after its last space, or
// at the limit when there is none.
qsizetype line_end(const QString& text, qsizetype start)
{
    const qsizetype limit = start + OVERSIZED_LINE;
    if (limit >= text.size())
        return text.size();
    const qsizetype space = text.lastIndexOf(QLatin1Char(' '), limit - 1);
    return space > start ? space + 1 : limit;
}

// The read-only view's lines, made for the GUI thread.
std::shared_ptr<QTextDocument> oversized_lines(const QTextDocument& document)
{
    auto lines = std::make_shared<QTextDocument>();
    QTextCursor cursor(lines.get());
    cursor.beginEditBlock();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin())
            cursor.insertBlock();
        const QString text = block.text();
        for (qsizetype start = 0, end = 0; start < text.size(); start = end) {
            end = line_end(text, start);
            if (start > 0)
                cursor.insertBlock();
            cursor.insertText(text.mid(start, end - start));
        }
    }
    cursor.endEditBlock();
    // Laid out only as lines come into sight, unlike a rich-text document.
    lines->setDocumentLayout(new QPlainTextDocumentLayout(lines.get()));
    lines->moveToThread(QCoreApplication::instance()->thread());
    return lines;
}

// The text as a view shows it when the editors must not take it.
std::optional<OversizedText> oversized_text(const QTextDocument& document)
{
    OversizedText measured;
    measured.characters = document.characterCount() - 1;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        measured.longest_paragraph = std::max<qsizetype>(measured.longest_paragraph, block.length() - 1);
        measured.words += count_words(block.text());
    }
    if (measured.longest_paragraph <= MAX_EDITABLE_PARAGRAPH && measured.characters <= MAX_EDITABLE_TEXT)
        return std::nullopt;
    measured.lines = oversized_lines(document);
    return measured;
}

// A fragment of `document` that another thread may insert. Its own document makes its root frame
// when first read through a cursor, and a frame made on the inserting thread could not be the child
// of a document this thread owns: it would be left without a parent, and never deleted. Read once
// here, copied into a scratch document, the frame is made where it belongs.
QTextDocumentFragment fragment_for_another_thread(const QTextDocument& document)
{
    QTextDocumentFragment fragment(&document);
    QTextDocument scratch;
    QTextCursor(&scratch).insertFragment(fragment);
    return fragment;
}

// The text of `utf8`, which is let go here: whatever holds it need not wait for the parse.
QString decoded(std::shared_ptr<const std::string> utf8)
{
    return QString::fromUtf8(utf8->data(), qsizetype(utf8->size()));
}

}  // namespace

PreparedText prepare_text(TextPreparation preparation)
{
    try {
        // No layout is ever made for this document: laying text out belongs to the GUI thread.
        QTextDocument document;
        preparation.settings.apply_to(document);
        const QString html = preparation.utf8 ? decoded(std::exchange(preparation.utf8, {})) : preparation.html;
        document.setHtml(preparation.markup ? preparation.markup(html) : html);
        if (std::optional<OversizedText> oversized = oversized_text(document))
            return {{}, std::move(oversized), {}};
        if (preparation.pass)
            preparation.pass(document);
        return {fragment_for_another_thread(document), std::nullopt, {}};
    } catch (const std::exception& failure) {
        return {{}, std::nullopt, QString::fromUtf8(failure.what())};
    }
}

void take_prepared_text(QTextEdit& editor, const QTextDocumentFragment& fragment)
{
    QTextDocument& document = *editor.document();
    {
        // The caret is nowhere while the text arrives: carried along to its end, it would have
        // the editor lay the whole text out to repaint where it was. No one hears of it.
        const QSignalBlocker quiet(&editor);
        editor.setTextCursor(QTextCursor());
    }
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    QTextCursor cursor(&document);
    // The emptying and the insertion reach the layout as one change that covers the whole
    // document, which it lays out lazily; two changes would have it lay out the text at once.
    cursor.beginEditBlock();
    document.clear();
    cursor.insertFragment(fragment);
    cursor.endEditBlock();
    document.setUndoRedoEnabled(undo);
    editor.setTextCursor(QTextCursor(&document));
    LayoutPacer::of(document).start();
}

TextPreparer::TextPreparer(QObject* parent) : QObject(parent)
{
    connect(&watcher_, &QFutureWatcher<PreparedText>::finished, this, &TextPreparer::_land);
}

void TextPreparer::start(TextPreparation preparation, Ready ready)
{
    ready_ = std::move(ready);
    watcher_.setFuture(QtConcurrent::run(
        [preparation = std::move(preparation)]() mutable { return prepare_text(std::move(preparation)); }));
}

void TextPreparer::cancel() { ready_ = {}; }

void TextPreparer::_land()
{
    // A cancelled or superseded preparation lands with no one waiting for it.
    if (!ready_ || watcher_.future().resultCount() == 0)
        return;
    std::exchange(ready_, {})(watcher_.result());
}

#include "moc_text_preparation.cpp"

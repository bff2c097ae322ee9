#include "writer/text_preparation.h"

#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QtConcurrent/QtConcurrentRun>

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

PreparedText prepare_text(const TextPreparation& preparation)
{
    try {
        // No layout is ever made for this document: laying text out belongs to the GUI thread.
        QTextDocument document;
        preparation.settings.apply_to(document);
        document.setHtml(preparation.markup ? preparation.markup(preparation.html) : preparation.html);
        if (preparation.pass)
            preparation.pass(document);
        return {QTextDocumentFragment(&document), {}};
    } catch (const std::exception& failure) {
        return {{}, QString::fromUtf8(failure.what())};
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
}

TextPreparer::TextPreparer(QObject* parent) : QObject(parent)
{
    connect(&watcher_, &QFutureWatcher<PreparedText>::finished, this, &TextPreparer::_land);
}

void TextPreparer::start(TextPreparation preparation, Ready ready)
{
    ready_ = std::move(ready);
    watcher_.setFuture(QtConcurrent::run([preparation = std::move(preparation)] { return prepare_text(preparation); }));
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

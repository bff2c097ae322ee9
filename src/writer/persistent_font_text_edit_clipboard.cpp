// The book editor's clipboard side: what a copy, cut or drag puts on the clipboard, which pastes
// count as new writing, and how every paste or drop becomes the editor's own structure.
#include "writer/persistent_font_text_edit.h"

#include "platform/guarded.h"
#include "writer/book_copy_html.h"
#include "writer/book_paste_html.h"
#include "writer/editor_module.h"
#include "writer/inline_styled_box.h"
#include "writer/scene_editor.h"
#include "writer/text_preparation.h"

#include <QFutureWatcher>
#include <QLoggingCategory>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

#include <QtConcurrent/QtConcurrentRun>

#include <memory>
#include <utility>

Q_LOGGING_CATEGORY(lcBookClipboard, "writer.book_editor.clipboard")

namespace {

// Qt's data for a selection with `html` as its HTML. Qt's own object builds its formats when first
// asked and would then write its HTML over ours, so the formats go into a plain data object.
std::unique_ptr<QMimeData> with_html(const QMimeData& qt_data, const QString& html)
{
    auto data = std::make_unique<QMimeData>();
    for (const QString& format : qt_data.formats())
        data->setData(format, qt_data.data(format));
    data->setHtml(html);
    return data;
}

}  // namespace

class PersistentFontTextEdit::LongPaste : public QObject {
public:
    using QObject::QObject;

    // The paste as the worker makes it ready: the source reduced to the editor's structure, then
    // parsed into a document set up as the editor's own and given the project's look there.
    struct Prepared {
        SanitisedPaste sanitised;
        PreparedText text;
    };
    static Prepared prepare(const std::optional<QString>& html, const QString& plain_text, bool internal,
                            const DocumentSettings& settings, const TextPreparation::Pass& look)
    {
        Prepared prepared{_build_sanitised_paste_html(html, plain_text, internal), {}};
        prepared.text = prepare_text({prepared.sanitised.html, settings, {}, look});
        return prepared;
    }

    // Where the paste goes; the document moves it along as the writer types on meanwhile.
    QTextCursor target;
    bool multi_paragraph = false;
    QFutureWatcher<Prepared> watcher;
};

void PersistentFontTextEdit::copy()
{
    _copy_to_internal_clipboard(main_window, [this] { QTextEdit::copy(); });
}

void PersistentFontTextEdit::cut()
{
    _copy_to_internal_clipboard(main_window, [this] { QTextEdit::cut(); });
}

QMimeData* PersistentFontTextEdit::createMimeDataFromSelection() const
{
    std::unique_ptr<QMimeData> data(QTextEdit::createMimeDataFromSelection());
    guarded(lcBookClipboard(), "PersistentFontTextEdit: faithful copy HTML failed; keeping Qt's", [&] {
        if (const std::optional<QString> html = _faithful_selection_html(textCursor()))
            data = with_html(*data, *html);
    });
    guarded(lcBookClipboard(), "PersistentFontTextEdit: tagging copied mime data failed",
            [&] { data->setData(QString::fromLatin1(TORVEL_BOOK_MIME), QByteArrayLiteral("1")); });
    return data.release();
}

void PersistentFontTextEdit::insertFromMimeData(const QMimeData* source)
{
    if (!source || !(source->hasHtml() || source->hasText())) {
        QTextEdit::insertFromMimeData(source);
        return;
    }
    if (!guarded(lcBookClipboard(), "PersistentFontTextEdit: insertFromMimeData failed; falling back to plain-text paste",
                 [&] { _paste(*source); }))
        textCursor().insertText(source->text());
}

void PersistentFontTextEdit::_paste(const QMimeData& source)
{
    // A paste made ready on a worker goes in first: pastes land in the order they were made.
    finish_pending_paste();
    // Programs that offer HTML also offer its text; reading the HTML again only for its text would
    // double the cost of a long paste.
    const QString plain_text = source.hasText() ? source.text() : mime_plain_text(source);
    bool internal = false;
    guarded(lcBookClipboard(), "PersistentFontTextEdit: paste counter update failed",
            [&] { internal = _count_paste(source, plain_text); });

    const std::optional<QTextCharFormat> body_format = body_char_format_for(*this);
    if (styled_box_paste(*this, plain_text, body_format))
        return;
    std::optional<QString> html = source.hasHtml() ? std::optional<QString>(source.html()) : std::nullopt;
    const bool multi_paragraph = plain_text.contains(QLatin1Char('\n')) || plain_text.contains(QChar::ParagraphSeparator);
    if (_prepares_long_pastes && loads_off_the_gui_thread(html.value_or(plain_text))) {
        _start_long_paste(std::move(html), plain_text, internal, multi_paragraph);
        return;
    }
    const SanitisedPaste paste = _build_sanitised_paste_html(html, plain_text, internal);
    _insert_paste(textCursor(), paste.first_block, multi_paragraph, false,
                  [&](QTextCursor& cursor) { cursor.insertHtml(paste.html); });
}

void PersistentFontTextEdit::_insert_paste(QTextCursor cursor, const PastedBlockShape& first_block,
                                           bool multi_paragraph, bool normalised,
                                           const std::function<void(QTextCursor&)>& insert)
{
    SceneEditor* scene_editor = _owning_scene_editor();
    const std::optional<QTextCharFormat> body_format = body_char_format_for(*this);
    cursor.beginEditBlock();
    const bool blank_target = !cursor.hasSelection() && is_blank_block(cursor.block()) && !cursor.currentTable();
    if (blank_target) {
        cursor.movePosition(QTextCursor::StartOfBlock);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    if (blank_target || multi_paragraph) {
        if (QTextList* list = cursor.currentList())
            list->remove(cursor.block());
        QTextBlockFormat plain;
        plain.setAlignment(cursor.blockFormat().alignment());
        cursor.setBlockFormat(plain);
    }
    const int paste_start = cursor.selectionStart();
    insert(cursor);
    if (blank_target)
        guarded(lcBookClipboard(), "PersistentFontTextEdit: restoring first pasted block failed",
                [&] { _restore_first_pasted_block(paste_start, first_block); });
    // The rest of the text is in the project's typography already; so is a paste given its look
    // on a worker, but for the two paragraphs it joined.
    if (scene_editor)
        guarded(lcBookClipboard(), "PersistentFontTextEdit: post-paste normalise failed", [&] {
            if (!normalised) {
                scene_editor->normalize_book_range(paste_start, cursor.position());
                return;
            }
            scene_editor->normalize_book_range(paste_start, paste_start);
            scene_editor->normalize_book_range(cursor.position(), cursor.position());
        });
    cursor.endEditBlock();
    setTextCursor(cursor);
    if (body_format)
        setCurrentCharFormat(*body_format);
}

void PersistentFontTextEdit::_start_long_paste(std::optional<QString> html, const QString& plain_text, bool internal,
                                               bool multi_paragraph)
{
    const SceneEditor* scene_editor = _owning_scene_editor();
    auto* paste = new LongPaste(this);
    paste->target = textCursor();
    paste->multi_paragraph = multi_paragraph;
    _long_paste = paste;
    // A paste finished early by a store has landed before its worker's report arrives.
    connect(&paste->watcher, &QFutureWatcher<LongPaste::Prepared>::finished, this, [this, paste] {
        if (_long_paste == paste)
            _land_long_paste();
    });
    paste->watcher.setFuture(QtConcurrent::run(
        &LongPaste::prepare, std::move(html), plain_text, internal, DocumentSettings::of(*document()),
        scene_editor ? scene_editor->normalising_pass() : TextPreparation::Pass{}));
}

void PersistentFontTextEdit::finish_pending_paste()
{
    if (!_long_paste)
        return;
    _long_paste->watcher.waitForFinished();
    _land_long_paste();
}

void PersistentFontTextEdit::_land_long_paste()
{
    LongPaste* paste = std::exchange(_long_paste, nullptr);
    paste->deleteLater();
    const LongPaste::Prepared prepared = paste->watcher.result();
    const PastedBlockShape& first_block = prepared.sanitised.first_block;
    if (!prepared.text.failure.isEmpty() || prepared.text.oversized) {
        // Then the paste goes in as a short one does, all on this thread.
        if (!prepared.text.failure.isEmpty())
            qCWarning(lcBookClipboard) << "PersistentFontTextEdit: preparing the paste failed:" << prepared.text.failure;
        _insert_paste(paste->target, first_block, paste->multi_paragraph, false,
                      [&](QTextCursor& cursor) { cursor.insertHtml(prepared.sanitised.html); });
        return;
    }
    // Its words are checked in slices after it has landed, not paragraph by paragraph as they arrive.
    const TextSpelling::Hold spelling_held(spelling);
    _insert_paste(paste->target, first_block, paste->multi_paragraph, true,
                  [&](QTextCursor& cursor) { cursor.insertFragment(prepared.text.fragment); });
}

bool PersistentFontTextEdit::_count_paste(const QMimeData& source, const QString& plain_text)
{
    const bool internal =
        _take_internal_book_paste(main_window, source.hasFormat(QString::fromLatin1(TORVEL_BOOK_MIME)), plain_text);
    const SceneEditor* scene_editor = _owning_scene_editor();
    const bool counts = !scene_editor || scene_editor->counts_paste_stats();
    if (main_window && !plain_text.isEmpty() && !internal && counts)
        _count_pasted_words(main_window, QStringLiteral("book"), count_words(plain_text));
    return internal;
}

void PersistentFontTextEdit::_restore_first_pasted_block(int paste_start, const PastedBlockShape& first_block)
{
    if (first_block.is_table)
        return;
    QTextBlock target = document()->findBlock(paste_start);
    const QTextBlock next = target.next();
    if (target.length() <= 1 && !first_block.is_empty && next.isValid() && !QTextCursor(next).currentTable()) {
        QTextCursor empty_target(target);
        empty_target.setPosition(next.position(), QTextCursor::KeepAnchor);
        empty_target.removeSelectedText();
        target = document()->findBlock(paste_start);
    }
    QTextCursor cursor(target);
    if (!target.isValid() || cursor.currentTable())
        return;
    QTextBlockFormat shape = target.blockFormat();
    shape.setHeadingLevel(first_block.heading_level);
    shape.setAlignment(first_block.alignment);
    cursor.setBlockFormat(shape);
    if (first_block.list_tag.isEmpty() || target.textList())
        return;
    const QTextListFormat::Style style =
        first_block.list_tag == QLatin1String("ol") ? QTextListFormat::ListDecimal : QTextListFormat::ListDisc;
    if (QTextList* following = target.next().textList(); following && following->format().style() == style) {
        following->add(target);
        return;
    }
    QTextListFormat list;
    list.setStyle(style);
    list.setIndent(1);
    cursor.createList(list);
}

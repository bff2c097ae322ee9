// The book editor's clipboard side: what a copy, cut or drag puts on the clipboard, which pastes
// count as new writing, and how every paste or drop becomes the editor's own structure.
#include "writer/persistent_font_text_edit.h"

#include "platform/guarded.h"
#include "writer/book_copy_html.h"
#include "writer/book_paste_html.h"
#include "writer/editor_module.h"
#include "writer/inline_styled_box.h"
#include "writer/scene_editor.h"

#include <QLoggingCategory>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

#include <memory>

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
    // Programs that offer HTML also offer its text; reading the HTML again only for its text would
    // double the cost of a long paste.
    const QString plain_text = source.hasText() ? source.text() : mime_plain_text(source);
    bool internal = false;
    guarded(lcBookClipboard(), "PersistentFontTextEdit: paste counter update failed",
            [&] { internal = _count_paste(source, plain_text); });

    SceneEditor* scene_editor = _owning_scene_editor();
    const std::optional<QTextCharFormat> body_format = body_char_format_for(*this);
    if (styled_box_paste(*this, plain_text, body_format))
        return;
    const SanitisedPaste paste = _build_sanitised_paste_html(
        source.hasHtml() ? std::optional<QString>(source.html()) : std::nullopt, plain_text, internal);
    const bool multi_paragraph = plain_text.contains(QLatin1Char('\n')) || plain_text.contains(QChar::ParagraphSeparator);

    QTextCursor cursor = textCursor();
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
    cursor.insertHtml(paste.html);
    if (blank_target)
        guarded(lcBookClipboard(), "PersistentFontTextEdit: restoring first pasted block failed",
                [&] { _restore_first_pasted_block(paste_start, paste.first_block); });
    // The rest of the text is in the project's typography already.
    if (scene_editor)
        guarded(lcBookClipboard(), "PersistentFontTextEdit: post-paste normalise failed",
                [&] { scene_editor->normalize_book_range(paste_start, cursor.position()); });
    cursor.endEditBlock();
    setTextCursor(cursor);
    if (body_format)
        setCurrentCharFormat(*body_format);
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

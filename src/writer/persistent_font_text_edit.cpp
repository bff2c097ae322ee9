#include "writer/persistent_font_text_edit.h"

#include "model/app_settings.h"
#include "model/project.h"
#include "platform/guarded.h"
#include "writer/book_scene_html.h"
#include "writer/editor_module.h"
#include "writer/scene_editor.h"
#include "writer/spell_highlighter.h"
#include "writer/writer_host.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>
#include <QTextList>
#include <QTextTable>

#include <utility>

Q_LOGGING_CATEGORY(lcBookEditor, "writer.book_editor")

namespace {

constexpr int MAX_SUGGESTIONS = 8;

// Punctuation trimmed from both ends of the word under the cursor.
const QString WORD_EDGE_PUNCTUATION = QStringLiteral(".,!?;:\"'\u201C\u201D\u2018\u2019()[]{}\u2013\u2014-");

bool is_blank(const QTextBlock& block) { return block.text().trimmed().isEmpty(); }

bool is_enter(const QKeyEvent* event) { return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter; }

// Ctrl held and no other modifier (the keypad flag aside).
bool ctrl_only(const QKeyEvent* event) { return (event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier; }

// The nearest earlier paragraph that is not blank, or an invalid block.
QTextBlock previous_non_blank(QTextBlock block)
{
    for (block = block.previous(); block.isValid(); block = block.previous())
        if (!is_blank(block))
            return block;
    return {};
}

// The alignment of the nearest earlier body paragraph (plain, in no list, not blank), else left.
Qt::Alignment body_alignment_before(const QTextBlock& block)
{
    for (QTextBlock earlier = block.previous(); earlier.isValid(); earlier = earlier.previous())
        if (earlier.blockFormat().headingLevel() == 0 && !earlier.textList() && !is_blank(earlier))
            return earlier.blockFormat().alignment();
    return Qt::AlignLeft;
}

bool is_apostrophe(QChar c) { return c == QLatin1Char('\'') || c == QChar(0x2019); }

// Qt's word selection stops at an apostrophe, while the spell checker reads "don't" as one word:
// the selection takes in one inner apostrophe and the word part beyond it, as the checker does.
void select_word_under(QTextCursor& cursor)
{
    cursor.select(QTextCursor::WordUnderCursor);
    const QTextDocument* document = cursor.document();
    const auto word_part_at = [document](int position) {
        QTextCursor part(const_cast<QTextDocument*>(document));
        part.setPosition(position);
        part.select(QTextCursor::WordUnderCursor);
        return part;
    };
    int start = cursor.selectionStart();
    int end = cursor.selectionEnd();
    if (start == end)
        return;
    if (is_apostrophe(document->characterAt(end)) && document->characterAt(end + 1).isLetterOrNumber())
        end = word_part_at(end + 1).selectionEnd();
    else if (start >= 2 && is_apostrophe(document->characterAt(start - 1))
             && document->characterAt(start - 2).isLetterOrNumber())
        start = word_part_at(start - 2).selectionStart();
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
}

QString capitalised(const QString& word) { return word.left(1).toUpper() + word.mid(1).toLower(); }

}  // namespace

PersistentFontTextEdit::PersistentFontTextEdit(int tab_stop_pixels, QWidget* parent) : QTextEdit(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    set_tab_stop_pixels(tab_stop_pixels > 0 ? tab_stop_pixels : DEFAULT_TAB_STOP_PIXELS);
    setStyleSheet(QStringLiteral("QTextEdit { border-color: #cfcfcf; }"));
}

PersistentFontTextEdit::~PersistentFontTextEdit() = default;

void PersistentFontTextEdit::set_tab_stop_pixels(int pixels)
{
    if (pixels <= 0)
        return;
    _tab_stop_pixels = pixels;
    QTextOption option = document()->defaultTextOption();
    option.setTabStopDistance(pixels);
    document()->setDefaultTextOption(option);
}

QString PersistentFontTextEdit::toHtml() const { return strip_table_borders(QTextEdit::toHtml()); }

void PersistentFontTextEdit::setHtml(const QString& html) { QTextEdit::setHtml(html); }

// ---- Spell checking ----

void PersistentFontTextEdit::set_spell_check(bool enabled, const QString& lang)
{
    if (!enabled) {
        if (spell_highlighter_) {
            spell_highlighter_->setDocument(nullptr);
            delete spell_highlighter_;
            spell_highlighter_ = nullptr;
        }
        return;
    }
    if (!spell_highlighter_)
        spell_highlighter_ = new SpellHighlighter(document(), lang);
    else
        spell_highlighter_->set_language(lang);
}

PersistentFontTextEdit::SpellCheckPause::SpellCheckPause(PersistentFontTextEdit& editor) : editor_(editor)
{
    if (editor.spell_highlighter_) {
        lang_ = editor.spell_highlighter_->lang;
        editor.set_spell_check(false);
    }
}

PersistentFontTextEdit::SpellCheckPause::~SpellCheckPause()
{
    if (!lang_.isEmpty())
        editor_.set_spell_check(true, lang_);
}

void PersistentFontTextEdit::on_text_changed()
{
    if (spell_highlighter_)
        spell_highlighter_->rehighlight_document();
}

QString PersistentFontTextEdit::word_at_cursor(QTextCursor cursor)
{
    select_word_under(cursor);
    QString word = cursor.selectedText();
    qsizetype start = 0;
    qsizetype end = word.size();
    while (start < end && WORD_EDGE_PUNCTUATION.contains(word[start]))
        ++start;
    while (end > start && WORD_EDGE_PUNCTUATION.contains(word[end - 1]))
        --end;
    return word.mid(start, end - start);
}

void PersistentFontTextEdit::replace_word(const QString& old_word, const QString& new_word)
{
    QTextCursor cursor = textCursor();
    select_word_under(cursor);
    if (cursor.selectedText().trimmed() != old_word)
        return;
    const bool capital = !old_word.isEmpty() && old_word.front().isUpper();
    cursor.insertText(capital ? capitalised(new_word) : new_word);
    setTextCursor(cursor);
    on_text_changed();
}

// ---- Keys ----

void PersistentFontTextEdit::keyPressEvent(QKeyEvent* event)
{
    if (_maybe_navigate_scenes(main_window, event)) {
        event->accept();
        return;
    }
    const int key = event->key();
    if ((key == Qt::Key_C || key == Qt::Key_X) && ctrl_only(event)) {
        key == Qt::Key_C ? copy() : cut();
        return;
    }
    if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
        _count_deleted_selection();
        QTextEdit::keyPressEvent(event);
        return;
    }
    if (key == Qt::Key_Space || is_enter(event))
        on_text_changed();
    if (key == Qt::Key_V && ctrl_only(event)) {
        QTextEdit::keyPressEvent(event);
        return;
    }
    if (is_enter(event)) {
        _handle_enter(event);
        _bump_scene_stat(main_window, QStringLiteral("book"), "keystrokes");
        if (main_window)
            main_window->note_writer_enter();
        return;
    }
    if (is_printable_key_text(event->text()))
        _bump_scene_stat(main_window, QStringLiteral("book"), "keystrokes");
    QTextEdit::keyPressEvent(event);
}

void PersistentFontTextEdit::_count_deleted_selection()
{
    const int words = count_words(textCursor().selectedText());
    if (words <= 0)
        return;
    _bump_scene_stat(main_window, QStringLiteral("book"), "deleted_words", words);
    if (Project* project = main_window ? main_window->writer_project() : nullptr; project && project->user_usage)
        project->user_usage->book_deleted_words += words;
}

// ---- Clipboard ----

void PersistentFontTextEdit::copy()
{
    if (main_window)
        main_window->writer_internal_clipboard().internal_copy_pending = true;
    QTextEdit::copy();
    _remember_internal_clipboard();
}

void PersistentFontTextEdit::cut()
{
    if (main_window)
        main_window->writer_internal_clipboard().internal_copy_pending = true;
    QTextEdit::cut();
    _remember_internal_clipboard();
}

void PersistentFontTextEdit::_remember_internal_clipboard()
{
    if (main_window)
        main_window->writer_internal_clipboard().internal_clipboard_words =
            QGuiApplication::clipboard()->text().simplified();
}

QMimeData* PersistentFontTextEdit::createMimeDataFromSelection() const
{
    QMimeData* data = QTextEdit::createMimeDataFromSelection();
    data->setData(QString::fromLatin1(TORVEL_BOOK_MIME), QByteArrayLiteral("1"));
    return data;
}

void PersistentFontTextEdit::insertFromMimeData(const QMimeData* source)
{
    if (source && (source->hasHtml() || source->hasText())) {
        QString plain_text = source->text();
        if (source->hasHtml()) {
            QTextDocument scratch;
            scratch.setHtml(source->html());
            plain_text = scratch.toPlainText();
        }
        guarded(lcBookEditor(), "PersistentFontTextEdit: paste counter update failed",
                [&] { _count_paste(*source, plain_text); });
    }
    QTextEdit::insertFromMimeData(source);
}

// Pastes of the application's own copies are not new writing: neither a book fragment, nor the
// first paste after an application copy, nor the very words last copied in the application.
void PersistentFontTextEdit::_count_paste(const QMimeData& source, const QString& plain_text)
{
    if (!main_window)
        return;
    InternalClipboard& clipboard = main_window->writer_internal_clipboard();
    bool internal = source.hasFormat(QString::fromLatin1(TORVEL_BOOK_MIME));
    if (internal) {
        clipboard.internal_copy_pending = false;
    } else {
        internal = std::exchange(clipboard.internal_copy_pending, false);
        if (!clipboard.internal_clipboard_words.isEmpty())
            internal = plain_text.simplified() == clipboard.internal_clipboard_words;
    }
    const SceneEditor* scene_editor = _owning_scene_editor();
    const bool counts = !scene_editor || scene_editor->counts_paste_stats();
    if (plain_text.isEmpty() || internal || !counts)
        return;
    const int words = count_words(plain_text);
    _bump_scene_stat(main_window, QStringLiteral("book"), "pasted_words", words);
    if (words > 0)
        _bump_scene_stat(main_window, QStringLiteral("book"), "paste_events");
    if (Project* project = main_window->writer_project(); project && project->user_usage)
        project->user_usage->book_pasted_words += words;
}

QTextCharFormat PersistentFontTextEdit::get_last_char_format() const
{
    QTextBlock block = textCursor().block();
    while (block.isValid() && is_blank(block))
        block = block.previous();
    if (!block.isValid())
        return currentCharFormat();
    QTextCursor end(block);
    end.movePosition(QTextCursor::EndOfBlock);
    return end.charFormat();
}

SceneEditor* PersistentFontTextEdit::_owning_scene_editor() const
{
    for (QWidget* widget = parentWidget(); widget; widget = widget->parentWidget())
        if (auto* scene_editor = qobject_cast<SceneEditor*>(widget))
            return scene_editor;
    return nullptr;
}

void PersistentFontTextEdit::_handle_enter(QKeyEvent* event)
{
    QTextCharFormat carried = get_last_char_format();
    const QTextCursor before = textCursor();
    const int paragraphs_before = document()->blockCount();
    const int block_before = before.blockNumber();
    const bool was_blank = is_blank(before.block());
    const bool was_in_list = before.block().textList() != nullptr;
    const int heading_before = before.blockFormat().headingLevel();
    const bool at_end = before.atBlockEnd() && !before.hasSelection();

    QTextCursor edit = textCursor();
    edit.beginEditBlock();
    QTextEdit::keyPressEvent(event);

    guarded(lcBookEditor(), "Enter: adding the paragraph failed", [&] {
        QTextCursor cursor = textCursor();
        const bool list_escape = was_in_list && !cursor.block().textList() && was_blank;
        if (document()->blockCount() == paragraphs_before && cursor.blockNumber() == block_before && !list_escape) {
            cursor.insertBlock();
            setTextCursor(cursor);
        }
    });
    QTextCursor cursor = textCursor();
    QTextBlockFormat block_format = cursor.blockFormat();
    if (heading_before > 0) {
        guarded(lcBookEditor(), "Enter: heading level failed", [&] {
            if (!at_end) {
                block_format.setHeadingLevel(heading_before);
                return;
            }
            block_format.setHeadingLevel(0);
            block_format.setAlignment(body_alignment_before(cursor.block()));
        });
    }
    const int heading = block_format.headingLevel();
    const bool in_list = cursor.block().textList() != nullptr;
    SceneEditor* scene_editor = _owning_scene_editor();
    guarded(lcBookEditor(), "Enter: body format failed", [&] {
        const QTextBlock before_new = previous_non_blank(cursor.block());
        if (heading == 0 && before_new.isValid() && before_new.blockFormat().headingLevel() > 0 && scene_editor)
            carried = scene_editor->_body_char_format();
    });
    guarded(lcBookEditor(), "Enter: carrying the format failed", [&] {
        cursor.setBlockCharFormat(carried);
        setCurrentCharFormat(carried);
    });
    guarded(lcBookEditor(), "Enter: paragraph spacing failed", [&] {
        if (scene_editor)
            block_format = scene_editor->_apply_block_spacing(block_format, heading, in_list);
        cursor.setBlockFormat(block_format);
    });
    guarded(lcBookEditor(), "Enter: auto-tab failed", [&] {
        const bool auto_tab = main_window && main_window->writer_settings().flag("book_auto_tab_enabled", false);
        if (auto_tab && heading == 0 && !in_list && !cursor.currentTable()
            && !cursor.block().text().startsWith(QLatin1Char('\t'))) {
            cursor.insertText(QStringLiteral("\t"));
            setTextCursor(cursor);
        }
    });
    edit.endEditBlock();
}

// ---- Mouse, wheel and context menu ----

void PersistentFontTextEdit::mousePressEvent(QMouseEvent* event)
{
    if (main_window) {
        try {
            main_window->invalidate_typewriter_anchor(QStringLiteral("book"));
        } catch (const std::exception&) {
            // the anchor is only a scrolling aid
        }
    }
    QTextEdit::mousePressEvent(event);
}

void PersistentFontTextEdit::wheelEvent(QWheelEvent* event)
{
    if ((event->modifiers() & Qt::ControlModifier) && main_window
        && main_window->zoom_wheel_step(event->angleDelta().y())) {
        event->accept();
        return;
    }
    QTextEdit::wheelEvent(event);
}

void PersistentFontTextEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    _add_spelling_section(menu);
    _add_split_entry(menu);
    QMenu* standard = createStandardContextMenu(event->pos());
    for (QAction* action : standard->actions())
        menu.addAction(action);
    menu.exec(event->globalPos());
    delete standard;
}

void PersistentFontTextEdit::_add_spelling_section(QMenu& menu)
{
    const QString word = word_at_cursor(textCursor());
    if (word.isEmpty() || !spell_highlighter_ || !spell_highlighter_->has_dictionary()
        || !spell_highlighter_->is_misspelt(word))
        return;
    menu.addSection(tr("Spelling Suggestions"));
    const QStringList suggestions = spell_highlighter_->suggestions(word, MAX_SUGGESTIONS);
    if (suggestions.isEmpty())
        menu.addAction(tr("No suggestions"))->setEnabled(false);
    for (const QString& suggestion : suggestions)
        connect(menu.addAction(suggestion), &QAction::triggered, this,
                [this, word, suggestion] { replace_word(word, suggestion); });
    menu.addSeparator();
}

void PersistentFontTextEdit::_add_split_entry(QMenu& menu)
{
    if (!main_window || !_shown_scene())
        return;
    // Splitting a scene at the cursor comes with the scene split; the entry keeps its place.
    menu.addAction(tr("Split %1 Here…").arg(get_structure_label(main_window, QStringLiteral("Scene"))))
        ->setEnabled(false);
    menu.addSeparator();
}

bool PersistentFontTextEdit::_shown_scene() const
{
    const SceneEditor* scene_editor = _owning_scene_editor();
    if (scene_editor && !scene_editor->offers_scene_split())
        return false;
    if (scene_editor && scene_editor->current_item)
        return true;
    return main_window && main_window->writer_current_scene();
}

/*
 * Keeps the book text in two forms: tokens in the stored HTML, and marker images in the open
 * document. on_set_html and read_html convert between them; the other methods work on the marker,
 * a single character whose image name is an address that decodes to the token text. Markers near a
 * caret or the pointer are found through _marker_at_position, and new ones go in through
 * _insert_marker. Scene and project are asked from the getters for each action and not kept, so
 * menu entries carry ids and names instead of pointers.
 */
#include "writer/inserts_controller.h"

#include "model/designer_insert_refs.h"
#include "model/insert_markers.h"
#include "model/insert_token.h"
#include "model/project.h"
#include "model/source_items.h"
#include "model/style_files.h"
#include "model/style_lookup.h"
#include "widgets/source_tile.h"
#include "platform/prompts.h"
#include "writer/insert_marker_pictures.h"
#include "writer/insert_tooltip.h"
#include "writer/persistent_font_text_edit.h"
#include "writer/scene_ancestry.h"

#include <QHelpEvent>
#include <QInputDialog>
#include <QLoggingCategory>
#include <QMenu>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolTip>

Q_LOGGING_CATEGORY(lcInserts, "writer.inserts")

namespace {

// The marker address of the character at `pos`, or empty when it is no marker.
QString marker_address_at(const QTextDocument& document, int pos)
{
    // The range test also takes the -1 that _marker_at_position passes for a caret at the start of
    // the text. The replacement character stands for any inline object, an ordinary picture too,
    // so the address still has to be checked below.
    if (pos < 0 || pos >= document.characterCount() || document.characterAt(pos) != QChar::ObjectReplacementCharacter)
        return {};
    const QTextBlock block = document.findBlock(pos);
    // The format belongs to a fragment, a run of characters formatted alike, so the fragment
    // holding `pos` has to be found first.
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        if (!it.fragment().contains(pos))
            continue;
        const QTextCharFormat format = it.fragment().charFormat();
        const QString name = format.isImageFormat() ? format.toImageFormat().name() : QString();
        // The colon is part of the test, so a longer scheme that merely begins with the same
        // letters does not match.
        return name.startsWith(_MARKER_SCHEME + u':') ? name : QString();
    }
    return {};
}

// The token of the marker the cursor selects, when it is a Sources insert.
std::optional<InsertToken> selected_insert(const QTextCursor& cursor)
{
    // A marker is exactly one character, so a bare caret or a longer selection is refused.
    if (cursor.selectionEnd() - cursor.selectionStart() != 1)
        return std::nullopt;
    // The start of the selection is the marker's own place; the cursor's position may lie behind
    // it.
    const std::optional<QString> token_text =
        _decode_marker_url(marker_address_at(*cursor.document(), cursor.selectionStart()));
    return token_text ? InsertToken::parse(*token_text) : std::nullopt;
}

// One Sources sub-menu. The two labels are held untranslated, and `type` is what the entries of
// the linked list are filtered by.
struct SourcesSubmenu {
    const char* title;
    const char* type;
    const char* empty_label;
};

// The macro only marks the texts for translation; tr() looks them up when the menu is built, so
// the context here must stay the class name. The order is the order in the menu.
constexpr SourcesSubmenu SOURCES_SUBMENUS[]{
    {QT_TRANSLATE_NOOP("InsertsController", "Insert Image"), SOURCE_IMAGE,
     QT_TRANSLATE_NOOP("InsertsController", "(no linked images)")},
    {QT_TRANSLATE_NOOP("InsertsController", "Insert Note"), SOURCE_NOTE,
     QT_TRANSLATE_NOOP("InsertsController", "(no linked notes)")},
    {QT_TRANSLATE_NOOP("InsertsController", "Insert Table"), SOURCE_TABLE,
     QT_TRANSLATE_NOOP("InsertsController", "(no linked tables)")},
    {QT_TRANSLATE_NOOP("InsertsController", "Insert Styled Box"), SOURCE_STYLED_BOX,
     QT_TRANSLATE_NOOP("InsertsController", "(no linked styled boxes)")},
};

void add_disabled_entry(QMenu& menu, const QString& text) { menu.addAction(text)->setEnabled(false); }

}  // namespace

InsertsController::InsertsController(PersistentFontTextEdit* editor, SceneGetter scene_getter,
                                     ProjectGetter project_getter, QObject* parent)
    : QObject(parent), editor_(editor), scene_getter_(std::move(scene_getter)),
      project_getter_(std::move(project_getter))
{
    QTextDocument* previous = editor_->document();
    // The editor is made the parent because setDocument does not take ownership.
    auto* document = new MarkerDocument(editor_);
    // Font and text option belong to the document, so they would be lost with the old one. They
    // are copied before setDocument, which deletes a previous document that the editor owned. The
    // old text is not carried over.
    document->setDefaultFont(previous->defaultFont());
    document->setDefaultTextOption(previous->defaultTextOption());
    editor_->setDocument(document);
    // A scroll area gets its tool-tip events at the viewport, not at the editor itself.
    editor_->viewport()->installEventFilter(this);
}

// setHtml replaces the whole text and clears the undo history, so it suits loading and not an
// edit.
void InsertsController::on_set_html(const QString& html) { editor_->setHtml(tokens_to_marker_html(html)); }

QString InsertsController::read_html() const { return marker_html_to_tokens(editor_->toHtml()); }

// ---- Locating markers ----

std::optional<InsertsController::MarkerAt> InsertsController::_marker_at_position(int pos) const
{
    // A caret stands between two characters, so the marker may be on either side. A marker at 7 is
    // found from caret 7 and from caret 8, both times as 7 to 8; if 8 holds a marker as well,
    // caret 8 gives that one, since the character after the caret is tried first.
    for (const int at : {pos, pos - 1}) {
        if (const std::optional<QString> token = _decode_marker_url(marker_address_at(*editor_->document(), at)))
            return MarkerAt{at, at + 1, *token};
    }
    return std::nullopt;
}

std::optional<InsertsController::MarkerAt> InsertsController::token_at_cursor(const QTextCursor& cursor) const
{
    return _marker_at_position(cursor.position());
}

std::optional<QTextCursor> InsertsController::cursor_at_insert(const QTextCursor& cursor) const
{
    const std::optional<MarkerAt> marker = token_at_cursor(cursor);
    if (!marker || !InsertToken::parse(marker->token_text))
        return std::nullopt;
    QTextCursor selecting(editor_->document());
    // The anchor goes before the marker and the position after it. change_style_at relies on this
    // order when it reads the format of the character before the position.
    selecting.setPosition(marker->start);
    selecting.setPosition(marker->end, QTextCursor::KeepAnchor);
    return selecting;
}

// ---- Inserting ----

bool InsertsController::_insert_marker(const QString& token_text)
{
    const QString url = _encode_marker_url(token_text);
    // Checked before the document is touched, so a refused token leaves the writer's selection as
    // it was.
    if (url.isEmpty()) {
        qCDebug(lcInserts) << "not inserted, no valid token:" << token_text;
        return false;
    }
    QTextCursor cursor = editor_->textCursor();
    // One edit block makes replacing a selection a single undo step.
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    QTextImageFormat marker;
    marker.setName(url);
    cursor.insertImage(marker);
    cursor.endEditBlock();
    // textCursor() gave a copy; setting it back puts the editor's caret after the new marker.
    editor_->setTextCursor(cursor);
    editor_->setFocus();
    return true;
}

void InsertsController::insert_source(const QString& source_id, const QString& expected_type)
{
    const Project* project = _project();
    // Looked up anew at each call, since the item may have gone after the menu was built.
    const ordered_json* item = project ? source_item_by_id(project->gallery_albums.read(), source_id) : nullptr;
    if (!item)
        return;
    const QString type = json_string(*item, "type", expected_type);
    if (!INSERT_TYPES.contains(type))
        return;
    const QString style = json_string(*item, "default_style");
    // An item without a default style gets DEFAULT_STYLE_NAME, so the token does not go out with
    // an empty style.
    _insert_marker(InsertToken{type, source_id, style.isEmpty() ? DEFAULT_STYLE_NAME : style}.to_text());
}

void InsertsController::insert_designer_ref(const QString& kind, const QString& content_name, const QString& ref_name)
{
    if (kind != QLatin1String("frame") && kind != QLatin1String("page"))
        return;
    _insert_marker(DesignerReference::qualified(kind, content_name, ref_name).to_text());
}

// Takes the cursor by value: the copy follows later edits of the document and can be moved here
// without touching the caller's.
void InsertsController::change_style_at(QTextCursor insert_cursor)
{
    // Read from the document again, because the cursor was made when the menu was. If its marker
    // has been deleted since, the selection is empty and nothing happens.
    const std::optional<InsertToken> token = selected_insert(insert_cursor);
    if (!token)
        return;
    QStringList styles = list_styles();
    // The list must have an entry, as styles.first() is called on it below.
    if (styles.isEmpty())
        styles = {DEFAULT_STYLE_NAME};
    QInputDialog dialog(editor_);
    dialog.setWindowTitle(tr("Insert Style"));
    dialog.setLabelText(tr("Choose a style for this insert:"));
    dialog.setComboBoxItems(styles);
    dialog.setComboBoxEditable(false);
    // A style that is not in the list starts the box on the first entry, and accepting at once
    // then stores that one.
    dialog.setTextValue(styles.contains(token->style) ? token->style : styles.first());
    if (prompts().exec_dialog(dialog) != QDialog::Accepted || dialog.textValue().isEmpty())
        return;
    // Has to be read before the marker is removed. charFormat() describes the character before the
    // position, which is the marker; reusing its format keeps its other properties, and only the
    // name changes.
    QTextImageFormat marker = insert_cursor.charFormat().toImageFormat();
    marker.setName(_encode_marker_url(InsertToken{token->type, token->source_id, dialog.textValue()}.to_text()));
    insert_cursor.beginEditBlock();
    insert_cursor.removeSelectedText();
    insert_cursor.insertImage(marker);
    insert_cursor.endEditBlock();
}

// ---- Menus ----

void InsertsController::add_change_style_entry(QMenu& menu, const QTextCursor& click_cursor)
{
    const std::optional<QTextCursor> marker = cursor_at_insert(click_cursor);
    if (!marker)
        return;
    // The lambda holds its own copy of the cursor, as it runs after this method has returned.
    connect(menu.addAction(tr("Change Insert Style\u2026")), &QAction::triggered, this,
            [this, cursor = *marker] { change_style_at(cursor); });
    menu.addSeparator();
}

void InsertsController::build_context_menu(QMenu& parent_menu)
{
    parent_menu.addSeparator();
    const Project* project = _project();
    // The shared pointer keeps the scene alive while its sources are gathered.
    const std::shared_ptr<Scene> scene = _scene();
    // Without a project or a scene the list is empty, and the four Sources sub-menus still appear,
    // each with its "no linked" entry.
    const QList<LinkedSource> sources = project && scene ? sources_linked_to_scene(*project, *scene)
                                                         : QList<LinkedSource>();
    for (const SourcesSubmenu& submenu : SOURCES_SUBMENUS)
        _add_sources_submenu(*parent_menu.addMenu(tr(submenu.title)), sources, QString::fromLatin1(submenu.type),
                             tr(submenu.empty_label));
    _populate_designer_submenu(*parent_menu.addMenu(tr("Insert Frame")), QStringLiteral("frame"),
                               tr("(no content items with frames)"));
    _populate_designer_submenu(*parent_menu.addMenu(tr("Insert Page")), QStringLiteral("page"),
                               tr("(no Referenced pages defined)"));
}

void InsertsController::_add_sources_submenu(QMenu& menu, const QList<LinkedSource>& sources, const QString& type,
                                             const QString& empty_label)
{
    // Each of the four sub-menus gets the same full list and picks out its own type.
    for (const LinkedSource& source : sources) {
        if (source.type != type)
            continue;
        const QString name = source.name.isEmpty() ? tr("(unnamed)") : source.name;
        // Id and type are copied into the lambda, because the list is gone once build_context_menu
        // returns, before an entry can be chosen.
        connect(menu.addAction(name + QStringLiteral("  \u2014  ") + source.album), &QAction::triggered, this,
                [this, id = source.id, type] { insert_source(id, type); });
    }
    // The sub-menu comes in new, so being empty means that no source matched.
    if (menu.isEmpty())
        add_disabled_entry(menu, empty_label);
}

void InsertsController::_populate_designer_submenu(QMenu& menu, const QString& kind, const QString& empty_label)
{
    const Project* project = _project();
    // The designer state is a pointer that may be null; that counts as no contents, like a missing
    // project.
    const QList<DesignerContentRefs> contents = project && project->designer_state_cached
                                                    ? designer_insert_refs(project->designer_state_cached->read(), kind)
                                                    : QList<DesignerContentRefs>();
    for (const DesignerContentRefs& content : contents) {
        const QString title = content.content_name.isEmpty() ? tr("(unnamed)") : content.content_name;
        QMenu* submenu = menu.addMenu(title);
        for (const QString& name : content.names)
            connect(submenu->addAction(name), &QAction::triggered, this,
                    [this, kind, content_name = content.content_name, name] {
                        insert_designer_ref(kind, content_name, name);
                    });
    }
    if (menu.isEmpty())
        add_disabled_entry(menu, empty_label);
}

// ---- Tool tips ----

bool InsertsController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ToolTip || watched != editor_->viewport())
        return QObject::eventFilter(watched, event);
    const auto* help = static_cast<QHelpEvent*>(event);
    // help->pos() is in viewport coordinates, as cursorForPosition expects. That call gives the
    // nearest text position, so a pointer just beside a marker finds it too.
    const std::optional<MarkerAt> marker = _marker_at_position(editor_->cursorForPosition(help->pos()).position());
    const QString html = marker ? _build_tooltip_html(marker->token_text, _project()) : QString();
    if (html.isEmpty()) {
        // Takes away a tip left from a marker the pointer has moved off; returning false then lets
        // the editor handle the event itself.
        QToolTip::hideText();
        return false;
    }
    QToolTip::showText(help->globalPos(), html, editor_->viewport());
    return true;
}

// ---- Getters ----

std::shared_ptr<Scene> InsertsController::_scene() const
{
    // These getters run inside event handlers and menu actions, and Qt does not support exceptions
    // passing through its event loop. The test for an empty function avoids the throw that calling
    // one would cause.
    try {
        return scene_getter_ ? scene_getter_() : nullptr;
    } catch (const std::exception& error) {
        qCDebug(lcInserts) << "scene getter failed:" << error.what();
        return nullptr;
    }
}

// The pointer is borrowed: callers use it within one call and do not store it.
Project* InsertsController::_project() const
{
    try {
        return project_getter_ ? project_getter_() : nullptr;
    } catch (const std::exception& error) {
        qCDebug(lcInserts) << "project getter failed:" << error.what();
        return nullptr;
    }
}

#include "moc_inserts_controller.cpp"

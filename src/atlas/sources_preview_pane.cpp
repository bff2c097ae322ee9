/*
 * Shows the selected Sources item on a page suited to its type and writes edits made there back to
 * its record. `show_item` finds the record, remembers its id and lets `_load` fill the right page;
 * pages are built on first use. Edits return by signal, are stored in the record that `shown_id_`
 * names, and are announced with `item_edited`. While `loading_` is set, `_shown_item` yields
 * nothing, so signals raised by filling a page do not count as edits. Long notes are made ready by
 * a worker and finished in `_note_prepared`.
 */
#include "atlas/sources_preview_pane.h"

#include "atlas/atlas_log.h"
#include "atlas/image_preview_page.h"
#include "atlas/pdf_preview_page.h"
#include "atlas/styled_box_page.h"
#include "atlas/table_preview_page.h"
#include "model/source_items.h"
#include "writer/note_scene_editor.h"
#include "writer/oversized_text_view.h"
#include "writer/text_preparation.h"

#include <QLabel>

namespace {

// Returns no bytes for a missing or non-string field, which the picture page then receives as a
// null image.
QByteArray decoded_base64(const ordered_json& item)
{
    const ordered_json* text = json_find(item, "b64");
    if (!text || !text->is_string())
        return {};
    const std::string& base64 = text->get_ref<const std::string&>();
    return QByteArray::fromBase64(QByteArray::fromRawData(base64.data(), qsizetype(base64.size())));
}

}  // namespace

SourcesPreviewPane::SourcesPreviewPane(PendingEdits& pending, WriterHost* note_host,
                                       std::function<SharedRecord&()> albums, QWidget* parent)
    : QStackedWidget(parent), pending_(pending), note_host_(note_host), albums_(std::move(albums))
{
    // Slots are filled in the order of the enum, so that a slot's value is also its index in the
    // stack; `_page` and each `setCurrentIndex` depend on that.
    for (int slot = PREVIEW_IMAGE; slot <= PREVIEW_OVERSIZED_NOTE; ++slot) {
        if (slot != PREVIEW_EMPTY) {
            addWidget(new QWidget(this));  // stands in until the page is needed
            continue;
        }
        auto* empty = new QLabel(tr("Select one item to see it here."), this);
        empty->setAlignment(Qt::AlignCenter);
        empty->setEnabled(false);
        addWidget(empty);
    }
    setCurrentIndex(PREVIEW_EMPTY);
}

// `page` is a reference to the pane's member, so the pointer set here is what later calls find.
// `make` therefore runs once per page, and the signal connections inside it are made just once.
template <typename PageType, typename Make>
PageType* SourcesPreviewPane::_page(PageType*& page, Page slot, Make&& make)
{
    if (page)
        return page;
    page = make();  // a child of the pane from the start, so putting it in its slot moves nothing
    QWidget* stand_in = widget(slot);
    insertWidget(slot, page);
    removeWidget(stand_in);
    // `removeWidget` only takes it out of the stack; it would stay a child of the pane until the
    // pane goes.
    delete stand_in;
    return page;
}

ImagePreviewPage* SourcesPreviewPane::image_page()
{
    return _page(image_page_, PREVIEW_IMAGE, [this] { return new ImagePreviewPage(this); });
}

NoteSceneEditor* SourcesPreviewPane::note_editor()
{
    return _page(note_editor_, PREVIEW_NOTE, [this] {
        auto* editor = new NoteSceneEditor(note_host_, this);
        connect(editor, &NoteSceneEditor::note_changed, this, &SourcesPreviewPane::_store_note);
        return editor;
    });
}

TablePreviewPage* SourcesPreviewPane::table_page()
{
    return _page(table_page_, PREVIEW_TABLE, [this] {
        // The page gets a function rather than a pointer, so each call looks the record up afresh
        // by the id shown at that moment.
        auto* table = new TablePreviewPage(pending_, [this] { return _shown_item(); }, this);
        connect(table, &TablePreviewPage::edited, this, [this] { emit item_edited(shown_id_); });
        return table;
    });
}

PdfPreviewPage* SourcesPreviewPane::pdf_page()
{
    return _page(pdf_page_, PREVIEW_PDF, [this] { return new PdfPreviewPage(this); });
}

StyledBoxPage* SourcesPreviewPane::styled_box_page()
{
    return _page(styled_box_page_, PREVIEW_STYLED_BOX, [this] {
        auto* box = new StyledBoxPage(this);
        connect(box, &StyledBoxPage::changed, this, &SourcesPreviewPane::_store_styled_box);
        return box;
    });
}

OversizedTextView* SourcesPreviewPane::oversized_note_page()
{
    return _page(oversized_note_page_, PREVIEW_OVERSIZED_NOTE, [this] { return new OversizedTextView(this); });
}

bool SourcesPreviewPane::note_pending() const { return note_preparer_ && note_preparer_->busy(); }

// Gives the record for writing, so it is meant for the paths that store an edit; plain reading
// goes through `read()`. Callers must expect null: while a page is being filled, when nothing is
// shown, or when the id is not found.
ordered_json* SourcesPreviewPane::_shown_item()
{
    return loading_ || shown_id_.isEmpty() ? nullptr : source_item_by_id(albums_().edit(), shown_id_);
}

void SourcesPreviewPane::show_empty()
{
    // A note still in preparation must not arrive later and cover the empty page. Clearing the id
    // below also makes any late edit signal store nothing.
    if (note_preparer_)
        note_preparer_->cancel();
    shown_id_.clear();
    setCurrentIndex(PREVIEW_EMPTY);
}

void SourcesPreviewPane::show_item(const QString& id)
{
    const ordered_json* item = source_item_by_id(albums_().read(), id);
    if (!item) {
        show_empty();
        return;
    }
    // A note still being made ready belongs to the item shown before.
    if (note_preparer_)
        note_preparer_->cancel();
    shown_id_ = id;
    // Set around the whole load, because filling an editor may raise the same signals as typing,
    // and those would write the half-loaded content back.
    loading_ = true;
    _load(id, *item);
    loading_ = false;
}

void SourcesPreviewPane::_load(const QString& id, const ordered_json& item)
{
    const QString type = source_item_type(item);
    if (type == QLatin1String(SOURCE_IMAGE)) {
        image_page()->show_image(QImage::fromData(decoded_base64(item)));
        setCurrentIndex(PREVIEW_IMAGE);
    } else if (type == QLatin1String(SOURCE_NOTE)) {
        _show_note(item);
    } else if (type == QLatin1String(SOURCE_TABLE)) {
        // The table page edits the item it shows in place.
        TablePreviewPage* page = table_page();
        // Looked up again through `edit()`, since `item` is read-only. `_shown_item` cannot serve
        // here: `loading_` is set, so it would return null.
        if (ordered_json* table = source_item_by_id(albums_().edit(), id))
            guarded(lcAtlas(), "Failed to load table:", [&] { page->load(*table); });
        setCurrentIndex(PREVIEW_TABLE);
    } else if (type == QLatin1String(SOURCE_PDF)) {
        PdfPreviewPage* page = pdf_page();
        setCurrentIndex(PREVIEW_PDF);
        page->show_pdf(decoded_base64(item));
    } else if (type == QLatin1String(SOURCE_STYLED_BOX)) {
        styled_box_page()->load(item);
        setCurrentIndex(PREVIEW_STYLED_BOX);
    } else {
        // An item of an unknown type shows the empty page, though `shown_id_` still names it.
        setCurrentIndex(PREVIEW_EMPTY);
    }
}

void SourcesPreviewPane::_show_note(const ordered_json& item)
{
    NoteSceneEditor* editor = note_editor();
    setCurrentIndex(PREVIEW_NOTE);
    const ordered_json* html = json_find(item, "html");
    if (!html || !html->is_string()) {
        // Clears the editor, which may still hold the note shown before.
        editor->set_note_html({});
        return;
    }
    // UTF-8 takes at least a byte a character: a text within the limit in bytes is within it in
    // characters, and only a long one is decoded, on the worker.
    const std::string& utf8 = html->get_ref<const std::string&>();
    // A text of exactly the limit still loads directly, in this call; longer ones take the
    // worker's path below.
    if (qsizetype(utf8.size()) <= PREPARED_LOAD_MIN_HTML) {
        editor->set_note_html(QString::fromStdString(utf8));
        return;
    }
    editor->show_note_loading();
    if (!note_preparer_)
        note_preparer_ = new TextPreparer(this);
    // The worker holds the records `item` lives in, not a copy of its text: a change made meanwhile
    // takes a copy of its own, and the worker lets them go once it has decoded the text.
    const std::shared_ptr<const ordered_json> records = albums_().share();
    // This shared pointer reads the one string but shares ownership of all the records, so the
    // text cannot be freed while the worker still holds it.
    note_preparer_->start(editor->note_preparation(std::shared_ptr<const std::string>(records, &utf8)),
                          [this](const PreparedText& text) { _note_prepared(text); });
}

void SourcesPreviewPane::_note_prepared(const PreparedText& text)
{
    // `note_editor_` is used directly here and below, as `_show_note` created the editor before it
    // started the preparation.
    if (!text.failure.isEmpty()) {
        qCWarning(lcAtlas).noquote() << "The note could not be made ready:" << text.failure;
        note_editor_->show_note_unreadable();
    } else if (text.oversized) {
        oversized_note_page()->show_text(*text.oversized);
        setCurrentIndex(PREVIEW_OVERSIZED_NOTE);
    } else {
        note_editor_->show_prepared_note(text.fragment);
    }
}

void SourcesPreviewPane::_store_note()
{
    ordered_json* item = _shown_item();
    // `loading_` covers only the time inside `show_item`, and a long note can arrive after that.
    // Without these two checks, what the editor holds in the meantime could replace the stored
    // note.
    if (!item || note_editor_->loading() || note_pending())
        return;
    (*item)["html"] = note_editor_->get_note_html();
    emit item_edited(shown_id_);
}

void SourcesPreviewPane::_store_styled_box()
{
    ordered_json* item = _shown_item();
    if (!item)
        return;
    // Stored before the signal goes out, so that whoever reacts to it reads the new content. The
    // page exists, as this slot is connected when it is made.
    styled_box_page_->store_into(*item);
    emit item_edited(shown_id_);
}

#include "moc_sources_preview_pane.cpp"

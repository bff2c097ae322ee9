// The right-hand pane of the Sources tab: the single selected item shown on the page of its type
// and edited in place. Loading an item into a page never writes back. Each type's page is built
// the first time it is needed (the note editor alone costs more than the rest of the tab), so the
// tab opens on its empty page at once.
#pragma once

#include "model/shared_record.h"

#include <QStackedWidget>

#include <functional>
#include <string>

class ImagePreviewPage;
class NoteSceneEditor;
class OversizedTextView;
class PdfPreviewPage;
class PendingEdits;
class StyledBoxPage;
class TablePreviewPage;
class TextPreparer;
class WriterHost;
struct PreparedText;

class SourcesPreviewPane : public QStackedWidget {
    Q_OBJECT
public:
    // A note too large to edit shows on a page of its own, read only, and is never written back.
    enum Page {
        PREVIEW_IMAGE,
        PREVIEW_NOTE,
        PREVIEW_TABLE,
        PREVIEW_PDF,
        PREVIEW_EMPTY,
        PREVIEW_STYLED_BOX,
        PREVIEW_OVERSIZED_NOTE
    };

    // `albums` gives the project's Sources records, whose holder changes when New or Open replace
    // them. Looking at an item never takes them for a change, which copies them whole while a save
    // or a worker shares them. Words typed in a page and not yet stored wait among `pending`.
    SourcesPreviewPane(PendingEdits& pending, WriterHost* note_host, std::function<SharedRecord&()> albums,
                       QWidget* parent = nullptr);

    // Shows the item of the id on its type's page; the empty page when it is gone.
    void show_item(const QString& id);
    void show_empty();
    const QString& shown_id() const { return shown_id_; }

    // Each page, built on the first call.
    ImagePreviewPage* image_page();
    NoteSceneEditor* note_editor();
    TablePreviewPage* table_page();
    PdfPreviewPage* pdf_page();
    StyledBoxPage* styled_box_page();
    OversizedTextView* oversized_note_page();
    // Whether a long note is still being made ready for its page.
    bool note_pending() const;

signals:
    // The shown item's stored record changed by an edit in the pane.
    void item_edited(const QString& id);

private:
    // The page in `page`, made by `make` and put in its slot in place of the stand-in when there
    // is none yet.
    template <typename PageType, typename Make>
    PageType* _page(PageType*& page, Page slot, Make&& make);
    // The shown item for a change, or null while it loads or when it is gone.
    ordered_json* _shown_item();
    void _load(const QString& id, const ordered_json& item);
    // A note short enough loads at once; a longer one is made ready on a worker, which reads the
    // records it shares, and shows on the note page or, too large to edit, on the oversized page.
    void _show_note(const ordered_json& item);
    void _note_prepared(const PreparedText& text);
    void _store_note();
    void _store_styled_box();

    PendingEdits& pending_;
    WriterHost* note_host_;
    std::function<SharedRecord&()> albums_;
    QString shown_id_;
    bool loading_ = false;
    ImagePreviewPage* image_page_ = nullptr;
    NoteSceneEditor* note_editor_ = nullptr;
    TablePreviewPage* table_page_ = nullptr;
    PdfPreviewPage* pdf_page_ = nullptr;
    StyledBoxPage* styled_box_page_ = nullptr;
    OversizedTextView* oversized_note_page_ = nullptr;
    TextPreparer* note_preparer_ = nullptr;
};

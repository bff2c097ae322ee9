// The right-hand pane of the Sources tab: the single selected item shown on the page of its type
// and edited in place. Loading an item into a page never writes back.
#pragma once

#include "platform/json.h"

#include <QStackedWidget>

#include <functional>

class ImagePreviewPage;
class NoteSceneEditor;
class PdfPreviewPage;
class StyledBoxPage;
class TablePreviewPage;
class WriterHost;

class SourcesPreviewPane : public QStackedWidget {
    Q_OBJECT
public:
    enum Page { PREVIEW_IMAGE, PREVIEW_NOTE, PREVIEW_TABLE, PREVIEW_PDF, PREVIEW_EMPTY, PREVIEW_STYLED_BOX };

    // `find_item` gives the item of an id, or null when it is gone.
    SourcesPreviewPane(WriterHost* note_host, std::function<ordered_json*(const QString&)> find_item,
                       QWidget* parent = nullptr);

    // Shows the item of the id on its type's page; the empty page when it is gone.
    void show_item(const QString& id);
    void show_empty();
    const QString& shown_id() const { return shown_id_; }

    ImagePreviewPage* image_page() const { return image_page_; }
    NoteSceneEditor* note_editor() const { return note_editor_; }
    TablePreviewPage* table_page() const { return table_page_; }
    PdfPreviewPage* pdf_page() const { return pdf_page_; }
    StyledBoxPage* styled_box_page() const { return styled_box_page_; }

signals:
    // The shown item's stored record changed by an edit in the pane.
    void item_edited(const QString& id);

private:
    ordered_json* _shown_item() const;
    void _load(ordered_json& item);
    void _store_note();
    void _store_styled_box();

    std::function<ordered_json*(const QString&)> find_item_;
    QString shown_id_;
    bool loading_ = false;
    ImagePreviewPage* image_page_;
    NoteSceneEditor* note_editor_;
    TablePreviewPage* table_page_;
    PdfPreviewPage* pdf_page_;
    StyledBoxPage* styled_box_page_;
};

#include "atlas/sources_preview_pane.h"

#include "atlas/atlas_log.h"
#include "atlas/image_preview_page.h"
#include "atlas/pdf_preview_page.h"
#include "atlas/styled_box_page.h"
#include "atlas/table_preview_page.h"
#include "model/source_items.h"
#include "writer/note_scene_editor.h"

#include <QLabel>

namespace {

QByteArray decoded_base64(const ordered_json& item)
{
    const ordered_json* text = json_find(item, "b64");
    if (!text || !text->is_string())
        return {};
    const std::string& base64 = text->get_ref<const std::string&>();
    return QByteArray::fromBase64(QByteArray::fromRawData(base64.data(), qsizetype(base64.size())));
}

}  // namespace

SourcesPreviewPane::SourcesPreviewPane(WriterHost* note_host, std::function<ordered_json*(const QString&)> find_item,
                                       QWidget* parent)
    : QStackedWidget(parent), find_item_(std::move(find_item)), image_page_(new ImagePreviewPage),
      note_editor_(new NoteSceneEditor(note_host)),
      table_page_(new TablePreviewPage([this] { return _shown_item(); })), pdf_page_(new PdfPreviewPage),
      styled_box_page_(new StyledBoxPage)
{
    auto* empty = new QLabel(tr("Select one item to see it here."));
    empty->setAlignment(Qt::AlignCenter);
    empty->setEnabled(false);
    addWidget(image_page_);
    addWidget(note_editor_);
    addWidget(table_page_);
    addWidget(pdf_page_);
    addWidget(empty);
    addWidget(styled_box_page_);
    setCurrentIndex(PREVIEW_EMPTY);

    connect(note_editor_, &NoteSceneEditor::note_changed, this, &SourcesPreviewPane::_store_note);
    connect(table_page_, &TablePreviewPage::edited, this, [this] { emit item_edited(shown_id_); });
    connect(styled_box_page_, &StyledBoxPage::changed, this, &SourcesPreviewPane::_store_styled_box);
}

ordered_json* SourcesPreviewPane::_shown_item() const
{
    return loading_ || shown_id_.isEmpty() ? nullptr : find_item_(shown_id_);
}

void SourcesPreviewPane::show_empty()
{
    shown_id_.clear();
    setCurrentIndex(PREVIEW_EMPTY);
}

void SourcesPreviewPane::show_item(const QString& id)
{
    ordered_json* item = find_item_(id);
    if (!item) {
        show_empty();
        return;
    }
    shown_id_ = id;
    loading_ = true;
    _load(*item);
    loading_ = false;
}

void SourcesPreviewPane::_load(ordered_json& item)
{
    const QString type = source_item_type(item);
    if (type == QLatin1String(SOURCE_IMAGE)) {
        image_page_->show_image(QImage::fromData(decoded_base64(item)));
        setCurrentIndex(PREVIEW_IMAGE);
    } else if (type == QLatin1String(SOURCE_NOTE)) {
        note_editor_->set_note_html(json_string(item, "html"));
        setCurrentIndex(PREVIEW_NOTE);
    } else if (type == QLatin1String(SOURCE_TABLE)) {
        guarded(lcAtlas(), "Failed to load table:", [&] { table_page_->load(item); });
        setCurrentIndex(PREVIEW_TABLE);
    } else if (type == QLatin1String(SOURCE_PDF)) {
        setCurrentIndex(PREVIEW_PDF);
        pdf_page_->show_pdf(decoded_base64(item));
    } else if (type == QLatin1String(SOURCE_STYLED_BOX)) {
        styled_box_page_->load(item);
        setCurrentIndex(PREVIEW_STYLED_BOX);
    } else {
        setCurrentIndex(PREVIEW_EMPTY);
    }
}

void SourcesPreviewPane::_store_note()
{
    ordered_json* item = _shown_item();
    if (!item || note_editor_->loading())
        return;
    (*item)["html"] = note_editor_->get_note_html();
    emit item_edited(shown_id_);
}

void SourcesPreviewPane::_store_styled_box()
{
    ordered_json* item = _shown_item();
    if (!item)
        return;
    styled_box_page_->store_into(*item);
    emit item_edited(shown_id_);
}

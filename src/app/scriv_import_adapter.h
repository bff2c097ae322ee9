// The Scrivener import's way into the window: the book it adds as one undo step, the Sources
// folders it fills, and the structure labels its wizard shows.
#pragma once

#include "interchange/scriv_import.h"

class MainWindow;
class StudioContext;

class ScrivImportAdapter : public ScrivImportHost {
public:
    ScrivImportAdapter(MainWindow& window, StudioContext& context) : window_(window), context_(context) {}

    void add_imported_book(std::shared_ptr<Book> book, const QString& undo_text) override;
    ordered_json& gallery_albums_for_edit() override;
    void load_gallery() override;
    QString dialog_start_folder() const override;
    QString get_structure_label(const QString& internal_name) const override;

private:
    MainWindow& window_;
    StudioContext& context_;
};

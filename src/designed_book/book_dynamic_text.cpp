/*
 * Finds the text placements for a page or frame, resolves each template for one outline object and
 * page number, and prints the result as an overlay. Both public methods end in _draw and differ
 * only in where the placements, outline id and page number come from. Without placements they
 * return false before anything is drawn.
 */
#include "designed_book/book_dynamic_text.h"

#include "designed_book/book_text_codes.h"
#include "designed_book/book_text_overlay.h"

// Members are built in the order the class declares them, so design_ and outline_ must stay
// declared ahead of the members made from them.
BookDynamicText::BookDynamicText(const ordered_json& project, QList<BookPlanPage> rows)
    : design_(DesignerState::from_dict(json_object(project, "designer"))), outline_(book_outline_of(project)),
      positions_(outline_, design_, std::move(rows)), page_placements_(_scan_dti_placements(design_)),
      frame_placements_(design_)
{
}

bool BookDynamicText::draw_page_overlay(int row, const QString& content_name, const QString& page_name, QSizeF page_mm,
                                        const QString& path)
{
    const auto placements = page_placements_.constFind({content_name, page_name});
    // The row is checked here because it indexes the plan's rows below.
    if (placements == page_placements_.cend() || row < 0 || row >= positions_.rows().size())
        return false;
    const BookPlanPage& page = positions_.rows()[row];
    return _draw(*placements, row, page.outliner_id, page.page_number, page_mm, path);
}

bool BookDynamicText::draw_frame_overlay(int row, const QString& frame_name, const QString& frame_id,
                                         const QString& content_name, QSizeF frame_mm, const QString& path)
{
    const QList<DtiPlacement>& placements =
        frame_placements_.placements(content_name, frame_name, frame_mm.width(), frame_mm.height());
    if (placements.isEmpty())
        return false;
    return _draw(placements, row, frame_id, positions_._frame_page_number(frame_name, frame_id, row), frame_mm, path);
}

bool BookDynamicText::_draw(const QList<DtiPlacement>& placements, int row, const QString& outline_id, int page_number,
                            QSizeF size_mm, const QString& path) const
{
    // One context serves the whole overlay, while each hide word is tested against the plan row.
    const DynamicTextContext context = _build_current_item(outline_, outline_id, page_number);
    const HideCondition hides = [&](const QString& word) { return positions_._hide_condition_fires(word, row); };
    return _generate_dti_overlay(path, size_mm, placements, [&](const QString& templ) {
        return _resolve_template(templ, outline_, context, hides);
    });
}

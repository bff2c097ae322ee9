/*
 * Reads the project's publisher records into settings structs and works out the page size a
 * document is rendered with. A from_dict starts from a struct holding its member defaults and
 * passes a member's present value as the fallback of its read, so a default is written once, in
 * the header. The mode structs then hand the same flat record to the shared readers:
 * read_book_mode_keys for the two book modes, which itself calls read_mode_keys, and
 * read_mode_keys directly for Screenplay. The page functions work on a finished PageSetup and look
 * its paper label up again at each call.
 */
#include "publishing/publisher_settings.h"

#include "publishing/pdf_engine.h"
#include "publishing/style_values.h"

#include <cmath>

namespace {

// Stands in for a master page that does not state its width or height; 210 by 297 mm is upright
// A4.
constexpr double MASTER_PAGE_WIDTH_MM = 210.0;
constexpr double MASTER_PAGE_HEIGHT_MM = 297.0;

// An integer out of range is clamped, not dropped: with a range of 0 to 100, 150 gives 100 and -5
// gives 0. The fallback is used when no integer can be read. Clamping is done on the 64-bit value
// before it is narrowed to int, so a huge number cannot wrap round into the range.
int bounded(const ordered_json& record, std::string_view key, int fallback, int minimum, int maximum)
{
    const std::optional<qint64> value = json_optional_int(record, key);
    return value ? int(std::clamp<qint64>(*value, minimum, maximum)) : fallback;
}

// A size of the master page: a number, or text that reads as one; a missing key is the default.
std::optional<double> master_page_length(const ordered_json& page, std::string_view key, double fallback)
{
    const ordered_json* value = json_find(page, key);
    if (!value)
        return fallback;
    bool ok = value->is_number();
    double length = ok ? value->get<double>() : to_qstring(*value).trimmed().toDouble(&ok);
    // Text such as "inf" or "nan" can convert with `ok` set, so finiteness is tested apart. The
    // empty result differs from the fallback on purpose: a missing key has a usable size, while a
    // bad value makes _publish_page_size give up both sizes.
    if (!ok || !std::isfinite(length))
        return std::nullopt;
    return length;
}

}  // namespace

// The paper label is taken as it stands, without a check against PAPER_SIZES; a label the list
// lacks is settled later, in _current_paper. The margins are clamped one by one, without regard to
// each other or the paper.
PageSetup PageSetup::from_dict(const ordered_json& publisher_settings)
{
    const StyleValues values(publisher_settings);
    PageSetup page;
    page.content_type = values.keyword("content_type", CONTENT_TYPES, page.content_type);
    page.paper_label = json_string(publisher_settings, "paper_size", page.paper_label);
    page.margin_top = bounded(publisher_settings, "margin_top", page.margin_top, 0, 100);
    page.margin_bottom = bounded(publisher_settings, "margin_bottom", page.margin_bottom, 0, 100);
    page.margin_left = bounded(publisher_settings, "margin_left", page.margin_left, 0, 100);
    page.margin_right = bounded(publisher_settings, "margin_right", page.margin_right, 0, 100);
    return page;
}

// The fallback is whichever row stands first in PAPER_SIZES, so reordering that list changes the
// paper that unknown labels get.
PaperSize _current_paper(const QString& paper_label) { return _PAPER_BY_LABEL.value(paper_label, PAPER_SIZES.first()); }

// A paper 297 mm high with margins of 20 and 20 leaves 257 mm. The minimum matters for small
// papers, as the two margins may take up to 200 mm together: a height of 205 mm would leave 5, and
// 10 is returned.
double page_area_height_mm(const PageSetup& page)
{
    // A page never shrinks to nothing, however wide the margins.
    constexpr double MINIMUM_AREA_MM = 10.0;
    return std::max(MINIMUM_AREA_MM, _current_paper(page.paper_label).height_mm - page.margin_top - page.margin_bottom);
}

// The paper label and margins play no part for the Designed Book, and `master_settings` none for
// the other types. A master page with a width of 170 and no height gives 170 by 297, but one with
// a height that is not a number gives A4 for both, never a mix of a read size and a guessed one.
QString _publish_page_size(const PageSetup& page, const ordered_json* master_settings)
{
    if (page.content_type != DESIGNED_BOOK)
        return _current_paper(page.paper_label).token;
    if (!master_settings)
        return QStringLiteral("A4");
    const ordered_json& master_page = json_object(*master_settings, "page");
    const std::optional<double> width = master_page_length(master_page, "width_mm", MASTER_PAGE_WIDTH_MM);
    const std::optional<double> height = master_page_length(master_page, "height_mm", MASTER_PAGE_HEIGHT_MM);
    return width && height ? millimetre_page_size_token(*width, *height) : QStringLiteral("A4");
}

void ModeSettings::read_mode_keys(const ordered_json& mode_record)
{
    cover_path = json_string(mode_record, "cover_path");
    include_certificate = json_truthy(mode_record, "include_certificate", include_certificate);
}

// The title page has no record of its own: its keys lie in the mode's record under the prefix
// text_title_. Trimming makes a title of blanks an empty one, which stands for the book's name. A
// size of 100 becomes 72.
TextTitlePageSettings TextTitlePageSettings::from_dict(const ordered_json& mode_record)
{
    const StyleValues values(mode_record);
    TextTitlePageSettings settings;
    settings.enabled = json_truthy(mode_record, "text_title_enabled", settings.enabled);
    settings.title = json_string(mode_record, "text_title_text").trimmed();
    settings.subtitle = json_string(mode_record, "text_title_subtitle").trimmed();
    settings.author = json_string(mode_record, "text_title_author").trimmed();
    settings.font_family = values.font_family("text_title_font", settings.font_family);
    settings.size = bounded(mode_record, "text_title_size", settings.size, 12, 72);
    settings.align = values.keyword("text_title_align", HEADING_ALIGN_CHOICES, settings.align);
    return settings;
}

// The title page is replaced as a whole, while the indent's two members keep their present values
// where the record has none.
void BookModeSettings::read_book_mode_keys(const ordered_json& mode_record)
{
    read_mode_keys(mode_record);
    title_page = TextTitlePageSettings::from_dict(mode_record);
    indent.tab_size = bounded(mode_record, "tab_size", indent.tab_size, 1, 12);
    indent.auto_indent = json_truthy(mode_record, "auto_indent", indent.auto_indent);
    cert_author = json_string(mode_record, "cert_author");
}

// Fonts, colours and alignments go through StyleValues with the default beside them; the sizes are
// clamped, so a chapter size of 40 becomes 36.
QuickPublishSettings QuickPublishSettings::from_dict(const ordered_json& ebook)
{
    const StyleValues values(ebook);
    QuickPublishSettings settings;
    settings.font_family = values.font_family("font_family", settings.font_family);
    settings.font_size = bounded(ebook, "font_size", settings.font_size, 8, 24);
    settings.text_color = values.colour("text_color", settings.text_color);
    settings.text_align = values.keyword("text_align", TEXT_ALIGN_CHOICES, settings.text_align);
    settings.chapter_font_family = values.font_family("chapter_font_family", settings.chapter_font_family);
    settings.chapter_font_size = bounded(ebook, "chapter_font_size", settings.chapter_font_size, 10, 36);
    settings.chapter_color = values.colour("chapter_color", settings.chapter_color);
    settings.chapter_align = values.keyword("chapter_align", HEADING_ALIGN_CHOICES, settings.chapter_align);
    settings.book_details = json_string(ebook, "book_details");
    settings.include_contents = json_truthy(ebook, "include_contents", settings.include_contents);
    settings.number_pages = json_truthy(ebook, "number_pages", settings.number_pages);
    settings.read_book_mode_keys(ebook);
    return settings;
}

// Calls read_mode_keys and not the book modes' reader, as a screenplay has no text title page,
// indent or certificate author.
ScreenplaySettings ScreenplaySettings::from_dict(const ordered_json& screenplay)
{
    const StyleValues values(screenplay);
    ScreenplaySettings settings;
    settings.font_family = values.font_family("font_family", settings.font_family);
    settings.title = json_string(screenplay, "title", settings.title);
    settings.title_underline = json_truthy(screenplay, "title_underline", settings.title_underline);
    settings.written_by = json_string(screenplay, "written_by", settings.written_by);
    settings.contact_info = json_string(screenplay, "contact_info", settings.contact_info);
    settings.info = json_string(screenplay, "info");
    settings.heading_style = values.keyword("heading_style", SCENE_HEADING_STYLES, settings.heading_style);
    settings.number_headings = json_truthy(screenplay, "number_headings", settings.number_headings);
    settings.number_pages = json_truthy(screenplay, "number_pages", settings.number_pages);
    settings.read_mode_keys(screenplay);
    return settings;
}

StyledBookSettings StyledBookSettings::from_dict(const ordered_json& styled_book)
{
    const StyleValues values(styled_book);
    StyledBookSettings settings;
    settings.style_name = json_string(styled_book, "style_name", settings.style_name);
    settings.alternate_margins = json_truthy(styled_book, "alternate_margins", settings.alternate_margins);
    settings.render_chapter_titles = json_truthy(styled_book, "render_chapter_titles", settings.render_chapter_titles);
    settings.render_scene_titles = json_truthy(styled_book, "render_scene_titles", settings.render_scene_titles);
    settings.include_contents = json_truthy(styled_book, "include_contents", settings.include_contents);
    settings.toc_show_heading = json_truthy(styled_book, "toc_show_heading", settings.toc_show_heading);
    settings.toc_heading_text = json_string(styled_book, "toc_heading_text", settings.toc_heading_text);
    settings.toc_heading_level = values.keyword("toc_heading_level", HEADING_LEVEL_CHOICES, settings.toc_heading_level);
    settings.toc_acts = json_truthy(styled_book, "toc_acts", settings.toc_acts);
    settings.toc_acts_level = values.keyword("toc_acts_level", HEADING_LEVEL_CHOICES, settings.toc_acts_level);
    settings.toc_chapters = json_truthy(styled_book, "toc_chapters", settings.toc_chapters);
    settings.toc_chapters_list = values.keyword("toc_chapters_list", LIST_KIND_CHOICES, settings.toc_chapters_list);
    settings.toc_scenes = json_truthy(styled_book, "toc_scenes", settings.toc_scenes);
    settings.toc_scenes_list = values.keyword("toc_scenes_list", LIST_KIND_CHOICES, settings.toc_scenes_list);
    settings.number_pages = json_truthy(styled_book, "number_pages", settings.number_pages);
    settings.read_book_mode_keys(styled_book);
    // Must follow read_book_mode_keys, which sets cover_path from the record: a cover under the
    // newer key wins, and an assignment made earlier would be overwritten.
    if (settings.cover_path.isEmpty())
        settings.cover_path = json_string(styled_book, "title_image_path");
    return settings;
}

/*
 * Turns a book into HTML fragments and a style sheet governed by one publishing style. The
 * constructor loads the settings, then the style they name, then the primary font, size and colour
 * that both page numbers and body text use. The methods return fragments that share class names
 * and named pages (sb-front, sb-body, sb-paratext) with the rules in style_sheet(), so a name
 * changed in one place must change in the other. body_start() has to run before chapter_heading(),
 * which uses what it stored to decide on page breaks.
 */
#include "publishing/styled_book_mode.h"

#include "platform/guarded.h"
#include "publishing/content_blocks.h"
#include "publishing/document_frame.h"
#include "publishing/publish_fonts.h"
#include "publishing/publisher_log.h"
#include "publishing/scene_body_chain.h"
#include "publishing/style_values.h"

#include <cmath>

namespace {

const QString BOOK_FAMILY_PREFIX = QStringLiteral("Torvel ");
const QString DEFAULT_PRIMARY_FONT = QStringLiteral("EB Garamond");
const QString DEFAULT_CONTENTS_HEADING = QStringLiteral("Table of Contents");
constexpr int DEFAULT_PRIMARY_SIZE_PX = 12;
// Rules of the style reach the writer's own typed text only, never an insert.
const QString CONTENT_SCOPE = QStringLiteral(".sb-content ");
const char* const STYLED_ELEMENTS[]{"h1", "h2", "p", "ul", "ol"};

QString heading_tag(const QString& level)
{
    // An unknown level counts as the first, so a damaged setting still gives a valid tag.
    return level == QLatin1StringView("Heading 2") ? QStringLiteral("h2") : QStringLiteral("h1");
}

QString list_tag(const QString& kind)
{
    return kind == QLatin1StringView("Ordered") ? QStringLiteral("ol") : QStringLiteral("ul");
}

QString wrapped_in(const QString& tag, const QString& content)
{
    return QStringLiteral("<%1>%2</%1>").arg(tag, content);
}

QString primary_font_of(const StyleValues& paragraph)
{
    const QString family = paragraph.font_family("font_family", DEFAULT_PRIMARY_FONT);
    // Cut off before the prefix is checked, and used only if it is there: "Torvel Asap" gives
    // "Asap", while a bare "Torvel " has no rest and stays whole.
    const QString rest = family.mid(BOOK_FAMILY_PREFIX.size()).trimmed();
    return family.startsWith(BOOK_FAMILY_PREFIX, Qt::CaseInsensitive) && !rest.isEmpty() ? rest : family;
}

int primary_size_of(const StyleValues& paragraph)
{
    // 12.9 becomes 12, and 0.5 becomes 0 and so falls back to 12. The range is tested on the
    // double, before the cast, since casting a number too large for int is undefined.
    const double size = std::trunc(paragraph.number("font_size", DEFAULT_PRIMARY_SIZE_PX));
    return size > 0 && size < 1000 ? int(size) : DEFAULT_PRIMARY_SIZE_PX;
}

}  // namespace

// Members are initialised in the order the class declares them, not the order written here:
// settings_ must stay declared before style_, and style_ before content_, because each is built
// from the one before.
StyledBookMode::StyledBookMode(const PublishRequest& request, const Book& book, RunPictures* pictures)
    : request_(request), book_(book), pictures_(pictures), page_(PageSetup::from_dict(request.publisher_settings)),
      settings_(StyledBookSettings::from_dict(json_object(request.publisher_settings, "styled_book"))),
      style_(load_style(settings_.style_name)), content_(style_)
{
    if (request.project) {
        inserts_.emplace(*request.project, pictures);
        inserts_->use_style(settings_.style_name, style_);  // the book's own style, which inserts often name
    }
    const StyleValues paragraph = StyleValues(style_).part("p");
    primary_font_ = primary_font_of(paragraph);
    primary_size_px_ = primary_size_of(paragraph);
    primary_colour_ = paragraph.colour("color", QStringLiteral("inherit"));
}

QStringList StyledBookMode::front_matter(const CoverFragment& cover)
{
    const QString front =
        _text_title_page_html(settings_.title_page, book_.name, page_area_height_mm(page_)) + contents();
    if (front.isEmpty())
        return {cover.html};
    // The page name sb-front has no rule of its own in this sheet, so these pages take the general
    // margins and get no number from paging_rules().
    return {cover.html,
            QStringLiteral("<div class=\"styled-book sb-content sb-front-matter\" style=\"page: sb-front;\">") + front
                + QStringLiteral("</div>")};
}

QString StyledBookMode::contents() const
{
    // With acts, chapters and scenes all switched off there is nothing to list, so the heading and
    // the page break are dropped as well.
    if (!settings_.include_contents || !(settings_.toc_acts || settings_.toc_chapters || settings_.toc_scenes))
        return QString();
    QString contents;
    if (settings_.toc_show_heading) {
        // Trimming only decides whether the heading is blank; a heading with text is passed on
        // with its blanks.
        const QString heading = settings_.toc_heading_text.trimmed();
        contents +=
            wrapped_in(heading_tag(settings_.toc_heading_level),
                       document_text(heading.isEmpty() ? DEFAULT_CONTENTS_HEADING : settings_.toc_heading_text));
    }
    // Lives outside the loop so that chapter numbers run on from act to act; contents_lists()
    // advances it.
    int chapters_listed = 0;
    for (const auto& act : _iter_body_acts(&book_)) {
        // An act without a publishable chapter is skipped whole, or its heading would stand over
        // an empty list.
        if (std::none_of(act->chapters.cbegin(), act->chapters.cend(),
                         [](const auto& chapter) { return _chapter_has_publishable_content(*chapter); }))
            continue;
        if (settings_.toc_acts)
            contents += wrapped_in(heading_tag(settings_.toc_acts_level), document_text(act->name));
        contents += contents_lists(*act, chapters_listed);
    }
    return contents + PAGE_BREAK_AFTER;
}

// Builds one list of chapters with their scenes nested inside the items, or, when chapters are not
// listed, a separate scene list for each chapter. Chapters without publishable content are neither
// listed nor counted.
QString StyledBookMode::contents_lists(const Act& act, int& chapters_listed) const
{
    const auto scene_list = [&](const Chapter& chapter) {
        QString items;
        for (const auto& scene : _publishable_scenes(chapter))
            items += wrapped_in(QStringLiteral("li"), document_text(scene->name));
        return wrapped_in(list_tag(settings_.toc_scenes_list), items);
    };
    QString lists;
    QString chapter_items;
    // Taken before the loop raises the count: after an act with 3 listed chapters the next act's
    // list begins at 4.
    const int first_number = chapters_listed + 1;
    for (const auto& chapter : act.chapters) {
        if (!_chapter_has_publishable_content(*chapter))
            continue;
        ++chapters_listed;
        if (settings_.toc_chapters)
            chapter_items +=
                wrapped_in(QStringLiteral("li"),
                           document_text(chapter->name) + (settings_.toc_scenes ? scene_list(*chapter) : QString()));
        else if (settings_.toc_scenes)
            lists += scene_list(*chapter);
    }
    if (!settings_.toc_chapters)
        return lists;
    // Chapters are numbered through the book, not from 1 in every act.
    const QString tag = list_tag(settings_.toc_chapters_list);
    // Only an ordered list has a start attribute, and a list beginning at 1 needs none.
    const QString start = tag == QLatin1StringView("ol") && first_number > 1
                              ? QStringLiteral(" start=\"%1\"").arg(first_number)
                              : QString();
    return QStringLiteral("<%1%2>%3</%1>").arg(tag, start, chapter_items);
}

std::optional<ParatextPages> StyledBookMode::paratext_pages() const
{
    return ParatextPages{QStringLiteral("styled-book sb-paratext-scene"), QStringLiteral("sb-paratext")};
}

QString StyledBookMode::body_start(bool content_before_body)
{
    // Kept for chapter_heading(): with content before the body, even the first chapter title must
    // break the page.
    content_before_body_ = content_before_body;
    return QStringLiteral("<div class=\"styled-book sb-body\" style=\"page: sb-body;\">");
}

// The first titled chapter is found by std::exchange, which returns the old flag and sets it in
// one step. It stands left of the ||, so the flag is set even when content_before_body_ is true;
// swapped round, it could be skipped.
QString StyledBookMode::chapter_heading(const Chapter& chapter)
{
    if (!settings_.render_chapter_titles)
        return QString();
    // Each chapter opens a page, but the first when nothing stands before it.
    const bool page_break = std::exchange(chapter_titled_, true) || content_before_body_;
    return QStringLiteral("<div class=\"sb-content\"%1><h1>%2</h1></div>")
        .arg(page_break ? QStringLiteral(" style=\"page-break-before: always;\"") : QString(),
             document_text(chapter.name));
}

QString StyledBookMode::scene_title(const Scene& scene)
{
    if (!settings_.render_scene_titles)
        return QString();
    return QStringLiteral("<div class=\"sb-content\"><h2>%1</h2></div>").arg(document_text(scene.name));
}

void StyledBookMode::foresee(const QString& text)
{
    if (inserts_)
        inserts_->foresee_pictures(text);
}

QString StyledBookMode::scene_body(const QString& cleaned)
{
    // Without a project there is no insert renderer, and the passes receive a null pointer in its
    // place.
    return styled_book_body_passes(cleaned, inserts_ ? &*inserts_ : nullptr, content_, settings_.indent, pictures_);
}

CertificatePage StyledBookMode::certificate()
{
    if (!settings_.include_certificate)
        return {};
    CertificateRequest certificate{QStringLiteral("styled_book"), settings_.cert_author};
    certificate.scope_class = QStringLiteral("styled-book");
    certificate.content_scope = QStringLiteral("sb-content");
    return certificate_section_html(request_.certificate_source.get(), book_.name, certificate);
}

QString StyledBookMode::page_rules() const
{
    const QString background = StyleValues(style_).part("page").colour("background", QStringLiteral("#ffffff"));
    const QString size = page_size_css(page_);
    // Plain margins need a single @page rule. Mirrored ones differ by side, so the general rule
    // keeps only size and background, and :right and :left each bring their own margins.
    if (!settings_.alternate_margins)
        return QStringLiteral("@page { margin: %1; size: %2; background: %3; }")
            .arg(page_margins_css(page_), size, background);
    // The inner margin stays at the spine: left and right trade places on left-hand pages.
    return QStringLiteral("@page { size: %1; background: %2; }\n"
                          "@page :right { margin: %3; background: %2; }\n"
                          "@page :left { margin: %4; background: %2; }")
        .arg(size, background, page_margins_css(page_), page_margins_css(page_, true));
}

QString StyledBookMode::paging_rules() const
{
    if (!settings_.number_pages)
        return QString();
    const QString font = QStringLiteral("font-family: %1; font-size: %2px; color: %3; font-weight: normal;")
                             .arg(_font_stack(primary_font_))
                             .arg(primary_size_px_)
                             .arg(primary_colour_);
    // The font text goes in twice, for the page and for its bottom margin box. The counter rises
    // only on sb-body pages, so front matter and paratext pages do not use up numbers; with the
    // reset to 0 in style_sheet() the first body page shows 1.
    return QStringLiteral("@page sb-body { counter-increment: bodyp 1; %1 @bottom-center { content: "
                          "counter(bodyp); %1 } }\n"
                          "@page sb-paratext { @bottom-center { content: ''; } }")
        .arg(font);
}

QString StyledBookMode::style_rules() const
{
    QStringList rules;
    for (const char* name : STYLED_ELEMENTS) {
        const QString tag = QString::fromLatin1(name);
        // Each element has its own guard, so a failure in the rules of h2 leaves those of the
        // other elements in the sheet.
        guarded(lcPublisher(), qPrintable(QStringLiteral("Styled Book: CSS of %1 failed:").arg(tag)),
                [&] { rules.append(style_book_element_rules(style_, tag, CONTENT_SCOPE)); });
    }
    rules.append(typed_content_css(style_, CONTENT_SCOPE));
    // Empty entries would otherwise leave stray blanks in the joined text.
    rules.removeAll(QString());
    return rules.join(u' ');
}

QString StyledBookMode::style_sheet()
{
    // On body, "inherit" would hand the text colour to the renderer's default, so a fixed dark
    // grey takes its place. paging_rules() keeps "inherit" and can pick up this colour.
    const QString colour = primary_colour_ == QLatin1StringView("inherit") ? QStringLiteral("#222") : primary_colour_;
    // Inserts may name styles other than the book's, so the font faces cover the fonts of both;
    // uniting the sets keeps a shared family from being listed twice.
    QStringList rules{
        _book_font_faces_css(_styles_dict_fonts(style_).unite(_insert_style_fonts(request_.book.get()))),
        page_rules(),
        paging_rules(),
        QStringLiteral("body { margin: 0; padding: 0; font-family: %1; font-size: %2px; color: %3; "
                       "counter-reset: bodyp 0; }")
            .arg(_font_stack(primary_font_))
            .arg(primary_size_px_)
            .arg(colour),
        style_rules(),
    };
    rules.removeAll(QString());
    return rules.join(u'\n');
}

/*
 * Supplies the HTML pieces and the style sheets from which a book in the `ebook` settings is put
 * together: front matter, headings, scene bodies and certificate. The pieces and the sheets depend
 * on each other through names: each part opens a named page such as `ebook-front` or `ebook-body`,
 * and the paging rules number or blank exactly those pages. Headings carry the class `chapter-h1`,
 * which exempts them from the forced body typography. The settings are read once on construction,
 * so all pieces share the same fonts, sizes and colours.
 */
#include "publishing/quick_publish_mode.h"

#include "publishing/content_blocks.h"
#include "publishing/document_frame.h"
#include "publishing/publish_fonts.h"
#include "publishing/scene_body_chain.h"
#include "publishing/scene_html_passes.h"

#include <cmath>

namespace {

// The legacy title sits a little down the first page, larger than the chapter headings.
constexpr double TITLE_SCALE = 1.8;
// An act's name stands above its chapters' headings.
constexpr double ACT_HEADING_SCALE = 1.3;

}  // namespace

// Request and book are kept as references and must outlive this object. The settings are copied
// out of the request here, so later changes to it do not reach them.
QuickPublishMode::QuickPublishMode(const PublishRequest& request, const Book& book, RunPictures* pictures)
    : request_(request), book_(book), pictures_(pictures), page_(PageSetup::from_dict(request.publisher_settings)),
      settings_(QuickPublishSettings::from_dict(json_object(request.publisher_settings, "ebook")))
{
    // Without a project there is no insert renderer; `foresee` then does nothing and `scene_body`
    // passes a null pointer on.
    if (request.project)
        inserts_.emplace(*request.project, pictures);
}

void QuickPublishMode::foresee(const QString& text)
{
    if (inserts_)
        inserts_->foresee_pictures(text);
}

// Returns the cover, followed by one block with title and contents if there is any. A title page
// from the settings wins. Otherwise the legacy title block stands in when book details were
// entered or there is no cover. With a cover, blank details and no contents, only the cover is
// returned.
QStringList QuickPublishMode::front_matter(const CoverFragment& cover)
{
    QString front = _text_title_page_html(settings_.title_page, book_.name, page_area_height_mm(page_));
    // A designer cover still waiting to be drawn counts as a cover although its HTML is empty.
    const bool no_cover = cover.html.isEmpty() && cover.pending_designer_cover.isEmpty();
    if (front.isEmpty() && (!_detab(settings_.book_details).trimmed().isEmpty() || no_cover))
        front = title_block();
    if (settings_.include_contents)
        front += contents();
    // An empty front matter would still open a page of its own: a blank page after the cover.
    if (front.isEmpty())
        return {cover.html};
    // The page name must match the `ebook-front` rule in `paging_rules`, which keeps the number
    // off these pages.
    return {cover.html, QStringLiteral("<div class=\"ebook-front-matter\" style=\"page: ebook-front;\">") + front
                            + QStringLiteral("</div>")};
}

QString QuickPublishMode::title_block() const
{
    // Rounded down to whole points: a chapter size of 16 gives 28.8 and so 28.
    const int title_size = int(std::floor(settings_.chapter_font_size * TITLE_SCALE));
    QString block = QStringLiteral("<div style=\"height: 150px;\"></div>");
    // The book's name goes in with the last `arg` call, so a "%1" inside the name is not taken for
    // a placeholder.
    block += QStringLiteral("<div style=\"text-align: center; font-weight: bold; font-family: %1; font-size: %2pt; "
                            "color: %3;\">%4<br/></div>")
                 .arg(_font_stack(settings_.chapter_font_family))
                 .arg(title_size)
                 .arg(settings_.chapter_color, document_text(book_.name));
    // Each non-blank line of the details gets its own centred line in the body font; blank lines
    // vanish.
    for (const QString& line : non_blank_lines(_detab(settings_.book_details)))
        block +=
            QStringLiteral("<div style=\"text-align: center; font-family: %1; font-size: %2pt; color: %3;\">%4</div>")
                .arg(_font_stack(settings_.font_family))
                .arg(settings_.font_size)
                .arg(settings_.text_color, document_text(line));
    return block + QStringLiteral("<br/>");
}

QString QuickPublishMode::contents() const
{
    QString contents =
        QStringLiteral("<p class=\"chapter-h1\" style=\"%1\">Table of Contents</p>").arg(heading_style());
    // Runs on across acts and counts only listed chapters. If act one has a publishable and an
    // empty chapter and act two has one publishable chapter, the entries are numbered 1 and 2.
    int number = 0;
    for (const auto& act : _iter_body_acts(&book_))
        for (const auto& chapter : act->chapters)
            if (_chapter_has_publishable_content(*chapter))
                contents += QStringLiteral("<p style=\"%1\">%2 %3: %4</p>")
                                .arg(body_text_style(), document_text(request_.chapter_label))
                                .arg(++number)
                                .arg(document_text(chapter->name));
    return contents + PAGE_BREAK_AFTER;
}

std::optional<ParatextPages> QuickPublishMode::paratext_pages() const
{
    return ParatextPages{QStringLiteral("ebook-paratext-scene"), QStringLiteral("ebook-paratext")};
}

// Leaves the div open, so that what follows falls on `ebook-body` pages, the ones that advance the
// page counter. The argument makes no difference here.
QString QuickPublishMode::body_start(bool)
{
    return QStringLiteral("<div class=\"ebook-body\" style=\"page: ebook-body;\">");
}

// The class is needed: without it the `!important` body rule in `frame_style_sheet` would override
// this inline style.
QString QuickPublishMode::chapter_heading(const Chapter& chapter)
{
    return QStringLiteral("<p class=\"chapter-h1\" style=\"%1\">%2</p>")
        .arg(heading_style(), document_text(chapter.name));
}

QString QuickPublishMode::scene_body(const QString& cleaned)
{
    return quick_publish_body_passes(cleaned, inserts_ ? &*inserts_ : nullptr, settings_.indent, pictures_);
}

// An empty result when the certificate is switched off. The heading follows the chapter headings'
// font, size, colour and alignment but sets no margins.
CertificatePage QuickPublishMode::certificate()
{
    if (!settings_.include_certificate)
        return {};
    CertificateRequest certificate{QStringLiteral("ebook"), settings_.cert_author};
    certificate.heading_style = QStringLiteral("font-family: %1; font-size: %2pt; color: %3; text-align: %4; "
                                               "font-weight: bold;")
                                    .arg(_font_stack(settings_.chapter_font_family))
                                    .arg(settings_.chapter_font_size)
                                    .arg(settings_.chapter_color, css_text_align(settings_.chapter_align));
    return certificate_section_html(request_.certificate_source.get(), book_.name, certificate);
}

QString QuickPublishMode::heading_style() const
{
    return QStringLiteral("font-family: %1; font-size: %2pt; color: %3; text-align: %4; font-weight: bold; "
                          "margin-top: 0; margin-bottom: 10px;")
        .arg(_font_stack(settings_.chapter_font_family))
        .arg(settings_.chapter_font_size)
        .arg(settings_.chapter_color, css_text_align(settings_.chapter_align));
}

QString QuickPublishMode::body_text_style() const
{
    return QStringLiteral("font-family: %1; font-size: %2pt; color: %3; text-align: %4;")
        .arg(_font_stack(settings_.font_family))
        .arg(settings_.font_size)
        .arg(settings_.text_color, css_text_align(settings_.text_align));
}

// Always centred, whatever the chapter alignment, and rounded down: a chapter size of 16 gives
// 20.8 and so 20.
QString QuickPublishMode::act_heading(const Act& act)
{
    // Marked as a heading, so that the body text's own rule leaves its typography alone.
    return QStringLiteral("<p class=\"act-heading chapter-h1\" style=\"font-family: %1; font-size: %2pt; color: %3; "
                          "text-align: center; margin: 24px 0 12px 0; font-weight: bold; text-transform: uppercase;\">"
                          "%4</p>")
        .arg(_font_stack(settings_.chapter_font_family))
        .arg(int(std::floor(settings_.chapter_font_size * ACT_HEADING_SCALE)))
        .arg(settings_.chapter_color, document_text(act.name));
}

// Empty when numbering is off. With `front_pages`, the front and paratext pages also get rules
// that leave their bottom centre blank.
QString QuickPublishMode::paging_rules(bool front_pages) const
{
    if (!settings_.number_pages)
        return QString();
    const QString font = QStringLiteral("font-family: %1; font-size: %2pt; color: %3; font-weight: normal;")
                             .arg(_font_stack(settings_.font_family))
                             .arg(settings_.font_size)
                             .arg(settings_.text_color);
    // Only body pages advance `bodyp`, which the body rule resets to 0, so the first body page
    // shows 1 however many pages precede it. The font appears twice, once for the page and once
    // for its margin box, and a single `arg` fills both.
    QString rules = QStringLiteral("@page ebook-body { counter-increment: bodyp 1; %1 @bottom-center { content: "
                                   "counter(bodyp); %1 } }")
                        .arg(font);
    if (front_pages)
        rules += QStringLiteral("\n@page ebook-front { @bottom-center { content: ''; } }\n"
                                "@page ebook-paratext { @bottom-center { content: ''; } }");
    return rules;
}

QString QuickPublishMode::style_sheet() { return frame_style_sheet(true); }

QString QuickPublishMode::selection_style_sheet() { return frame_style_sheet(false); }

// Builds the sheet for the whole book or, without front pages, for a selection. The two differ
// only in the paging rules.
QString QuickPublishMode::frame_style_sheet(bool front_pages) const
{
    const QString align = css_text_align(settings_.text_align);
    const QString stack = _font_stack(settings_.font_family);
    // A set, so that a family used by inserts, body and headings alike is asked for once.
    QSet<QString> families = _insert_style_fonts(request_.book.get());
    families << settings_.font_family << settings_.chapter_font_family;
    const QStringList rules{
        _book_font_faces_css(families),
        QStringLiteral("@page { margin: %1; size: %2; }").arg(page_margins_css(page_), page_size_css(page_)),
        paging_rules(front_pages),
        QStringLiteral("body { margin: 0; padding: 0; font-family: %1; font-size: %2pt; color: %3; text-align: %4; "
                       "counter-reset: bodyp 0; }")
            .arg(stack)
            .arg(settings_.font_size)
            .arg(settings_.text_color, align),
        // Justified text collapses the writer's runs of spaces; other alignments keep them.
        QStringLiteral("body p:not(.chapter-h1) { font-family: %1 !important; font-size: %2pt !important; "
                       "color: %3 !important; text-align: %4 !important; white-space: %5; }")
            .arg(stack)
            .arg(settings_.font_size)
            .arg(settings_.text_color, align,
                 align == QLatin1StringView("justify") ? QStringLiteral("normal") : QStringLiteral("pre-wrap")),
        QUICK_PUBLISH_CONTENT_CSS,
    };
    QStringList kept = rules;
    // Drops parts that came out empty, such as the paging rules with numbering off, so the join
    // leaves no blank lines for them.
    kept.removeAll(QString());
    return kept.join(u'\n');
}

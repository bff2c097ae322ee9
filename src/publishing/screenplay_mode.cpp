/*
 * Supplies the parts in which a published screenplay differs from other modes: title page, opening
 * of the body, act headings, certificate and style sheet. The constructor reads the page and
 * screenplay settings once, and the methods build their HTML and CSS from those members. Scene
 * text goes through scene_pass_, which keeps the running scene number, so one object serves one
 * document with its scenes in order. request_ is a reference, so the request must outlive this
 * object.
 */
#include "publishing/screenplay_mode.h"

#include "publishing/document_frame.h"
#include "publishing/publish_fonts.h"

#include <algorithm>

namespace {

// The title page fills the sheet inside the margins, and never collapses on tiny paper.
constexpr double MINIMUM_TITLE_PAGE_MM = 80.0;

// Applies to pages of the name that body_start sets. The counter starts at 0 in the body rule of
// frame_style_sheet and goes up by 1 per such page, so the first screenplay page shows "1." and
// the title page does not count.
const QString PAGE_NUMBER_RULE =
    QStringLiteral("@page screenplay-body { counter-increment: bodyp 1; @top-right { content: counter(bodyp) '.'; "
                   "font-family: 'Courier Prime', 'Courier New', monospace; font-size: 12pt; font-weight: normal; "
                   "font-style: normal; vertical-align: top; padding-top: 9mm; } }");
// A named page rule outranks this bare one in CSS, so screenplay-body pages keep their numbers.
const QString UNNUMBERED_PAGES_RULE = QStringLiteral("@page { @top-right { content: ''; } }");

const QString WRITTEN_BY = QStringLiteral("written by");

}  // namespace

// Members are initialised in the order the class declares them: settings_ must stay declared
// before scene_pass_, which is built from it.
ScreenplayMode::ScreenplayMode(const PublishRequest& request)
    : request_(request), page_(PageSetup::from_dict(request.publisher_settings)),
      settings_(ScreenplaySettings::from_dict(json_object(request.publisher_settings, "screenplay"))),
      scene_pass_(screenplay_heading_style(settings_.heading_style), settings_.number_headings)
{
}

QStringList ScreenplayMode::front_matter(const CoverFragment& cover) { return {cover.html, title_page()}; }

QString ScreenplayMode::title_page() const
{
    // The two blocks inside are positioned absolutely and add no height, so the page needs an
    // explicit one for "top: 30%" and "bottom: 0" to refer to. A page area of 60 mm gives 80.00mm.
    const double height = std::max(MINIMUM_TITLE_PAGE_MM, page_area_height_mm(page_));
    QString page = QStringLiteral("<div class=\"screenplay-title-page\" style=\"position: relative; height: %1mm; "
                                  "box-sizing: border-box; page-break-after: always;\">")
                       .arg(height, 0, 'f', 2);
    page += QStringLiteral("<div style=\"position: absolute; top: 30%; left: 0; width: 100%; text-align: center;\">");
    // Both values go in through one arg call, so a title that contains "%1" is not taken for a
    // placeholder.
    page += QStringLiteral("<div style=\"font-size: 24pt; font-weight: bold;%1\">%2</div>")
                .arg(settings_.title_underline ? QStringLiteral(" text-decoration: underline;") : QString(),
                     document_text(settings_.title));
    page += QStringLiteral("<div style=\"height: 30px;\"></div><div style=\"font-size: 12pt;\">Written by</div>");
    page += QStringLiteral("<div style=\"font-size: 14pt; font-weight: bold; margin-top: 6px;\">%1</div>")
                .arg(document_text(settings_.written_by));
    const QStringList info = non_blank_lines(settings_.info);
    if (!info.isEmpty())
        page += QStringLiteral("<div style=\"height: 18px;\"></div>");
    for (const QString& line : info)
        page += QStringLiteral("<div style=\"font-size: 10pt; margin: 2px 0;\">%1</div>").arg(document_text(line));
    page += QStringLiteral("</div><div class=\"screenplay-contact\" style=\"position: absolute; bottom: 0; left: 0; "
                           "text-align: left; font-size: 12pt; line-height: 1.25;\">");
    for (const QString& line : non_blank_lines(settings_.contact_info))
        page += QStringLiteral("<div>%1</div>").arg(document_text(line));
    return page + QStringLiteral("</div></div>");
}

QString ScreenplayMode::body_start(bool)
{
    // Gives the opening tag alone; the div has to be closed after the last scene.
    return QStringLiteral("<div class=\"screenplay-body\" style=\"page: screenplay-body;\">");
}

QString ScreenplayMode::empty_body() const
{
    return QStringLiteral("<p style=\"text-align:center;font-size:18pt;color:#999;margin-top:200px\">"
                          "No screenplay content yet.</p>");
}

QString ScreenplayMode::certificate_author(const QString& written_by)
{
    // " Written By  A. Writer" gives "A. Writer"; the words alone, with no name after them, give
    // an empty author.
    const QString author = written_by.trimmed();
    return author.startsWith(WRITTEN_BY, Qt::CaseInsensitive) ? author.mid(WRITTEN_BY.size()).trimmed() : author;
}

CertificatePage ScreenplayMode::certificate()
{
    if (!settings_.include_certificate)
        return {};
    CertificateRequest certificate{QStringLiteral("screenplay"), certificate_author(settings_.written_by)};
    certificate.book = false;
    return certificate_section_html(request_.certificate_source.get(), request_.book ? request_.book->name : QString(),
                                    certificate);
}

QString ScreenplayMode::act_heading(const Act& act)
{
    return QStringLiteral("<p style=\"text-align: center; font-weight: bold; text-transform: uppercase; margin: 1em 0;\">"
                          "%1</p>")
        .arg(document_text(act.name));
}

QString ScreenplayMode::style_sheet() { return frame_style_sheet(true); }

QString ScreenplayMode::selection_style_sheet() { return frame_style_sheet(false); }

QString ScreenplayMode::frame_style_sheet(bool title_page) const
{
    const QStringList rules{
        _book_font_faces_css(_insert_style_fonts(request_.book.get())),
        _screenplay_font_faces_css(settings_.font_family),
        QStringLiteral("@page { margin: %1; size: %2; }").arg(page_margins_css(page_), page_size_css(page_)),
        settings_.number_pages ? PAGE_NUMBER_RULE : QString(),
        settings_.number_pages && title_page ? UNNUMBERED_PAGES_RULE : QString(),
        QStringLiteral("body { margin: 0; padding: 0; font-family: %1; font-size: 12pt; color: black; "
                       "text-align: left; counter-reset: bodyp 0; }")
            .arg(_font_stack(settings_.font_family)),
    };
    QStringList kept = rules;
    // Rules that are switched off stand in the list as empty strings and are taken out here, so
    // that the join leaves no blank lines for them.
    kept.removeAll(QString());
    return kept.join(u'\n');
}

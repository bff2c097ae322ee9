/*
 * Assembles a book as a Word document by appending to one DocxDocument, so the order of the calls
 * in build is the order of the pages. Titles, contents and chapter headings are added directly as
 * formatted runs. Scene text takes a longer path: its publishable content is prepared as HTML by
 * _docx_scene_body, and _append_html_to_docx turns that into paragraphs. One InsertRenderer,
 * present only with a project, serves all the scenes of a run.
 */
#include "publishing/docx_book.h"

#include "platform/html_escape.h"
#include "publishing/docx_html.h"
#include "publishing/publish_inserts.h"
#include "publishing/publishable_story.h"
#include "publishing/publisher_log.h"
#include "publishing/scene_html_passes.h"
#include "publishing/styled_box_conversion.h"

namespace {

constexpr int TITLE_PAGE_DROP = 6;  // empty paragraphs above the title
constexpr double TITLE_SIZE = 24.0;
constexpr double CHAPTER_SPACE_BEFORE = 0.9;
constexpr double CHAPTER_SPACE_AFTER = 0.6;
constexpr double CHAPTER_LINE_SPACING = 1.15;

// One line of a box as an indented block; "" for an empty one. The Word reader takes weight from
// bold elements and alignment from the block's style.
QString word_block(const QString& text, bool bold = false, const QString& alignment = {})
{
    if (text.isEmpty())
        return QString();
    // Escaping comes before the line breaks are put in; the other way round the break elements
    // themselves would be escaped and show up as text.
    QString inner = html_escape(text, HtmlEscapeMode::Quotes).replace(u'\n', QLatin1String("<br>"));
    if (bold)
        inner = QStringLiteral("<b>") + inner + QStringLiteral("</b>");
    const QString start = alignment.isEmpty() ? QStringLiteral("<blockquote>")
                                              : QStringLiteral("<blockquote style=\"text-align: %1\">").arg(alignment);
    return start + inner + QStringLiteral("</blockquote>");
}

// Builds one document from one job. It keeps references to the job and its typography, so the job
// has to outlive it.
class DocxBookBuilder {
public:
    explicit DocxBookBuilder(const DocxBook& job) : job_(job), typography_(job.typography)
    {
        if (job.project)
            inserts_.emplace(*job.project);
        document_.section = docx_section(job.page);
        document_.normal = typography_.normal_style();
    }

    // Meant for a single call, as the document is moved out at the end. Without a book it holds
    // just the section and the normal style set in the constructor.
    DocxDocument build()
    {
        if (job_.book) {
            title_page(*job_.book);
            if (job_.settings.include_contents)
                contents(*job_.book);
            paratext(*job_.book, ParatextPosition::Front);
            body(*job_.book);
            paratext(*job_.book, ParatextPosition::Back);
        }
        return std::move(document_);
    }

private:
    DocxRunFormat heading_run(double size) const
    {
        return {typography_.heading_font, size, typography_.heading_color, true};
    }

    // A setting that names no known alignment centres the heading.
    DocxAlignment heading_alignment() const
    {
        return docx_alignment_from_text(job_.settings.chapter_align).value_or(DocxAlignment::Center);
    }

    void title_page(const Book& book)
    {
        for (int i = 0; i < TITLE_PAGE_DROP; ++i)
            document_.add_paragraph();
        // The reference is finished with before the next paragraph is added, as everywhere in this
        // class; keeping one across an add would rely on how the document stores its paragraphs.
        DocxWriteParagraph& title = document_.add_paragraph();
        title.alignment = DocxAlignment::Center;
        title.runs.append({_detab(book.name), heading_run(TITLE_SIZE)});
        for (const QString& line : job_.settings.book_details.split(u'\n')) {
            const QString text = line.trimmed();
            if (text.isEmpty())
                continue;
            DocxWriteParagraph& detail = document_.add_paragraph();
            detail.alignment = DocxAlignment::Center;
            detail.runs.append({text, typography_.body_run()});
        }
        document_.add_page_break();
    }

    // Every chapter of the body, also one with nothing to publish yet.
    void contents(const Book& book)
    {
        DocxWriteParagraph& heading = document_.add_paragraph();
        heading.alignment = heading_alignment();
        heading.runs.append({QStringLiteral("Contents"), heading_run(job_.settings.chapter_font_size)});
        // The count runs on across acts: with two chapters in the first act and three in the
        // second, the entries are numbered 1 to 5.
        int number = 0;
        for (const auto& act : _iter_body_acts(&book))
            for (const auto& chapter : act->chapters) {
                DocxWriteParagraph& entry = document_.add_paragraph();
                entry.alignment = typography_.body_alignment;
                entry.runs.append(
                    {QStringLiteral("Chapter %1: %2").arg(++number).arg(chapter->name), typography_.body_run()});
            }
        document_.add_page_break();
    }

    void paratext(const Book& book, ParatextPosition position)
    {
        // Each scene gets a page of its own. The break follows even when append_scene had nothing
        // to add.
        for (const auto& scene : _paratext_scenes(book, position)) {
            append_scene(*scene);
            document_.add_page_break();
        }
    }

    void body(const Book& book)
    {
        const double size = job_.settings.chapter_font_size;
        for (const auto& act : _iter_body_acts(&book))
            for (const auto& chapter : act->chapters) {
                DocxWriteParagraph& heading = document_.add_paragraph();
                heading.alignment = heading_alignment();
                // The spacing grows with the heading: at a size of 20 it is 18 points before and
                // 12 after. Chapters are set apart by this alone, with no page break between them.
                heading.space_before_pt = CHAPTER_SPACE_BEFORE * size;
                heading.space_after_pt = CHAPTER_SPACE_AFTER * size;
                heading.line_spacing = CHAPTER_LINE_SPACING;
                heading.keep_with_next = true;
                heading.runs.append({chapter->name, heading_run(size)});
                for (const auto& scene : chapter->scenes)
                    append_scene(*scene);
            }
    }

    void append_scene(const Scene& scene)
    {
        // A null renderer means that insert tokens are removed from the text instead of drawn.
        const QString body = _docx_scene_body(_get_publishable_scene_content(scene, SceneTextKind::Book), typography_,
                                              inserts_ ? &*inserts_ : nullptr);
        if (!body.isEmpty())
            _append_html_to_docx(document_, body, typography_);
    }

    const DocxBook& job_;
    const DocxTypography& typography_;
    std::optional<InsertRenderer> inserts_;
    DocxDocument document_;
};

}  // namespace

// The order of the passes matters. Font styles are stripped before the inserts are drawn, so what
// the inserts bring along keeps its own styling. Leftover tokens are removed only after drawing,
// since there would be nothing left to draw otherwise. Indents come last and so see the final
// paragraphs.
QString _docx_scene_body(const QString& raw_html, const DocxTypography& typography, InsertRenderer* inserts)
{
    const QString cleaned = _clean_html_body(raw_html);
    if (cleaned.trimmed().isEmpty())
        return QString();
    QString body = optional_text_pass("Word export: styled boxes failed:", cleaned, _inline_boxes_docx);
    body = _strip_inline_font_styles(body);
    if (inserts)
        body = optional_text_pass("Word export: drawing the inserts failed:", body,
                                  [&](const QString& text) { return process_inline_inserts(text, *inserts); });
    body = remove_insert_tokens(remove_designer_references(body));
    return _apply_paragraph_indent(body, typography.tab_em, typography.auto_indent).trimmed();
}

QString _inline_boxes_docx(const QString& html)
{
    return convert_styled_boxes(html, [](const QString& upper, const QString& message, const QString& lower) {
        // The three parts are joined without a check because an empty one yields an empty string:
        // an upper line and a message without a lower line give two blocks.
        return word_block(upper, true) + word_block(message) + word_block(lower, false, QStringLiteral("right"));
    });
}

DocxDocument _build_docx(const DocxBook& book) { return DocxBookBuilder(book).build(); }

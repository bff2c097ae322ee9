/*
 * Strings together the passes that make a cleaned scene printable, for Quick Publish and for
 * Styled Book. Both *_body_passes() functions strip the editor's typography first and learn on the
 * way, as a SceneMarkup, what the text holds; the matching *_drawings() function then runs the
 * passes that markup calls for, and finished() does the closing steps common to both. The drawing
 * functions can also be called alone, and work out the markup themselves when given none.
 */
#include "publishing/scene_body_chain.h"

#include "publishing/document_pictures.h"
#include "publishing/publish_inserts.h"
#include "publishing/publisher_log.h"
#include "publishing/scene_html_passes.h"
#include "publishing/writer_figures.h"

namespace {

const QString TYPED_CONTENT_SCOPE = QStringLiteral("sb-content");

// A token no renderer drew is never printed as the writer's words.
QString rendered_inserts(const QString& body, InsertRenderer* inserts)
{
    // Null `inserts` and a caught exception both end at the last line, which works on the body as
    // it came in. One insert that throws therefore takes the others of this text with it.
    try {
        if (inserts)
            return process_inline_inserts(body, *inserts);
    } catch (const std::exception& e) {
        qCWarning(lcPublisher) << "Insert rendering failed; the inserts are left out:" << e.what();
    }
    return remove_insert_tokens(body);
}

QString finished(const QString& body, const IndentSettings& indent, const SceneMarkup& markup, RunPictures* pictures)
{
    // References go before the indent is set, since that pass looks at how a paragraph's text
    // begins. With automatic indents, "[page:3] Text" first becomes " Text", and then the leading
    // blank can be dropped too.
    const QString text = _apply_paragraph_indent(remove_designer_references(body), indent.tab_em(), indent.auto_indent);
    return pictures ? attach_scene_pictures(text, markup, *pictures) : text;
}

}  // namespace

QString quick_publish_drawings(const QString& text, InsertRenderer* inserts)
{
    return quick_publish_drawings(text, SceneMarkup::of(text), inserts);
}

QString quick_publish_drawings(const QString& text, const SceneMarkup& markup, InsertRenderer* inserts)
{
    QString body = text;
    // Boxes are converted before the inserts are drawn, so the conversion never meets what an
    // insert draws.
    if (markup.tables)
        body =
            optional_text_pass("Styled boxes failed; publishing the text without them:", body, [](const QString& text) {
                return strip_phantom_paragraph_before_tables(convert_styled_boxes(text, render_styled_box_plain));
            });
    return markup.tokens ? rendered_inserts(body, inserts) : body;
}

// The editor's typography goes first: it never reaches a drawn box, whose rows are divisions.
QString quick_publish_body_passes(const QString& cleaned, InsertRenderer* inserts, const IndentSettings& indent,
                                  RunPictures* pictures)
{
    // Filled by the call on the next line, and not to be read before it.
    SceneMarkup markup;
    const QString text = _strip_inline_font_styles(cleaned, markup);
    return finished(quick_publish_drawings(text, markup, inserts), indent, markup, pictures);
}

StyledBookContent::StyledBookContent(const Style& style)
    : boxes(render_styled_box_with_style(style)), image_record(json_object(style, "image"))
{
}

QString styled_book_drawings(const QString& text, InsertRenderer* inserts, const StyledBookContent& content)
{
    return styled_book_drawings(text, SceneMarkup::of(text), inserts, content);
}

QString styled_book_drawings(const QString& text, const SceneMarkup& markup, InsertRenderer* inserts,
                             const StyledBookContent& content)
{
    QString body = text;
    if (markup.tables)
        body = optional_text_pass("Styled boxes failed; publishing the text without them:", body,
                                  [&](const QString& text) { return convert_styled_boxes(text, content.boxes); });
    // Pictures alone do not rule out the short way below: in a text without tables and tokens the
    // figures end up inside the scope.
    if (markup.pictures)
        body = optional_text_pass(
            "Figure wrapping failed; publishing the text without it:", body,
            [&](const QString& text) { return wrap_writer_images_in_figures(text, content.image_record); });
    // Only a drawn box or insert stands apart from the writer's text, which the editor writes
    // without classes: without either, the whole text is the writer's.
    if (!markup.tables && !markup.tokens)
        return wrap_in_scope(body, TYPED_CONTENT_SCOPE);
    // Drawn before the scoping, which must find finished inserts in order to leave them outside
    // the writer's scope.
    if (markup.tokens)
        body = rendered_inserts(body, inserts);
    return wrap_typed_content_for_scope(body, TYPED_CONTENT_SCOPE);
}

QString styled_book_body_passes(const QString& cleaned, InsertRenderer* inserts, const StyledBookContent& content,
                                const IndentSettings& indent, RunPictures* pictures)
{
    SceneMarkup markup;
    const QString text = _strip_inline_font_styles(cleaned, markup);
    return finished(styled_book_drawings(text, markup, inserts, content), indent, markup, pictures);
}

QString attach_scene_pictures(const QString& text, const SceneMarkup& markup, RunPictures& pictures)
{
    return markup.pictures ? attach_picture_files(text, pictures) : text;
}

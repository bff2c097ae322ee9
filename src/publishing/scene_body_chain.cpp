#include "publishing/scene_body_chain.h"

#include "publishing/content_blocks.h"
#include "publishing/publish_inserts.h"
#include "publishing/publisher_log.h"
#include "publishing/scene_html_passes.h"

namespace {

const QString TYPED_CONTENT_SCOPE = QStringLiteral("sb-content");

// An optional pass: when it fails the body goes on without it.
template <typename Pass>
QString optional_pass(const char* name, const QString& body, Pass&& pass)
{
    try {
        return pass(body);
    } catch (const std::exception& e) {
        qCDebug(lcPublisher) << name << "failed; publishing the text without it:" << e.what();
    }
    return body;
}

QString rendered_inserts(const QString& body, const Project* project)
{
    if (!project)
        return body;
    return optional_pass("Insert rendering", body,
                         [&](const QString& text) { return process_inline_inserts(text, *project); });
}

QString finished(const QString& body, const IndentSettings& indent)
{
    return _apply_paragraph_indent(remove_designer_references(body), indent.tab_em(), indent.auto_indent);
}

}  // namespace

QString quick_publish_body_passes(const QString& cleaned, const Project* project, const IndentSettings& indent)
{
    const QString typed = _strip_inline_font_styles(_inline_boxes_quick(cleaned));
    return finished(rendered_inserts(typed, project), indent);
}

QString styled_book_body_passes(const QString& cleaned, const Project* project, const Style& style,
                                const IndentSettings& indent)
{
    QString body = _strip_inline_font_styles(_inline_boxes_styled(cleaned, style));
    body = optional_pass("Figure wrapping", body, [&](const QString& text) {
        return wrap_writer_images_in_figures(text, json_object(style, "image"));
    });
    body = wrap_typed_content_for_scope(rendered_inserts(body, project), TYPED_CONTENT_SCOPE);
    return finished(body, indent);
}

/*
 * Replaces the img tags of an HTML body with styled figures. One FigureMaker prepares the parts
 * that depend only on the style, then a single scan over the tags collects a piece for each
 * picture outside existing writer figures. A piece records the range it replaces, its kind and its
 * new text. The body itself stays untouched during the scan, so those positions remain valid until
 * lay_out_pieces puts everything together.
 */
#include "publishing/writer_figures.h"

#include "platform/html_escape.h"
#include "publishing/html_tags.h"
#include "publishing/paragraph_layout.h"
#include "publishing/publish_css.h"
#include "publishing/style_values.h"

namespace {

const QLatin1StringView WRITER_IMAGE_CLASS("writer-image");

QStringView attribute_value(QStringView html, const HtmlAttribute& attribute)
{
    // A view into `html`, valid only as long as that text; value_end lies one past the last
    // character.
    return html.sliced(attribute.value_begin, attribute.value_end - attribute.value_begin);
}

bool is_writer_figure(QStringView html, const HtmlTag& tag)
{
    // The class is compared as a whole word: "wide writer-image" matches, "writer-image-old" does
    // not.
    const HtmlAttribute* classes = tag.attribute(QLatin1StringView("class"));
    return tag.opens(QLatin1StringView("figure")) && classes
           && attribute_value(html, *classes).split(u' ', Qt::SkipEmptyParts).contains(WRITER_IMAGE_CLASS);
}

class FigureMaker {
public:
    explicit FigureMaker(const ordered_json& image_record) : layout_(image_layout(StyleValues(image_record)))
    {
        // Built once, as every picture of the body shares the same layout.
        opening_ = QStringLiteral("<figure class=\"%1\"%2 style=\"%3\">")
                       .arg(WRITER_IMAGE_CLASS,
                            layout_.floats() ? QStringLiteral(" data-float=\"%1\"").arg(layout_.align) : QString(),
                            layout_.figure_css());
        picture_css_ = QStringLiteral("display: block; width: 100%; height: auto;");
        if (layout_.radius != 0)
            picture_css_ += QStringLiteral(" border-radius: %1;").arg(css_px(layout_.radius));
    }

    // The figure of a picture element; none for an insert marker or a picture without a source.
    std::optional<QString> figure(QStringView html, const HtmlTag& picture) const
    {
        // The whole tag is searched, in any letter case, so it does not matter which attribute
        // carries the marker.
        const QStringView tag_text = html.sliced(picture.begin, picture.end - picture.begin);
        if (tag_text.contains(QLatin1StringView("torvel-insert"), Qt::CaseInsensitive))
            return std::nullopt;
        const HtmlAttribute* source = picture.attribute(QLatin1StringView("src"));
        if (!source || source->quote.isNull())
            return std::nullopt;
        const HtmlAttribute* alt = picture.attribute(QLatin1StringView("alt"));
        const QString alt_text = alt && alt->quote == u'"' ? attribute_value(html, *alt).toString() : QString();
        return opening_
               + QStringLiteral("<img src=\"%1\" alt=\"%2\" style=\"%3\"></figure>")
                     .arg(reescaped(attribute_value(html, *source)), reescaped(alt_text), picture_css_);
    }

    PieceKind kind() const { return layout_.floats() ? PieceKind::Float : PieceKind::Block; }

private:
    // A value as written in either quote, fit to stand in double quotes.
    static QString reescaped(QStringView value)
    {
        // Decoded before escaping, or an existing "&amp;" would turn into "&amp;amp;". A double
        // quote that stood inside single quotes is escaped here and cannot end the new attribute
        // early.
        return html_escape(decode_html_entities(value.toString()), HtmlEscapeMode::Quotes);
    }

    ImageLayout layout_;
    QString opening_;
    QString picture_css_;
};

}  // namespace

QString wrap_writer_images_in_figures(const QString& body, const ordered_json& image_record)
{
    // Spares bodies without pictures the building of the layout and the full scan.
    if (find_start_tag(body, QLatin1StringView("img")) < 0)
        return body;
    const FigureMaker maker(image_record);
    QList<HtmlPiece> pieces;
    int figure_depth = 0;  // inside figures already made
    for (std::optional<HtmlTag> tag = next_html_tag(body, 0); tag; tag = next_html_tag(body, tag->end)) {
        if (is_writer_figure(body, *tag)) {
            ++figure_depth;
        } else if (tag->closes(QLatin1StringView("figure"))) {
            // Kept at 0 or above, because the end tag of a figure that was not counted also
            // arrives here; a negative depth would keep later pictures from being wrapped.
            figure_depth = std::max(0, figure_depth - 1);
        } else if (figure_depth == 0 && tag->opens(QLatin1StringView("img"))) {
            // A picture that gets no figure is still handed on, as an inline piece holding its own
            // source text, so it comes out unchanged.
            const std::optional<QString> figure = maker.figure(body, *tag);
            if (figure)
                pieces.append({tag->begin, tag->end, maker.kind(), *figure});
            else
                pieces.append(
                    {tag->begin, tag->end, PieceKind::Inline, body.sliced(tag->begin, tag->end - tag->begin)});
        }
    }
    return lay_out_pieces(body, pieces);
}

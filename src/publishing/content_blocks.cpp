#include "publishing/content_blocks.h"

namespace {

// Tables the writer typed; Sources table inserts carry an "insert-" class and keep their own look.
const QString TYPED_TABLE = QStringLiteral(".ebook-body table:not([class*=\"insert-\"])");

}  // namespace

const QString QUICK_PUBLISH_CONTENT_CSS =
    QStringList{
        QStringLiteral(".ebook-body h1 { font-size: 1.4em; font-weight: bold; line-height: 1.25; "
                       "margin: 1.2em 0 0.5em 0; text-align: left; page-break-after: avoid; }"),
        QStringLiteral(".ebook-body h2 { font-size: 1.2em; font-weight: bold; line-height: 1.25; "
                       "margin: 1em 0 0.4em 0; text-align: left; page-break-after: avoid; }"),
        QStringLiteral(".ebook-body ul, .ebook-body ol { margin: 0.5em 0 0.8em 0; padding-left: 1.6em; }"),
        QStringLiteral(".ebook-body ul { list-style-type: disc; }"),
        QStringLiteral(".ebook-body ol { list-style-type: decimal; }"),
        QStringLiteral(".ebook-body li { margin: 0 0 0.2em 0; }"),
        // The paragraph indent must not reach list items.
        QStringLiteral(".ebook-body li p { margin: 0 !important; text-indent: 0 !important; }"),
        TYPED_TABLE
            + QStringLiteral(" { width: 100%; border-collapse: collapse; border: 1px solid #b5b5b5; "
                             "margin: 0.8em 0; page-break-inside: auto; }"),
        QStringLiteral("%1 td, %1 th { border: 1px solid #b5b5b5; padding: 4px 8px; vertical-align: top; }")
            .arg(TYPED_TABLE),
        TYPED_TABLE + QStringLiteral(" th { font-weight: bold; background: #f3f3f3; }"),
        TYPED_TABLE + QStringLiteral(" tr { page-break-inside: avoid; }"),
        // The editor writes each cell's text as a paragraph with margins of its own, and the body's
        // indent and justification would reach it too.
        QStringLiteral("%1 td p, %1 th p { margin: 0 !important; padding: 0 !important; text-indent: 0 !important; "
                       "text-align: left !important; line-height: 1.35; }")
            .arg(TYPED_TABLE),
        QStringLiteral(".ebook-body img { display: block; max-width: 60% !important; width: auto !important; "
                       "height: auto !important; margin: 0.8em auto; }"),
    }
        .join(u'\n');

// Styled boxes, figures and the style's element rules are not built yet: the text passes through
// as the writer typed it, and Styled Book text takes the style's page and body font only.

QString _inline_boxes_quick(const QString& body) { return body; }

QString _inline_boxes_styled(const QString& body, const Style&) { return body; }

QString wrap_writer_images_in_figures(const QString& body, const ordered_json&) { return body; }

QString style_book_element_rules(const Style&, const QString&, const QString&) { return QString(); }

QString typed_content_css(const Style&, const QString&) { return QString(); }

// The styles of a Word document and its theme's fonts: what a paragraph or run looks like once
// the document defaults, its paragraph style, its character style (each with the styles it is
// based on) and its own settings are laid over each other.
#pragma once

#include "platform/docx_properties.h"

#include <QHash>

class DocxStyles {
public:
    // No styles: every paragraph and run shows only its own settings.
    DocxStyles() = default;
    // From the XML of styles.xml and of the theme; either may be empty. A damaged one is logged
    // and read as missing: the look only refines the text, which still comes through.
    DocxStyles(const QByteArray& styles_xml, const QByteArray& theme_xml);

    // The paragraph style's name as the document gives it ("heading 1", "Title"); the default
    // paragraph style's name for a paragraph that names none, the id itself for an unknown one.
    QString paragraph_style_name(const QString& style_id) const;
    std::optional<DocxAlignment> alignment(const DocxParagraphProperties& paragraph) const;
    // The run's formatting with its theme fonts named.
    DocxRunProperties run(const DocxParagraphProperties& paragraph, const DocxRunProperties& run) const;

private:
    struct Style {
        QString name;
        QString based_on;
        bool paragraph = false;
        DocxParagraphProperties paragraph_properties;
        DocxRunProperties run_properties;
    };

    // A paragraph style as its paragraphs show it: the defaults and its chain laid over each other.
    struct ResolvedStyle {
        QString name;
        DocxParagraphProperties paragraph_properties;
        DocxRunProperties run_properties;
    };

    void read_styles(const QByteArray& xml);
    void read_style(DocxXmlReader& xml);
    void read_theme_fonts(const QByteArray& xml);
    // The styles from the farthest base to `style_id`; a chain that loops ends where it would.
    QList<const Style*> chain(const QString& style_id) const;
    const ResolvedStyle& paragraph_style(const QString& style_id) const;

    QHash<QString, Style> styles_;
    QString default_paragraph_style_;
    DocxRunProperties default_run_;
    DocxParagraphProperties default_paragraph_;
    QString major_font_;
    QString minor_font_;
    // Worked out once per paragraph style: a novel has thousands of paragraphs and a few styles.
    mutable QHash<QString, ResolvedStyle> resolved_styles_;
};

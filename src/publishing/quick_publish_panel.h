// The Quick Publish settings: the cover, the body text's and headings' font, size, alignment and
// colour, the title page, contents, page numbers, indentation and the certificate.
#pragma once

#include "publishing/mode_panel.h"

class ColorSwatchButton;
class QVBoxLayout;

class QuickPublishPanel : public ModePanel {
    Q_OBJECT
public:
    QuickPublishPanel(const QString& text_color, const QString& heading_color, QWidget* parent = nullptr);

    ColorSwatchButton* text_swatch() const { return text_swatch_; }
    ColorSwatchButton* heading_swatch() const { return heading_swatch_; }

private:
    // One kind of text the panel sets: its keys with their defaults, the sizes and alignments offered.
    struct TypographyBlock {
        QString heading;
        const char* family_key;
        QString family;
        const char* size_key;
        int size;
        int minimum_size;
        int maximum_size;
        const char* align_key;
        QString align;
        const QStringList& alignments;
    };

    // The heading, font, size, alignment and colour of one kind of text; gives its colour swatch.
    ColorSwatchButton* _add_typography_block(QVBoxLayout& layout, const TypographyBlock& block, const QString& color);

    ColorSwatchButton* text_swatch_ = nullptr;
    ColorSwatchButton* heading_swatch_ = nullptr;
};

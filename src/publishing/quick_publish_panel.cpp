/*
 * Builds the settings form of the "ebook" mode as one vertical column. The boxes made here start
 * from the values of a default QuickPublishSettings and are registered with add_field() under text
 * keys; the title page and certificate forms are built by helpers that receive the panel and its
 * mode key. Body text and headings share _add_typography_block(), called with different keys,
 * limits and choices. The two colour swatches stand apart from the fields: their colours come in
 * through the constructor, and the accessors hand the swatches out afterwards.
 */
#include "publishing/quick_publish_panel.h"

#include "model/font_tables.h"
#include "publishing/color_swatch_button.h"
#include "publishing/cover_picker.h"
#include "publishing/mode_panel_forms.h"
#include "publishing/panel_layout.h"
#include "publishing/publisher_settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QVBoxLayout>

QuickPublishPanel::QuickPublishPanel(const QString& text_color, const QString& heading_color, QWidget* parent)
    : ModePanel(QStringLiteral("ebook"), parent)
{
    // Supplies the starting values, so a changed default in QuickPublishSettings shows up here by
    // itself; the ranges of the number boxes are still set by hand below.
    const QuickPublishSettings defaults;
    auto* layout = panel_column(this);
    auto* cover = new CoverPicker(QStringLiteral("ebook"), tr("Cover page:"));
    set_cover_picker(cover);
    layout->addWidget(cover);
    layout->addWidget(panel_line());
    // The braces fill TypographyBlock by position, so their order must follow the struct. The
    // three integers are default size, minimum and maximum: swapping 8 and 24 would still compile.
    text_swatch_ = _add_typography_block(*layout,
                                         {tr("Body Text"), "font_family", defaults.font_family, "font_size",
                                          defaults.font_size, 8, 24, "text_align", defaults.text_align,
                                          TEXT_ALIGN_CHOICES},
                                         text_color);
    heading_swatch_ = _add_typography_block(*layout,
                                            {tr("Headings"), "chapter_font_family", defaults.chapter_font_family,
                                             "chapter_font_size", defaults.chapter_font_size, 10, 36,
                                             "chapter_align", defaults.chapter_align, HEADING_ALIGN_CHOICES},
                                            heading_color);

    layout->addWidget(build_text_title_page_form(*this, mode_key()));
    auto* contents = new QCheckBox(tr("Include Table of Contents"));
    contents->setChecked(defaults.include_contents);
    auto* number_pages = new QCheckBox(tr("Number Pages"));
    number_pages->setChecked(defaults.number_pages);
    number_pages->setToolTip(tr("Add page numbers to the bottom-centre of every page after\n"
                                "the title page and table of contents (standard book style)."));
    layout->addWidget(contents);
    layout->addWidget(number_pages);
    layout->addWidget(panel_line());

    auto* auto_indent = new QCheckBox(tr("Auto tab"));
    auto_indent->setChecked(defaults.indent.auto_indent);
    auto* tab_size = number_box(1, 12, defaults.indent.tab_size, tr(" ch"));
    tab_size->setToolTip(tr("Width of a single tab character in the source text"));
    layout->addWidget(panel_heading(tr("Indentation")));
    layout->addWidget(auto_indent);
    layout->addLayout(labelled_row(tr("Tab width:"), {tab_size}));
    layout->addWidget(build_certificate_form(*this, mode_key(), true));

    // Lines under the title from older projects: kept and saved, no longer edited.
    auto* book_details = new QPlainTextEdit(defaults.book_details);
    // A hidden widget takes no room in a Qt layout, so the column shows no gap where this box
    // sits.
    book_details->setVisible(false);
    layout->addWidget(book_details);

    add_field(QStringLiteral("book_details"), book_details);
    add_field(QStringLiteral("include_contents"), contents);
    add_field(QStringLiteral("number_pages"), number_pages);
    add_field(QStringLiteral("tab_size"), tab_size);
    add_field(QStringLiteral("auto_indent"), auto_indent);
}

ColorSwatchButton* QuickPublishPanel::_add_typography_block(QVBoxLayout& layout, const TypographyBlock& block,
                                                            const QString& color)
{
    auto* family = choice_box(get_book_font_names(), block.family);
    auto* size = number_box(block.minimum_size, block.maximum_size, block.size, tr(" pt"));
    auto* align = choice_box(block.alignments, block.align);
    auto* swatch = new ColorSwatchButton(color, QSize(28, 22), tr("Select Color"));
    swatch->setToolTip(tr("Click to pick color"));
    // The swatch is not registered with add_field() as the three boxes are, so its colour change
    // is passed on to the panel's settings_changed signal here.
    connect(swatch, &ColorSwatchButton::color_changed, this, &ModePanel::settings_changed);
    layout.addWidget(panel_heading(block.heading));
    layout.addLayout(labelled_row(tr("Font:"), {family, size}));
    layout.addLayout(labelled_row(tr("Align:"), {align, swatch}));
    layout.addWidget(panel_line());
    // The keys are plain ASCII literals such as "chapter_font_size", which Latin-1 turns into the
    // same characters.
    add_field(QString::fromLatin1(block.family_key), family);
    add_field(QString::fromLatin1(block.size_key), size);
    add_field(QString::fromLatin1(block.align_key), align);
    return swatch;
}

#include "moc_quick_publish_panel.cpp"

// The Publisher's settings as the documents read them from the project's `publisher_settings`
// record: the page, and the records of Quick Publish (`ebook`), Screenplay and Styled Book. A
// project file may come from anywhere, so every value that reaches CSS is checked first (a font
// name is plain text, a colour a colour, a choice one of its choices, a number within its
// range); a value that fails reads as its default.
#pragma once

#include "model/paper_sizes.h"
#include "platform/json.h"

#include <QString>
#include <QStringList>

inline const QString QUICK_PUBLISH = QStringLiteral("Quick Publish");
inline const QString STYLED_BOOK = QStringLiteral("Styled Book");
inline const QString DESIGNED_BOOK = QStringLiteral("Designed Book");
inline const QString SCREENPLAY = QStringLiteral("Screenplay");
inline const QStringList CONTENT_TYPES{QUICK_PUBLISH, STYLED_BOOK, DESIGNED_BOOK, SCREENPLAY};

inline const QStringList TEXT_ALIGN_CHOICES{"Left", "Center", "Justified", "Right"};
inline const QStringList HEADING_ALIGN_CHOICES{"Left", "Center", "Right"};
inline const QStringList SCENE_HEADING_STYLES{"Bold", "Underlined", "Bold & Underlined", "None"};
inline const QStringList HEADING_LEVEL_CHOICES{"Heading 1", "Heading 2"};
inline const QStringList LIST_KIND_CHOICES{"Ordered", "Unordered"};

// The paper and margins of Quick Publish, Styled Book and Screenplay.
struct PageSetup {
    QString content_type = QUICK_PUBLISH;
    QString paper_label = QStringLiteral("A4");  // a label of PAPER_SIZES
    int margin_top = 20;                         // whole millimetres, 0 to 100
    int margin_bottom = 20;
    int margin_left = 25;
    int margin_right = 25;

    static PageSetup from_dict(const ordered_json& publisher_settings);
};

// The row of PAPER_SIZES of a label; A4 for a label the list lacks.
PaperSize _current_paper(const QString& paper_label);

// The height of the paper inside the top and bottom margins, for blocks that fill a page.
double page_area_height_mm(const PageSetup& page);

// The page-size token a document is rendered with: the paper's token, or for the Designed Book
// "mm:<width>x<height>" of the master page in `master_settings` (A4 when there is none or a size
// is no number).
QString _publish_page_size(const PageSetup& page, const ordered_json* master_settings = nullptr);

// Tabs in the text as first-line indents: `tab_size` characters a tab, half an em each.
struct IndentSettings {
    int tab_size = 4;  // 1 to 12
    bool auto_indent = false;

    double tab_em() const { return tab_size * 0.5; }
};

// What every mode's record holds: its cover, and whether the certificate ends the document.
struct ModeSettings {
    QString cover_path;
    bool include_certificate = false;

protected:
    void read_mode_keys(const ordered_json& mode_record);
};

// The text title page of the book modes: title, subtitle and author on a page of their own.
struct TextTitlePageSettings {
    bool enabled = false;
    QString title;  // the book's name when empty
    QString subtitle;
    QString author;
    QString font_family = QStringLiteral("EB Garamond");
    int size = 36;                            // points of the title, 12 to 72
    QString align = QStringLiteral("Center");  // "Left", "Center" or "Right"

    static TextTitlePageSettings from_dict(const ordered_json& mode_record);
};

// What the two book modes share besides: the indent, the title page, and the author the
// certificate names.
struct BookModeSettings : ModeSettings {
    IndentSettings indent;
    TextTitlePageSettings title_page;
    QString cert_author;

protected:
    void read_book_mode_keys(const ordered_json& mode_record);
};

// Quick Publish, from the `ebook` record.
struct QuickPublishSettings : BookModeSettings {
    QString font_family = QStringLiteral("EB Garamond");
    int font_size = 12;  // points, 8 to 24
    QString text_color = QStringLiteral("#000000");
    QString text_align = QStringLiteral("Justified");
    QString chapter_font_family = QStringLiteral("EB Garamond");
    int chapter_font_size = 18;  // points, 10 to 36
    QString chapter_color = QStringLiteral("#000000");
    QString chapter_align = QStringLiteral("Center");
    QString book_details;  // lines under the title, kept from older projects
    bool include_contents = true;
    bool number_pages = false;

    static QuickPublishSettings from_dict(const ordered_json& ebook);
};

// Screenplay, from the `screenplay` record.
struct ScreenplaySettings : ModeSettings {
    QString font_family = QStringLiteral("Courier Prime");
    QString title = QStringLiteral("My Screenplay");
    bool title_underline = false;
    QString written_by = QStringLiteral("Your Name");
    QString contact_info = QStringLiteral("Production Company\nname@example.com\n(555) 123-4567\n"
                                          "123 Main Street\nLos Angeles, CA 90001");
    QString info;
    QString heading_style = QStringLiteral("Bold");
    bool number_headings = true;
    bool number_pages = true;

    static ScreenplaySettings from_dict(const ordered_json& screenplay);
};

// Styled Book, from the `styled_book` record.
// The cover is `title_image_path` in older projects that have no `cover_path`.
struct StyledBookSettings : BookModeSettings {
    QString style_name = QStringLiteral("default");
    bool alternate_margins = false;
    bool render_chapter_titles = true;
    bool render_scene_titles = false;
    bool include_contents = true;
    bool toc_show_heading = true;
    QString toc_heading_text = QStringLiteral("Table of Contents");
    QString toc_heading_level = QStringLiteral("Heading 1");
    bool toc_acts = false;
    QString toc_acts_level = QStringLiteral("Heading 1");
    bool toc_chapters = true;
    QString toc_chapters_list = QStringLiteral("Ordered");
    bool toc_scenes = false;
    QString toc_scenes_list = QStringLiteral("Unordered");
    bool number_pages = false;

    static StyledBookSettings from_dict(const ordered_json& styled_book);
};

// The record keys of the text, list and dynamic-text items as plain data, read from and written
// to a DesignerItemRecord's `extra`: the designed book reads dynamic texts from these without
// the designer's graphics classes. Needs no widgets.
#pragma once

#include "designer/item_record.h"

#include <QColor>
#include <QString>

#include <optional>

// The face new text boxes and dynamic texts are set in: a serif the program ships, so that a head
// or folio prints in the face the designer shows.
inline const QString DESIGN_TEXT_FAMILY = QStringLiteral("Playfair Display");

inline constexpr double DEFAULT_TEXT_LINE_SPACING = 1.0;
inline constexpr double DEFAULT_TEXT_CHAR_SPACING = 100.0;  // percent of the normal advance

struct TextRecord {
    QString text = QStringLiteral("Text");
    std::optional<QString> font;  // Qt's font description; none keeps the item's font
    QString text_align = QStringLiteral("left");
    double line_spacing = DEFAULT_TEXT_LINE_SPACING;  // not clamped on reading
    double char_spacing = DEFAULT_TEXT_CHAR_SPACING;

    static TextRecord from_record(const DesignerItemRecord& record);
    void write_to(DesignerItemRecord& record) const;
};

struct ListRecord {
    QString list_style = QStringLiteral("unordered");
    QString bullet_char = QStringLiteral("•");
    std::optional<QString> icon_name;  // a stem in the list-icons folder
    std::optional<double> icon_size_pt;
    std::optional<QColor> icon_color;  // an empty value also reads as none

    static ListRecord from_record(const DesignerItemRecord& record);
    void write_to(DesignerItemRecord& record) const;
};

struct DynamicTextRecord {
    QString item_id;
    QString templ;  // "template"
    QString h_align = QStringLiteral("left");
    QString v_align = QStringLiteral("top");
    QString font_family = QStringLiteral("Arial");
    double font_size = 12.0;
    double line_spacing = 1.0;
    double char_spacing = 0.0;  // a factor of the point size
    bool show_border = true;
    QString last_html;  // written, never read

    static DynamicTextRecord from_record(const DesignerItemRecord& record);
    void write_to(DesignerItemRecord& record) const;
};

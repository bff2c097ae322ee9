// Drawing one Sources item (`SourceItem`) in a style as publish-time HTML: a picture in its figure,
// a note, a table, a styled box. Each drawing carries its own inline styles and, where it needs
// rules for its descendants, a style block right before its outermost element, whose class
// (insert_scope_class) confines those rules to it. Anything that cannot be drawn gives "".
// Pure text work: safe on any thread.
#pragma once

#include "model/style_lookup.h"
#include "publishing/style_values.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <string>
#include <utility>

inline const QString IMAGE_SCOPE_PREFIX = QStringLiteral("insert-image-");
inline const QString NOTE_SCOPE_PREFIX = QStringLiteral("insert-note-");
inline const QString TABLE_SCOPE_PREFIX = QStringLiteral("insert-table-");
inline const QString STYLED_BOX_SCOPE_PREFIX = QStringLiteral("insert-styledbox-");

// The name a style's scope keys use: the name it was loaded under, else its `name`, else "".
QString scope_style_name(const Style& style);

// An image item's picture text: its full data, else its thumbnail; none when it has neither.
const std::string* source_picture_text(const ordered_json& source);
// The item's picture inline, as a data address; "" when it has none or it is no Base64.
QString inline_picture_address(const ordered_json& source);

// The three texts of a styled box and which of them to show.
struct StyledBoxTexts {
    QString upper;
    QString message;  // keeps its line breaks
    QString lower;
    bool show_upper = true;
    bool show_message = true;
    bool show_lower = true;
};

// The look of a style's styled box (its `styled_box` record), worked out once for any number of
// boxes.
class StyledBoxLook {
public:
    explicit StyledBoxLook(const Style& style);
    // The box of `texts`, its class made from `scope_key`; a part is shown when switched on and
    // not empty. A box with nothing to show is an empty box.
    QString draw(const StyledBoxTexts& texts, const QString& scope_key) const;

private:
    QString box_css_;
    QString upper_css_;
    QString message_css_;
    QString lower_css_;
};

// A style block of rules for what lies inside one drawn insert, each selector opening with the
// insert's class. Worked out once per style: a drawing only puts its class between the pieces.
class ScopedRules {
public:
    struct Rule {
        QStringList selectors;  // each after the class and a blank; "" for the element itself
        QString declarations;
    };

    ScopedRules() = default;
    ScopedRules(const QList<Rule>& rules, QChar separator);
    // "<style>", the rules for `scope_class` joined by the separator, "</style>".
    QString block(const QString& scope_class) const;

private:
    QStringList pieces_;  // the block's text before, between and after the places of the class
};

// How a style draws every kind of item, worked out once for any number of items: a book names a
// few styles and many items.
class InsertLook {
public:
    explicit InsertLook(const Style& style);

    // The picture at `address` in a figure laid out by the style's `image` record, with the
    // item's name as its label when the record asks for one; "" without an address. A floating
    // figure carries data-float="left" or "right".
    QString image(const ordered_json& source, const QString& address) const;
    // The note's HTML under rules for its paragraphs, headings and lists drawn from the style.
    QString note(const ordered_json& source) const;
    // The item's rows as a table, the first row its header, captioned with the item's name.
    QString table(const ordered_json& source) const;
    // The item's three texts in the style's styled box, each part shown when switched on.
    QString styled_box(const ordered_json& source) const;

private:
    QString scope_key(const QString& kind, const ordered_json& source) const;
    QString image_label(const QString& name) const;
    QString table_rows(const ordered_json& rows) const;

    QString style_name_;
    StyledBoxLook box_;
    // image
    QString figure_css_;
    QString float_attribute_;
    QString picture_css_;
    bool labelled_ = true;
    bool label_above_ = false;
    QString label_css_;
    // note
    ScopedRules note_rules_;
    QString note_margins_;
    // table
    QString table_css_;
    QString cell_css_;
    QString header_css_;
    QString alternate_css_;  // the alternate rows' cells
    bool captioned_ = true;
    QString caption_css_;
    ScopedRules table_rules_;
    ScopedRules captioned_table_rules_;
};

// The paragraph pass that lays out a screenplay scene for publishing: blank lines around scene
// headings go, headings print upper case in the chosen heading style with an optional number in
// a 38 px gutter, and action lines line up with the heading text.
#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// One paragraph of a screenplay scene's body, by position in the body text.
struct ScreenplayParagraph {
    qsizetype begin = 0;  // at the start tag
    qsizetype end = 0;    // past the closing tag
    QStringView open_tag;
    QStringView inner_html;
    QStringView close_tag;
    QString text;        // tags removed, references decoded, no-break spaces as blanks, trimmed
    QString upper_text;  // `text` upper-cased
    bool empty = false;
    bool heading = false;     // a Scene Heading, by the element it carries or by its text
    bool transition = false;  // a Transition, likewise

    static QList<ScreenplayParagraph> read_all(QStringView body);
};

// The declarations a heading's text gets for a "Scene Headings" choice: "Bold", "Underlined",
// "Bold & Underlined" or "None" (nothing).
QString screenplay_heading_style(const QString& choice);

// One paragraph as published. A heading takes `number` (and counts it up) when there is one.
QString _render_screenplay_paragraph(const ScreenplayParagraph& paragraph, const QString& heading_style,
                                     std::optional<int>& number);

// Lays out the scenes of one document in order: heading numbers run on from scene to scene.
class ScreenplayScenePass {
public:
    // `number_headings`: headings are numbered from 1.
    ScreenplayScenePass(QString heading_style, bool number_headings);

    // A cleaned scene body laid out; a body without paragraphs comes back as it is.
    QString apply(const QString& body);

private:
    QString heading_style_;
    std::optional<int> next_number_;
};

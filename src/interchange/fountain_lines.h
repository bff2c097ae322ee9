// The Fountain screenplay syntax read line by line into screenplay elements; shared by the
// Fountain import and the screenplay editor's paste.
#pragma once

#include "model/screenplay_elements.h"

#include <QList>
#include <QString>
#include <QStringList>

// A note ("[[ ]]"), never printed: its text and the line of its element that it belongs to.
struct FountainNote {
    QString text;
    int line = 0;

    bool operator==(const FountainNote&) const = default;
};

// A section ("#", "##", ...), never printed: how deep it is and its title.
struct FountainSection {
    int level = 1;
    QString title;

    bool operator==(const FountainSection&) const = default;
};

struct FountainElement {
    ElementType etype = ElementType::ACTION;
    QString text;  // an action keeps its line breaks; emphasis marks are still in it
    QList<FountainNote> notes;
    QList<FountainSection> sections;  // those that open just before it

    bool operator==(const FountainElement&) const = default;
};

// What a title page of "Key: value" lines names; a value may run on over indented lines, which
// are joined, and loses its emphasis marks. Empty for a script without a title page.
struct FountainTitlePage {
    QString title;   // "Title"
    QString author;  // "Author" or "Authors"; several lines joined by ", "
};
FountainTitlePage read_fountain_title_page(const QStringList& raw_lines);

// `raw_lines` hold no line breaks. A title page of "Key: value" lines up to the first blank
// line is skipped unless `skip_title_page` is false, when it reads as action. A note on a line of
// its own belongs to the line above it in the same block, else to the next element.
QList<FountainElement> parse_fountain_lines(const QStringList& raw_lines, bool skip_title_page = true);

// What a script holds that is never printed, for saying what a file without screenplay text holds:
// "a title page, 3 notes and 1 section"; empty when it holds none of these either.
QString fountain_unprinted_contents(const QStringList& raw_lines);

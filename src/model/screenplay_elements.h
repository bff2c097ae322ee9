// The six screenplay elements, and how a paragraph of stored screenplay text is known as one of
// them again. A stored paragraph carries the element it was given as its block user state, which
// Qt's rich-text HTML keeps as "-qt-user-state" and other HTML readers ignore; for a paragraph
// without one (text stored by older builds, typing, plain pastes) its text and margins tell.
// Every reader of stored screenplay text asks recognise_element, so that they all agree.
#pragma once

#include <QString>

#include <array>
#include <optional>

enum class ElementType { SCENE, ACTION, CHARACTER, DIALOGUE, PARENTHETICAL, TRANSITION };

inline constexpr std::array<ElementType, 6> ELEMENT_TYPES{ElementType::SCENE,         ElementType::ACTION,
                                                          ElementType::CHARACTER,     ElementType::DIALOGUE,
                                                          ElementType::PARENTHETICAL, ElementType::TRANSITION};

// "Scene Heading", "Action", "Character", "Dialogue", "Parenthetical" or "Transition": the tool
// labels of the editor and the paragraph types of Final Draft.
QString element_name(ElementType element);
std::optional<ElementType> element_from_name(const QString& name);

// The block user state a paragraph carries its element in, and the element a state stands for:
// none for Qt's "no state" (-1) and for any other number. Stored files hold these numbers, so
// they never change.
int element_user_state(ElementType element);
std::optional<ElementType> element_of_user_state(int state);

// The grid positions that recognition compares a paragraph's margins with, in pixels.
struct CueColumns {
    double character_left = 0.0;
    double dialogue_left = 0.0;
    double dialogue_right = 0.0;
};

// Where a paragraph sits on the page.
struct ParagraphPlacement {
    double left_margin = 0.0;
    double right_margin = 0.0;
    bool aligned_right = false;
};

// One paragraph of stored screenplay text as its readers find it.
struct StoredParagraph {
    QString text;
    ParagraphPlacement placement;
    int user_state = -1;  // Qt's block user state; -1 for none
};

struct RecognitionRules {
    // A margin is at a grid position when it differs from it by less than this many pixels.
    double tolerance = 5.0;
    // Text from other programs: right alignment marks a Transition, any paragraph indented on both
    // sides is Dialogue and one indented past the dialogue on the left only is a Character; a final
    // colon makes a Transition after any letter, not only a cased one.
    bool lenient = false;
};

// The text recognition reads: paragraph separators, byte order marks and no-break spaces
// removed, then trimmed.
QString recognition_text(const QString& paragraph_text);

// True when upper-cased text opens with INT, EXT or I/E, an optional full stop and then white
// space or the end.
bool opens_with_scene_slug(const QString& upper_text);

// True when upper-cased text holds a letter (a cased one unless `any_letter`) and ends with ":".
bool reads_as_transition(const QString& upper_text, bool any_letter = false);

// The element a paragraph carries; else the one its text and margins say, or none when its text
// is blank. `columns` are the grid the text was stored on; a reader that does not know it reads
// margins by their shape alone: indented on both sides is Dialogue, on the left only a Character.
std::optional<ElementType> recognise_element(const StoredParagraph& paragraph, const std::optional<CueColumns>& columns,
                                             const RecognitionRules& rules = {});

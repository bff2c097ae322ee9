/*
 * Names the screenplay elements and works out which one a paragraph is from its text and margins.
 * The test runs on cleaned, upper-cased text, tries the textual signs before the margins and ends
 * at Action, so the order of the checks settles every overlap.
 */
#include "interchange/screenplay_elements.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

bool near(double value, double target, double tolerance) { return std::abs(value - target) < tolerance; }

// With cased_only set, letters of scripts that have no upper and lower case do not count.
bool has_letter(const QString& text, bool cased_only)
{
    return std::any_of(text.cbegin(), text.cend(), [cased_only](QChar c) {
        return c.isLetter() && (!cased_only || c.isUpper() || c.isLower() || c.isTitleCase());
    });
}

}  // namespace

QString element_name(ElementType element)
{
    switch (element) {
    case ElementType::SCENE:
        return QStringLiteral("Scene Heading");
    case ElementType::ACTION:
        return QStringLiteral("Action");
    case ElementType::CHARACTER:
        return QStringLiteral("Character");
    case ElementType::DIALOGUE:
        return QStringLiteral("Dialogue");
    case ElementType::PARENTHETICAL:
        return QStringLiteral("Parenthetical");
    case ElementType::TRANSITION:
        return QStringLiteral("Transition");
    }
    return {};
}

// The match is exact, and an unknown name gives nothing rather than Action.
std::optional<ElementType> element_from_name(const QString& name)
{
    for (const ElementType element : ELEMENT_TYPES)
        if (element_name(element) == name)
            return element;
    return std::nullopt;
}

QString recognition_text(const QString& paragraph_text)
{
    QString text = paragraph_text;
    // These characters go wherever they stand, so a paragraph of nothing but no-break spaces
    // becomes empty.
    text.remove(QChar(0x2029)).remove(QChar(0xFEFF)).remove(QChar(0x00A0));
    return text.trimmed();
}

bool opens_with_scene_slug(const QString& upper_text)
{
    // A space or the end of the text must follow the mark: "INT. HOUSE" matches, "INTERIOR" does
    // not.
    static const QRegularExpression SLUG(QStringLiteral(R"(^(?:INT|EXT|I/E)\.?(?:\s|$))"));
    return SLUG.match(upper_text).hasMatch();
}

bool reads_as_transition(const QString& upper_text, bool any_letter)
{
    // "CUT TO:" passes, while "12:" has no letter and fails.
    return has_letter(upper_text, !any_letter) && upper_text.endsWith(QLatin1Char(':'));
}

std::optional<ElementType> recognise_element(const QString& paragraph_text, const ParagraphPlacement& placement,
                                             const CueColumns& columns, const RecognitionRules& rules)
{
    const QString text = recognition_text(paragraph_text).toUpper();
    const double tolerance = rules.tolerance;
    if (text.isEmpty())
        return std::nullopt;
    if (text.startsWith(QLatin1Char('(')))
        return ElementType::PARENTHETICAL;
    if (opens_with_scene_slug(text))
        return ElementType::SCENE;
    if (reads_as_transition(text, rules.lenient) || (rules.lenient && placement.aligned_right))
        return ElementType::TRANSITION;
    if (near(placement.right_margin, columns.dialogue_right, tolerance)
        && near(placement.left_margin, columns.dialogue_left, tolerance))
        return ElementType::DIALOGUE;
    // Lenient rules accept any indent on both sides, even one that is off the dialogue columns.
    if (rules.lenient && placement.right_margin > tolerance && placement.left_margin > tolerance)
        return ElementType::DIALOGUE;
    if (near(placement.left_margin, columns.character_left, tolerance))
        return ElementType::CHARACTER;
    // Indented past the dialogue but open on the right: with dialogue at 110 and a tolerance of
    // 10, a left margin of 150 and a right margin of 0 make a cue.
    if (rules.lenient && placement.left_margin > columns.dialogue_left + tolerance
        && placement.right_margin <= tolerance)
        return ElementType::CHARACTER;
    return ElementType::ACTION;
}

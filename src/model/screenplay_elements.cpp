/*
 * Works out which screenplay element a paragraph is, and translates elements to and from display
 * names and stored numbers. Evidence is tried from strongest to weakest: the user state the
 * paragraph carries, then its cleaned, upper-cased text, then its margins. The first step with an
 * answer ends the search. Margins are compared with the grid columns when the caller knows them
 * and judged by shape alone otherwise. ELEMENT_TYPES and ELEMENT_USER_STATES are matched by
 * position, so a change of order in one must be made in the other.
 */
#include "model/screenplay_elements.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// The user states of the elements, in the order of ELEMENT_TYPES.
constexpr std::array<int, 6> ELEMENT_USER_STATES{1, 2, 3, 4, 5, 6};

// The comparison is strict: with a tolerance of 5, a margin of 104.9 is near 100 but 105 is not.
bool near(double value, double target, double tolerance) { return std::abs(value - target) < tolerance; }

bool has_letter(const QString& text, bool cased_only)
{
    // Letters of scripts without case, such as Hebrew or Chinese, are neither upper, lower nor
    // title case, so they count only when `cased_only` is false.
    return std::any_of(text.cbegin(), text.cend(), [cased_only](QChar c) {
        return c.isLetter() && (!cased_only || c.isUpper() || c.isLower() || c.isTitleCase());
    });
}

std::optional<ElementType> element_by_text(const QString& upper_text, const ParagraphPlacement& placement,
                                           const RecognitionRules& rules)
{
    // The order settles overlaps: "(CUT TO:" is a Parenthetical and "INT. HOUSE:" a Scene,
    // although both also read as a transition.
    if (upper_text.startsWith(QLatin1Char('(')))
        return ElementType::PARENTHETICAL;
    if (opens_with_scene_slug(upper_text))
        return ElementType::SCENE;
    if (reads_as_transition(upper_text, rules.lenient) || (rules.lenient && placement.aligned_right))
        return ElementType::TRANSITION;
    return std::nullopt;
}

ElementType element_by_shape(const ParagraphPlacement& placement, double tolerance)
{
    // A right margin alone does not count as an indent, so such a paragraph stays Action.
    const bool indented_left = placement.left_margin > tolerance;
    if (indented_left && placement.right_margin > tolerance)
        return ElementType::DIALOGUE;
    return indented_left ? ElementType::CHARACTER : ElementType::ACTION;
}

ElementType element_on_grid(const ParagraphPlacement& placement, const CueColumns& columns,
                            const RecognitionRules& rules)
{
    const double tolerance = rules.tolerance;
    // Dialogue is tested before Character because the Character test at its column ignores the
    // right margin.
    if (near(placement.right_margin, columns.dialogue_right, tolerance)
        && near(placement.left_margin, columns.dialogue_left, tolerance))
        return ElementType::DIALOGUE;
    if (rules.lenient && placement.right_margin > tolerance && placement.left_margin > tolerance)
        return ElementType::DIALOGUE;
    if (near(placement.left_margin, columns.character_left, tolerance))
        return ElementType::CHARACTER;
    // With a dialogue column of 100 and a tolerance of 5, a left margin of 150 and no right margin
    // make a Character here, wherever the character column lies.
    if (rules.lenient && placement.left_margin > columns.dialogue_left + tolerance
        && placement.right_margin <= tolerance)
        return ElementType::CHARACTER;
    return ElementType::ACTION;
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

std::optional<ElementType> element_from_name(const QString& name)
{
    // Searching through element_name keeps both directions on one set of labels; the match is
    // exact and case-sensitive.
    for (const ElementType element : ELEMENT_TYPES)
        if (element_name(element) == name)
            return element;
    return std::nullopt;
}

int element_user_state(ElementType element)
{
    const auto found = std::find(ELEMENT_TYPES.begin(), ELEMENT_TYPES.end(), element);
    // The element's position doubles as the index of its state: DIALOGUE is at index 3 and gives
    // 4. The element must be one of ELEMENT_TYPES.
    return ELEMENT_USER_STATES[size_t(found - ELEMENT_TYPES.begin())];
}

std::optional<ElementType> element_of_user_state(int state)
{
    const auto found = std::find(ELEMENT_USER_STATES.begin(), ELEMENT_USER_STATES.end(), state);
    if (found == ELEMENT_USER_STATES.end())
        return std::nullopt;
    return ELEMENT_TYPES[size_t(found - ELEMENT_USER_STATES.begin())];
}

QString recognition_text(const QString& paragraph_text)
{
    QString text = paragraph_text;
    // These characters are dropped wherever they stand, so a paragraph holding just a no-break
    // space ends up empty and counts as blank.
    text.remove(QChar(0x2029)).remove(QChar(0xFEFF)).remove(QChar(0x00A0));
    return text.trimmed();
}

bool opens_with_scene_slug(const QString& upper_text)
{
    // The closing group demands white space or the end, which keeps words such as "INTERIOR" or
    // "EXTRA" from passing as slugs.
    static const QRegularExpression SLUG(QStringLiteral(R"(^(?:INT|EXT|I/E)\.?(?:\s|$))"));
    return SLUG.match(upper_text).hasMatch();
}

bool reads_as_transition(const QString& upper_text, bool any_letter)
{
    return has_letter(upper_text, !any_letter) && upper_text.endsWith(QLatin1Char(':'));
}

std::optional<ElementType> recognise_element(const StoredParagraph& paragraph, const std::optional<CueColumns>& columns,
                                             const RecognitionRules& rules)
{
    // A carried state wins over text and margins, even for a blank paragraph, so an element given
    // earlier survives edits that make it look like another.
    if (const std::optional<ElementType> carried = element_of_user_state(paragraph.user_state))
        return carried;
    const QString text = recognition_text(paragraph.text).toUpper();
    if (text.isEmpty())
        return std::nullopt;
    if (const std::optional<ElementType> element = element_by_text(text, paragraph.placement, rules))
        return element;
    return columns ? element_on_grid(paragraph.placement, *columns, rules)
                   : element_by_shape(paragraph.placement, rules.tolerance);
}

/*
 * Estimates how many printed pages a scene fills and gathers its cue names, working on typed
 * paragraphs alone without a font or layout engine. A paragraph's type picks a wrap width and the
 * blank lines above it, its joined run text is counted in lines at that width, and the sum over
 * the scene is divided by the page length.
 */
#include "interchange/screenplay_para.h"

#include "model/screenplay_elements.h"

#include <QRegularExpression>

namespace {

struct TypeLayout {
    int wrap_chars;
    int blank_lines_before;
};

// Wrap widths of the printed page and blank lines above each type.
TypeLayout page_layout_of(const QString& type)
{
    const std::optional<ElementType> element = element_from_name(type);
    if (!element)
        return {60, 1};
    switch (*element) {
    case ElementType::CHARACTER:
        return {38, 1};
    case ElementType::DIALOGUE:
        return {35, 0};
    case ElementType::PARENTHETICAL:
        return {28, 0};
    case ElementType::SCENE:
    case ElementType::ACTION:
    case ElementType::TRANSITION:
        break;
    }
    return {58, 1};
}

// Rounds up per line-feed segment: 59 characters at a width of 58 give (59 + 57) / 58 = 2 lines.
// The count goes by characters and ignores word breaks.
int wrapped_lines(const QString& text, int wrap_chars)
{
    int lines = 0;
    for (const QString& segment : text.split(QLatin1Char('\n')))
        lines += segment.isEmpty() ? 1 : std::max<int>(1, int((segment.size() + wrap_chars - 1) / wrap_chars));
    return lines;
}

}  // namespace

QString Para::text() const
{
    QString joined;
    for (const Run& run : runs)
        joined += run.text;
    return joined;
}

int lines_for_para(const Para& para, bool first)
{
    const TypeLayout layout = page_layout_of(para.type);
    return wrapped_lines(para.text(), layout.wrap_chars) + (first ? 0 : layout.blank_lines_before);
}

double estimate_pages(const QList<Para>& paras)
{
    if (paras.isEmpty())
        return 0.0;
    int lines = TRAILING_LINES_PER_SCENE;
    for (qsizetype i = 0; i < paras.size(); ++i)
        lines += lines_for_para(paras[i], i == 0);
    return double(lines) / LINES_PER_PAGE;
}

QStringList collect_characters(const QList<Para>& paras)
{
    // The lazy match ends at the nearest closing bracket, so "ANNA (V.O.) (CONT'D)" loses two
    // separate groups and becomes "ANNA"; a greedy one would also swallow text standing between
    // them.
    static const QRegularExpression EXTENSION(QStringLiteral(R"(\(.*?\))"));
    const QString character = element_name(ElementType::CHARACTER);
    QStringList names;
    for (const Para& para : paras) {
        if (para.type != character)
            continue;
        const QString name = para.text().remove(EXTENSION).trimmed().toUpper();
        if (!name.isEmpty() && !names.contains(name))
            names.append(name);
    }
    return names;
}

/*
 * Reads tab-indented text in one pass from top to bottom, with a stack of open ancestors giving
 * each line its parent. The first bad line ends the pass with a message and no roots, so a caller
 * never gets half a forest; blank text gives neither.
 */
#include "outline/jotter_outline.h"

namespace {

QString space_indent_error(int line_no)
{
    return QStringLiteral("Line %1: indentation uses a space.\n\n"
                          "Please use tabs only to indent \u2014 one tab per hierarchy level.")
        .arg(line_no);
}

QString too_deep_error(int line_no)
{
    return QStringLiteral("Line %1: indented past the deepest level (Card).\n\n"
                          "The Jotter supports 5 columns (4 tabs maximum).")
        .arg(line_no);
}

QString skipped_level_error(const JotterNode& node, const JotterNode& parent, const QStringList& labels)
{
    // The parent is at least two columns up here, so the index stays in range: a Scene (3) right
    // under a Book (0) reports the label of column 1.
    const QString missing = labels[parent.col + 1];
    return QStringLiteral("Line %1: '%2' is a %3, but the previous item ('%4') is a %5.\n\n"
                          "There needs to be at least one %6 between them.\n\n"
                          "Add a line at the %6 indent level first.")
        .arg(QString::number(node.line_no), node.name, labels[node.col], parent.name, labels[parent.col], missing);
}

}  // namespace

int jotter_column(const QString& line)
{
    int tabs = 0;
    while (tabs < line.size() && line[tabs] == QLatin1Char('\t'))
        ++tabs;
    return tabs;
}

JotterParse parse_jotter_outline(const QString& text, const QStringList& labels)
{
    JotterParse parse;
    // The open ancestors of the next line. The pointers stay valid: a list only grows while none
    // of its items is on the stack, since a new sibling first pops its older siblings.
    QList<JotterNode*> open;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QString& line = lines[index];
        // Blank lines still count towards the line numbers; skipping them also guarantees that
        // line[col] below exists.
        if (line.trimmed().isEmpty())
            continue;
        const int line_no = int(index) + 1;
        const int col = jotter_column(line);
        if (line[col] == QLatin1Char(' '))
            return {{}, space_indent_error(line_no)};
        if (col >= JOTTER_LEVELS.size())
            return {{}, too_deep_error(line_no)};
        JotterNode node{JOTTER_LEVELS[col], line.mid(col).trimmed(), col, {}, line_no};
        // After lines at columns 0, 1 and 2, a line at column 1 pops 2 and 1 and lands under 0.
        while (!open.isEmpty() && open.last()->col >= col)
            open.removeLast();
        QList<JotterNode>* siblings = &parse.roots;
        // With no open ancestor the line becomes a root at whatever column it has, so an outline
        // may start at Scene.
        if (!open.isEmpty()) {
            JotterNode* parent = open.last();
            if (parent->col != col - 1)
                return {{}, skipped_level_error(node, *parent, labels)};
            siblings = &parent->children;
        }
        siblings->append(std::move(node));
        open.append(&siblings->last());
    }
    return parse;
}

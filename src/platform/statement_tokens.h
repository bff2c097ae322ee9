// Tokens of the Python-like notation that data files such as font packs are written in: names,
// numbers, strings and operators, and the line structure Python derives from the text (the end
// of each statement, and blocks opened and closed by indentation).
#pragma once

#include <QString>

#include <vector>

namespace statement_syntax {

// How deeply brackets, blocks and unary operators may nest. Python's own parser stops near here
// too; the checks recurse once per level, so a file nested far deeper must be refused, not run out
// of stack.
inline constexpr int MAX_STATEMENT_NESTING = 100;

struct Token {
    enum class Type { Name, Number, String, Op, Newline, Indent, Dedent, End };
    Type type = Type::End;
    QString text;            // names, operators, number text, decoded string value
    bool bytes = false;      // a b"..." string
    bool formatted = false;  // an f"..." string, which needs evaluation
    int line = 0;            // 1-based
};

// Throws LiteralSyntaxError with the line and what is wrong.
[[noreturn]] void syntax_error(int line, const QString& what);

// The tokens of `text`, ending with End. Lines inside brackets and after a backslash join; a
// blank or comment-only line is no statement; each statement ends with one Newline; a line
// indented deeper than the one before it starts with Indent, and each level it leaves gives a
// Dedent. Throws LiteralSyntaxError for an unterminated string, unbalanced brackets, an
// indentation that matches no outer level, a malformed number or a character no statement holds.
std::vector<Token> tokenize(const QString& text);

}  // namespace statement_syntax

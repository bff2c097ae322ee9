// Checks that a data file's tokens form a valid sequence of Python statements, and finds the
// top-level assignments of a value to one plain name. Nothing is evaluated: the check only looks
// at the shape of each statement, so a definition, a call or an import is passed over unrun.
//
// The grammar covers Python's statements and expressions as data files use them: simple
// statements, assignments of every kind, imports, the compound statements (if, while, for, try,
// with, def, class, decorators, async) with their blocks, and every expression form. Match
// statements and type aliases, which it does not know, count as syntax errors; the expressions
// inside the braces of an f-string are not checked.
#pragma once

#include "platform/statement_tokens.h"

#include <cstddef>
#include <vector>

namespace statement_syntax {

// `NAME = value` at the top level of the file: the indices of the name token and of the value's
// tokens [value_begin, value_end).
struct PlainAssignment {
    size_t name = 0;
    size_t value_begin = 0;
    size_t value_end = 0;
};

// Throws LiteralSyntaxError when the tokens are not a valid sequence of statements. Statements
// inside a block (a definition's body, a branch of an if) are checked but never reported.
std::vector<PlainAssignment> top_level_plain_assignments(const std::vector<Token>& tokens);

}  // namespace statement_syntax

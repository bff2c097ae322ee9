/*
 * Checks a list of tokens against Python's statement grammar and picks out the plain assignments
 * made at the top level. Statement rules call expression rules, and all of them move one shared
 * position through the tokens. Each expression rule returns a Form, which the rules above it use
 * to accept or refuse an assignment target. The first mismatch ends the whole check with an
 * exception, except where a with statement tries a second reading. Results are positions in the
 * token list, so they mean something only beside that same list.
 */
#include "platform/statement_grammar.h"

#include "platform/literal_statements.h"

#include <QSet>

#include <algorithm>

namespace statement_syntax {

namespace {

// Words that can never be a name. Words left out, such as "match" and "print", are read as
// ordinary names.
const QSet<QString>& keywords()
{
    static const QSet<QString> KEYWORDS{"False",  "None",   "True",    "and",      "as",       "assert", "async",
                                        "await",  "break",  "class",   "continue", "def",      "del",    "elif",
                                        "else",   "except", "finally", "for",      "from",     "global", "if",
                                        "import", "in",     "is",      "lambda",   "nonlocal", "not",    "or",
                                        "pass",   "raise",  "return",  "try",      "while",    "with",   "yield"};
    return KEYWORDS;
}

// What an expression amounts to as the target of an assignment.
enum class Form {
    Name,       // a plain name
    Reference,  // an attribute or a subscript
    Targets,    // a tuple or list whose every item can be assigned to
    Starred,    // *target, an item of a tuple or list
    Other,      // anything else, which cannot be assigned to
};

// A starred form counts as assignable here; a rule that allows no lone star has to refuse it
// itself, as parenthesised does.
bool assignable(Form form) { return form != Form::Other; }

// A recursive-descent check of Python's statement grammar that builds nothing: each rule consumes
// its tokens or fails, and an expression only reports its Form.
class Grammar {
public:
    // Keeps a reference to the tokens, so the list must outlive the Grammar.
    explicit Grammar(const std::vector<Token>& tokens) : t_(tokens) {}

    // Works through the file one statement at a time. Each statement either consumes tokens or
    // throws, so the loop ends, and a failure anywhere means no assignments are returned at all.
    std::vector<PlainAssignment> run()
    {
        while (!at(Token::Type::End))
            statement(0);
        return std::move(assignments_);
    }

private:
    // --- Tokens ---------------------------------------------------------------------------------

    const Token& peek(size_t ahead = 0) const { return t_[std::min(i_ + ahead, t_.size() - 1)]; }
    bool at(Token::Type type) const { return peek().type == type; }
    // The type is compared as well as the text, so a token of another kind with the same text is
    // not taken for an operator.
    bool at_op(const char* op) const { return at(Token::Type::Op) && peek().text == QLatin1String(op); }
    bool at_keyword(const char* word) const { return at(Token::Type::Name) && peek().text == QLatin1String(word); }
    // The accept functions step over the token and answer true when it matches, and otherwise
    // leave the position alone. A chain of them therefore tries alternatives without losing its
    // place.
    bool accept(Token::Type type) { return at(type) && (++i_, true); }
    bool accept_op(const char* op) { return at_op(op) && (++i_, true); }
    bool accept_keyword(const char* word) { return at_keyword(word) && (++i_, true); }

    // Reports the line of the token now at the front, so a rule must call it before stepping past
    // the token at fault.
    [[noreturn]] void fail(const QString& what) const { syntax_error(peek().line, what); }

    void expect_op(const char* op)
    {
        if (!accept_op(op))
            fail(QStringLiteral("expected '%1'").arg(QLatin1String(op)));
    }
    void expect_keyword(const char* word)
    {
        if (!accept_keyword(word))
            fail(QStringLiteral("expected '%1'").arg(QLatin1String(word)));
    }
    // Keywords arrive as Name tokens too, so the type alone is not enough: "def if" has to fail
    // here.
    void expect_name()
    {
        if (!at(Token::Type::Name) || keywords().contains(peek().text))
            fail(QStringLiteral("expected a name"));
        ++i_;
    }
    void dotted_name()
    {
        do
            expect_name();
        while (accept_op("."));
    }

    bool at_comprehension() const
    {
        // "async" alone does not begin a comprehension; the word after it must be "for".
        return at_keyword("for") || (at_keyword("async") && peek(1).type == Token::Type::Name && peek(1).text == "for");
    }

    // Whether the next token can begin an expression; after a comma, anything else means the
    // comma was a trailing one.
    bool starts_expression() const
    {
        static const QSet<QString> OPENERS{"(", "[", "{", "-", "+", "~", "*", "..."};
        // "yield" is missing on purpose of the grammar: it is no ordinary expression, and the
        // rules that allow it test for it by name.
        static const QSet<QString> EXPRESSION_KEYWORDS{"True", "False", "None", "lambda", "not", "await"};
        const Token& token = peek();
        switch (token.type) {
        case Token::Type::Name:
            return !keywords().contains(token.text) || EXPRESSION_KEYWORDS.contains(token.text);
        case Token::Type::Number:
        case Token::Type::String:
            return true;
        case Token::Type::Op:
            return OPENERS.contains(token.text);
        default:
            return false;
        }
    }

    // --- Statements -----------------------------------------------------------------------------

    // Counts the rules open at once that nest without brackets ("not not x", "- - x", "lambda:
    // lambda: x", "a if b else c if d else e"); brackets and blocks are limited by the tokenizer.
    class Nesting {
    public:
        // Holds one level open for as long as the object lives. In "not not x" two of these are
        // alive while x is read, which bounds how deep the recursion can go.
        explicit Nesting(Grammar& grammar) : grammar_(grammar)
        {
            if (++grammar_.nesting_ > MAX_STATEMENT_NESTING)
                grammar_.fail(QStringLiteral("nested more than %1 levels deep").arg(MAX_STATEMENT_NESTING));
        }
        ~Nesting() { --grammar_.nesting_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        Grammar& grammar_;
    };

    // One statement; `depth` counts the blocks around it.
    void statement(int depth)
    {
        // An indent that opens a block is consumed by suite, so one met at the start of a
        // statement belongs to no block.
        if (at(Token::Type::Indent))
            fail(QStringLiteral("unexpected indent"));
        if (at_op("@"))
            decorated(depth);
        else if (at_keyword("if") || at_keyword("while"))
            conditional(depth);
        else if (at_keyword("for"))
            for_statement(depth);
        else if (at_keyword("try"))
            try_statement(depth);
        else if (at_keyword("with"))
            with_statement(depth);
        else if (at_keyword("def"))
            definition(depth);
        else if (at_keyword("class"))
            class_definition(depth);
        else if (at_keyword("async"))
            async_statement(depth);
        else
            simple_statements(depth);
    }

    // Small statements separated by semicolons, up to the end of the line.
    void simple_statements(int depth)
    {
        // The check for a newline lets "a; b;" end with a semicolon. Compound statements are not
        // read here, so "a; if b: c" fails when the expression rules meet "if".
        do
            small_statement(depth);
        while (accept_op(";") && !at(Token::Type::Newline));
        if (!accept(Token::Type::Newline))
            fail(QStringLiteral("invalid syntax"));
    }

    // The body of a compound statement after its ":": statements on the same line, or a block.
    void suite(int depth)
    {
        expect_op(":");
        if (!accept(Token::Type::Newline)) {
            // Statements on the same line count as one level deeper, just like a block, so "if a:
            // x = 1" is not reported as a top-level assignment.
            simple_statements(depth + 1);
            return;
        }
        if (!accept(Token::Type::Indent))
            fail(QStringLiteral("expected an indented block"));
        // Reads at least one statement, then goes on until the dedent that closes this block,
        // which it consumes. Inner blocks have consumed their own dedents by then.
        do
            statement(depth + 1);
        while (!accept(Token::Type::Dedent));
    }

    void decorated(int depth)
    {
        // Each decorator takes a line of its own, and any expression will do. Several may be
        // stacked before the one definition they apply to.
        while (accept_op("@")) {
            named_expression();
            if (!accept(Token::Type::Newline))
                fail(QStringLiteral("invalid syntax"));
        }
        if (at_keyword("def"))
            definition(depth);
        else if (at_keyword("class"))
            class_definition(depth);
        else if (at_keyword("async") && peek(1).text == "def")
            async_statement(depth);
        else
            fail(QStringLiteral("a decorator must precede a definition"));
    }

    // if/elif/else and while/else.
    void conditional(int depth)
    {
        // Remembered before the keyword is skipped, because only an "if" may be followed by
        // "elif", while "else" fits both.
        const bool is_if = at_keyword("if");
        ++i_;
        named_expression();
        suite(depth);
        while (is_if && accept_keyword("elif")) {
            named_expression();
            suite(depth);
        }
        if (accept_keyword("else"))
            suite(depth);
    }

    void for_statement(int depth)
    {
        expect_keyword("for");
        // Targets are read without comparisons, so in "for x in y" the word "in" is left for the
        // next line. Read as a full expression, "x in y" would be swallowed as one comparison.
        target_list();
        expect_keyword("in");
        expression_list();
        suite(depth);
        if (accept_keyword("else"))
            suite(depth);
    }

    void try_statement(int depth)
    {
        expect_keyword("try");
        suite(depth);
        bool handled = false;
        // Covers a bare "except:", "except E:", "except E as e:" and the "except*" spelling. The
        // name after "as" must be a single plain one.
        while (accept_keyword("except")) {
            accept_op("*");
            if (!at_op(":")) {
                expression();
                if (accept_keyword("as"))
                    expect_name();
            }
            suite(depth);
            handled = true;
        }
        // "else" needs an "except" before it. After "try" and "finally" alone it is left unread,
        // and the statement that follows fails on it.
        if (handled && accept_keyword("else"))
            suite(depth);
        const bool finished = accept_keyword("finally");
        if (finished)
            suite(depth);
        if (!handled && !finished)
            fail(QStringLiteral("expected 'except' or 'finally' block"));
    }

    void with_statement(int depth)
    {
        // The parenthesised reading goes first because "with (a as b):" makes no sense as an
        // expression. Only when it fails are the items read with no closer.
        expect_keyword("with");
        if (!parenthesised_with_items())
            with_items(nullptr);
        suite(depth);
    }

    // "with (a as b, c as d):". Parentheses that belong to an expression instead ("with (a, b)
    // as c:", "with (a).b:") fail this reading, and the items are then read again as plain ones.
    bool parenthesised_with_items()
    {
        const size_t start = i_;
        if (!accept_op("("))
            return false;
        try {
            with_items(")");
            expect_op(")");
            // The colon decides between the two readings. "with (a, b):" stops here as two items,
            // while in "with (a, b) as c:" the next token is "as", so the parentheses belonged to
            // a tuple.
            if (at_op(":"))
                return true;
        } catch (const LiteralSyntaxError&) {
        }
        // Goes back to the opening parenthesis, so the second reading sees the same tokens. The
        // item rules record no assignments, so there are none to take back.
        i_ = start;
        return false;
    }

    // Items "expression [as target]" separated by commas; a trailing comma only before `closer`.
    void with_items(const char* closer)
    {
        do {
            // Reached after a trailing comma, as in "(a, b,)". Without a closer, a trailing comma
            // leads to expression, which fails on the colon.
            if (closer && at_op(closer))
                return;
            expression();
            if (accept_keyword("as") && !assignable(target()))
                fail(QStringLiteral("cannot assign to expression"));
        } while (accept_op(","));
    }

    void definition(int depth)
    {
        expect_keyword("def");
        expect_name();
        expect_op("(");
        // Annotations are allowed here but not in a lambda, where a colon ends the parameters.
        parameters(")", true);
        expect_op(")");
        if (accept_op("->"))
            expression();
        suite(depth);
    }

    void class_definition(int depth)
    {
        expect_keyword("class");
        expect_name();
        if (accept_op("(")) {
            // A class takes the same arguments as a call, apart from a bare generator expression,
            // which is refused.
            arguments(false);
            expect_op(")");
        }
        suite(depth);
    }

    void async_statement(int depth)
    {
        // Only "async" is consumed here; each rule below expects its own keyword, so that word
        // must still be at the front.
        expect_keyword("async");
        if (at_keyword("def"))
            definition(depth);
        else if (at_keyword("for"))
            for_statement(depth);
        else if (at_keyword("with"))
            with_statement(depth);
        else
            fail(QStringLiteral("expected 'def', 'for' or 'with' after 'async'"));
    }

    // Parameters of a definition (annotated) or a lambda, up to `closer`: positional ones (a
    // default making every later one need a default), at most one "/" after some of them, then
    // "*" or "*args" followed by named ones, and "**kwargs" last of all.
    void parameters(const char* closer, bool annotated)
    {
        // These flags carry the order rules from one parameter to the next. In "a, /, b=1, *, c",
        // a allows the slash, b sets defaulted, the star sets keyword_only and bare_star, and c
        // clears bare_star. c needs no default because it comes after the star.
        bool positional = false;  // a plain parameter came before
        bool defaulted = false;   // a positional parameter had a default
        bool slashed = false;
        bool keyword_only = false;  // past "*" or "*args"
        bool bare_star = false;     // "*" still waiting for a named parameter
        while (!at_op(closer)) {
            if (accept_op("**")) {
                if (bare_star)
                    fail(QStringLiteral("named arguments must follow bare *"));
                parameter(annotated);
                accept_op(",");
                // One trailing comma is allowed after "**kwargs", but nothing else before the
                // closer.
                if (!at_op(closer))
                    fail(QStringLiteral("arguments cannot follow var-keyword argument"));
                return;
            }
            if (accept_op("*")) {
                if (keyword_only)
                    fail(QStringLiteral("* argument may appear only once"));
                keyword_only = true;
                // A star followed by a comma or the closer has no name of its own, so a named
                // parameter must still come. "*args" needs none.
                bare_star = at_op(",") || at_op(closer);
                if (!bare_star)
                    parameter(annotated);
            } else if (accept_op("/")) {
                if (!positional || slashed || keyword_only)
                    fail(QStringLiteral("/ must follow positional parameters, once"));
                slashed = true;
            } else {
                parameter(annotated);
                positional = positional || !keyword_only;
                bare_star = false;
                if (accept_op("=")) {
                    expression();
                    // Defaults past the star do not count, so "*, a=1, b" is accepted while "a=1,
                    // b" fails.
                    defaulted = defaulted || !keyword_only;
                } else if (defaulted && !keyword_only) {
                    fail(QStringLiteral("non-default argument follows default argument"));
                }
            }
            if (!accept_op(","))
                break;
        }
        // Catches a star that ends the list, as in "(a, *)". A star followed straight by
        // "**kwargs" is caught inside the loop.
        if (bare_star)
            fail(QStringLiteral("named arguments must follow bare *"));
    }

    void parameter(bool annotated)
    {
        expect_name();
        if (annotated && accept_op(":"))
            expression();
    }

    void small_statement(int depth)
    {
        if (accept_keyword("pass") || accept_keyword("break") || accept_keyword("continue"))
            return;
        if (accept_keyword("del")) {
            if (at_op("*"))
                fail(QStringLiteral("cannot delete starred"));
            target_list();
        } else if (accept_keyword("return")) {
            // The value is optional, so what follows is read only if it can begin an expression; a
            // newline or semicolon ends the statement.
            if (starts_expression())
                expression_list();
        } else if (accept_keyword("raise")) {
            if (starts_expression()) {
                expression();
                if (accept_keyword("from"))
                    expression();
            }
        } else if (accept_keyword("global") || accept_keyword("nonlocal")) {
            do
                expect_name();
            while (accept_op(","));
        } else if (accept_keyword("assert")) {
            expression();
            if (accept_op(","))
                expression();
        } else if (accept_keyword("import")) {
            do {
                dotted_name();
                if (accept_keyword("as"))
                    expect_name();
            } while (accept_op(","));
        } else if (at_keyword("from")) {
            from_import();
        } else {
            expression_statement(depth);
        }
    }

    void from_import()
    {
        expect_keyword("from");
        bool relative = false;
        // Three dots in a row are one token, so both spellings are accepted, and any number of
        // leading dots can be read.
        while (accept_op(".") || accept_op("..."))
            relative = true;
        // "from . import a" needs no module name. Without leading dots the name is required, and
        // "from import a" fails because "import" is a keyword.
        if (!relative || !at_keyword("import"))
            dotted_name();
        expect_keyword("import");
        if (accept_op("*"))
            return;
        const bool parenthesised = accept_op("(");
        // A trailing comma is accepted only inside parentheses; without them expect_name fails on
        // whatever follows the comma.
        do {
            if (parenthesised && at_op(")"))
                break;  // a trailing comma
            expect_name();
            if (accept_keyword("as"))
                expect_name();
        } while (accept_op(","));
        if (parenthesised)
            expect_op(")");
    }

    // An expression, an assignment (plain, chained, augmented or annotated), or a yield.
    void expression_statement(int depth)
    {
        static const QSet<QString> AUGMENTED{
            "+=", "-=", "*=", "/=", "//=", "%=", "@=", "&=", "|=", "^=", ">>=", "<<=", "**="};
        if (at_keyword("yield")) {
            yield_expression();
            return;
        }
        // Kept from before the expression is read, because assignment needs to know where the
        // target began. Whether this is a target at all shows only at the token after it.
        const size_t first = i_;
        const Form target = expression_list();
        if (at_op("=")) {
            assignment(first, target, depth);
        } else if (at(Token::Type::Op) && AUGMENTED.contains(peek().text)) {
            // One name, attribute or subscript is required, so "a += 1" and "a.b += 1" pass while
            // "a, b += 1" and "[a] += 1" fail.
            if (target != Form::Name && target != Form::Reference)
                fail(QStringLiteral("illegal target for augmented assignment"));
            ++i_;
            right_side();
        } else if (accept_op(":")) {
            if (target != Form::Name && target != Form::Reference)
                fail(QStringLiteral("only a single target can be annotated"));
            // An annotated assignment such as "x: int = 1" is checked here but not reported, since
            // it does not go through assignment.
            expression();
            if (accept_op("="))
                right_side();
        }
    }

    // `target = value`, perhaps with more targets; at the top level, a single target that is one
    // name is reported.
    void assignment(size_t first, Form target, int depth)
    {
        int targets = 0;
        size_t value_begin = first;
        // Each value read becomes the target of the next "=", if there is one. In "a = b = 1" the
        // loop first checks a and reads b, then checks b and reads 1, so the last value is never
        // checked as a target.
        while (accept_op("=")) {
            if (!assignable(target))
                fail(QStringLiteral("cannot assign to expression"));
            ++targets;
            value_begin = i_;
            target = right_side();
        }
        // The distance of two tokens proves that the target is a single name followed by "=". For
        // "x = 1" at token 0 the value begins at 2 and the entry is {0, 2, 3}, the last being one
        // past the value. In "(x) = 1" the value begins at 4, so it is not reported.
        if (depth == 0 && targets == 1 && value_begin == first + 2 && t_[first].type == Token::Type::Name)
            assignments_.push_back({first, value_begin, i_});
    }

    Form right_side()
    {
        if (!at_keyword("yield"))
            return expression_list();
        yield_expression();
        // A yield cannot be assigned to, so "x = yield = 1" fails in the loop of assignment.
        return Form::Other;
    }

    void yield_expression()
    {
        expect_keyword("yield");
        if (accept_keyword("from"))
            expression();
        else if (starts_expression())
            expression_list();
    }

    // --- Expressions ----------------------------------------------------------------------------

    // Expressions and starred expressions separated by commas; with a comma, a tuple.
    Form expression_list()
    {
        // Read without ":=", so "x := 1" as a bare statement leaves that operator unread and the
        // line fails for want of a newline.
        const Form first = list_item(false);
        if (!at_op(","))
            return first;
        bool targets = assignable(first);
        // The item is read before targets is looked at, so parsing goes on even after one item has
        // ruled out assignment. The other order would leave later items unread. A trailing comma
        // ends the loop, and "a," is still a tuple.
        while (accept_op(",") && starts_expression())
            targets = assignable(list_item(false)) && targets;
        return targets ? Form::Targets : Form::Other;
    }

    // Assignment targets of a for, a comprehension or a del: one or more, separated by commas.
    void target_list()
    {
        bool targets = assignable(target());
        // After the comma in "for x, in y" the word "in" cannot begin an expression, so the comma
        // is taken as a trailing one.
        while (accept_op(",") && starts_expression())
            targets = assignable(target()) && targets;
        if (!targets)
            fail(QStringLiteral("cannot assign to expression"));
    }

    Form target()
    {
        // A starred target must itself be assignable: "*a.b" is, "*f()" is not.
        if (accept_op("*"))
            return assignable(operation(false)) ? Form::Starred : Form::Other;
        return operation(false);
    }

    Form list_item(bool walrus)
    {
        // A star covers only an operand joined by arithmetic or bitwise operators. In "*a or b"
        // the "or" is left over, and the rule that called this one fails on it.
        if (accept_op("*"))
            return assignable(operation(false)) ? Form::Starred : Form::Other;
        return walrus ? named_expression() : expression();
    }

    Form named_expression()
    {
        const Form form = expression();
        if (!at_op(":="))
            return form;
        // Only a name can stand before ":=", so "a.b := 1" fails. The result is Other, which keeps
        // the whole from being used as a target.
        if (form != Form::Name)
            fail(QStringLiteral("cannot use ':=' with this expression"));
        ++i_;
        expression();
        return Form::Other;
    }

    // A lambda, a conditional expression, or a disjunction.
    Form expression()
    {
        if (accept_keyword("lambda")) {
            parameters(":", false);
            expect_op(":");
            // Opened for the body, where lambdas can follow each other without brackets.
            const Nesting nesting(*this);
            expression();
            return Form::Other;
        }
        const Form form = disjunction();
        if (!accept_keyword("if"))
            return form;
        // The condition is a disjunction, so another conditional inside it needs parentheses. The
        // part after "else" is a full expression, which is how "a if b else c if d else e" chains
        // to the right.
        disjunction();
        expect_keyword("else");
        const Nesting nesting(*this);
        expression();
        return Form::Other;
    }

    // Negations joined by "and" and "or".
    Form disjunction()
    {
        Form form = inversion();
        // The first operator makes the result unassignable; with none, the form of the single
        // operand passes through unchanged.
        while (accept_keyword("or") || accept_keyword("and")) {
            inversion();
            form = Form::Other;
        }
        return form;
    }

    Form inversion()
    {
        // Comparisons are read beneath "not", so "not a in b" negates the whole comparison.
        if (!accept_keyword("not"))
            return operation(true);
        const Nesting nesting(*this);
        inversion();
        return Form::Other;
    }

    // Operands joined by arithmetic and bitwise operators and, where allowed, comparisons. Their
    // precedence does not change whether the text is valid, so one loop reads them all.
    Form operation(bool comparisons)
    {
        Form form = factor();
        // A loop rather than recursion, so a long chain such as "a + b + c" uses up no nesting
        // levels.
        while (binary_operator(comparisons)) {
            factor();
            form = Form::Other;
        }
        return form;
    }

    bool binary_operator(bool comparisons)
    {
        static const QSet<QString> ARITHMETIC{"|", "^", "&", "<<", ">>", "+", "-", "*", "@", "/", "%", "//", "**"};
        static const QSet<QString> COMPARISON{"<", ">", "==", ">=", "<=", "!="};
        if (at(Token::Type::Op)
            && (ARITHMETIC.contains(peek().text) || (comparisons && COMPARISON.contains(peek().text)))) {
            ++i_;
            return true;
        }
        // With comparisons off, "in", "is" and "not" stay unread. The targets of a for or a
        // comprehension depend on this to find their "in".
        if (!comparisons)
            return false;
        // Both words are checked before either is consumed, since "not" on its own does not join
        // two operands.
        if (at_keyword("not") && peek(1).type == Token::Type::Name && peek(1).text == "in") {
            i_ += 2;
            return true;
        }
        if (accept_keyword("is")) {
            // Takes the second word of "is not" when there is one. Left unread, it would fail as
            // the start of the next operand.
            accept_keyword("not");
            return true;
        }
        return accept_keyword("in");
    }

    Form factor()
    {
        if (accept_op("-") || accept_op("+") || accept_op("~")) {
            const Nesting nesting(*this);
            factor();
            return Form::Other;
        }
        // One "await" takes a primary, so "await -x" fails, while "-await x" is fine because the
        // sign is read first.
        const bool awaited = accept_keyword("await");
        const Form form = primary();
        return awaited ? Form::Other : form;
    }

    // An atom followed by attributes, calls and subscripts.
    Form primary()
    {
        // The last step alone decides the form. "f().x" goes from Name to Other to Reference and
        // can be assigned to; "x.f()" ends as Other and cannot.
        Form form = atom();
        while (true) {
            if (accept_op(".")) {
                expect_name();
                form = Form::Reference;
            } else if (accept_op("(")) {
                arguments(true);
                expect_op(")");
                form = Form::Other;
            } else if (accept_op("[")) {
                subscripts();
                expect_op("]");
                form = Form::Reference;
            } else {
                return form;
            }
        }
    }

    Form atom()
    {
        const Token& token = peek();
        switch (token.type) {
        case Token::Type::Name:
            // These three are in the keyword set as well, so they must be let through before the
            // test that refuses keywords.
            if (token.text == "True" || token.text == "False" || token.text == "None") {
                ++i_;
                return Form::Other;
            }
            if (keywords().contains(token.text))
                fail(QStringLiteral("unexpected '%1'").arg(token.text));
            ++i_;
            return Form::Name;
        case Token::Type::Number:
            ++i_;
            return Form::Other;
        case Token::Type::String:
            strings();
            return Form::Other;
        case Token::Type::Op:
            if (accept_op("("))
                return parenthesised();
            if (accept_op("["))
                return bracketed();
            if (accept_op("{"))
                return braced();
            if (accept_op("..."))
                return Form::Other;
            break;
        default:
            break;
        }
        // Reached by operators that cannot begin an operand and by layout tokens, such as a
        // newline after "x =". It does not return, so no Form is needed here.
        fail(QStringLiteral("invalid syntax"));
    }

    // Adjacent strings join into one; text and bytes do not mix.
    void strings()
    {
        const bool bytes = peek().bytes;
        for (; at(Token::Type::String); ++i_)
            if (peek().bytes != bytes)
                fail(QStringLiteral("cannot mix bytes and nonbytes literals"));
    }

    // After "(": an empty tuple, a yield, a comprehension, one expression as itself, or a tuple.
    Form parenthesised()
    {
        // An empty tuple counts as a target, so "() = x" is accepted.
        if (accept_op(")"))
            return Form::Targets;
        if (at_keyword("yield")) {
            yield_expression();
            expect_op(")");
            return Form::Other;
        }
        const bool starred = at_op("*");
        const Form first = list_item(true);
        Form form = first;
        // "(*a)" is refused, but "(*a, b)" is a tuple. A star before a comprehension passes this
        // test and is refused in display_rest, with a message of its own.
        if (!at_op(",") && !at_comprehension() && starred)
            fail(QStringLiteral("cannot use starred expression here"));
        // Without a comma the parentheses change nothing, so "(x)" is still a Name, while "(x,)"
        // becomes Targets.
        if (at_op(",") || at_comprehension())
            form = display_rest(first, ")");
        expect_op(")");
        return form;
    }

    Form bracketed()
    {
        // Brackets make a list even around one item, so "[x]" is Targets where "(x)" stays a Name.
        const Form form = at_op("]") ? Form::Targets : display_rest(list_item(true), "]");
        expect_op("]");
        return form;
    }

    // The rest of a tuple, list or set after its first item: a comprehension, or more items.
    Form display_rest(Form first, const char* closer)
    {
        if (at_comprehension()) {
            if (first == Form::Starred)
                fail(QStringLiteral("iterable unpacking cannot be used in comprehension"));
            comprehension();
            return Form::Other;
        }
        bool targets = assignable(first);
        // Checking for the closer after each comma allows a trailing one. Two commas in a row
        // fail, because the second cannot begin an item.
        while (accept_op(",") && !at_op(closer))
            targets = assignable(list_item(true)) && targets;
        return targets ? Form::Targets : Form::Other;
    }

    // After "{": a dict or a set display, or their comprehensions.
    Form braced()
    {
        if (accept_op("}"))
            return Form::Other;
        if (accept_op("**")) {
            operation(false);
            dict_items();
        } else {
            const bool starred = at_op("*");
            const Form first = list_item(true);
            // A dict and a set begin alike, so the first item is read before the colon tells them
            // apart. A starred item can only be in a set: "{*a: 1}" leaves the colon unread and
            // fails at the closing brace.
            if (!starred && accept_op(":")) {
                expression();
                if (at_comprehension())
                    comprehension();
                else
                    dict_items();
            } else {
                display_rest(first, "}");
            }
        }
        expect_op("}");
        return Form::Other;
    }

    void dict_items()
    {
        // Every later item must be a pair or an unpacking, so "{a: 1, b}" fails for want of a
        // colon.
        while (accept_op(",") && !at_op("}")) {
            if (accept_op("**")) {
                operation(false);
            } else {
                expression();
                expect_op(":");
                expression();
            }
        }
    }

    void comprehension()
    {
        while (at_comprehension()) {
            accept_keyword("async");
            expect_keyword("for");
            target_list();
            expect_keyword("in");
            // A full expression here would read "a if b" in "[x for x in a if b]" as a conditional
            // and demand an "else". Stopping at a disjunction leaves the "if" to be read as a
            // filter, and the filters stop there for the same reason.
            disjunction();
            while (accept_keyword("if"))
                disjunction();
        }
    }

    // The arguments of a call or a class, up to ")": positional ones, then keywords and
    // unpackings; a generator expression only as the one argument of a call.
    void arguments(bool generator_allowed)
    {
        // Two flags, because the rules differ. "f(k=1, *a)" is accepted and "f(**d, *a)" is not,
        // while a plain argument is refused after either a keyword or a mapping.
        bool keywords_given = false;
        bool mapping_unpacked = false;
        for (int count = 1; !at_op(")"); ++count) {
            if (accept_op("**")) {
                expression();
                mapping_unpacked = true;
            } else if (accept_op("*")) {
                if (mapping_unpacked)
                    fail(QStringLiteral("iterable argument unpacking follows keyword argument unpacking"));
                expression();
            } else {
                const Form form = named_expression();
                if (at_comprehension()) {
                    // A generator without parentheses must stand alone. The count refuses "f(a, x
                    // for x in y)", and the check after the comprehension refuses "f(x for x in y,
                    // a)".
                    if (!generator_allowed || count > 1)
                        fail(QStringLiteral("generator expression must be parenthesized"));
                    comprehension();
                    if (!at_op(")"))
                        fail(QStringLiteral("generator expression must be parenthesized"));
                    return;
                }
                if (accept_op("=")) {
                    // A keyword argument is first read as an expression, since only the "=" after
                    // it shows what it is. What was read must then be a name, so "f(a.b=1)" fails.
                    if (form != Form::Name)
                        fail(QStringLiteral("expression cannot contain assignment"));
                    expression();
                    keywords_given = true;
                } else if (keywords_given || mapping_unpacked) {
                    fail(QStringLiteral("positional argument follows keyword argument"));
                }
            }
            // With no comma the list is over, and anything but ")" is reported by the caller. A
            // trailing comma ends the loop at its own test.
            if (!accept_op(","))
                return;
        }
    }

    void subscripts()
    {
        // Reads at least one index, so "x[]" fails in the expression rules, while "x[1,]" is
        // accepted.
        do
            slice();
        while (accept_op(",") && !at_op("]"));
    }

    // An index, a starred index, or a slice [lower]:[upper][:[step]].
    void slice()
    {
        if (accept_op("*")) {
            operation(false);
            return;
        }
        if (!at_op(":"))
            named_expression();
        if (!accept_op(":"))
            return;
        // Each bound may be left out. "[:]" reads just the colon, and "[1::2]" reads 1, finds no
        // upper bound before the second colon, then reads 2 as the step.
        if (starts_expression())
            expression();
        if (accept_op(":") && starts_expression())
            expression();
    }

    const std::vector<Token>& t_;
    // Index of the next token to read. It moves forward except when parenthesised_with_items goes
    // back to try its second reading.
    size_t i_ = 0;
    int nesting_ = 0;
    // Filled in source order, with positions in t_ rather than copies of the tokens.
    std::vector<PlainAssignment> assignments_;
};

}  // namespace

// Each call makes a new Grammar, so nothing carries over from one token list to the next.
std::vector<PlainAssignment> top_level_plain_assignments(const std::vector<Token>& tokens)
{
    return Grammar(tokens).run();
}

}  // namespace statement_syntax

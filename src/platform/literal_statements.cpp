/*
 * Reads assignments such as `name = value` from statement text and turns the values into Literal
 * trees without evaluating anything. The text is tokenised once; each top-level plain assignment
 * to a requested name then gets a LiteralParser over its own range of tokens. The parser descends
 * recursively with a single position that its methods move past what they have read. A value that
 * is not a literal throws NotLiteral, which is caught per assignment and kept as its error text,
 * so the remaining ones are still read.
 */
#include "platform/literal_statements.h"

#include "platform/statement_grammar.h"
#include "platform/statement_tokens.h"

namespace {

using statement_syntax::Token;

// Stays inside this unit: read_literal_assignments catches it and keeps its message.
class NotLiteral : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses one value from the tokens of a statement; anything but a literal throws NotLiteral.
class LiteralParser {
public:
    // The range is half-open, and the tokens are held by reference, so the vector must outlive the
    // parser.
    LiteralParser(const std::vector<Token>& tokens, size_t begin, size_t end) : t_(tokens), i_(begin), end_(end) {}

    Literal parse_all()
    {
        Literal value = parse_value();
        // A valid value may be only the start of an expression: `1 + 2` reads 1 and is then
        // refused at the plus.
        if (i_ != end_)
            throw NotLiteral("unexpected '" + peek().text.toStdString() + "' after the value");
        return value;
    }

private:
    // Does no bounds check; callers make sure that i_ is before end_ first.
    const Token& peek() const { return t_[i_]; }
    bool at_op(const char* op) const { return i_ < end_ && peek().type == Token::Type::Op && peek().text == op; }

    void expect(const char* op)
    {
        if (!at_op(op))
            throw NotLiteral(std::string("expected '") + op + "'");
        ++i_;
    }

    Literal parse_value()
    {
        // Also reached inside brackets when the tokens run out, as in `[1,`.
        if (i_ >= end_)
            throw NotLiteral("missing value");
        const Token& token = peek();
        switch (token.type) {
        case Token::Type::String:
            return parse_strings();
        case Token::Type::Number:
            ++i_;
            return number(token.text, false);
        case Token::Type::Name:
            return parse_name();
        case Token::Type::Op:
            if (token.text == "-" || token.text == "+") {
                ++i_;
                // Only a number may follow directly, so `-5` is read but `-(5)` is refused as an
                // expression.
                if (i_ >= end_ || peek().type != Token::Type::Number)
                    throw NotLiteral("a sign must precede a number");
                // `token` still refers to the sign here, as it is bound to the element in the
                // vector and not to the position.
                return number(t_[i_++].text, token.text == "-");
            }
            if (token.text == "{")
                return parse_braces();
            if (token.text == "[")
                return parse_sequence("]", Literal::Kind::List);
            if (token.text == "(")
                return parse_parentheses();
            break;
        default:
            break;
        }
        throw NotLiteral("'" + token.text.toStdString() + "' is not a literal");
    }

    Literal parse_strings()
    {
        Literal value;
        // The first piece decides the kind for the whole run; `"a" "b"` becomes one string "ab".
        value.kind = peek().bytes ? Literal::Kind::Bytes : Literal::Kind::String;
        while (i_ < end_ && peek().type == Token::Type::String) {  // adjacent strings join
            if (peek().formatted)
                throw NotLiteral("a formatted string needs evaluation");
            value.text += peek().text;
            ++i_;
        }
        return value;
    }

    Literal parse_name()
    {
        Literal value;
        const QString name = t_[i_++].text;
        if (name == "True" || name == "False") {
            value.kind = Literal::Kind::Bool;
            value.truth = name == "True";
        } else if (name != "None") {
            // True, False and None are the only names accepted. None returns the Literal just as
            // it was constructed.
            throw NotLiteral("the name '" + name.toStdString() + "' is not a literal");
        }
        return value;
    }

    static Literal number(QString text, bool negative)
    {
        // Digit separators go first, as Qt's conversions do not accept them: 1_000 is read as
        // 1000.
        text.remove('_');
        Literal value;
        bool ok = false;
        // Prefixes must be recognised before the test for an exponent: 0x1e contains an "e" but is
        // the whole number 30.
        const bool prefixed = text.size() > 2 && text[0] == '0' && QStringLiteral("xXoObB").contains(text[1]);
        if (prefixed) {
            const int base = QStringLiteral("xX").contains(text[1])   ? 16
                             : QStringLiteral("oO").contains(text[1]) ? 8
                                                                      : 2;
            value.integer = text.mid(2).toLongLong(&ok, base);
            value.kind = Literal::Kind::Integer;
        } else if (text.contains('.') || text.contains('e', Qt::CaseInsensitive)) {
            value.decimal = text.toDouble(&ok);
            value.kind = Literal::Kind::Decimal;
        } else {
            value.integer = text.toLongLong(&ok, 10);
            value.kind = Literal::Kind::Integer;
        }
        // Catches overflow as well as malformed digits: 9223372036854775808 does not fit a qint64
        // and is refused, not wrapped.
        if (!ok)
            throw NotLiteral("'" + text.toStdString() + "' is not a number");
        if (value.kind == Literal::Kind::Integer) {
            value.integer = negative ? -value.integer : value.integer;
            // Whole numbers fill both fields, so a reader that wants a decimal can take 3 as 3.0
            // without looking at the kind.
            value.decimal = double(value.integer);
        } else if (negative) {
            value.decimal = -value.decimal;
        }
        return value;
    }

    Literal parse_braces()
    {
        expect("{");
        Literal value;
        value.kind = Literal::Kind::Map;
        // Empty braces are a map, as in Python, where a set has no empty literal.
        if (at_op("}")) {
            ++i_;
            return value;
        }
        // Map or set is not known until the token after the first value has been seen, so that
        // value is parsed first and then placed as a key or an element.
        Literal first = parse_value();
        if (!at_op(":")) {  // {a, b} is a set
            value.kind = Literal::Kind::Set;
            value.elements.push_back(std::move(first));
            if (at_op(","))
                ++i_;
            return finish_sequence(std::move(value), "}");
        }
        ++i_;
        value.entries.push_back({std::move(first), parse_value()});
        while (at_op(",")) {
            ++i_;
            // Allows a comma after the last entry, as in `{"a": 1,}`.
            if (at_op("}"))
                break;
            Literal key = parse_value();
            expect(":");
            value.entries.push_back({std::move(key), parse_value()});
        }
        expect("}");
        return value;
    }

    Literal parse_parentheses()
    {
        expect("(");
        if (at_op(")")) {
            ++i_;
            // Tuples are returned as lists, so `()` is an empty list.
            return Literal{Literal::Kind::List};
        }
        Literal first = parse_value();
        if (at_op(")")) {  // (x) is x itself
            ++i_;
            return first;
        }
        Literal tuple;
        tuple.kind = Literal::Kind::List;
        tuple.elements.push_back(std::move(first));
        // The comma is what makes a tuple: `(1)` came back above as the number 1, while `(1,)` is
        // a list of one element.
        expect(",");
        return finish_sequence(std::move(tuple), ")");
    }

    Literal parse_sequence(const char* closer, Literal::Kind kind)
    {
        ++i_;  // the opening bracket
        Literal value;
        value.kind = kind;
        return finish_sequence(std::move(value), closer);
    }

    // Elements up to `closer`, each followed by a comma except perhaps the last.
    Literal finish_sequence(Literal value, const char* closer)
    {
        // Testing for the closer before each element covers both `[]` and the trailing comma of
        // `[1, 2,]`. With no comma the loop stops, and expect refuses anything but the closer, so
        // `[1 2]` throws.
        while (!at_op(closer)) {
            value.elements.push_back(parse_value());
            if (!at_op(","))
                break;
            ++i_;
        }
        expect(closer);
        return value;
    }

    const std::vector<Token>& t_;
    size_t i_;
    const size_t end_;
};

}  // namespace

QList<LiteralAssignment> read_literal_assignments(const QString& text, const QSet<QString>& names)
{
    const std::vector<Token> tokens = statement_syntax::tokenize(text);
    QList<LiteralAssignment> assignments;
    for (const statement_syntax::PlainAssignment& plain : statement_syntax::top_level_plain_assignments(tokens)) {
        const Token& name = tokens[plain.name];
        // Other names are passed over before parsing, so their values may be any expression
        // without producing an error entry.
        if (!names.contains(name.text))
            continue;
        LiteralAssignment assignment{name.text, name.line, std::nullopt, {}};
        try {
            assignment.value = LiteralParser(tokens, plain.value_begin, plain.value_end).parse_all();
        } catch (const NotLiteral& e) {
            // The value stays empty here and the message says why. The entry is appended all the
            // same, so the caller can tell an unreadable assignment from an absent one.
            assignment.error = QString::fromUtf8(e.what());
        }
        assignments.append(std::move(assignment));
    }
    return assignments;
}

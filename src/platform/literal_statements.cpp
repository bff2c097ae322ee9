#include "platform/literal_statements.h"

#include <QHash>

namespace {

struct Token {
    enum class Type { Name, Number, String, Op, Newline, End };
    Type type = Type::End;
    QString text;            // names, operators, number text, decoded string value
    bool bytes = false;      // a b"..." string
    bool formatted = false;  // an f"..." string, which needs evaluation
    int line = 0;
};

[[noreturn]] void syntax_error(int line, const QString& what)
{
    throw LiteralSyntaxError(QStringLiteral("line %1: %2").arg(line).arg(what).toStdString());
}

bool is_name_start(QChar c) { return c.isLetter() || c == '_'; }
bool is_name_char(QChar c) { return c.isLetterOrNumber() || c == '_'; }

// Splits the text into tokens; newlines inside brackets and after a backslash join lines.
class Tokenizer {
public:
    explicit Tokenizer(const QString& text) : s_(text) {}

    std::vector<Token> run()
    {
        std::vector<Token> tokens;
        while (i_ < s_.size()) {
            const QChar c = s_[i_];
            if (c == '\n') {
                if (brackets_.isEmpty())
                    tokens.push_back({Token::Type::Newline, {}, false, false, line_});
                ++line_;
                ++i_;
            } else if (c == '#') {
                while (i_ < s_.size() && s_[i_] != '\n')
                    ++i_;
            } else if (c == '\\' && i_ + 1 < s_.size() && s_[i_ + 1] == '\n') {
                i_ += 2;
                ++line_;
            } else if (c.isSpace()) {
                ++i_;
            } else if (is_string_start()) {
                tokens.push_back(read_string());
            } else if (is_name_start(c)) {
                const qsizetype start = i_;
                while (i_ < s_.size() && is_name_char(s_[i_]))
                    ++i_;
                tokens.push_back({Token::Type::Name, s_.mid(start, i_ - start), false, false, line_});
            } else if (c.isDigit() || (c == '.' && i_ + 1 < s_.size() && s_[i_ + 1].isDigit())) {
                tokens.push_back(read_number());
            } else {
                tokens.push_back(read_operator());
            }
        }
        if (!brackets_.isEmpty())
            syntax_error(line_, QStringLiteral("'%1' was never closed").arg(brackets_.last()));
        tokens.push_back({Token::Type::Newline, {}, false, false, line_});
        tokens.push_back({Token::Type::End, {}, false, false, line_});
        return tokens;
    }

private:
    bool is_string_start() const
    {
        qsizetype k = i_;
        while (k < s_.size() && k - i_ < 2 && QStringLiteral("rRbBuUfF").contains(s_[k]))
            ++k;
        return k < s_.size() && (s_[k] == '\'' || s_[k] == '"');
    }

    Token read_string()
    {
        Token token{Token::Type::String, {}, false, false, line_};
        bool raw = false;
        while (s_[i_] != '\'' && s_[i_] != '"') {
            const QChar p = s_[i_].toLower();
            raw = raw || p == 'r';
            token.bytes = token.bytes || p == 'b';
            token.formatted = token.formatted || p == 'f';
            ++i_;
        }
        const QChar quote = s_[i_];
        const bool triple = s_.mid(i_, 3) == QString(3, quote);
        i_ += triple ? 3 : 1;
        while (true) {
            if (i_ >= s_.size())
                syntax_error(token.line, QStringLiteral("unterminated string"));
            const QChar c = s_[i_];
            if (triple ? s_.mid(i_, 3) == QString(3, quote) : c == quote) {
                i_ += triple ? 3 : 1;
                return token;
            }
            if (c == '\n') {
                if (!triple)
                    syntax_error(token.line, QStringLiteral("unterminated string"));
                ++line_;
            }
            if (c == '\\' && i_ + 1 < s_.size()) {
                if (raw) {
                    token.text += s_.mid(i_, 2);
                    i_ += 2;
                } else {
                    read_escape(token.text);
                }
                continue;
            }
            token.text += c;
            ++i_;
        }
    }

    void read_escape(QString& out)
    {
        static const QHash<QChar, QChar> SIMPLE{{'n', '\n'},  {'t', '\t'}, {'r', '\r'},    {'\\', '\\'},
                                                {'\'', '\''}, {'"', '"'},  {'a', '\a'},    {'b', '\b'},
                                                {'f', '\f'},  {'v', '\v'}, {'0', QChar(0)}};
        const QChar e = s_[i_ + 1];
        i_ += 2;
        if (e == '\n') {  // a backslash before a line end joins the lines
            ++line_;
        } else if (SIMPLE.contains(e)) {
            out += SIMPLE.value(e);
        } else if (e == 'x' || e == 'u' || e == 'U') {
            const int digits = e == 'x' ? 2 : e == 'u' ? 4 : 8;
            bool ok = false;
            const uint code = s_.mid(i_, digits).toUInt(&ok, 16);
            if (!ok || s_.mid(i_, digits).size() != digits)
                syntax_error(line_, QStringLiteral("truncated \\%1 escape").arg(e));
            i_ += digits;
            const char32_t cp = char32_t(code);
            out += QString::fromUcs4(&cp, 1);
        } else {
            out += '\\';  // unknown escapes stay as written
            out += e;
        }
    }

    // Digits, letters (prefixes, exponents), points and underscores; a sign only right after
    // the exponent of a decimal number. The parser checks what the text amounts to.
    Token read_number()
    {
        const qsizetype start = i_;
        const bool hexadecimal = s_.mid(start, 2).compare(QStringLiteral("0x"), Qt::CaseInsensitive) == 0;
        while (i_ < s_.size()) {
            const QChar c = s_[i_];
            const bool exponent_sign =
                (c == '+' || c == '-') && !hexadecimal && (s_[i_ - 1] == 'e' || s_[i_ - 1] == 'E');
            if (!(c.isLetterOrNumber() || c == '.' || c == '_' || exponent_sign))
                break;
            ++i_;
        }
        return {Token::Type::Number, s_.mid(start, i_ - start), false, false, line_};
    }

    Token read_operator()
    {
        static const QStringList TWO_CHARS{
            "==", "!=", "<=", ">=", "**", "//", "->", ":=", "+=", "-=", "*=", "/=", "<<", ">>", "%=", "&=", "|=", "^="};
        static const QString SINGLE = QStringLiteral("()[]{},:=.+-*/%<>&|^~@;");
        const QString two = s_.mid(i_, 2);
        if (TWO_CHARS.contains(two)) {
            i_ += 2;
            return {Token::Type::Op, two, false, false, line_};
        }
        const QChar c = s_[i_];
        if (!SINGLE.contains(c))
            syntax_error(line_, QStringLiteral("invalid character '%1'").arg(c));
        if (c == ';' && brackets_.isEmpty()) {  // statements may share a line
            ++i_;
            return {Token::Type::Newline, {}, false, false, line_};
        }
        if (c == '(' || c == '[' || c == '{') {
            brackets_.append(c);
        } else if (c == ')' || c == ']' || c == '}') {
            static const QHash<QChar, QChar> OPENER{{')', '('}, {']', '['}, {'}', '{'}};
            if (brackets_.isEmpty() || brackets_.last() != OPENER.value(c))
                syntax_error(line_, QStringLiteral("unmatched '%1'").arg(c));
            brackets_.removeLast();
        }
        ++i_;
        return {Token::Type::Op, QString(c), false, false, line_};
    }

    const QString& s_;
    qsizetype i_ = 0;
    int line_ = 1;
    QList<QChar> brackets_;
};

class NotLiteral : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses one value from the tokens of a statement; anything but a literal throws NotLiteral.
class LiteralParser {
public:
    LiteralParser(const std::vector<Token>& tokens, size_t begin, size_t end) : t_(tokens), i_(begin), end_(end) {}

    Literal parse_all()
    {
        Literal value = parse_value();
        if (i_ != end_)
            throw NotLiteral("unexpected '" + peek().text.toStdString() + "' after the value");
        return value;
    }

private:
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
                if (i_ >= end_ || peek().type != Token::Type::Number)
                    throw NotLiteral("a sign must precede a number");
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
            throw NotLiteral("the name '" + name.toStdString() + "' is not a literal");
        }
        return value;
    }

    static Literal number(QString text, bool negative)
    {
        text.remove('_');
        Literal value;
        bool ok = false;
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
        if (!ok)
            throw NotLiteral("'" + text.toStdString() + "' is not a number");
        if (value.kind == Literal::Kind::Integer) {
            value.integer = negative ? -value.integer : value.integer;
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
        if (at_op("}")) {
            ++i_;
            return value;
        }
        Literal first = parse_value();
        if (!at_op(":")) {  // {a, b} is a set
            value.kind = Literal::Kind::Set;
            value.elements.push_back(std::move(first));
            if (at_op(","))
                ++i_;
            return finish_sequence(std::move(value), "}");
        }
        ++i_;
        value.entries.emplace_back(std::move(first), parse_value());
        while (at_op(",")) {
            ++i_;
            if (at_op("}"))
                break;
            Literal key = parse_value();
            expect(":");
            value.entries.emplace_back(std::move(key), parse_value());
        }
        expect("}");
        return value;
    }

    Literal parse_parentheses()
    {
        expect("(");
        if (at_op(")")) {
            ++i_;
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

bool is_op(const Token& token, const char* op) { return token.type == Token::Type::Op && token.text == op; }

}  // namespace

QList<LiteralAssignment> read_literal_assignments(const QString& text, const QSet<QString>& names)
{
    const std::vector<Token> tokens = Tokenizer(text).run();
    QList<LiteralAssignment> assignments;
    size_t start = 0;
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].type != Token::Type::Newline && tokens[i].type != Token::Type::End)
            continue;
        const size_t end = i;
        // NAME = value, with no second "=" at the top level (several targets).
        if (end - start >= 3 && tokens[start].type == Token::Type::Name && names.contains(tokens[start].text)
            && is_op(tokens[start + 1], "=")) {
            LiteralAssignment assignment{tokens[start].text, tokens[start].line, std::nullopt, {}};
            int depth = 0;
            bool chained = false;
            for (size_t k = start + 2; k < end; ++k) {
                const Token& token = tokens[k];
                if (is_op(token, "(") || is_op(token, "[") || is_op(token, "{"))
                    ++depth;
                else if (is_op(token, ")") || is_op(token, "]") || is_op(token, "}"))
                    --depth;
                else if (depth == 0 && is_op(token, "="))
                    chained = true;
            }
            if (!chained) {
                try {
                    assignment.value = LiteralParser(tokens, start + 2, end).parse_all();
                } catch (const NotLiteral& e) {
                    assignment.error = QString::fromUtf8(e.what());
                }
                assignments.append(assignment);
            }
        }
        start = i + 1;
    }
    return assignments;
}

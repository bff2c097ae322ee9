#include "platform/statement_tokens.h"

#include "platform/literal_statements.h"

#include <QHash>
#include <QRegularExpression>

namespace statement_syntax {

namespace {

constexpr int TAB_STOP = 8;

// Identifiers as Python reads them: letters (and letter numbers such as Roman numerals) or "_"
// first, then also digits, combining marks and connector punctuation.
bool is_name_start(char32_t c) { return QChar::isLetter(c) || QChar::category(c) == QChar::Number_Letter || c == '_'; }
bool is_name_char(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Number_DecimalDigit:
    case QChar::Punctuation_Connector:
        return true;
    default:
        return is_name_start(c);
    }
}

bool is_ascii_digit(QChar c) { return c >= '0' && c <= '9'; }

// Numbers as Python writes them: hexadecimal, octal and binary integers, decimals with an optional
// exponent, imaginary numbers, and decimal integers without leading zeros; underscores only
// between digits. The alternatives are ordered so that the longest reading wins.
const QRegularExpression& number_pattern()
{
    static const QString DIGITS = QStringLiteral("[0-9](?:_?[0-9])*");
    static const QString EXPONENT = QStringLiteral("[eE][+-]?") + DIGITS;
    static const QRegularExpression NUMBER(QStringLiteral("0[xX](?:_?[0-9a-fA-F])+|0[oO](?:_?[0-7])+|0[bB](?:_?[01])+"
                                                          "|(?:(?:%1)?\\.%1|%1\\.)(?:%2)?[jJ]?"
                                                          "|%1%2[jJ]?"
                                                          "|%1[jJ]"
                                                          "|[1-9](?:_?[0-9])*|0(?:_?0)*")
                                               .arg(DIGITS, EXPONENT));
    return NUMBER;
}

// The indentation of a line, measured twice: with tabs to the next multiple of 8 columns and with
// tabs as one character. Indentation whose depth depends on the width of a tab is ambiguous, and
// the two measures then order lines differently.
struct Indentation {
    int columns = 0;
    int characters = 0;

    void advance(QChar c)
    {
        if (c == '\f') {  // a form feed starts the count afresh
            columns = characters = 0;
            return;
        }
        columns = c == '\t' ? (columns / TAB_STOP + 1) * TAB_STOP : columns + 1;
        ++characters;
    }
};

class Tokenizer {
public:
    explicit Tokenizer(QString text) : s_(std::move(text)) { s_.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

    std::vector<Token> run()
    {
        while (i_ < s_.size()) {
            if (at_line_start_ && brackets_.isEmpty()) {
                read_indentation();
                continue;
            }
            const QChar c = s_[i_];
            if (c == '\n') {
                end_line();
                ++line_;
                ++i_;
            } else if (c == '#') {
                while (i_ < s_.size() && s_[i_] != '\n')
                    ++i_;
            } else if (c == '\\' && i_ + 1 < s_.size() && s_[i_ + 1] == '\n') {
                i_ += 2;
                ++line_;
            } else if (c == ' ' || c == '\t' || c == '\f' || c == '\r') {
                ++i_;
            } else if (is_string_start()) {
                push(read_string());
            } else if (is_name_start(code_point())) {
                const qsizetype start = i_;
                while (i_ < s_.size() && is_name_char(code_point()))
                    i_ += QChar::requiresSurrogates(code_point()) ? 2 : 1;
                push({Token::Type::Name, s_.mid(start, i_ - start), false, false, line_});
            } else if (is_ascii_digit(c) || (c == '.' && i_ + 1 < s_.size() && is_ascii_digit(s_[i_ + 1]))) {
                push(read_number());
            } else {
                push(read_operator());
            }
        }
        if (!brackets_.isEmpty())
            syntax_error(line_, QStringLiteral("'%1' was never closed").arg(brackets_.last()));
        end_line();
        for (; indents_.size() > 1; indents_.removeLast())
            tokens_.push_back({Token::Type::Dedent, {}, false, false, line_});
        tokens_.push_back({Token::Type::End, {}, false, false, line_});
        return std::move(tokens_);
    }

private:
    // The character at the position, a surrogate pair read as one.
    char32_t code_point() const
    {
        const QChar c = s_[i_];
        if (c.isHighSurrogate() && i_ + 1 < s_.size() && s_[i_ + 1].isLowSurrogate())
            return QChar::surrogateToUcs4(c, s_[i_ + 1]);
        return c.unicode();
    }

    void push(Token token)
    {
        tokens_.push_back(std::move(token));
        line_has_tokens_ = true;
    }

    // A statement ends at the end of a line that held anything.
    void end_line()
    {
        if (!brackets_.isEmpty())
            return;
        if (line_has_tokens_)
            tokens_.push_back({Token::Type::Newline, {}, false, false, line_});
        line_has_tokens_ = false;
        at_line_start_ = true;
    }

    // Measures the indentation of a line; a line with a statement on it opens or closes blocks.
    void read_indentation()
    {
        Indentation indentation;
        for (; i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\f'); ++i_)
            indentation.advance(s_[i_]);
        at_line_start_ = false;
        if (i_ >= s_.size() || s_[i_] == '\n' || s_[i_] == '#'
            || (s_[i_] == '\\' && i_ + 1 < s_.size() && s_[i_ + 1] == '\n'))
            return;  // blank, comment-only or continued: no statement starts here
        if (indentation.columns > indents_.last().columns) {
            if (indentation.characters <= indents_.last().characters)
                inconsistent_tabs();
            indents_.append(indentation);
            if (indents_.size() > MAX_STATEMENT_NESTING)
                syntax_error(line_, QStringLiteral("blocks nested more than %1 levels deep").arg(MAX_STATEMENT_NESTING));
            tokens_.push_back({Token::Type::Indent, {}, false, false, line_});
            return;
        }
        while (indentation.columns < indents_.last().columns) {
            indents_.removeLast();
            tokens_.push_back({Token::Type::Dedent, {}, false, false, line_});
        }
        if (indentation.columns != indents_.last().columns)
            syntax_error(line_, QStringLiteral("unindent does not match any outer indentation level"));
        if (indentation.characters != indents_.last().characters)
            inconsistent_tabs();
    }

    [[noreturn]] void inconsistent_tabs() const
    {
        syntax_error(line_, QStringLiteral("inconsistent use of tabs and spaces in indentation"));
    }

    // A quote, after at most two prefix letters that Python accepts together (r, u, b, f, br, rb,
    // fr, rf in either case). Any other letters before a quote are a name followed by a string.
    bool is_string_start() const
    {
        static const QStringList PREFIXES{"", "r", "u", "b", "f", "br", "rb", "fr", "rf"};
        qsizetype k = i_;
        while (k < s_.size() && k - i_ < 2 && QStringLiteral("rRbBuUfF").contains(s_[k]))
            ++k;
        return k < s_.size() && (s_[k] == '\'' || s_[k] == '"') && PREFIXES.contains(s_.mid(i_, k - i_).toLower());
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

    // The longest number at the position. A name may follow at once only when it is one of the
    // keywords that can come after a number ("1if x else 2"); any other letters, digits or
    // underscores make the number malformed ("1abc", "0777", "1_").
    Token read_number()
    {
        static const QStringList KEYWORDS_AFTER_NUMBER{"and", "else", "for", "if", "in", "is", "not", "or"};
        const qsizetype start = i_;
        // Matched within the run of characters a number can hold, not the rest of the text: a
        // match checks its whole subject first, which made a file of many numbers quadratic.
        qsizetype run_end = i_;
        while (run_end < s_.size()
               && (is_name_char(s_[run_end].unicode()) || s_[run_end] == '.'
                   || ((s_[run_end] == '+' || s_[run_end] == '-') && run_end > i_
                       && (s_[run_end - 1] == 'e' || s_[run_end - 1] == 'E'))))
            ++run_end;
        const QRegularExpressionMatch match =
            number_pattern().match(QStringView(s_).mid(i_, run_end - i_), 0, QRegularExpression::NormalMatch,
                                   QRegularExpression::AnchorAtOffsetMatchOption);
        i_ += match.capturedLength();
        qsizetype end = i_;
        while (end < s_.size() && is_name_char(s_[end].unicode()))
            ++end;
        if (!match.hasMatch() || (end > i_ && !KEYWORDS_AFTER_NUMBER.contains(s_.mid(i_, end - i_))))
            syntax_error(line_, QStringLiteral("invalid number '%1'").arg(s_.mid(start, end - start)));
        return {Token::Type::Number, s_.mid(start, i_ - start), false, false, line_};
    }

    Token read_operator()
    {
        static const QStringList THREE_CHARS{"**=", "//=", ">>=", "<<=", "..."};
        static const QStringList TWO_CHARS{"==", "!=", "<=", ">=", "**", "//", "->", ":=", "+=", "-=",
                                           "*=", "/=", "<<", ">>", "%=", "&=", "|=", "^=", "@="};
        static const QString SINGLE = QStringLiteral("()[]{},:=.+-*/%<>&|^~@;");
        for (const QStringList* ops : {&THREE_CHARS, &TWO_CHARS}) {
            const QString op = s_.mid(i_, ops->first().size());
            if (ops->contains(op)) {
                i_ += op.size();
                return {Token::Type::Op, op, false, false, line_};
            }
        }
        const QChar c = s_[i_];
        if (!SINGLE.contains(c))
            syntax_error(line_, QStringLiteral("invalid character '%1'").arg(c));
        if (c == '(' || c == '[' || c == '{') {
            brackets_.append(c);
            if (brackets_.size() > MAX_STATEMENT_NESTING)
                syntax_error(line_,
                             QStringLiteral("brackets nested more than %1 levels deep").arg(MAX_STATEMENT_NESTING));
        } else if (c == ')' || c == ']' || c == '}') {
            static const QHash<QChar, QChar> OPENER{{')', '('}, {']', '['}, {'}', '{'}};
            if (brackets_.isEmpty() || brackets_.last() != OPENER.value(c))
                syntax_error(line_, QStringLiteral("unmatched '%1'").arg(c));
            brackets_.removeLast();
        }
        ++i_;
        return {Token::Type::Op, QString(c), false, false, line_};
    }

    QString s_;
    qsizetype i_ = 0;
    int line_ = 1;
    QList<QChar> brackets_;
    QList<Indentation> indents_{Indentation{}};  // the open blocks, outermost first
    bool at_line_start_ = true;
    bool line_has_tokens_ = false;
    std::vector<Token> tokens_;
};

}  // namespace

void syntax_error(int line, const QString& what)
{
    throw LiteralSyntaxError(QStringLiteral("line %1: %2").arg(line).arg(what).toStdString());
}

std::vector<Token> tokenize(const QString& text) { return Tokenizer(text).run(); }

}  // namespace statement_syntax

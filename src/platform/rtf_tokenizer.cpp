#include "platform/rtf_tokenizer.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QStringTokenizer>

#include <optional>
#include <vector>

namespace {

// Views into names that live as long as the program.
QSet<QStringView> name_set(const QString& names)
{
    // The views point into `names` itself, so a temporary passed here would leave the set
    // dangling.
    QSet<QStringView> set;
    for (const QStringView name : QStringTokenizer(names, u' ', Qt::SkipEmptyParts))
        set.insert(name);
    return set;
}

// Groups that start with one of these are not part of the body text.
const QString SKIPPED_NAMES = QStringLiteral(
    "do pn tc xe shp info pict footer ftnsep header object pntext revtbl bkmkend filetbl fldinst fonttbl footerl "
    "footerr headerl headerr rsidtbl shppict colortbl footnote pgdsctbl xmlnstbl bkmkstart datastore generator "
    "listtable themedata nonshppict stylesheet latentstyles wgrffmtfilter listoverridetable colorschememapping");
const QSet<QStringView> SKIPPED_DESTINATIONS = name_set(SKIPPED_NAMES);
// Of those, the ones whose text a reader of the document sees: left out, they are counted.
const QString NAMES_WITH_WORDS =
    QStringLiteral("do tc xe shp footer ftnsep header object footerl footerr headerl headerr footnote");
const QSet<QStringView> DESTINATIONS_WITH_WORDS = name_set(NAMES_WITH_WORDS);

// Control words that stand for one character of the text.
const QHash<QStringView, QChar> SYMBOL_CHARACTERS = {
    {u"tab", QChar(u'\t')},      {u"line", QChar(u'\n')},       {u"lquote", QChar(0x2018)},
    {u"rquote", QChar(0x2019)},  {u"ldblquote", QChar(0x201C)}, {u"rdblquote", QChar(0x201D)},
    {u"endash", QChar(0x2013)},  {u"emdash", QChar(0x2014)},    {u"bullet", QChar(0x2022)},
    {u"enspace", QChar(0x2002)}, {u"emspace", QChar(0x2003)},   {u"qmspace", QChar(0x2005)},
    {u"zwnj", QChar(0x200C)},    {u"zwj", QChar(0x200D)}};

// In half-points, so 12 pt: below both heading thresholds, text with no \fs reads as a plain
// paragraph.
constexpr int DEFAULT_FONT_SIZE = 24;
constexpr int MAX_CONTROL_WORD_LETTERS = 32;
constexpr int MAX_PARAMETER_DIGITS = 10;

// Windows-1252's characters for the bytes 0x80 to 0x9F; the five bytes it leaves unassigned read
// as the replacement character.
constexpr char16_t CP1252_HIGH[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                      0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

int hex_value(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// The document's ANSI code page, in which the bytes of "\'hh" escapes are text. Windows-1252
// when the document names none, or one this system cannot decode.
class AnsiCodePage {
public:
    void choose(int code_page)
    {
        // The old decoder goes first, so a page that no name matches leaves decode() on
        // Windows-1252 and not on the page before.
        decoder_.reset();
        if (code_page == WINDOWS_1252)
            return;
        for (const QString& name : candidate_names(code_page)) {
            // Stateless, so a character cut off at the end of one run does not spill into the next
            // call.
            QStringDecoder decoder(name.toLatin1().constData(), QStringConverter::Flag::Stateless);
            if (decoder.isValid()) {
                decoder_.emplace(std::move(decoder));
                return;
            }
        }
    }

    // A run of bytes at once, so that a character of a multi-byte code page stays whole.
    QString decode(const QByteArray& bytes)
    {
        if (decoder_)
            return decoder_->decode(bytes);
        QString text;
        text.reserve(bytes.size());
        for (const char byte : bytes)
            text += cp1252_character(uchar(byte));
        return text;
    }

private:
    static constexpr int WINDOWS_1252 = 1252;
    static constexpr int UTF_8 = 65001;
    static constexpr int MAC_ROMAN = 10000;

    static QStringList candidate_names(int code_page)
    {
        if (code_page == UTF_8)
            return {QStringLiteral("UTF-8")};
        if (code_page == MAC_ROMAN)
            return {QStringLiteral("macintosh")};
        return {QStringLiteral("windows-%1").arg(code_page), QStringLiteral("cp%1").arg(code_page),
                QStringLiteral("ibm-%1").arg(code_page)};
    }

    std::optional<QStringDecoder> decoder_;
};

bool is_letter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool is_digit(QChar c) { return c >= u'0' && c <= u'9'; }

struct ControlWord {
    QStringView name;
    std::optional<int> parameter;
};

// The state a group saves and its end restores.
struct GroupState {
    RtfRun format;
    int font_size = DEFAULT_FONT_SIZE;
    int unicode_skip = 1;
    QStringView skipping;  // the destination being read past; empty when reading text
};

// Serves for one document: run() moves the result out, and the text behind rtf_ must stay alive
// until then, because control word names are views into it. An open row implies an open table;
// between \row and the next \trowd only the table is open.
class RtfTokenizer {
public:
    explicit RtfTokenizer(QStringView rtf) : rtf_(rtf) {}

    RtfParse run()
    {
        while (at_ < rtf_.size())
            _step();
        _finish();
        return std::move(parse_);
    }

private:
    void _step()
    {
        // A run of \'hh ends at any other token and is flushed before that token acts, so the
        // bytes take the format they stood in. Where code page 932 can be decoded, \'93\'fa
        // becomes the one character U+65E5 instead of two.
        if (!pending_bytes_.isEmpty() && !rtf_.sliced(at_).startsWith(u"\\'"))
            _flush_bytes();
        const QChar c = rtf_[at_++];
        switch (c.unicode()) {
        case '{':
            _open_group();
            break;
        case '}':
            _close_group();
            break;
        case '\\':
            _control();
            break;
        case '\r':
        case '\n':
            break;
        default:
            _text(c);
        }
    }

    void _open_group()
    {
        pending_skip_ = 0;
        ++depth_;
        // depth_ counts every group, saved_ only the outer 256. The 257th raises groups_past_depth
        // and saves nothing; its closing brace finds depth_ at 257 and pops nothing, and the next
        // one, at 256, restores the state from before the 256th.
        if (saved_.size() < size_t(RTF_MAX_SAVED_GROUPS))
            saved_.push_back(state_);
        else
            ++parse_.groups_past_depth;
    }

    void _close_group()
    {
        pending_skip_ = 0;
        if (depth_ == 0)
            return;  // a stray brace closes nothing
        if (depth_-- <= RTF_MAX_SAVED_GROUPS && !saved_.empty()) {
            state_ = saved_.back();
            saved_.pop_back();
        }
    }

    void _control()
    {
        if (at_ >= rtf_.size())
            return;
        const QChar c = rtf_[at_];
        if (is_letter(c)) {
            const ControlWord word = _read_control_word();
            if (_consume_unicode_skip())
                return;
            _apply(word);
            return;
        }
        ++at_;
        if (c == u'\'') {
            _hex_escape();
            return;
        }
        if (_consume_unicode_skip() || !state_.skipping.isEmpty())
            return;
        switch (c.unicode()) {
        case '\\':
        case '{':
        case '}':
            _text(c);
            break;
        case '~':
            _text(QChar(0x00A0));
            break;
        case '_':
            _text(QChar(u'-'));
            break;
        case '-':
            _text(QChar(0x00AD));  // a hyphen only where the line breaks
            break;
        case '*':
            // The group is skipped under the name of the word after \*, which stays unread; when
            // its turn comes, `skipping` is already set and keeps its value.
            _skip_group(_peek_destination());
            break;
        case '\r':
        case '\n':
            // Many writers end a paragraph with a backslash before the line break.
            _end_paragraph(true);
            break;
        default:
            break;  // index and formula symbols
        }
    }

    ControlWord _read_control_word()
    {
        const qsizetype start = at_;
        while (at_ < rtf_.size() && is_letter(rtf_[at_]))
            ++at_;
        // The view is cut to the limit, but at_ has passed every letter, so the rest of an
        // overlong word does not become text.
        ControlWord word{rtf_.sliced(start, std::min<qsizetype>(at_ - start, MAX_CONTROL_WORD_LETTERS)), {}};
        // A minus belongs to the word only when a digit follows: \fi-360 gives -360, while in \b-x
        // the minus stays as text.
        const bool negative = at_ + 1 < rtf_.size() && rtf_[at_] == u'-' && is_digit(rtf_[at_ + 1]);
        if (negative)
            ++at_;
        if (at_ < rtf_.size() && is_digit(rtf_[at_])) {
            qint64 value = 0;
            int digits = 0;
            while (at_ < rtf_.size() && is_digit(rtf_[at_])) {
                if (digits++ < MAX_PARAMETER_DIGITS)
                    value = value * 10 + (rtf_[at_].unicode() - '0');
                ++at_;
            }
            // Clamped before the sign is put back, so 9999999999 becomes 2147483647 and its
            // negative still fits an int.
            value = std::min<qint64>(value, std::numeric_limits<int>::max());
            word.parameter = int(negative ? -value : value);
        }
        // One space after the word is its delimiter and not text; a second one is text.
        if (at_ < rtf_.size() && rtf_[at_] == u' ')
            ++at_;
        return word;
    }

    // The control word after "\*", which names the group read past.
    QStringView _peek_destination() const
    {
        qsizetype at = at_;
        while (at < rtf_.size() && (rtf_[at] == u' ' || rtf_[at] == u'\r' || rtf_[at] == u'\n'))
            ++at;
        if (at >= rtf_.size() || rtf_[at] != u'\\')
            return u"*";
        const qsizetype start = ++at;
        while (at < rtf_.size() && is_letter(rtf_[at]))
            ++at;
        // Never empty, since an empty `skipping` means that text is being read.
        return at > start ? rtf_.sliced(start, std::min<qsizetype>(at - start, MAX_CONTROL_WORD_LETTERS)) : u"*";
    }

    void _apply(const ControlWord& word)
    {
        const QStringView name = word.name;
        // Tested before the check for skipped groups, as pictures sit in those and their bytes
        // have to be jumped there too. A negative length counts as 0, and one past the end stops
        // at the end.
        if (name == u"bin") {
            // Raw bytes of a picture or object, which could hold any brace.
            at_ = std::min(rtf_.size(), at_ + qsizetype(std::max(0, word.parameter.value_or(0))));
            return;
        }
        if (SKIPPED_DESTINATIONS.contains(name)) {
            _skip_group(name);
            return;
        }
        // Inside a skipped group the remaining words do nothing, so a \par or \cell in a footnote
        // does not break up the body.
        if (!state_.skipping.isEmpty())
            return;
        const bool on = word.parameter.value_or(1) != 0;
        if (name == u"par") {
            _end_paragraph(true);
        } else if (name == u"pard") {
            left_indent_ = first_indent_ = 0;
        } else if (name == u"plain") {
            state_.format = {};
            state_.font_size = DEFAULT_FONT_SIZE;
        } else if (name == u"b") {
            state_.format.bold = on;
        } else if (name == u"i") {
            state_.format.italic = on;
        } else if (name == u"ul" || name == u"uld" || name == u"uldb" || name == u"ulw") {
            state_.format.underline = on;
        } else if (name == u"ulnone") {
            state_.format.underline = false;
        } else if (name == u"fs") {
            if (word.parameter.value_or(0) != 0)
                state_.font_size = *word.parameter;
        } else if (name == u"li") {
            left_indent_ = word.parameter.value_or(0);
        } else if (name == u"fi") {
            first_indent_ = word.parameter.value_or(0);
        } else if (name == u"trowd") {
            _start_row();
        } else if (name == u"cell") {
            _end_cell();
        } else if (name == u"row") {
            _end_row();
        } else if (const auto symbol = SYMBOL_CHARACTERS.constFind(name); symbol != SYMBOL_CHARACTERS.constEnd()) {
            _text(*symbol);
        } else if (name == u"ansicpg") {
            code_page_.choose(word.parameter.value_or(0));
        } else if (name == u"uc") {
            state_.unicode_skip = std::max(0, word.parameter.value_or(1));
        } else if (name == u"u") {
            _unicode(word.parameter.value_or(0));
        }
    }

    void _skip_group(QStringView destination)
    {
        // The outermost destination keeps the name: the text of a \shp inside a \header is counted
        // under the header.
        if (state_.skipping.isEmpty())
            state_.skipping = destination;
    }

    // True when the token stands in for the character of the last "\u" and goes.
    bool _consume_unicode_skip()
    {
        if (pending_skip_ == 0)
            return false;
        --pending_skip_;
        return true;
    }

    void _hex_escape()
    {
        int byte = -1;
        if (at_ + 1 < rtf_.size()) {
            const int high = hex_value(rtf_[at_]);
            const int low = hex_value(rtf_[at_ + 1]);
            if (high >= 0 && low >= 0) {
                byte = high * 16 + low;
                at_ += 2;
            }
        }
        if (_consume_unicode_skip() || byte < 0)
            return;
        if (!state_.skipping.isEmpty())
            _text(cp1252_character(uchar(byte)));  // counted, if it was words
        else
            pending_bytes_.append(char(byte));
    }

    void _flush_bytes()
    {
        _flush_high_surrogate();
        _append(code_page_.decode(std::exchange(pending_bytes_, {})));
    }

    // Then the next characters, as many as `\uc` says, stand in for it for older readers.
    void _unicode(int value)
    {
        const char16_t unit = char16_t(value < 0 ? value + 65536 : value);
        if (QChar::isHighSurrogate(unit)) {
            _flush_high_surrogate();
            high_surrogate_ = unit;
        } else if (QChar::isLowSurrogate(unit) && high_surrogate_) {
            const char16_t pair[2] = {*std::exchange(high_surrogate_, std::nullopt), unit};
            _append(QString(reinterpret_cast<const QChar*>(pair), 2));
        } else {
            _flush_high_surrogate();
            _append(QString(QChar::isSurrogate(unit) ? QChar(QChar::ReplacementCharacter) : QChar(unit)));
        }
        pending_skip_ = state_.unicode_skip;
    }

    // A high surrogate with no low one after it is no character.
    void _flush_high_surrogate()
    {
        if (high_surrogate_) {
            high_surrogate_.reset();
            _append(QString(QChar(QChar::ReplacementCharacter)));
        }
    }

    void _text(QChar c)
    {
        if (!state_.skipping.isEmpty()) {
            if (!c.isSpace() && DESTINATIONS_WITH_WORDS.contains(state_.skipping))
                ++skipped_text_[state_.skipping];
            return;
        }
        if (_consume_unicode_skip())
            return;
        _flush_high_surrogate();
        _append(QString(c));
    }

    void _append(const QString& text)
    {
        if (!state_.skipping.isEmpty())
            return;
        append_run_text(runs_, text, state_.format);
        // The largest size in the paragraph, not the first or last, decides whether it is a
        // heading.
        largest_size_ = std::max(largest_size_, state_.font_size);
    }

    // ---- Paragraphs ----

    bool _has_text() const
    {
        return std::any_of(runs_.begin(), runs_.end(), [](const RtfRun& run) { return !run.text.isEmpty(); });
    }
    bool _has_words() const
    {
        return std::any_of(runs_.begin(), runs_.end(), [](const RtfRun& run) { return !run.text.trimmed().isEmpty(); });
    }

    // `keep_empty` is true for a break written in the document, so blank lines stay as empty
    // blocks; it is false where leftover text is closed before a table or at the end.
    void _end_paragraph(bool keep_empty)
    {
        _flush_high_surrogate();
        if (row_open_) {
            // A paragraph break inside a cell is a line of the cell, not the end of the table.
            _append(QStringLiteral("\n"));
            return;
        }
        // The finished table has to enter the blocks before the paragraph after it. No row is open
        // here, so _end_row() returns at once and leaves runs_ untouched.
        _close_table();
        RtfRuns runs;
        for (RtfRun& run : runs_)
            if (!run.text.isEmpty())
                runs.append(std::move(run));
        runs_.clear();
        const int largest = std::exchange(largest_size_, 0);
        if (runs.isEmpty()) {
            if (keep_empty)
                parse_.blocks.append(RtfBlock{});
            return;
        }
        // A hanging indent, such as \li720\fi-360, makes a list item whatever its font size, so
        // this comes before the heading test.
        if (left_indent_ > 0 && first_indent_ < 0) {
            parse_.blocks.append(_list_item(std::move(runs)));
            return;
        }
        // A \line in the text rules out a heading, and _append_lines() splits there. A largest
        // size of 32 gives heading 1, 28 gives heading 2, and the default 24 a plain paragraph.
        const bool one_line = !runs_text(runs).contains(u'\n');
        if (one_line && largest >= RTF_HEADING1_HALF_POINTS) {
            parse_.blocks.append({RtfBlock::Kind::Heading1, std::move(runs)});
        } else if (one_line && largest >= RTF_HEADING2_HALF_POINTS) {
            parse_.blocks.append({RtfBlock::Kind::Heading2, std::move(runs)});
        } else {
            _append_lines(runs);
        }
    }

    // Each line of the runs becomes a paragraph of its own, an empty line an empty paragraph.
    void _append_lines(const RtfRuns& runs)
    {
        // Lives across runs, because a line can span several: the runs "ab\ncd" and "ef" give the
        // paragraphs "ab" and "cdef". A newline at the very end leaves an empty last paragraph.
        RtfBlock paragraph;
        for (const RtfRun& run : runs) {
            const QStringList pieces = run.text.split(u'\n');
            for (qsizetype i = 0; i < pieces.size(); ++i) {
                if (i > 0)
                    parse_.blocks.append(std::exchange(paragraph, RtfBlock{}));
                if (!pieces[i].isEmpty())
                    append_run_text(paragraph.runs, pieces[i], run);
            }
        }
        parse_.blocks.append(std::move(paragraph));
    }

    // Needs at least one run, and looks for the marker in the first run only. A bullet is removed
    // only when a tab follows, so "- Milk" keeps its dash; "3.\tMilk" loses its first three
    // characters and becomes an ordered item.
    static RtfBlock _list_item(RtfRuns runs)
    {
        static const QRegularExpression BULLET(QStringLiteral("^\\s*[\\x{2022}\\x{00B7}\\x{25CF}\\x{25E6}\\x{25AA}"
                                                              "\\x{2023}*\\-](\\s*)"));
        static const QRegularExpression NUMBER(QStringLiteral("^\\s*[0-9A-Za-z]+[.)]\\s*"));
        RtfBlock item{RtfBlock::Kind::ListItem, std::move(runs)};
        const QString first = item.runs.first().text;
        if (const QRegularExpressionMatch bullet = BULLET.match(first);
            bullet.hasMatch() && bullet.captured(1).contains(u'\t')) {
            remove_leading_text(item.runs, bullet.capturedLength());
        } else if (const QRegularExpressionMatch number = NUMBER.match(first); number.hasMatch()) {
            remove_leading_text(item.runs, number.capturedLength());
            item.ordered = true;
        }
        return item;
    }

    // ---- Tables ----

    void _start_row()
    {
        // Text before the first row ends as a paragraph of its own. With the table already open,
        // \trowd continues it, and one repeated before \row leaves the cells read so far alone.
        if (!table_open_) {
            _end_paragraph(false);
            table_open_ = true;
        }
        row_open_ = true;
    }

    void _end_cell()
    {
        if (!table_open_ && !_has_text() && rows_.isEmpty())
            return;  // a cell mark with no table and nothing in it
        table_open_ = row_open_ = true;
        RtfRuns cell;
        for (RtfRun& run : runs_)
            if (!run.text.isEmpty())
                cell.append(std::move(run));
        runs_.clear();
        // Otherwise large text in a cell could make the next paragraph a heading.
        largest_size_ = 0;
        // An empty cell is added too, so the cells after it keep their columns.
        row_.append(std::move(cell));
    }

    void _end_row()
    {
        if (!row_open_)
            return;
        // Words after the last \cell become a cell of their own; white space there is dropped by
        // the clear below.
        if (_has_words())
            _end_cell();
        runs_.clear();
        if (!row_.isEmpty())
            rows_.append(std::exchange(row_, {}));
        // The table stays open: the next \trowd adds a row to it, and a paragraph break closes it.
        row_open_ = false;
    }

    void _close_table()
    {
        if (!table_open_)
            return;
        _end_row();
        table_open_ = false;
        if (!rows_.isEmpty())
            parse_.blocks.append(RtfBlock{RtfBlock::Kind::Table, {}, false, std::exchange(rows_, {})});
    }

    // Pending bytes and a waiting surrogate go into the runs first. An open row is closed next, as
    // _end_paragraph() would otherwise only add a newline to its cell. Text left after that
    // becomes the last paragraph, which closes the table before it; the final _close_table() is
    // for a table with nothing after it.
    void _finish()
    {
        if (!pending_bytes_.isEmpty())
            _flush_bytes();
        _flush_high_surrogate();
        parse_.unclosed_groups = depth_;
        for (auto it = skipped_text_.cbegin(); it != skipped_text_.cend(); ++it)
            parse_.skipped_text.insert(it.key().toString(), it.value());
        if (row_open_ && _has_words())
            _end_cell();
        _end_row();
        if (_has_text())
            _end_paragraph(false);
        _close_table();
    }

    QStringView rtf_;
    qsizetype at_ = 0;
    RtfParse parse_;
    // The keys are views into the RTF text or a literal; _finish() copies them, since the result
    // may outlive the text.
    QHash<QStringView, qsizetype> skipped_text_;
    GroupState state_;
    std::vector<GroupState> saved_;
    int depth_ = 0;
    int pending_skip_ = 0;
    std::optional<char16_t> high_surrogate_;
    AnsiCodePage code_page_;
    QByteArray pending_bytes_;  // "\'hh" bytes not yet decoded
    // Both indents are kept outside GroupState: a brace leaves them as they are and \pard clears
    // them.
    int left_indent_ = 0;
    int first_indent_ = 0;
    RtfRuns runs_;
    int largest_size_ = 0;
    bool table_open_ = false;
    bool row_open_ = false;
    QList<RtfRuns> row_;
    QList<QList<RtfRuns>> rows_;
};

}  // namespace

QChar cp1252_character(uchar byte)
{
    // Byte 0x93 reads entry 19, U+201C; outside this range the byte is the code point itself, as
    // in Latin-1.
    if (byte >= 0x80 && byte < 0xA0)
        return QChar(CP1252_HIGH[byte - 0x80]);
    return QChar(char16_t(byte));
}

RtfParse parse_rtf(QStringView rtf) { return RtfTokenizer(rtf).run(); }

#include "model/text_statistics.h"

#include "model/html_text_runs.h"

#include <QStringView>

#include <algorithm>
#include <array>
#include <optional>

namespace {

// Elements that start a new block (or line) in Qt's rich text, so a word never runs across them;
// text after one that was open goes into a new block too. Line breaks and rules have no content.
constexpr std::array<QLatin1StringView, 23> BREAKING_ELEMENTS{
    QLatin1StringView("blockquote"), QLatin1StringView("body"), QLatin1StringView("br"),  QLatin1StringView("caption"),
    QLatin1StringView("center"),     QLatin1StringView("dd"),   QLatin1StringView("div"), QLatin1StringView("dl"),
    QLatin1StringView("dt"),         QLatin1StringView("h1"),   QLatin1StringView("h2"),  QLatin1StringView("h3"),
    QLatin1StringView("h4"),         QLatin1StringView("h5"),   QLatin1StringView("h6"),  QLatin1StringView("hr"),
    QLatin1StringView("li"),         QLatin1StringView("ol"),   QLatin1StringView("p"),   QLatin1StringView("pre"),
    QLatin1StringView("td"),         QLatin1StringView("th"),   QLatin1StringView("ul")};

// Elements whose content is not text but a script, a style sheet or the window title.
constexpr std::array<QLatin1StringView, 3> RAW_TEXT_ELEMENTS{QLatin1StringView("script"), QLatin1StringView("style"),
                                                             QLatin1StringView("title")};

// Named character references that stand for white space; every other reference is a character
// of a word.
constexpr std::array<QLatin1StringView, 4> SPACE_ENTITIES{QLatin1StringView("nbsp"), QLatin1StringView("ensp"),
                                                          QLatin1StringView("emsp"), QLatin1StringView("thinsp")};
constexpr qsizetype LONGEST_ENTITY = 32;

template <size_t N>
std::optional<size_t> index_in(QStringView name, const std::array<QLatin1StringView, N>& names)
{
    const auto found = std::find_if(names.begin(), names.end(), [&](QLatin1StringView candidate) {
        return name.compare(candidate, Qt::CaseInsensitive) == 0;
    });
    return found == names.end() ? std::nullopt : std::optional<size_t>(size_t(found - names.begin()));
}

bool is_name_char(QChar c) { return c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u':'; }

struct HtmlTextCounts {
    int words = 0;
    int lines = 0;
};

// Walks HTML as Qt's rich-text reader does and counts the runs of non-white-space in what it
// would show, and the lines that hold any: tags between letters join them unless they start a
// block, character references are the character they stand for, an image is one character, and
// comments, the head, scripts, style sheets and the title are no text.
class HtmlTextCounter {
public:
    explicit HtmlTextCounter(QStringView html) : html_(html) {}

    HtmlTextCounts count()
    {
        while (at_ < html_.size()) {
            const QChar c = html_[at_];
            if (c == u'<')
                read_markup();
            else if (c == u'&')
                reference();
            else
                read_character();
        }
        return {words_, lines_};
    }

private:
    void read_character()
    {
        const QChar c = html_[at_++];
        // Qt writes line breaks between its own tags only; reading its HTML back it drops them.
        if (!in_head_ && !(rich_text_edit_ && (c == u'\n' || c == u'\r')))
            character(c.isSpace());
    }

    void reference()
    {
        const bool space = read_reference_is_space();
        if (!in_head_)
            character(space);
    }

    void character(bool space)
    {
        if (!space && !in_word_)
            ++words_;
        if (!space && !in_line_)
            ++lines_;
        in_word_ = !space;
        in_line_ |= !space;
    }

    // Past the next `text` (case-insensitive), or to the end when there is none.
    void skip_past(QLatin1StringView text)
    {
        const qsizetype found = html_.indexOf(text, at_, Qt::CaseInsensitive);
        at_ = found < 0 ? html_.size() : found + text.size();
    }

    // Past the '>' that ends a tag; '>' inside quoted attribute values does not count.
    void skip_tag_rest() { at_ = html_tag_rest_end(html_, at_); }

    void read_markup()
    {
        if (html_.mid(at_).startsWith(u"<!--")) {
            at_ += 4;
            skip_past(QLatin1StringView("-->"));
            while (at_ < html_.size() && html_[at_].isSpace())  // Qt drops the white space after a comment
                ++at_;
            return;
        }
        ++at_;
        const bool closing = at_ < html_.size() && html_[at_] == u'/';
        if (closing)
            ++at_;
        const qsizetype name_start = at_;
        while (at_ < html_.size() && is_name_char(html_[at_]))
            ++at_;
        const QStringView name = html_.sliced(name_start, at_ - name_start);
        skip_tag_rest();
        // <meta name="qrichtext" content="1"> marks the HTML Qt's own editors write.
        if (!closing && name.compare(QLatin1StringView("meta"), Qt::CaseInsensitive) == 0)
            rich_text_edit_ |= html_.sliced(name_start, at_ - name_start).contains(QLatin1StringView("qrichtext"));
        if (const std::optional<size_t> element = index_in(name, BREAKING_ELEMENTS))
            breaking_element(*element, closing);
        else if (!closing && name.compare(QLatin1StringView("img"), Qt::CaseInsensitive) == 0)
            character(false);
        else if (!closing && index_in(name, RAW_TEXT_ELEMENTS))
            skip_raw_text(name);
        else if (name.compare(QLatin1StringView("head"), Qt::CaseInsensitive) == 0)
            in_head_ = !closing;
    }

    // A closing tag only ends a block that is open: Qt drops the others, and the text around them
    // runs on.
    void breaking_element(size_t element, bool closing)
    {
        int& open = open_elements_[element];
        if (!closing) {
            ++open;
            end_line();
        } else if (open > 0) {
            --open;
            end_line();
        }
    }

    void end_line()
    {
        in_word_ = false;
        in_line_ = false;
    }

    void skip_raw_text(QStringView name)
    {
        while (at_ < html_.size()) {
            skip_past(QLatin1StringView("</"));
            const qsizetype name_end = at_ + name.size();
            if (html_.mid(at_).startsWith(name, Qt::CaseInsensitive)
                && (name_end == html_.size() || !is_name_char(html_[name_end]))) {
                skip_tag_rest();
                return;
            }
        }
    }

    // Reads "&name;", "&#digits;" or "&#xhex;" and tells whether it stands for white space. Text
    // that is no complete reference is a literal '&' (a word character), as Qt shows it.
    bool read_reference_is_space()
    {
        const qsizetype end = html_.indexOf(u';', at_ + 1);
        if (end < 0 || end - at_ > LONGEST_ENTITY) {
            ++at_;
            return false;
        }
        const QStringView body = html_.sliced(at_ + 1, end - at_ - 1);
        bool space = false;
        if (body.startsWith(u'#')) {
            const bool hex = body.size() > 1 && (body[1] == u'x' || body[1] == u'X');
            bool ok = false;
            const uint code = body.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
            if (!ok) {
                ++at_;
                return false;
            }
            space = code <= QChar::LastValidCodePoint && QChar::isSpace(char32_t(code));
        } else if (!std::all_of(body.begin(), body.end(), [](QChar c) { return c.isLetterOrNumber(); })) {
            ++at_;
            return false;
        } else {
            space = std::any_of(SPACE_ENTITIES.begin(), SPACE_ENTITIES.end(),
                                [&](QLatin1StringView entity) { return body == entity; });
        }
        at_ = end + 1;
        return space;
    }

    QStringView html_;
    qsizetype at_ = 0;
    int words_ = 0;
    int lines_ = 0;
    bool in_word_ = false;
    bool in_line_ = false;
    bool in_head_ = false;         // the document head holds no text
    bool rich_text_edit_ = false;  // HTML that Qt wrote from a text editor
    std::array<int, BREAKING_ELEMENTS.size()> open_elements_{};
};

}  // namespace

int count_words_in_html(const QString& html) { return HtmlTextCounter(html).count().words; }

int count_nonblank_lines_in_html(const QString& html) { return HtmlTextCounter(html).count().lines; }

int count_words(QStringView text)
{
    int words = 0;
    bool in_word = false;
    for (const QChar c : text) {
        const bool space = c.isSpace();
        if (!space && !in_word)
            ++words;
        in_word = !space;
    }
    return words;
}

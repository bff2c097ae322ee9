/*
 * Writes a JSON tree as text in a chosen format and parses text back after a depth check. dumps
 * reserves room from an estimate, then JsonWriter walks the tree recursively and appends to that
 * one string, with the depth passed along for indentation only. Strings are copied in plain runs,
 * and whatever interrupts a run is decoded to a code point and then escaped or encoded again.
 * loads scans the brackets before it lets the parser build a value, and reports both kinds of
 * failure as JsonError or its subclass.
 */
#include "platform/json_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

// Decodes one UTF-8 sequence at `s[i]`; returns the code point and advances `i`.
// Malformed bytes decode as U+FFFD one byte at a time, so a writer never fails on them.
char32_t next_code_point(std::string_view s, size_t& i)
{
    // char may be signed, so bytes from 0x80 up are made unsigned before they are compared or
    // shifted.
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    int length = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        cp = lead & 0x07;
    } else {
        ++i;
        return REPLACEMENT_CHARACTER;
    }
    // A sequence cut off by the end of the text gives up its lead byte only. The bytes E2 82 at
    // the end thus become two replacement characters, one per call.
    if (i + size_t(length) > s.size()) {
        ++i;
        return REPLACEMENT_CHARACTER;
    }
    for (int k = 1; k < length; ++k) {
        const unsigned char c = byte(i + size_t(k));
        // The byte that broke the sequence is not consumed, as it may be good text: C3 41 gives
        // U+FFFD and then "A".
        if ((c & 0xC0) != 0x80) {
            ++i;
            return REPLACEMENT_CHARACTER;
        }
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        cp = (cp << 6) | (c & 0x3F);
    }
    // Indexed by sequence length, the smallest code point that needs that many bytes. C0 AF would
    // decode to 0x2F, which fits in one byte, so it is refused as overlong; surrogates and values
    // past 0x10FFFF are refused too.
    static constexpr std::array<char32_t, 5> MIN_FOR_LENGTH{0, 0, 0x80, 0x800, 0x10000};
    if (cp < MIN_FOR_LENGTH[size_t(length)] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return REPLACEMENT_CHARACTER;
    }
    i += size_t(length);
    return cp;
}

void append_utf8(std::string& out, char32_t cp)
{
    // The lead byte tells the length and the others carry six bits each: 0xE9 becomes C3 A9.
    // Values come from next_code_point, which returns nothing above 0x10FFFF, so four bytes
    // suffice.
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Where the run from `from` of bytes a JSON string holds as they are ends: printable ASCII other
// than the quote and the backslash.
size_t plain_run_end(std::string_view s, size_t from)
{
    // Returns `from` itself when the first byte is not plain; write_string then has to move on by
    // decoding that one character.
    size_t i = from;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\')
            break;
        ++i;
    }
    return i;
}

void append_u_escape(std::string& out, char32_t unit)
{
    static constexpr char HEX[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += HEX[(unit >> shift) & 0xF];
}

// About what the one-line text of `value` takes: the text is then allocated once instead of being
// doubled and copied again and again, which for a large section costs more than writing it.
size_t compact_size_estimate(const ordered_json& value)
{
    // The result only sizes a reservation: a wrong guess costs time or memory, not correctness.
    constexpr size_t SCALAR_BYTES = 8;
    switch (value.type()) {
    case ordered_json::value_t::object: {
        size_t size = 2;
        for (auto it = value.begin(); it != value.end(); ++it)
            size += it.key().size() + 4 + compact_size_estimate(it.value());
        return size;
    }
    case ordered_json::value_t::array: {
        size_t size = 2;
        for (const ordered_json& item : value)
            size += 1 + compact_size_estimate(item);
        return size;
    }
    case ordered_json::value_t::string:
        return value.get_ref<const std::string&>().size() + 2;
    default:
        return SCALAR_BYTES;
    }
}

class JsonWriter {
public:
    // The format and the output string are held by reference and must outlive the writer. The item
    // separator is settled once here, since its default depends on whether the format indents.
    JsonWriter(const JsonFormat& format, std::string& out, const KnownObjectText* known)
        : format_(format), out_(out), item_separator_(format.item_separator.value_or(format.indent ? "," : ", ")),
          known_(known)
    {
    }

    void write(const ordered_json& value, int depth)
    {
        switch (value.type()) {
        case ordered_json::value_t::object:
            write_object(value, depth);
            break;
        case ordered_json::value_t::array:
            write_array(value, depth);
            break;
        case ordered_json::value_t::string:
            write_string(value.get_ref<const std::string&>());
            break;
        case ordered_json::value_t::boolean:
            out_ += value.get<bool>() ? "true" : "false";
            break;
        case ordered_json::value_t::number_integer:
            append_number(value.get<std::int64_t>());
            break;
        case ordered_json::value_t::number_unsigned:
            append_number(value.get<std::uint64_t>());
            break;
        case ordered_json::value_t::number_float:
            write_float(value.get<double>());
            break;
        default:  // null, and the binary and discarded kinds JSON text has no form for
            out_ += "null";
            break;
        }
    }

    void write_string(std::string_view s)
    {
        out_ += '"';
        size_t i = 0;
        while (i < s.size()) {
            // The common case, plain printable ASCII, is copied in runs rather than byte by byte.
            const size_t run_end = plain_run_end(s, i);
            // The run may be empty, as between two quotes in a row. The loop still ends, because
            // next_code_point advances by at least one byte.
            out_.append(s, i, run_end - i);
            i = run_end;
            if (i < s.size())
                append_code_point(next_code_point(s, i));
        }
        out_ += '"';
    }

private:
    template <typename Integer>
    void append_number(Integer n)
    {
        // The longest 64-bit values take 20 characters, sign included. to_chars writes no
        // terminating zero, so the length comes from the returned pointer.
        char buffer[24];
        const auto result = std::to_chars(std::begin(buffer), std::end(buffer), n);
        out_.append(buffer, result.ptr);
    }

    // The shortest digits that read back as the same double, laid out as Python writes floats:
    // positional from 1e-4 up to 1e16 (always with a fraction, "1.0"), else "1e+16", "2.5e-07".
    // Non-finite values have no JSON form and are written as null.
    void write_float(double x)
    {
        if (!std::isfinite(x)) {
            out_ += "null";
            return;
        }
        char buffer[32];
        // Without a precision, to_chars gives the shortest digits that read back. 1500.0 arrives
        // as "1.5e+03" and is taken apart into the digits "15" and the exponent 3, from which each
        // layout below is built.
        const auto end = std::to_chars(std::begin(buffer), std::end(buffer), x, std::chars_format::scientific).ptr;
        const std::string_view scientific(buffer, size_t(end - buffer));
        const size_t e = scientific.find('e');
        const int exponent = std::stoi(std::string(scientific.substr(e + 1)));
        std::string_view mantissa = scientific.substr(0, e);
        // The sign is written first so that the layouts deal with bare digits. Negative zero keeps
        // its sign and becomes "-0.0".
        if (mantissa.front() == '-') {
            out_ += '-';
            mantissa.remove_prefix(1);
        }
        std::string digits;
        for (char c : mantissa)
            if (c != '.')
                digits += c;

        // Exponent form puts the point after the first digit and pads the exponent to two digits:
        // digits "125" with exponent -5 give "1.25e-05".
        if (exponent < -4 || exponent >= 16) {
            out_ += digits.front();
            if (digits.size() > 1)
                out_.append(".").append(digits, 1);
            out_ += exponent < 0 ? "e-" : "e+";
            const int magnitude = std::abs(exponent);
            if (magnitude < 10)
                out_ += '0';
            out_ += std::to_string(magnitude);
        } else if (exponent < 0) {
            // Exponent -3 with digits "125" needs two zeros after the point: "0.00125".
            out_.append("0.").append(size_t(-exponent - 1), '0').append(digits);
        } else {
            // The number of digits before the point. Exponent 3 with "15" is filled up to
            // "1500.0"; exponent 1 with "125" is split into "12.5".
            const size_t whole = size_t(exponent) + 1;
            if (digits.size() <= whole)
                out_.append(digits).append(whole - digits.size(), '0').append(".0");
            else
                out_.append(digits, 0, whole).append(".").append(digits, whole);
        }
    }

    void append_code_point(char32_t cp)
    {
        switch (cp) {
        case '"':
            out_ += "\\\"";
            return;
        case '\\':
            out_ += "\\\\";
            return;
        case '\n':
            out_ += "\\n";
            return;
        case '\r':
            out_ += "\\r";
            return;
        case '\t':
            out_ += "\\t";
            return;
        case '\b':
            out_ += "\\b";
            return;
        case '\f':
            out_ += "\\f";
            return;
        default:
            break;
        }
        // Control characters are escaped in either mode, since JSON forbids them raw. DEL is legal
        // raw, so it is escaped only along with non-ASCII text.
        if (cp < 0x20 || (format_.ensure_ascii && cp >= 0x7F)) {
            if (cp >= 0x10000) {
                const char32_t v = cp - 0x10000;
                append_u_escape(out_, 0xD800 + (v >> 10));
                append_u_escape(out_, 0xDC00 + (v & 0x3FF));
            } else {
                append_u_escape(out_, cp);
            }
        } else {
            append_utf8(out_, cp);
        }
    }

    void new_line(int depth)
    {
        // Dereferences the indent, so callers must check that the format has one.
        out_ += '\n';
        out_.append(size_t(*format_.indent) * size_t(depth), ' ');
    }

    void open_item(bool first, int depth)
    {
        if (!first)
            out_ += item_separator_;
        if (format_.indent)
            new_line(depth);
    }

    void write_array(const ordered_json& array, int depth)
    {
        // Returning early keeps an empty array as "[]" in indented formats too, with no line break
        // inside.
        if (array.empty()) {
            out_ += "[]";
            return;
        }
        out_ += '[';
        bool first = true;
        for (const auto& item : array) {
            open_item(first, depth + 1);
            write(item, depth + 1);
            first = false;
        }
        // Items stand one level deeper than the brackets, so the closing one returns to the
        // array's own depth.
        if (format_.indent)
            new_line(depth);
        out_ += ']';
    }

    void write_member(const std::string& key, const ordered_json& value, bool first, int depth)
    {
        open_item(first, depth + 1);
        write_string(key);
        out_ += format_.key_separator;
        write(value, depth + 1);
    }

    void write_object(const ordered_json& object, int depth)
    {
        // A known text replaces the object with everything below it and is copied unchecked.
        // Indented formats do not ask for it, because their text depends on the depth at which the
        // object stands.
        if (known_ && !format_.indent)
            if (const std::string* text = (*known_)(object)) {
                out_ += *text;
                return;
            }
        if (object.empty()) {
            out_ += "{}";
            return;
        }
        out_ += '{';
        using Member = std::pair<const std::string*, const ordered_json*>;
        // Pointers let the members be sorted without copying values or reordering the caller's
        // object. They stay good because the object is not changed during the write.
        std::vector<Member> members;
        members.reserve(object.size());
        for (auto it = object.begin(); it != object.end(); ++it)
            members.emplace_back(&it.key(), &it.value());
        if (format_.sort_keys)
            std::sort(members.begin(), members.end(),
                      [](const Member& a, const Member& b) { return *a.first < *b.first; });
        bool first = true;
        for (const auto& [key, value] : members) {
            write_member(*key, *value, first, depth);
            first = false;
        }
        if (format_.indent)
            new_line(depth);
        out_ += '}';
    }

    const JsonFormat& format_;
    std::string& out_;
    const std::string item_separator_;
    const KnownObjectText* known_;
};

// Counts brackets outside strings, one pass over the bytes, before the parser builds anything.
// Malformed text may pass here: the parser refuses it next.
void check_json_depth(std::string_view text)
{
    int depth = 0;
    bool in_string = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            // Brackets inside strings do not count, so the scan must know where a string really
            // ends: in "a\"[" the escaped quote leaves it open. A backslash as the last byte moves
            // i past the end, which just stops the loop.
            if (c == '\\')
                ++i;  // the escaped character cannot end the string
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            // The 512th open bracket still passes and the 513th throws. Depth counts what is open
            // at once, so many brackets side by side are no problem.
            if (++depth > MAX_JSON_DEPTH)
                throw JsonTooDeepError("the JSON text is nested more than " + std::to_string(MAX_JSON_DEPTH)
                                       + " levels deep at byte " + std::to_string(i));
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
}

}  // namespace

std::string dumps(const ordered_json& value, const JsonFormat& format, const KnownObjectText& known)
{
    std::string out;
    const size_t estimate = compact_size_estimate(value);
    out.reserve(estimate + estimate / 16);  // room for escapes
    // An empty function is passed on as a null pointer, so that write_object does not call it;
    // calling an empty std::function would throw.
    JsonWriter(format, out, known ? &known : nullptr).write(value, 0);
    return out;
}

std::string dumps(const ordered_json& value, const JsonFormat& format) { return dumps(value, format, {}); }

ordered_json loads(std::string_view text)
{
    // This has to come before the parse, since the limit is meant to stop a deep value from being
    // built at all.
    check_json_depth(text);
    try {
        return ordered_json::parse(text);
    } catch (const ordered_json::exception& e) {
        // The library's exception is replaced, so callers can catch JsonError without knowing the
        // parser.
        throw JsonError(e.what());
    }
}

#include "platform/xml_shape.h"

#include <QStringDecoder>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Walks the markup of a document, code unit by code unit, keeping only what the limits speak of:
// the attributes of the start tag at hand and the namespace declarations of the open elements.
// Text, comments, CDATA sections, processing instructions and the document type are passed over.
template <typename Char>
class ShapeScan {
public:
    using View = std::basic_string_view<Char>;

    ShapeScan(View text, const XmlShapeLimits& limits) : text_(text), limits_(limits) {}

    QString excess()
    {
        size_t at = 0;
        while (excess_.isEmpty() && (at = text_.find(Char('<'), at)) != View::npos) {
            if (matches(at, "<!--"))
                at = past(at + 4, "-->");
            else if (matches(at, "<![CDATA["))
                at = past(at + 9, "]]>");
            else if (matches(at, "<?"))
                at = past(at + 2, "?>");
            else if (matches(at, "<!"))
                at = past_document_type(at + 2);
            else if (matches(at, "</"))
                at = end_tag(at + 2);
            else
                at = start_tag(at + 1);
        }
        return excess_;
    }

private:
    // A namespace declaration that is still in scope: how deep its element is and how many it
    // declares.
    struct Declared {
        qsizetype depth;
        qsizetype count;
    };

    static bool is_space(Char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    static bool is_quote(Char c) { return c == '"' || c == '\''; }

    bool matches(size_t at, std::string_view ascii) const
    {
        if (text_.size() - at < ascii.size())
            return false;
        for (size_t i = 0; i < ascii.size(); ++i)
            if (text_[at + i] != Char(ascii[i]))
                return false;
        return true;
    }

    // Just past the next `ascii` from `at`; the end of the text when there is none.
    size_t past(size_t at, std::string_view ascii) const
    {
        const std::basic_string<Char> wanted(ascii.begin(), ascii.end());
        const size_t found = text_.find(wanted, at);
        return found == View::npos ? text_.size() : found + wanted.size();
    }

    // Just past the next `c` from `at`; the end of the text when there is none.
    size_t past(size_t at, Char c) const
    {
        const size_t found = text_.find(c, at);
        return found == View::npos ? text_.size() : found + 1;
    }

    // Just past a "<!DOCTYPE ...>", counting the declarations of its internal subset in brackets,
    // which may hold quoted literals, comments and processing instructions with any character in
    // them.
    size_t past_document_type(size_t at)
    {
        qsizetype declarations = 0;
        int subset_depth = 0;
        while (at < text_.size()) {
            const Char c = text_[at];
            if (is_quote(c)) {
                at = past(at + 1, c);
            } else if (subset_depth > 0 && matches(at, "<!--")) {
                at = past(at + 4, "-->");
            } else if (subset_depth > 0 && matches(at, "<?")) {
                at = past(at + 2, "?>");
            } else if (c == '>' && subset_depth <= 0) {
                ++at;
                break;
            } else {
                declarations += subset_depth > 0 && matches(at, "<!") ? 1 : 0;
                subset_depth += c == '[' ? 1 : c == ']' ? -1 : 0;
                ++at;
            }
        }
        if (declarations > limits_.document_type_declarations)
            excess_ = limits_.document_type_declarations == 0
                          ? QStringLiteral("a document type declaration declares markup of its own")
                          : QStringLiteral("a document type declaration holds more than %1 declarations")
                                .arg(limits_.document_type_declarations);
        return at;
    }

    bool is_namespace_declaration(size_t begin, size_t end) const
    {
        return matches(begin, "xmlns") && (end - begin == 5 || text_[begin + 5] == Char(':'));
    }

    // Counts the attributes of the start tag whose name begins at `at`; returns just past it.
    size_t start_tag(size_t at)
    {
        qsizetype attributes = 0;
        qsizetype namespaces = 0;
        bool empty = false;  // "<name/>"
        while (at < text_.size() && !is_space(text_[at]) && text_[at] != '/' && text_[at] != '>')
            ++at;
        while (at < text_.size() && text_[at] != '>') {
            const Char c = text_[at];
            empty = c == '/';
            if (is_quote(c)) {
                at = past(at + 1, c);
                continue;
            }
            if (c == '=')
                ++attributes;
            if (is_space(c) || c == '=' || c == '/') {
                ++at;
                continue;
            }
            const size_t name = at;
            while (at < text_.size() && !is_space(text_[at]) && text_[at] != '=' && text_[at] != '>' && text_[at] != '/'
                   && !is_quote(text_[at]))
                ++at;
            namespaces += is_namespace_declaration(name, at) ? 1 : 0;
        }
        if (attributes > limits_.attributes) {
            excess_ = QStringLiteral("an element has more than %1 attributes").arg(limits_.attributes);
            return at;
        }
        open_element(namespaces);
        if (empty)
            close_element();
        return at + 1;
    }

    size_t end_tag(size_t at)
    {
        close_element();
        return past(at, ">");
    }

    void open_element(qsizetype namespaces)
    {
        ++depth_;
        if (namespaces == 0)
            return;
        declared_.push_back({depth_, namespaces});
        in_scope_ += namespaces;
        if (in_scope_ > limits_.namespaces_in_scope)
            excess_ =
                QStringLiteral("more than %1 XML namespaces are declared at once").arg(limits_.namespaces_in_scope);
    }

    void close_element()
    {
        if (!declared_.empty() && declared_.back().depth == depth_) {
            in_scope_ -= declared_.back().count;
            declared_.pop_back();
        }
        --depth_;
    }

    const View text_;
    const XmlShapeLimits limits_;
    QString excess_;
    qsizetype depth_ = 0;
    qsizetype in_scope_ = 0;
    // Only elements that declare namespaces, so that deep nesting costs no memory here; the scan
    // stops once too many are in scope, which bounds it.
    std::vector<Declared> declared_;
};

// The encoding Qt's XML reader reads `xml` in: the one its byte-order mark or the code units of
// its first "<" show, else UTF-8. (A declaration naming UTF-16 or UTF-32 in a document that
// starts in ASCII makes the reader fail; the 8-bit encodings a declaration may name keep ASCII.)
QStringConverter::Encoding reader_encoding(QByteArrayView xml)
{
    return QStringConverter::encodingForData(xml, u'<').value_or(QStringConverter::Utf8);
}

}  // namespace

QString xml_shape_excess(QByteArrayView xml, const XmlShapeLimits& limits)
{
    const QStringConverter::Encoding encoding = reader_encoding(xml);
    if (encoding == QStringConverter::Utf8)
        return ShapeScan<char>(std::string_view(xml.data(), size_t(xml.size())), limits).excess();
    const QString text = QStringDecoder(encoding).decode(xml);
    return ShapeScan<char16_t>(
               std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size())), limits)
        .excess();
}

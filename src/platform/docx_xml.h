// The XML of one part of a Word document, read as hostile input: no document type declaration
// (Word never writes one, and it is how entity bombs arrive), bounded nesting, attributes and
// namespaces within the limits of xml_shape.h, and every damage reported as a DocxError that
// names the part and the line.
#pragma once

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>
#include <QXmlStreamReader>

#include <stdexcept>

Q_DECLARE_LOGGING_CATEGORY(lcDocx)

// A Word document that cannot be read; the message says why in words a writer can act on.
class DocxError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DocxXmlReader {
public:
    // Elements nested deeper than this are refused; Word's own documents stay far below it.
    static constexpr int MAX_DEPTH = 256;

    // `xml` must outlive the reader. Throws DocxError when its shape is beyond the limits.
    DocxXmlReader(const QByteArray& xml, QString part_name);

    // Moves to the next element that starts inside the element opened at `parent_depth` (0 for
    // the whole part); false once that element, or the part, ends. Elements that the caller
    // neither reads nor skips are descended into.
    bool next_element_within(int parent_depth);
    // The nesting depth of the current element (1 for the root).
    int depth() const { return depth_; }
    // The current element's local name, whatever prefix its namespace has.
    QStringView name() const { return reader_.name(); }
    // Whether the current element belongs to WordprocessingML (transitional or strict).
    bool in_word_namespace() const;
    // The value of the current element's attribute with this local name; empty when missing.
    QString attribute(QLatin1StringView local_name) const;
    // Leaves the current element and everything inside it.
    void skip();
    // The text inside the current element (nested elements are skipped); leaves the element.
    QString element_text();

private:
    QXmlStreamReader::TokenType read_token();
    [[noreturn]] void fail(const QString& reason) const;

    QXmlStreamReader reader_;
    QString part_name_;
    int depth_ = 0;
};

// A toggle such as bold: no value or any value but "0", "false" and "off" turns it on.
bool docx_on_off(const QString& value);

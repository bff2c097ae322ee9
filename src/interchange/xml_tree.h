// A whole XML document as a small tree, for readers that look around a file rather than read it
// front to back (Final Draft keeps a script's outline strips apart from its body).
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

struct XmlElement {
    QString name;
    QList<std::pair<QString, QString>> attributes;
    QString text;  // the element's own character data, without that of its children
    QList<XmlElement> children;

    // The attribute's value; empty when it is missing.
    QString attribute(const QString& attribute_name) const;
    bool has_attribute(const QString& attribute_name) const;
    // The first direct child of that name, or null.
    const XmlElement* child(const QString& child_name) const;
    // The direct children of that name, in document order.
    QList<const XmlElement*> children_named(const QString& child_name) const;
    // Every element of that name below this one, in document order.
    QList<const XmlElement*> descendants_named(const QString& descendant_name) const;
};

// Deeper nesting than any real document has is refused rather than followed.
inline constexpr int MAX_XML_DEPTH = 256;

// The document element. Throws std::runtime_error with the reader's message on malformed XML, on
// nesting deeper than MAX_XML_DEPTH, and on a shape beyond the limits of xml_shape.h, which
// include a document type that declares anything: no entity, external or internal, is ever
// fetched or expanded.
XmlElement read_xml_tree(const QByteArray& data);

/*
 * Builds a tree of elements from XML bytes in one pass and answers lookups by name on it. The
 * data's shape is checked first, then a stack of open elements follows the reader's events. The
 * lookups for elements return pointers into the tree, which hold only while it lives and its child
 * lists stay unchanged.
 */
#include "interchange/xml_tree.h"

#include "platform/xml_shape.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <stdexcept>
#include <string>

QString XmlElement::attribute(const QString& attribute_name) const
{
    // Attribute names keep their prefix while element names are stored without one: `w:val` on a
    // `w:p` element is found as `w:val`, the element itself as `p`.
    for (const auto& [key, value] : attributes)
        if (key == attribute_name)
            return value;
    return {};
}

// Tells an attribute that is present but empty from a missing one, which attribute() answers
// alike.
bool XmlElement::has_attribute(const QString& attribute_name) const
{
    return std::any_of(attributes.cbegin(), attributes.cend(),
                       [&](const auto& attribute) { return attribute.first == attribute_name; });
}

const XmlElement* XmlElement::child(const QString& child_name) const
{
    for (const XmlElement& element : children)
        if (element.name == child_name)
            return &element;
    return nullptr;
}

QList<const XmlElement*> XmlElement::children_named(const QString& child_name) const
{
    QList<const XmlElement*> found;
    for (const XmlElement& element : children)
        if (element.name == child_name)
            found.append(&element);
    return found;
}

QList<const XmlElement*> XmlElement::descendants_named(const QString& descendant_name) const
{
    QList<const XmlElement*> found;
    QList<const XmlElement*> pending{this};
    // Walked with an explicit stack, children pushed in reverse to keep document order.
    while (!pending.isEmpty()) {
        const XmlElement* element = pending.takeLast();
        if (element != this && element->name == descendant_name)
            found.append(element);
        for (qsizetype i = element->children.size() - 1; i >= 0; --i)
            pending.append(&element->children[i]);
    }
    return found;
}

XmlElement read_xml_tree(const QByteArray& data)
{
    if (const QString excess = xml_shape_excess(data); !excess.isEmpty())
        throw std::runtime_error(QStringLiteral("The XML cannot be read: %1.").arg(excess).toStdString());
    QXmlStreamReader reader(data);
    XmlElement document;
    // The chain of open elements, each the last child of the one before.
    QList<XmlElement*> open{&document};
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            // `open` also holds the nameless `document` at the bottom, so its size is the level of
            // the new element: 256 is accepted, 257 refused.
            if (open.size() > MAX_XML_DEPTH)
                throw std::runtime_error("The XML nests deeper than " + std::to_string(MAX_XML_DEPTH) + " levels.");
            XmlElement element;
            element.name = reader.name().toString();
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                element.attributes.append({attribute.qualifiedName().toString(), attribute.value().toString()});
            open.last()->children.append(std::move(element));
            // The pointer stays good because this list gets its next element only after the
            // present one is closed and off the stack.
            open.append(&open.last()->children.last());
            break;
        }
        case QXmlStreamReader::EndElement:
            open.removeLast();
            break;
        case QXmlStreamReader::Characters:
            // Text can arrive in several pieces, before and after children, so it is added up.
            open.last()->text += reader.text();
            break;
        case QXmlStreamReader::DTD:
            // Declared entities are how a file pulls in other files or swells to gigabytes; the
            // files read here never declare any.
            if (!reader.entityDeclarations().isEmpty())
                throw std::runtime_error("The file declares XML entities of its own, which is not allowed.");
            break;
        default:
            break;
        }
    }
    // The loop also ends on malformed input, leaving a partial tree, so this check must come
    // before the tree is used.
    if (reader.hasError())
        throw std::runtime_error(QStringLiteral("%1 (line %2, column %3)")
                                     .arg(reader.errorString())
                                     .arg(reader.lineNumber())
                                     .arg(reader.columnNumber())
                                     .toStdString());
    if (document.children.isEmpty())
        throw std::runtime_error("The file holds no XML element.");
    return std::move(document.children.first());
}

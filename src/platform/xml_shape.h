// Limits on the shape of an XML document, checked in one pass over its bytes before an XML reader
// sees them. Qt's reader checks each attribute of an element against every one before it, each
// prefixed name against every namespace declaration in scope, and each declaration of a document
// type against those before it: one element of 50,000 attributes takes it seconds, and so do
// 20,000 attribute defaults declared in a document type. Within these limits its work stays in
// proportion to the document.
#pragma once

#include <QByteArrayView>
#include <QString>

struct XmlShapeLimits {
    // On one element, namespace declarations included. A Word document's root, the element with
    // the most, declares about forty namespaces.
    qsizetype attributes = 256;
    // Declared by an element and the elements around it.
    qsizetype namespaces_in_scope = 256;
    // In a document type's internal subset ("<!DOCTYPE d [<!ATTLIST ...>]>"). None by default:
    // the files read here declare nothing, and entities are how a file pulls in other files or
    // swells to gigabytes.
    qsizetype document_type_declarations = 0;
};

// The first way `xml` goes beyond `limits`, as the end of a sentence ("an element has more than
// 256 attributes"); empty when it stays within them. The document is read in the encoding Qt's XML
// reader reads it in, which its byte-order mark or first character shows.
QString xml_shape_excess(QByteArrayView xml, const XmlShapeLimits& limits = {});

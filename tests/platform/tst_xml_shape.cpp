// Objective: the shape check counts what Qt's XML reader would spend time on, and nothing else: the
// attributes of each start tag (namespace declarations included, signs inside quoted values not),
// the namespace declarations in scope as elements open and close, and the declarations of a
// document type's internal subset; text, comments, CDATA sections and processing instructions hold
// none. It reads a document in the encoding the reader would, so that UTF-16 code units that
// look like quotes or signs in bytes do not hide attributes.
#include "platform/xml_shape.h"
#include "support/test_main.h"

#include <QStringEncoder>
#include <QtTest>

namespace {

QByteArray utf16_with_byte_order_mark(const QString& text)
{
    QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

}  // namespace

class tst_XmlShape : public QObject {
    Q_OBJECT
private slots:
    void excess_data();
    void excess();
    void limits_of_real_documents();
};

void tst_XmlShape::excess_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<int>("declarations");  // the document type's limit; the others are 2
    QTest::addColumn<QString>("excess");
    const QString attributes = QStringLiteral("an element has more than 2 attributes");
    const QString namespaces = QStringLiteral("more than 2 XML namespaces are declared at once");

    QTest::newRow("within the limits") << QByteArray("<r a=\"1\" b='2'><c d=\"3\" e=\"4\"/>text</r>") << 0 << QString();
    QTest::newRow("an attribute too many") << QByteArray("<r><c a=\"1\" b=\"2\" c=\"3\"/></r>") << 0 << attributes;
    QTest::newRow("white space around the sign")
        << QByteArray("<r a = \"1\"\n b\t=\t'2'\r\n c =\"3\"></r>") << 0 << attributes;
    QTest::newRow("signs and brackets inside values")
        << QByteArray("<r a=\"x=y>z c='w'\" b='p=\"q\" r=s'/>") << 0 << QString();
    QTest::newRow("markup that holds no attributes")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><!-- <a x=\"1\" y=\"2\" z=\"3\"> --><r>"
                      "<![CDATA[<b x=\"1\" y=\"2\" z=\"3\">]]>a=b c=d e=f > g=h<?pi x=\"1\" y=\"2\" z=\"3\"?></r>")
        << 0 << QString();
    QTest::newRow("namespace declarations are attributes")
        << QByteArray("<r xmlns=\"u\" xmlns:a=\"v\" a:b=\"1\"/>") << 0 << attributes;
    QTest::newRow("namespaces in scope add up down the tree")
        << QByteArray("<r xmlns:a=\"1\"><s xmlns:b=\"2\"><t xmlns=\"3\"/></s></r>") << 0 << namespaces;
    QTest::newRow("namespaces leave scope with their element")
        << QByteArray("<r xmlns:a=\"1\"><s xmlns:b=\"2\"/><t xmlns:c=\"3\"><u/></t><v xmlns:d=\"4\"></v></r>") << 0
        << QString();
    QTest::newRow("names that only start like a declaration")
        << QByteArray("<r xmlns:a=\"1\" xmlnsx=\"2\"><s xmlns:b=\"3\" xmlnsy=\"4\"/></r>") << 0 << QString();
    QTest::newRow("a document type without declarations")
        << QByteArray("<!DOCTYPE r SYSTEM \"r[1].dtd\"><r/>") << 0 << QString();
    QTest::newRow("a document type with a declaration")
        << QByteArray("<!DOCTYPE r [<!ENTITY e \"x\">]><r/>") << 0
        << QStringLiteral("a document type declaration declares markup of its own");
    QTest::newRow("declarations counted, comments and quoted text not")
        << QByteArray("<!DOCTYPE r [<!-- <!ELEMENT --><!ENTITY e \"<!x>\"><?pi <!y ?><!ATTLIST r a CDATA \"]>\">]>"
                      "<r a=\"1\" b=\"2\"/>")
        << 2 << QString();
    QTest::newRow("declarations beyond the limit")
        << QByteArray("<!DOCTYPE r [<!ELEMENT r ANY><!ENTITY e \"x\"><!ATTLIST r a CDATA \"y\">]><r/>") << 2
        << QStringLiteral("a document type declaration holds more than 2 declarations");
    // "∀" (U+2200) holds the byte of a quote in UTF-16: read as bytes, the quotes would pair up
    // wrongly and hide the last two attributes inside values that are not there.
    QTest::newRow("UTF-16 read as UTF-16")
        << utf16_with_byte_order_mark(QStringLiteral("<r a=\"∀\" b=\"1\" c=\"2\"/>")) << 0 << attributes;
    QTest::newRow("UTF-16 within the limits")
        << utf16_with_byte_order_mark(QStringLiteral("<r a=\"∀\" b=\"1\"/>")) << 0 << QString();
    QTest::newRow("a tag cut short") << QByteArray("<r a=\"1\" b=\"2") << 0 << QString();
}

void tst_XmlShape::excess()
{
    QFETCH(QByteArray, xml);
    QFETCH(int, declarations);
    QTEST(xml_shape_excess(xml, {2, 2, declarations}), "excess");
}

// Objective: the default limits leave room for the most an element of a real document carries (a
// Word document's root declares about forty namespaces) and stop the 50,000 attributes that took
// the reader 13 seconds.
void tst_XmlShape::limits_of_real_documents()
{
    QByteArray forty_namespaces = "<w:document";
    for (int i = 0; i < 40; ++i)
        forty_namespaces += " xmlns:n" + QByteArray::number(i) + "=\"http://example.com/" + QByteArray::number(i) + '"';
    forty_namespaces += "><w:body/></w:document>";
    QCOMPARE(xml_shape_excess(forty_namespaces), QString());

    QByteArray paragraph = "<Paragraph";
    for (int i = 0; i < 50'000; ++i)
        paragraph += " a" + QByteArray::number(i) + "=\"\"";
    paragraph += "/>";
    QCOMPARE(xml_shape_excess(paragraph), QStringLiteral("an element has more than 256 attributes"));
}

TORVEL_TEST_MAIN(tst_XmlShape)
#include "tst_xml_shape.moc"

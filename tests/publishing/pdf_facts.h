// What a test reads back from a rendered PDF, through qpdf and independently of the code under
// test: page sizes in points, the fonts embedded, and the top level of the outline.
#pragma once

#include <QByteArray>
#include <QList>
#include <QSizeF>
#include <QStringList>

// The qpdf 11 interface only, without its old smart-pointer compatibility layer.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <algorithm>

struct PdfFacts {
    QList<QSizeF> page_sizes;    // points
    QStringList font_names;      // base font names without subset tags, sorted, each once
    QStringList outline_titles;  // first level only
    int page_count() const { return int(page_sizes.size()); }
};

inline PdfFacts read_pdf(const QByteArray& bytes)
{
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    pdf.processMemoryFile("test document", bytes.constData(), size_t(bytes.size()));
    PdfFacts facts;
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        const QPDFObjectHandle::Rectangle box = page.getMediaBox().getArrayAsRectangle();
        facts.page_sizes.append(QSizeF(box.urx - box.llx, box.ury - box.lly));
    }
    for (QPDFObjectHandle& object : pdf.getAllObjects()) {
        if (!object.isDictionary() || !object.getKey("/Type").isNameAndEquals("/Font")
            || !object.getKey("/BaseFont").isName())
            continue;
        const QString name = QString::fromStdString(object.getKey("/BaseFont").getName()).mid(1);
        const QString untagged = name.section('+', -1);  // "ABCDEF+Lora-Bold" -> "Lora-Bold"
        if (!facts.font_names.contains(untagged))
            facts.font_names.append(untagged);
    }
    std::sort(facts.font_names.begin(), facts.font_names.end());
    QPDFObjectHandle outlines = pdf.getRoot().getKey("/Outlines");
    QPDFObjectHandle item = outlines.isDictionary() ? outlines.getKey("/First") : QPDFObjectHandle::newNull();
    while (item.isDictionary()) {
        facts.outline_titles.append(QString::fromStdString(item.getKey("/Title").getUTF8Value()));
        item = item.getKey("/Next");
    }
    return facts;
}

// Sizes in points match to a tenth of a point.
inline bool same_size(QSizeF a, QSizeF b, double tolerance = 0.1)
{
    return qAbs(a.width() - b.width()) <= tolerance && qAbs(a.height() - b.height()) <= tolerance;
}

constexpr double POINTS_PER_MM = 72.0 / 25.4;

inline QSizeF millimetres(double width, double height) { return {width * POINTS_PER_MM, height * POINTS_PER_MM}; }

// The text of a rendered PDF's pages, read with MuPDF independently of the code under test, line
// by line in reading order, top to bottom (the renderer draws positioned text, such as numbered
// scene headings, after the text around it); and the pictures placed on each page.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <mupdf/fitz.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

struct PdfTextLine {
    float top = 0;
    float left = 0;
    QString text;
    float bottom = 0;
    float right = 0;
};

// The text lines of one page as MuPDF laid them out, in the order it found them.
inline std::vector<PdfTextLine> page_lines(fz_stext_page* page)
{
    std::vector<PdfTextLine> lines;
    for (fz_stext_block* block = page->first_block; block; block = block->next) {
        if (block->type != FZ_STEXT_BLOCK_TEXT)
            continue;
        for (fz_stext_line* line = block->u.t.first_line; line; line = line->next) {
            PdfTextLine text{line->bbox.y0, line->bbox.x0, QString(), line->bbox.y1, line->bbox.x1};
            for (fz_stext_char* character = line->first_char; character; character = character->next)
                text.text += QString::fromUcs4(reinterpret_cast<const char32_t*>(&character->c), 1);
            lines.push_back(text);
        }
    }
    return lines;
}

// The lines of one page of text as MuPDF laid them out, in reading order.
inline QString page_text_in_reading_order(fz_stext_page* page)
{
    std::vector<PdfTextLine> lines = page_lines(page);
    std::stable_sort(lines.begin(), lines.end(), [](const PdfTextLine& a, const PdfTextLine& b) {
        return a.top != b.top ? a.top < b.top : a.left < b.left;
    });
    QStringList texts;
    for (const PdfTextLine& line : lines)
        texts.append(line.text);
    return texts.join(u'\n');
}

// Calls `visit` with the structured text of every page in order, read with the `flags` of
// fz_stext_options. Throws when the bytes are no PDF.
template <typename Visit>
void for_each_stext_page(const QByteArray& pdf, int flags, Visit&& visit)
{
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    if (!ctx)
        throw std::runtime_error("cannot create a MuPDF context");
    fz_register_document_handlers(ctx);
    fz_stext_options options{};
    options.flags = flags;
    fz_buffer* data = nullptr;
    fz_stream* stream = nullptr;
    fz_document* document = nullptr;
    fz_stext_page* text = nullptr;
    fz_var(data);
    fz_var(stream);
    fz_var(document);
    fz_var(text);
    bool failed = false;
    fz_var(failed);
    // MuPDF leaves the try block by a long jump: no object with a destructor may live across one
    // of its calls there.
    fz_try(ctx)
    {
        data = fz_new_buffer_from_shared_data(ctx, reinterpret_cast<const unsigned char*>(pdf.constData()),
                                              size_t(pdf.size()));
        stream = fz_open_buffer(ctx, data);
        document = fz_open_document_with_stream(ctx, "application/pdf", stream);
        const int count = fz_count_pages(ctx, document);
        for (int page = 0; page < count; ++page) {
            text = fz_new_stext_page_from_page_number(ctx, document, page, &options);
            visit(text);
            fz_drop_stext_page(ctx, text);
            text = nullptr;
        }
    }
    fz_always(ctx)
    {
        fz_drop_stext_page(ctx, text);
        fz_drop_document(ctx, document);
        fz_drop_stream(ctx, stream);
        fz_drop_buffer(ctx, data);
    }
    fz_catch(ctx) { failed = true; }
    fz_drop_context(ctx);
    if (failed)
        throw std::runtime_error("MuPDF could not read the PDF");
}

// One text per page, its lines joined by line breaks. Throws when the bytes are no PDF.
inline QStringList pdf_page_texts(const QByteArray& pdf)
{
    QStringList pages;
    for_each_stext_page(pdf, 0, [&](fz_stext_page* page) { pages.append(page_text_in_reading_order(page)); });
    return pages;
}

// The text lines of every page with where they stand, in points from the page's top left.
inline QList<std::vector<PdfTextLine>> pdf_page_lines(const QByteArray& pdf)
{
    QList<std::vector<PdfTextLine>> pages;
    for_each_stext_page(pdf, 0, [&](fz_stext_page* page) { pages.append(page_lines(page)); });
    return pages;
}

// How many pictures MuPDF finds placed on each page.
inline QList<int> pdf_page_image_counts(const QByteArray& pdf)
{
    QList<int> counts;
    for_each_stext_page(pdf, FZ_STEXT_PRESERVE_IMAGES, [&](fz_stext_page* page) {
        int images = 0;
        for (fz_stext_block* block = page->first_block; block; block = block->next)
            images += block->type == FZ_STEXT_BLOCK_IMAGE ? 1 : 0;
        counts.append(images);
    });
    return counts;
}

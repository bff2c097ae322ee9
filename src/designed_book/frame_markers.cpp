/*
 * Tracks where designed frames land in a rendered PDF by printing a numbered text marker in each
 * placeholder of the HTML. _designed_number_and_mark_frames must run before rendering, and its
 * frame list must reach _designed_extract_frames_from_pdf in the same order, because a marker's
 * number is the only link between the page and the frame's details. Extraction reads the marker
 * positions, redacts the markers and returns rows together with the cleaned PDF. The rows can be
 * saved as JSON, or compared with the master page to pick the scene breaks to force and the
 * scene-end frames to suppress in another pass.
 */
#include "designed_book/frame_markers.h"

#include "designer/designer_units.h"
#include "platform/html_escape.h"
#include "platform/json_text.h"
#include "platform/rounding.h"
#include "publishing/pdf_raster.h"

#include <QDir>
#include <QRegularExpression>
#include <QSaveFile>

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <memory>
#include <vector>

namespace {

// More occurrences of one marker on a page than any page holds.
constexpr int MAX_HITS_PER_PAGE = 1024;

// The renderer has no pointer events to turn off (it would warn once a marker), so the marker
// carries only its font and colour.
const QString MARKER_FONT =
    QStringLiteral("font-family: 'Courier New', 'Courier', monospace; font-size: 5pt; line-height: 1; "
                   "color: #000;");

// The pattern needs white space before the name, so a longer attribute that merely ends in this
// name does not match. Entities are decoded, so a frame name written as "A&amp;B" comes back as
// "A&B" and can be compared with the names in the master.
QString attribute_value(const QString& attributes, const QString& name)
{
    const QRegularExpression pattern(QStringLiteral("\\s%1=\"([^\"]*)\"").arg(QRegularExpression::escape(name)));
    const QRegularExpressionMatch match = pattern.match(attributes);
    return match.hasMatch() ? decode_html_entities(match.captured(1)) : QString();
}

double number_or_zero(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : 0;
}

FrameInfo info_of(bool boundary, const QString& attributes)
{
    FrameInfo info;
    info.frame_name = attribute_value(attributes, QStringLiteral("data-frame"));
    info.id = attribute_value(attributes, QStringLiteral("data-context-id"));
    info.width_mm = number_or_zero(attribute_value(attributes, QStringLiteral("data-width-mm")));
    info.height_mm = number_or_zero(attribute_value(attributes, QStringLiteral("data-height-mm")));
    if (boundary) {
        const QString kind = attribute_value(attributes, QStringLiteral("data-boundary-kind"));
        // A boundary without a kind counts as a scene, giving "boundary_scene"; a kind of
        // "chapter" gives "boundary_chapter".
        info.kind = QStringLiteral("boundary_") + (kind.isEmpty() ? QStringLiteral("scene") : kind);
    } else {
        info.kind = QStringLiteral("frame");
    }
    return info;
}

// Makes the frame the reference box for its absolutely placed marker, which would otherwise be
// placed against some outer element and report the wrong corner. The declaration goes first in an
// existing style, so a `position` already set there comes later and wins: style="top: 5mm" becomes
// style="position: relative; top: 5mm".
QString positioned_attributes(const QString& attributes)
{
    static const QRegularExpression STYLE(QStringLiteral("\\sstyle=\""));
    const QRegularExpressionMatch match = STYLE.match(attributes);
    if (!match.hasMatch())
        return attributes + QStringLiteral(" style=\"position: relative; \"");
    return attributes.left(match.capturedEnd()) + QStringLiteral("position: relative; ")
           + attributes.mid(match.capturedEnd());
}

double four_decimals(double value) { return round_half_even(value, 4); }

// Call this only from an fz_catch block, after freeing what the failed step held: the message
// belongs to the error just caught, and control does not come back.
[[noreturn]] void throw_caught(fz_context* ctx, const char* step)
{
    throw FrameMarkerError(
        QStringLiteral("%1: %2").arg(QLatin1String(step), QString::fromUtf8(fz_caught_message(ctx))).toStdString());
}

// An occurrence of "@@F" and the page's text around it.
struct MarkerHit {
    fz_rect box;  // of its "@@F"
    int number = 0;
};

// Dropping a text page needs the MuPDF context, so the deleter carries it along.
struct StextPageDrop {
    fz_context* ctx;
    void operator()(fz_stext_page* page) const { fz_drop_stext_page(ctx, page); }
};

// The markers of one line of text. The markers of boundaries that share a spot are drawn over each
// other, so each is read from the text in drawing order, never from the area around a hit.
void collect_markers(const fz_stext_line& line, std::vector<MarkerHit>& hits)
{
    static const QRegularExpression NUMBERED_MARKER(QStringLiteral("@@F(\\d{6})"));
    QString text;
    std::vector<fz_rect> boxes;  // one per UTF-16 unit of `text`
    for (const fz_stext_char* character = line.first_char; character; character = character->next) {
        const QString unit = QString::fromUcs4(reinterpret_cast<const char32_t*>(&character->c), 1);
        text += unit;
        // A character outside the basic plane takes two UTF-16 units, so its box is stored twice.
        // That keeps `boxes` in step with `text`, and a match offset can be used directly as an
        // index.
        boxes.insert(boxes.end(), size_t(unit.size()), fz_rect_from_quad(character->quad));
    }
    if (!text.contains(QLatin1String("@@F")))
        return;
    QRegularExpressionMatchIterator it = NUMBERED_MARKER.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const size_t at = size_t(match.capturedStart());
        // The match guarantees nine characters from `at`, so these three boxes exist. They cover
        // "@@F" alone, whose top left corner is the position reported for the frame.
        const fz_rect box = fz_union_rect(fz_union_rect(boxes[at], boxes[at + 1]), boxes[at + 2]);
        hits.push_back({box, match.captured(1).toInt()});
    }
}

// The rendered document opened for marker search and redaction. MuPDF leaves its try blocks by
// long jumps, so each block below holds plain MuPDF calls on values declared outside it.
class MarkedPdf {
public:
    MarkedPdf(fz_context* ctx, const QByteArray& pdf) : ctx_(ctx), bytes_(pdf)
    {
        try {
            // `bytes_` is filled before this call and destroyed after the destructor has dropped
            // the document, so the memory being read outlasts its reader.
            document_ = open_pdf_in_place(ctx_, bytes_);
        } catch (const PdfRasterError& e) {
            throw FrameMarkerError(std::string("the rendered PDF does not open: ") + e.what());
        }
        int count = 0;
        // fz_var keeps a local's value dependable after a long jump. A variable changed inside
        // fz_try and read after it needs this, here and in the methods below.
        fz_var(count);
        fz_try(ctx_) { count = pdf_count_pages(ctx_, document_); }
        fz_catch(ctx_)
        {
            // The destructor does not run when a constructor throws, so the document has to be
            // dropped by hand.
            pdf_drop_document(ctx_, document_);
            throw_caught(ctx_, "the rendered PDF has no pages to read");
        }
        page_count_ = count;
    }
    ~MarkedPdf() { pdf_drop_document(ctx_, document_); }
    // A copy would drop the same document a second time.
    MarkedPdf(const MarkedPdf&) = delete;
    MarkedPdf& operator=(const MarkedPdf&) = delete;

    int page_count() const { return page_count_; }

    // The numbered markers on the page (from 0), in drawing order.
    std::vector<MarkerHit> hits(int index)
    {
        fz_stext_page* text = nullptr;
        fz_var(text);
        fz_try(ctx_) { text = page_text(index); }
        fz_catch(ctx_) { throw_caught(ctx_, "cannot read the text of a page"); }
        // Ownership passes to a smart pointer once the try block is over, so the text page is
        // freed even if collecting the markers throws.
        const std::unique_ptr<fz_stext_page, StextPageDrop> owner(text, StextPageDrop{ctx_});
        std::vector<MarkerHit> found;
        for (const fz_stext_block* block = text->first_block; block; block = block->next)
            if (block->type == FZ_STEXT_BLOCK_TEXT)
                for (const fz_stext_line* line = block->u.t.first_line; line; line = line->next)
                    collect_markers(*line, found);
        return found;
    }

    // Marks every occurrence of each marker on the page for redaction without fill and applies
    // the redactions; false when that failed.
    bool redact(int index, const QStringList& markers)
    {
        // The search strings and the quad buffer are made before the try block, because a long
        // jump out of it would skip their destructors.
        std::vector<QByteArray> needles;
        for (const QString& marker : markers)
            needles.push_back(marker.toLatin1());
        std::vector<fz_quad> quads(MAX_HITS_PER_PAGE);
        pdf_page* page = nullptr;
        fz_stext_page* text = nullptr;
        bool done = false;
        fz_var(page);
        fz_var(text);
        fz_var(done);
        fz_try(ctx_)
        {
            page = pdf_load_page(ctx_, document_, index);
            // The text is taken once, before any redaction, so the positions found for each marker
            // all refer to the unchanged page. The annotations are then applied together in one
            // call.
            text = fz_new_stext_page_from_page(ctx_, &page->super, nullptr);
            for (const QByteArray& needle : needles) {
                const int count =
                    fz_search_stext_page(ctx_, text, needle.constData(), nullptr, quads.data(), MAX_HITS_PER_PAGE);
                for (int i = 0; i < count; ++i) {
                    pdf_annot* annot = pdf_create_annot(ctx_, page, PDF_ANNOT_REDACT);
                    pdf_set_annot_rect(ctx_, annot, fz_rect_from_quad(quads[size_t(i)]));
                    pdf_drop_annot(ctx_, annot);
                }
            }
            // Zero for the first option draws no black boxes, and the image method leaves pictures
            // lying under a marker untouched.
            pdf_redact_options options{0, PDF_REDACT_IMAGE_NONE};
            pdf_redact_page(ctx_, document_, page, &options);
            done = true;
        }
        fz_always(ctx_)
        {
            fz_drop_stext_page(ctx_, text);
            fz_drop_page(ctx_, reinterpret_cast<fz_page*>(page));
        }
        fz_catch(ctx_) { qCWarning(lcDesignedDocuments, "Redaction failed: %s", fz_caught_message(ctx_)); }
        return done;
    }

    QByteArray written()
    {
        fz_buffer* buffer = nullptr;
        fz_output* output = nullptr;
        QByteArray bytes;
        fz_var(buffer);
        fz_var(output);
        pdf_write_options options = pdf_default_write_options;
        options.do_garbage = 1;  // the content streams the redactions replaced
        options.do_compress = 1;
        fz_try(ctx_)
        {
            buffer = fz_new_buffer(ctx_, size_t(bytes_.size()));
            output = fz_new_output_with_buffer(ctx_, buffer);
            pdf_write_document(ctx_, document_, output, &options);
            // Closing flushes the last bytes into the buffer and can itself fail, so it belongs
            // inside the try block; dropping the output does not replace it.
            fz_close_output(ctx_, output);
        }
        fz_always(ctx_) { fz_drop_output(ctx_, output); }
        fz_catch(ctx_)
        {
            fz_drop_buffer(ctx_, buffer);
            throw_caught(ctx_, "cannot write the cleaned PDF");
        }
        unsigned char* data = nullptr;
        const size_t size = fz_buffer_storage(ctx_, buffer, &data);
        // Copies the bytes, since the buffer that owns them is dropped on the next line.
        bytes = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
        fz_drop_buffer(ctx_, buffer);
        return bytes;
    }

private:
    fz_stext_page* page_text(int index)
    {
        return fz_new_stext_page_from_page_number(ctx_, reinterpret_cast<fz_document*>(document_), index, nullptr);
    }

    fz_context* ctx_;
    QByteArray bytes_;  // MuPDF reads them in place
    pdf_document* document_ = nullptr;
    int page_count_ = 0;
};

}  // namespace

// Number 12 gives "@@F000012". The fixed width matches the six digits the reader expects and keeps
// one marker from being the beginning of another: unpadded, a search for "@@F1" would also hit
// "@@F12" and redact part of it.
QString frame_marker(int number) { return QStringLiteral("@@F%1").arg(number, 6, 10, QLatin1Char('0')); }

MarkedDocument _designed_number_and_mark_frames(const QString& html)
{
    // A placeholder matches only with its class as the first attribute, nothing but white space
    // inside, and a closing tag of the same element. Its other attributes are captured with their
    // leading space, which attribute_value relies on.
    static const QRegularExpression PLACEHOLDER(
        QStringLiteral(R"re(<(div|span) class="designed-(frame|boundary)"([^>]*)>\s*</\1>)re"));
    MarkedDocument marked;
    marked.html.reserve(html.size() + html.size() / 8);
    // End of the source already copied; the text between two placeholders passes through
    // unchanged.
    qsizetype copied = 0;
    QRegularExpressionMatchIterator it = PLACEHOLDER.globalMatch(html);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const QString element = match.captured(1);
        const bool boundary = match.captured(2) == QLatin1String("boundary");
        const QString attributes = match.captured(3);
        marked.frames.append(info_of(boundary, attributes));
        // Taken after the append, so numbers start at 1 and marker n describes frames[n - 1],
        // which is how the extractor looks it up.
        const QString marker = frame_marker(int(marked.frames.size()));
        marked.html += QStringView(html).sliced(copied, match.capturedStart() - copied);
        // A boundary's marker stays in the text flow and so lands where the boundary falls, while
        // a frame's is pinned to the frame's corner. Passing all the strings to one arg() call
        // substitutes them in a single pass, so a percent sign followed by a digit in the
        // attributes is not taken for a place to fill.
        if (boundary)
            marked.html += QStringLiteral("<%1 class=\"designed-boundary\"%2><span style=\"%3\">%4</span></%1>")
                               .arg(element, attributes, MARKER_FONT, marker);
        else
            marked.html += QStringLiteral("<%1 class=\"designed-frame\"%2><span style=\"position: absolute; top: 0; "
                                          "left: 0; %3\">%4</span></%1>")
                               .arg(element, positioned_attributes(attributes), MARKER_FONT, marker);
        copied = match.capturedEnd();
    }
    marked.html += QStringView(html).sliced(copied);
    return marked;
}

ordered_json FrameRow::to_dict() const
{
    ordered_json row = ordered_json::object();
    row["pdf"] = pdf;
    row["page"] = page;
    row["x_mm"] = four_decimals(x_mm);
    row["y_mm"] = four_decimals(y_mm);
    row["width_mm"] = four_decimals(width_mm);
    row["height_mm"] = four_decimals(height_mm);
    row["frame_name"] = frame_name;
    row["id"] = id;
    row["kind"] = kind;
    return row;
}

FrameRow FrameRow::from_dict(const ordered_json& d)
{
    FrameRow row;
    row.pdf = json_string(d, "pdf");
    row.page = int(json_int(d, "page"));
    row.x_mm = json_double(d, "x_mm");
    row.y_mm = json_double(d, "y_mm");
    row.width_mm = json_double(d, "width_mm");
    row.height_mm = json_double(d, "height_mm");
    row.frame_name = json_string(d, "frame_name");
    row.id = json_string(d, "id");
    row.kind = json_string(d, "kind");
    return row;
}

// Position comes from the marker on the page, while size, name and id come from the HTML, so a
// frame's row does not show whether the renderer changed its size. Pages are handled one at a
// time: read the hits, add the rows, then redact.
ExtractedFrames _designed_extract_frames_from_pdf(const QByteArray& pdf, const QString& pdf_name,
                                                  const QList<FrameInfo>& frames)
{
    MarkedPdf document(mupdf_thread_context(), pdf);
    ExtractedFrames extracted;
    QSet<int> found;
    for (int index = 0; index < document.page_count(); ++index) {
        QStringList markers;
        for (const MarkerHit& hit : document.hits(index)) {
            const QString marker = frame_marker(hit.number);
            // Text in the book may happen to look like a marker. A number outside 1 to the frame
            // count gets no row and is not redacted, so it stays on the page.
            if (hit.number < 1 || hit.number > frames.size()) {
                qCWarning(lcDesignedDocuments,
                          "Designed Book: marker %s in %s is out of range (only %d frames emitted)",
                          qUtf8Printable(marker), qUtf8Printable(pdf_name), int(frames.size()));
                continue;
            }
            const FrameInfo& info = frames[hit.number - 1];
            // MuPDF measures in points from the top left of the page, so a marker 72 points across
            // is at 25.4 mm. Pages are numbered from 1 in the rows.
            extracted.rows.append({pdf_name, index + 1, hit.box.x0 * MM_PER_POINT, hit.box.y0 * MM_PER_POINT,
                                   info.width_mm, info.height_mm, info.frame_name, info.id, info.kind});
            found.insert(hit.number);
            // Each occurrence gets its own row, but one entry per marker is enough here because
            // redact searches the page for all its occurrences.
            if (!markers.contains(marker))
                markers.append(marker);
        }
        if (!markers.isEmpty() && !document.redact(index, markers))
            qCWarning(lcDesignedDocuments, "Designed Book: page %d of %s will show its frame markers", index + 1,
                      qUtf8Printable(pdf_name));
    }
    QStringList missing;
    for (int number = 1; number <= frames.size(); ++number)
        if (!found.contains(number))
            missing.append(QString::number(number));
    if (!missing.isEmpty())
        qCWarning(lcDesignedDocuments, "Designed Book: %d frame marker(s) not found in %s: %s", int(missing.size()),
                  qUtf8Printable(pdf_name), qUtf8Printable(missing.mid(0, 10).join(QStringLiteral(", "))));
    // Without rows nothing was redacted, so the input bytes are returned as they came instead of
    // being written anew.
    extracted.pdf = extracted.rows.isEmpty() ? pdf : document.written();
    return extracted;
}

QString _designed_write_frames_json(const QList<FrameRow>& rows, const QString& folder)
{
    ordered_json list = ordered_json::array();
    for (const FrameRow& row : rows)
        list.push_back(row.to_dict());
    ordered_json document = ordered_json::object();
    document["frames"] = std::move(list);
    const std::string text = dumps(document, JsonFormat{.indent = 2, .ensure_ascii = false});
    const QString path = QDir(folder).filePath(FRAMES_FILE_NAME);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure
    // before that leaves an earlier file whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), qint64(text.size())) != qint64(text.size())
        || !file.commit())
        throw std::runtime_error(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()).toStdString());
    return path;
}

// Picks scene starts too near the foot of the content area and scene ends too near its head. With
// a page 210 mm high and margins of 20 above and 30 below, the content is 160 high and ends at
// 180. A start frame at 130 that is 30 high leaves 20 below it, less than 160 / 6 = 26.7, so a
// break is forced. An end frame at 35 lies within the top band, which ends at 20 + 160 / 8 = 40,
// so it is suppressed.
PassTwoFixes _designed_diagnose_scene_frame_placement(const QList<FrameRow>& rows, const ordered_json& master,
                                                      PageSide side)
{
    PassTwoFixes fixes;
    const PageGeometry page = PageGeometry::of(json_object(master, "page"), side);
    const double content_top = page.top_mm;
    const double content_height = page.height_mm - page.top_mm - page.bottom_mm;
    // Margins that use up the whole page leave no area to judge against, so no fixes are proposed.
    if (content_height <= 0)
        return fixes;
    const double content_bottom = content_top + content_height;
    const double minimum_below = content_height / 6;
    const double top_band_end = content_top + content_height / 8;
    QHash<QString, QSet<QString>> triggers_by_name;
    // The first frame of a name decides its triggers; later ones with the same name are ignored.
    for (const FrameDescription& frame : frame_descriptions(json_array(master, "master_layout_frames")))
        if (!triggers_by_name.contains(frame.name))
            triggers_by_name.insert(frame.name, frame.triggers);
    for (const FrameRow& row : rows) {
        if (row.id.isEmpty() || row.frame_name.isEmpty())
            continue;
        // A name the master does not list gives an empty set, so neither test below can pass.
        const QSet<QString> triggers = triggers_by_name.value(row.frame_name);
        if (triggers.contains(SCENE_START) && content_bottom - (row.y_mm + row.height_mm) < minimum_below)
            fixes.force_break_scene_ids.insert(row.id);
        if (triggers.contains(SCENE_END) && row.y_mm <= top_band_end)
            fixes.suppressed_scene_end_ids.insert(row.id);
    }
    return fixes;
}

/*
 * Builds the file names of the content PDFs from book, act, chapter and item names plus a page
 * side. The public functions choose a fallback for an empty name, send free text through the
 * sanitiser, and hand the finished parts to one joiner. No state is kept and no file is touched,
 * so equal arguments give equal names.
 */
#include "designed_book/content_pdf_names.h"

#include <QStringList>

namespace {

// Only ASCII letters and digits count, so an accented letter is refused just as a slash or a colon
// is.
bool is_safe_filename_char(QChar c)
{
    static const QString SAFE_PUNCTUATION = QStringLiteral(" _-,'.!?()[]&");
    const char16_t u = c.unicode();
    const bool ascii_alnum = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
    return ascii_alnum || SAFE_PUNCTUATION.contains(c);
}

QString side_letter(PageSide side) { return side == PageSide::Left ? QStringLiteral("L") : QStringLiteral("R"); }

QString book_part(const QString& book_name)
{
    return _designed_safe_filename_part(book_name.isEmpty() ? QStringLiteral("Book") : book_name);
}

// Parts must arrive already sanitised. "My Book", "Act 1" and "Ch2" for the left side give "My
// Book - Act 1 - Ch2 - L.pdf".
QString joined_name(QStringList parts, PageSide side)
{
    parts.append(side_letter(side));
    return parts.join(QStringLiteral(" - ")) + QStringLiteral(".pdf");
}

}  // namespace

QString _designed_safe_filename_part(const QString& text)
{
    QString safe;
    safe.reserve(text.size());
    for (const QChar c : text) {
        // A run of unsafe characters and any blanks around it become one space.
        const QChar kept = is_safe_filename_char(c) && !c.isSpace() ? c : QChar(u' ');
        // "A / B" becomes "A B": the slash turns into a blank, and both it and the blank after it
        // are dropped.
        if (kept == u' ' && safe.endsWith(u' '))
            continue;
        safe.append(kept);
    }
    safe = safe.trimmed();
    return safe.isEmpty() ? QStringLiteral("Untitled") : safe;
}

QString _designed_pdf_filename(const QString& book_name, const QString& act_name, int act_index,
                               const QString& chapter_name, int chapter_index, PageSide side)
{
    // Emptiness is tested on the raw name, so a name made only of refused characters becomes
    // "Untitled", not "Act 1".
    const QString act = act_name.isEmpty() ? QStringLiteral("Act %1").arg(act_index + 1) : act_name;
    const QString chapter = chapter_name.isEmpty() ? QStringLiteral("Ch%1").arg(chapter_index + 1) : chapter_name;
    return joined_name({book_part(book_name), _designed_safe_filename_part(act), _designed_safe_filename_part(chapter)},
                       side);
}

QString _designed_flow_pdf_filename(const QString& book_name, PageSide side)
{
    return joined_name({book_part(book_name), QStringLiteral("FlowBody")}, side);
}

QString _designed_paratext_pdf_filename(const QString& book_name, MatterPosition position, PageSide side)
{
    const QString matter =
        position == MatterPosition::Front ? QStringLiteral("Paratext-Front") : QStringLiteral("Paratext-Back");
    return joined_name({book_part(book_name), matter}, side);
}

QString _designed_only_frames_filename(const QString& book_name, const QString& item_name, const QString& item_id,
                                       PageSide side)
{
    const QString item =
        !item_name.isEmpty() ? item_name : (!item_id.isEmpty() ? item_id : QStringLiteral("OnlyFrames"));
    return joined_name({book_part(book_name), _designed_safe_filename_part(item)}, side);
}

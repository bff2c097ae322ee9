/*
 * Boils a paragraph down to a value that can be compared, hashed and logged: signature_of() fills
 * it, text() prints it for people and qHash() lets it serve as a hash key.
 */
#include "interchange/formatting_signature.h"

FormattingSignature signature_of(const DocxParagraph& paragraph)
{
    FormattingSignature signature;
    signature.alignment = paragraph.alignment;
    for (const DocxRun& run : paragraph.runs) {
        // A leading run of blanks would lend its own style, so it is passed over; with no visible
        // text at all, only the alignment is set.
        if (run.text.trimmed().isEmpty())
            continue;
        signature.font_name = run.font_name;
        signature.font_size = run.font_size;
        signature.bold = run.bold;
        signature.italic = run.italic;
        signature.underline = run.underline;
        signature.color = run.color;
        break;
    }
    return signature;
}

QString FormattingSignature::text() const
{
    QString flags;
    if (bold)
        flags += u'B';
    if (italic)
        flags += u'I';
    if (underline)
        flags += u'U';
    return QStringLiteral("%1 %2pt %3 align=%4")
        .arg(font_name.isEmpty() ? QStringLiteral("default") : font_name,
             font_size ? QString::number(*font_size) : QStringLiteral("?"), flags,
             alignment ? docx_alignment_name(*alignment) : QStringLiteral("none"));
}

size_t qHash(const FormattingSignature& signature, size_t seed)
{
    // A missing size or alignment hashes as -1, which keeps it apart from a stored 0.
    return qHashMulti(seed, signature.font_name, signature.font_size.value_or(-1.0), signature.bold,
                      signature.italic, signature.underline, signature.color,
                      signature.alignment ? int(*signature.alignment) : -1);
}

/*
 * Filters a string one UTF-16 unit at a time, keeping surrogate pairs whole and dropping what XML
 * 1.0 forbids.
 */
#include "interchange/xml_text.h"

namespace {

bool allowed_in_xml(char32_t code)
{
    if (code < 0x20)
        return code == 0x9 || code == 0xA || code == 0xD;
    if (code >= 0xD800 && code <= 0xDFFF)
        return false;
    return code != 0xFFFE && code != 0xFFFF;
}

}  // namespace

QString xml_safe_text(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A valid pair is copied before the check below, which sees single units and refuses every
        // surrogate.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            kept.append(c);
            kept.append(text[++i]);
        } else if (allowed_in_xml(c.unicode())) {
            kept.append(c);
        }
    }
    return kept;
}

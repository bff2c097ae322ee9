/*
 * Decides which texts may serve as tags and reduces names to plain ASCII tags.
 */
#include "atlas/atlas_tags.h"

namespace {

constexpr qsizetype MAX_TAG_LENGTH = 80;

}  // namespace

bool _looks_like_clean_tag(const QString& text)
{
    const QString tag = text.trimmed();
    if (tag.isEmpty() || tag.size() > MAX_TAG_LENGTH || tag.startsWith(QLatin1String("__")))
        return false;
    for (const QChar c : tag)
        if (QStringView(u"{}[]\":\\").contains(c))
            return false;
    return !tag.contains(QLatin1String("__filter"), Qt::CaseInsensitive);
}

QString normalise_tag(const QString& text)
{
    QString tag;
    // Lower-casing comes first, so A to Z survive as small letters, while accented letters are
    // dropped: "Élan Vital 2" gives "lanvital2".
    for (const QChar c : text.trimmed().toLower())
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            tag.append(c);
    return tag;
}

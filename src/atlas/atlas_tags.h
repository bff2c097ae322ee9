// The rules a tag follows: which strings may become atlas items at all, and the form of tags the
// Atlas itself makes.
#pragma once

#include <QString>

// Trimmed, 1 to 80 characters, without braces, square brackets, double quotes, colons or
// backslashes, without "__filter" in any case and not starting with "__": timeline filter texts
// that found their way onto cards never become items.
bool _looks_like_clean_tag(const QString& text);

// A tag made in the Atlas: lower-cased, only the letters a to z and the digits kept.
QString normalise_tag(const QString& text);

// The tag proposed for a new item: the name's first word normalised ("tag" when nothing is left),
// followed by 2, 3, ... while `taken` says the text is in use.
template <typename Taken>
QString suggest_tag(const QString& name, Taken taken)
{
    QString base = normalise_tag(name.trimmed().section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty));
    if (base.isEmpty())
        base = QStringLiteral("tag");
    QString tag = base;
    for (int n = 2; taken(tag); ++n)
        tag = base + QString::number(n);
    return tag;
}

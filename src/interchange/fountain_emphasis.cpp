#include "interchange/fountain_emphasis.h"

#include <optional>

namespace {

bool is_mark(QChar c) { return c == QLatin1Char('*') || c == QLatin1Char('_'); }

// What a backslash makes plain text: the emphasis marks, and the marks that would open a section,
// a synopsis or a lyric at the start of a line of speech.
bool is_escapable(QChar c)
{
    return is_mark(c) || c == QLatin1Char('#') || c == QLatin1Char('=') || c == QLatin1Char('~');
}

// The style a mark switches: one to three stars, or one underscore.
struct Mark {
    QString text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

Mark mark_at(QStringView line, qsizetype at)
{
    if (line[at] == QLatin1Char('_'))
        return {QStringLiteral("_"), false, false, true};
    qsizetype stars = 1;
    while (stars < 3 && at + stars < line.size() && line[at + stars] == QLatin1Char('*'))
        ++stars;
    return {QString(stars, QLatin1Char('*')), stars >= 2, stars != 2, false};
}

class EmphasisReader {
public:
    QList<Run> read(const QString& text)
    {
        const QList<QStringView> lines = QStringView(text).split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                current_.text += QLatin1Char('\n');
            read_line(lines[i]);
        }
        flush();
        return runs_;
    }

private:
    void read_line(QStringView line)
    {
        // Styles never run past the end of their line.
        flush();
        current_.bold = current_.italic = current_.underline = false;
        for (qsizetype at = 0; at < line.size();) {
            const QChar c = line[at];
            if (c == QLatin1Char('\\') && at + 1 < line.size() && is_escapable(line[at + 1])) {
                current_.text += line[at + 1];
                at += 2;
                continue;
            }
            if (is_mark(c)) {
                const std::optional<Mark> closing = closing_mark(line, at);
                const Mark mark = closing.value_or(mark_at(line, at));
                if (closing || opens(line, at, mark)) {
                    switch_style(mark);
                    at += mark.text.size();
                    continue;
                }
            }
            current_.text += c;
            ++at;
        }
    }

    bool is_on(const Mark& mark) const
    {
        return (!mark.bold || current_.bold) && (!mark.italic || current_.italic)
               && (!mark.underline || current_.underline);
    }

    // A closing mark follows text, not a blank, and closes what is on, the most it can: with bold
    // alone on, "***" closes the bold, and its last star may open italic ("**bold***italic*").
    std::optional<Mark> closing_mark(QStringView line, qsizetype at) const
    {
        if (at == 0 || line[at - 1].isSpace())
            return std::nullopt;
        if (line[at] == QLatin1Char('_'))
            return current_.underline ? std::optional<Mark>(mark_at(line, at)) : std::nullopt;
        qsizetype stars = 1;
        while (at + stars < line.size() && line[at + stars] == QLatin1Char('*'))
            ++stars;
        if (current_.bold && current_.italic && stars >= 3)
            return Mark{QStringLiteral("***"), true, true, false};
        if (current_.bold && stars >= 2)
            return Mark{QStringLiteral("**"), true, false, false};
        if (current_.italic)
            return Mark{QStringLiteral("*"), false, true, false};
        return std::nullopt;
    }

    // An opening mark is followed by text and closed later on the line.
    bool opens(QStringView line, qsizetype at, const Mark& mark) const
    {
        const qsizetype after = at + mark.text.size();
        if (is_on(mark) || after >= line.size() || line[after].isSpace())
            return false;
        for (qsizetype close = line.indexOf(mark.text, after + 1); close >= 0;
             close = line.indexOf(mark.text, close + 1))
            if (!line[close - 1].isSpace() && line[close - 1] != QLatin1Char('\\'))
                return true;
        return false;
    }

    void switch_style(const Mark& mark)
    {
        flush();
        const bool on = !is_on(mark);
        if (mark.bold)
            current_.bold = on;
        if (mark.italic)
            current_.italic = on;
        if (mark.underline)
            current_.underline = on;
    }

    void flush()
    {
        if (current_.text.isEmpty())
            return;
        if (!runs_.isEmpty() && runs_.last().bold == current_.bold && runs_.last().italic == current_.italic
            && runs_.last().underline == current_.underline)
            runs_.last().text += current_.text;
        else
            runs_.append(current_);
        current_.text.clear();
    }

    QList<Run> runs_;
    Run current_;
};

}  // namespace

QList<Run> fountain_runs(const QString& text) { return EmphasisReader().read(text); }

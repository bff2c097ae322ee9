/*
 * Writes one record at a time and reads a whole text back into records. The reader makes a single
 * pass with two flags: whether it is inside quotes, and whether the current record has begun.
 * Characters collect in `field`, which moves to `record` at a comma; a line end outside quotes
 * moves both on to the result.
 */
#include "platform/csv.h"

#include <utility>

namespace {

const QChar QUOTE = QLatin1Char('"');
const QChar BYTE_ORDER_MARK = QChar(0xFEFF);

bool needs_quotes(const QString& field)
{
    for (const QChar c : field)
        if (c == QLatin1Char(',') || c == QUOTE || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            return true;
    return false;
}

}  // namespace

QString csv_record(const QStringList& fields)
{
    QString record;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            record += QLatin1Char(',');
        const QString& field = fields[i];
        // The field a"b needs quotes and comes out as "a""b", while a plain ab is written
        // untouched.
        if (!needs_quotes(field)) {
            record += field;
            continue;
        }
        record += QUOTE;
        for (const QChar c : field) {
            if (c == QUOTE)
                record += QUOTE;
            record += c;
        }
        record += QUOTE;
    }
    return record;
}

QList<QStringList> parse_csv(QStringView text)
{
    if (text.startsWith(BYTE_ORDER_MARK))
        text = text.mid(1);
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    // Tells a blank line, which gives no record, from a line holding only "", which gives a record
    // with one empty field.
    bool record_started = false;
    const auto end_record = [&] {
        if (record_started) {
            record.append(std::exchange(field, {}));
            records.append(std::exchange(record, {}));
        }
        record_started = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Inside quotes commas and line breaks are plain text. A doubled quote adds one quote
            // and steps over both characters; a single one ends the quoting.
            if (c != QUOTE)
                field += c;
            else if (i + 1 < text.size() && text[i + 1] == QUOTE)
                field += text[++i];
            else
                quoted = false;
            continue;
        }
        if (c == QUOTE) {
            quoted = record_started = true;
        } else if (c == QLatin1Char(',')) {
            record.append(std::exchange(field, {}));
            record_started = true;
        } else if (c == QLatin1Char('\n')) {
            end_record();
        } else if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) {
            continue;  // the LF that follows ends the record
        } else {
            // A CR without an LF after it also lands here and stays in the field.
            field += c;
            record_started = true;
        }
    }
    // Adds a last record that has no line end; after a final LF nothing has begun, so nothing is
    // added.
    end_record();
    return records;
}

// Comma-separated values as spreadsheet programs and most CSV writers exchange them: fields
// quoted with double quotes only where they need it, a quote inside a quoted field doubled.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// One record, without its line end: a field is quoted when it holds a comma, a quote or a line
// break, so every other field reads back exactly as written.
QString csv_record(const QStringList& fields);

// Every record of `text`. Records end at LF or CR LF (a line break inside quotes belongs to the
// field); a byte-order mark at the start is skipped, and blank lines give no record.
QList<QStringList> parse_csv(QStringView text);

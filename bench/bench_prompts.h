// Prompts for a benchmark that writes a file: the file dialog answers with the benchmark's own
// path, and every message is only collected.
#pragma once

#include "platform/prompts.h"

#include <QString>
#include <QStringList>

class BenchPrompts : public Prompts {
public:
    QString path;
    QStringList messages;

    QString save_file_name(QWidget*, const QString&, const QString&, const QString&) override { return path; }
    void information(QWidget*, const QString& title, const QString& text) override { messages << title + ": " + text; }
    void warning(QWidget*, const QString& title, const QString& text) override { messages << title + ": " + text; }
    void critical(QWidget*, const QString& title, const QString& text, const QString&) override
    {
        messages << title + ": " + text;
    }
};

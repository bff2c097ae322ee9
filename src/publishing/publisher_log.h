// Logging category of the Publisher's documents: what is published and how it is built.
#pragma once

#include "platform/guarded.h"

#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcPublisher)

// An optional pass over a document's text: its result, or, when it throws, the text as it was
// (the failure logged with `failure`).
template <typename Pass>
QString optional_text_pass(const char* failure, const QString& text, Pass&& pass)
{
    QString result = text;
    guarded(lcPublisher(), failure, [&] { result = pass(text); });
    return result;
}

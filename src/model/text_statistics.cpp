#include "model/text_statistics.h"

#include <QCache>
#include <QCryptographicHash>
#include <QMutex>
#include <QRegularExpression>
#include <QTextDocument>

namespace {

constexpr int REMEMBERED_TEXTS = 20000;

int count_words_now(const QString& html)
{
    static const QRegularExpression WHITESPACE(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    QTextDocument document;
    document.setHtml(html);
    return int(document.toPlainText().split(WHITESPACE, Qt::SkipEmptyParts).size());
}

}  // namespace

int count_words_in_html(const QString& html)
{
    if (html.isEmpty())
        return 0;
    static QMutex mutex;
    static QCache<QByteArray, int> counts(REMEMBERED_TEXTS);
    const QByteArray key = QCryptographicHash::hash(
        QByteArrayView(reinterpret_cast<const char*>(html.utf16()), html.size() * 2), QCryptographicHash::Sha1);
    {
        QMutexLocker lock(&mutex);
        if (const int* known = counts.object(key))
            return *known;
    }
    const int words = count_words_now(html);
    QMutexLocker lock(&mutex);
    counts.insert(key, new int(words));
    return words;
}

// libFuzzer target: the Word document reader, given any bytes as a ".docx" file (a package, a
// cut-off or damaged one, or anything else). It must return paragraphs or throw DocxError, never
// crash, hang or take the machine's memory.
#include "platform/docx_reader.h"

#include <QFile>

#include <cstddef>
#include <cstdint>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString path = QStringLiteral("/tmp/torvel-fuzz-docx-%1.docx").arg(getpid());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();
    try {
        (void)read_docx_paragraphs(path);
    } catch (const DocxError&) {
    }
    return 0;
}

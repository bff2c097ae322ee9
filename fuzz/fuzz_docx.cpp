// libFuzzer target: the Word document reader, given any bytes as a ".docx" file (a package, a
// cut-off or damaged one, or anything else). It must return paragraphs or throw DocxError, never
// crash, hang or take the machine's memory.
#include "fuzz_input.h"
#include "platform/docx_reader.h"

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString path = QStringLiteral("/tmp/torvel-fuzz-docx-%1.docx").arg(getpid());
    if (!write_fuzz_input(path, data, size))
        return 0;
    try {
        (void)read_docx_paragraphs(path);
    } catch (const DocxError&) {
    }
    return 0;
}

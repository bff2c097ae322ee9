// libFuzzer target: the RTF reader, given any bytes as an RTF file's (cut off, damaged, deeply
// nested, or no RTF at all). It must return HTML, never crash, hang or take the machine's memory.
#include "platform/rtf_reader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString rtf = rtf_text_from_bytes(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    (void)rtf_to_html(rtf);
    return 0;
}

// libFuzzer target: the project file reader, given any bytes as a ".tvl" file (an archive, a
// cut-off or damaged one, or plain JSON). It must return a record or throw, never crash or hang.
#include "fuzz_input.h"
#include "model/project_container.h"

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString path = QStringLiteral("/tmp/torvel-fuzz-container-%1.tvl").arg(getpid());
    if (!write_fuzz_input(path, data, size))
        return 0;
    try {
        const ProjectRead read = read_project_file(path);
        (void)write_bytes(read.record.is_object() ? read.record : ordered_json::object(), path);
    } catch (const std::runtime_error&) {
    }
    return 0;
}

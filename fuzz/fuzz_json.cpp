// libFuzzer target: the JSON reader every project section, setting and style goes through. Any
// text must parse or be refused with JsonError; what parses must write, copy and compare.
#include "platform/json_text.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        const ordered_json value = loads(std::string_view(reinterpret_cast<const char*>(data), size));
        const ordered_json copy = value;
        if (loads(dumps(copy, COMPACT_JSON)) != value && value == value)
            __builtin_trap();  // what was read must read back the same
        (void)dumps(value, {.indent = 2, .ensure_ascii = false, .sort_keys = true});
    } catch (const JsonError&) {
    }
    return 0;
}

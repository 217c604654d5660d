// libFuzzer target for the reader of the country table: any bytes are read
// as the service window reads the oksm.dbf it finds in the working folder.
// Built with clang when TSK_FUZZ is on (see scripts/fuzz).

#include "core/service/oksm.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const tools::OksmTable t = tools::ReadOksm(bytes);
    // a table read whole holds only rows that can be stored
    if (t.ok())
        for (const tools::Country& c : t.rows)
            if (c.name.isEmpty() || c.kod < 0) __builtin_trap();
    return 0;
}

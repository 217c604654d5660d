// libFuzzer target for the reader of the cash registers' goods file: any
// bytes are parsed as the import parses the file a user chose. Built with
// clang when TSK_FUZZ is on (see scripts/fuzz).

#include "exchange/atol/goods_file.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const exchange::atol::GoodsFile g = exchange::atol::ParseGoodsFile(bytes);
    // what was read goes back out the way the export writes names
    for (const exchange::atol::GoodsLine& l : g.lines) exchange::atol::ToCp1251(l.name + l.kod + l.kod5 + l.atol);
    return 0;
}

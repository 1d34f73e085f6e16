// The raster font's definition file ("font/kartika.tab").
#include "fuzz/fuzz_target.h"
#include "paint/raster_font.h"
#include "serializer/reader.h"

#include <algorithm>
#include <cstring>

namespace {

class BytesReader : public Serializer::Reader {
public:
    explicit BytesReader(std::string_view bytes) : bytes_(bytes) {}
    // Returns how many whole elements were copied and drops those bytes from the front; a trailing
    // partial element stays unread. For example, 10 bytes left with elementSize 4 and count 3 copy
    // 8 bytes and return 2.
    std::size_t read(void* destination, std::size_t elementSize, std::size_t count) override
    {
        // Guards the division below; a zero element size reads nothing.
        if (elementSize == 0)
            return 0;
        const std::size_t whole = std::min(count, bytes_.size() / elementSize);
        std::memcpy(destination, bytes_.data(), whole * elementSize);
        bytes_.remove_prefix(whole * elementSize);
        return whole;
    }

private:
    std::string_view bytes_;
};

} // namespace

TAVLIN_FUZZ_TARGET(raster_font)
{
    BytesReader reader(input);
    RasterFontDefinition definition;
    readRasterFontDefinition(reader, "font/kartika.tab", definition);
}

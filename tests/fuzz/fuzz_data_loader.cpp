// Fuzz target: any bytes as a level, scene or template file. The loader must refuse what is
// wrong with a message, never crash, hang or overflow the stack.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/setup.h"
#include "platform/core/log.h"
#include "platform/core/source_dir.h"
#include "platform/data/assets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        puff::log::setLevel(puff::log::Level::Off);
        std::string err;
        return puffapp::bootstrapData(std::string(PUFF_SOURCE_DIR) + "/build/puffshot", err);
    }();
    if (!ready) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string err;
    auto t = puff::data::buildTemplate(text, "fuzz.json", err);
    if (!t && err.empty()) __builtin_trap();  // a refusal always says why
    return 0;
}

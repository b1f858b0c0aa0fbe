#include "app/setup.h"

#include "app/registry.h"
#include "platform/data/assets.h"

namespace puffapp {

bool bootstrapData(const std::string& executable, std::string& error) {
    puff::data::setAssetRoot(puff::data::findAssetRoot(executable));
    registerAllTypes();
    (void)error;
    return true;
}

}  // namespace puffapp

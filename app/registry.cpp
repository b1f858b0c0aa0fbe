#include "app/registry.h"

namespace puffapp {

void registerAllTypes() {
    static bool done = false;
    if (done) return;
    done = true;
}

}  // namespace puffapp

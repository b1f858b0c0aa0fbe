// Makes the UI component types known to data files by name.
#pragma once

namespace puff {

void registerUiTypes();

}  // namespace puff

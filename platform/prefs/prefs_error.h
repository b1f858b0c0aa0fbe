// The one error the preference store reports to the app: a data directory or store file
// that cannot be used. Its message is a single line naming the path and what is wrong;
// the app prints it and exits non-zero rather than run on without saving.
#pragma once
#include <stdexcept>
#include <string>

namespace puff {

class PrefsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace puff

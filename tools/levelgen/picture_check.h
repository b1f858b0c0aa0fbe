// Tells a real picture from a blank or broken screenshot: enough distinct colours, and no
// single colour covering most of the frame (a clear colour, a frozen splash).
#pragma once
#include <string>

namespace levelgen {

struct PictureVerdict {
    bool ok = false;
    std::string reason;  // why not, or a short description of what was seen
};

PictureVerdict checkPicture(const std::string& pngFile);

}  // namespace levelgen

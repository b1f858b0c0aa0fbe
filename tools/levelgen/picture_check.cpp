/*
 * Judges a screenshot by its size and by how its colours are spread, after decoding the whole
 * image to RGB.
 */
#include "tools/levelgen/picture_check.h"

#include <stb_image.h>

#include <algorithm>
#include <cstdio>
#include <unordered_map>

namespace levelgen {

PictureVerdict checkPicture(const std::string& file) {
    PictureVerdict v;
    int w = 0, h = 0, channels = 0;
    // The last argument asks for three channels whatever the file holds, so the loop below can
    // step 3 bytes a pixel. The buffer belongs to this function until stbi_image_free.
    unsigned char* px = stbi_load(file.c_str(), &w, &h, &channels, 3);
    if (!px) {
        v.reason = file + ": not a readable PNG (" + (stbi_failure_reason() ? stbi_failure_reason() : "unknown") + ")";
        return v;
    }
    // Colours reduced to 5 bits a channel, so noise and gradients count as what they are.
    std::unordered_map<unsigned, long> counts;
    const long total = static_cast<long>(w) * h;
    for (long i = 0; i < total; ++i) {
        const unsigned char* p = px + i * 3;
        // Packs the three 5-bit values into one key: (200, 100, 50) becomes 25, 12 and 6, which
        // gives 25990.
        ++counts[(unsigned(p[0]) >> 3) << 10 | (unsigned(p[1]) >> 3) << 5 | (unsigned(p[2]) >> 3)];
    }
    stbi_image_free(px);
    long most = 0;
    for (auto& [colour, n] : counts) most = std::max(most, n);
    // An image without pixels counts as one single colour, which also avoids dividing by zero.
    const double share = total ? static_cast<double>(most) / static_cast<double>(total) : 1;
    char what[160];
    std::snprintf(what, sizeof what, "%dx%d, %zu colours, the commonest covers %.0f%%", w, h, counts.size(),
                  share * 100);
    if (w < 64 || h < 64) {
        v.reason = file + ": too small for a game frame (" + what + ")";
    } else if (counts.size() < 48 || share > 0.6) {
        v.reason = file + ": looks blank (" + what + ")";
    } else {
        v.ok = true;
        v.reason = what;
    }
    return v;
}

}  // namespace levelgen

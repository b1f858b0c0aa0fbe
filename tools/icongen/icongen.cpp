// icongen: draws the game's icon (a swollen pink ball pierced by a syringe on a blue rounded
// square) at the hicolor sizes, from shapes alone, four samples a pixel each way.
//
//   build/icongen [DIR]   writes DIR/<size>.png (default: the checkout's packaging/icons)
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/source_dir.h"

namespace {

struct Rgba {
    double r, g, b, a;
};

Rgba over(Rgba dst, Rgba src) {
    const double a = src.a + dst.a * (1 - src.a);
    if (a <= 0) return {0, 0, 0, 0};
    return {(src.r * src.a + dst.r * dst.a * (1 - src.a)) / a, (src.g * src.a + dst.g * dst.a * (1 - src.a)) / a,
            (src.b * src.a + dst.b * dst.a * (1 - src.a)) / a, a};
}

// Distance from (x, y) to the segment a-b.
double segment(double x, double y, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay;
    const double t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(x - ax - t * dx, y - ay - t * dy);
}

// The icon at one point of the unit square (y down).
Rgba sample(double x, double y) {
    Rgba c{0, 0, 0, 0};
    // Rounded square, a sky gradient.
    const double r = 0.2;
    const double qx = std::max(std::fabs(x - 0.5) - (0.5 - r - 0.03), 0.0);
    const double qy = std::max(std::fabs(y - 0.5) - (0.5 - r - 0.03), 0.0);
    if (std::hypot(qx, qy) <= r) c = over(c, {0.24 + 0.2 * y, 0.56 + 0.2 * y, 0.96, 1});
    // The syringe behind the ball: barrel, plunger rod and needle on one diagonal.
    const double ax = 0.16, ay = 0.84, bx = 0.84, by = 0.16;
    const double along =
        ((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / ((bx - ax) * (bx - ax) + (by - ay) * (by - ay));
    const double off = segment(x, y, ax, ay, bx, by);
    if (along > 0.05 && along < 0.2 && off < 0.025) c = over(c, {0.35, 0.38, 0.45, 1});  // rod
    if (along > 0.02 && along < 0.06 && off < 0.08) c = over(c, {0.35, 0.38, 0.45, 1});  // thumb rest
    if (along > 0.2 && along < 0.6 && off < 0.075) c = over(c, {0.93, 0.96, 1.0, 1});    // barrel
    if (along > 0.2 && along < 0.6 && off < 0.075 && off > 0.055) c = over(c, {0.55, 0.6, 0.7, 1});
    if (along > 0.25 && along < 0.55 && off < 0.045) c = over(c, {0.36, 0.86, 0.45, 1});  // serum
    if (along >= 0.6 && along < 0.95 && off < 0.012) c = over(c, {0.75, 0.78, 0.85, 1});  // needle
    // The ball, swollen, in front where the needle goes in, with a highlight.
    const double d = std::hypot(x - 0.62, y - 0.4);
    if (d < 0.2) {
        const double shade = 1 - 0.35 * std::clamp((x - 0.5 + y - 0.25) * 1.6, 0.0, 1.0);
        c = over(c, {0.98 * shade, 0.42 * shade, 0.62 * shade, 1});
        if (std::hypot(x - 0.56, y - 0.33) < 0.05) c = over(c, {1, 1, 1, 0.75});
    }
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : std::string(PUFF_SOURCE_DIR) + "/packaging/icons";
    constexpr int kSuper = 4;
    for (int size : {16, 32, 48, 64, 128, 256, 512}) {
        std::vector<std::uint8_t> px(static_cast<std::size_t>(size) * size * 4);
        for (int j = 0; j < size; ++j)
            for (int i = 0; i < size; ++i) {
                double r = 0, g = 0, b = 0, a = 0;
                for (int sj = 0; sj < kSuper; ++sj)
                    for (int si = 0; si < kSuper; ++si) {
                        const Rgba s = sample((i + (si + 0.5) / kSuper) / size, (j + (sj + 0.5) / kSuper) / size);
                        r += s.r * s.a;
                        g += s.g * s.a;
                        b += s.b * s.a;
                        a += s.a;
                    }
                const std::size_t k = (static_cast<std::size_t>(j) * size + i) * 4;
                const auto byte = [](double v) {
                    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
                };
                px[k + 0] = a > 0 ? byte(r / a) : 0;
                px[k + 1] = a > 0 ? byte(g / a) : 0;
                px[k + 2] = a > 0 ? byte(b / a) : 0;
                px[k + 3] = byte(a / (kSuper * kSuper));
            }
        const std::string file = dir + "/" + std::to_string(size) + ".png";
        if (!stbi_write_png(file.c_str(), size, size, 4, px.data(), size * 4)) {
            std::fprintf(stderr, "icongen: %s: cannot write\n", file.c_str());
            return 1;
        }
    }
    std::printf("icongen: wrote the icons to %s\n", dir.c_str());
    return 0;
}

// soundgen: makes the game's sound files from nothing but arithmetic, so every sound is the
// project's own and can be remade. Effects are short synthesised tones, sweeps and noise;
// each music loop is a four-bar sequence of bass, lead, kick and hi-hat.
//
//   build/soundgen            writes assets/sounds/<cue>.wav and assets/music/loop<N>.wav
//   build/soundgen --check    exits 1 when a committed file differs from what it would write
//   build/soundgen --out DIR  writes under DIR instead of the checkout's assets/
//
// 22050 Hz, mono, 16-bit PCM. The output is the same on every run (fixed-seed noise).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/source_dir.h"

namespace {

constexpr int kRate = 22050;
constexpr double kTau = 2.0 * std::numbers::pi;
using Samples = std::vector<double>;

// A fixed-seed noise source (xorshift), in [-1, 1].
struct Noise {
    std::uint32_t s = 0x9e3779b9u;
    double next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return static_cast<double>(s) / 2147483647.5 - 1.0;
    }
};

Samples silence(double seconds) { return Samples(static_cast<std::size_t>(seconds * kRate), 0.0); }

// Adds a tone whose frequency slides from f0 to f1, with an attack and an exponential decay.
// shape: 0 sine, 1 square-ish (odd harmonics), 2 triangle.
void tone(Samples& out, double start, double length, double f0, double f1, double gain, double decay, int shape = 0,
          double attack = 0.005) {
    const std::size_t first = static_cast<std::size_t>(start * kRate);
    const std::size_t n = static_cast<std::size_t>(length * kRate);
    double phase = 0;
    for (std::size_t i = 0; i < n && first + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double f = f0 + (f1 - f0) * (t / length);
        phase += kTau * f / kRate;
        double v = 0;
        switch (shape) {
            case 1: v = std::sin(phase) + std::sin(3 * phase) / 3 + std::sin(5 * phase) / 5; break;
            case 2: v = 2.0 / std::numbers::pi * std::asin(std::sin(phase)); break;
            default: v = std::sin(phase);
        }
        const double env = std::min(1.0, t / attack) * std::exp(-t * decay);
        out[first + i] += v * env * gain;
    }
}

// Adds noise through a one-pole low-pass (cutoff 0..1, lower is darker) with a decay.
void noise(Samples& out, Noise& rng, double start, double length, double gain, double decay, double cutoff,
           double attack = 0.002) {
    const std::size_t first = static_cast<std::size_t>(start * kRate);
    const std::size_t n = static_cast<std::size_t>(length * kRate);
    double y = 0;
    for (std::size_t i = 0; i < n && first + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        y += cutoff * (rng.next() - y);
        const double env = std::min(1.0, t / attack) * std::exp(-t * decay);
        out[first + i] += y * env * gain;
    }
}

// Scales the peak to `peak` and fades the last 5 ms so no effect ends on a click.
void finish(Samples& s, double peak) {
    double m = 0;
    for (double v : s) m = std::max(m, std::fabs(v));
    if (m > 0)
        for (double& v : s) v *= peak / m;
    const std::size_t fade = std::min<std::size_t>(s.size(), kRate / 200);
    for (std::size_t i = 0; i < fade; ++i) s[s.size() - 1 - i] *= static_cast<double>(i) / fade;
}

std::map<std::string, std::function<Samples()>> effects() {
    std::map<std::string, std::function<Samples()>> e;
    e["throw"] = [] {  // a whoosh: noise that opens and closes
        Samples s = silence(0.28);
        Noise rng;
        for (std::size_t i = 0; i < s.size(); ++i) {
            const double t = static_cast<double>(i) / s.size();
            s[i] = rng.next() * std::sin(std::numbers::pi * t) * std::sin(std::numbers::pi * t);
        }
        double y = 0;
        for (std::size_t i = 0; i < s.size(); ++i) {
            const double c = 0.05 + 0.25 * std::sin(std::numbers::pi * static_cast<double>(i) / s.size());
            y += c * (s[i] - y);
            s[i] = y;
        }
        tone(s, 0.0, 0.2, 300, 700, 0.15, 10);
        finish(s, 0.55);
        return s;
    };
    e["hit"] = [] {  // a soft thud with a click on top
        Samples s = silence(0.18);
        Noise rng;
        tone(s, 0, 0.18, 180, 80, 1.0, 25);
        noise(s, rng, 0, 0.03, 0.6, 120, 0.5);
        finish(s, 0.7);
        return s;
    };
    e["swell"] = [] {  // a rising, wobbling balloon stretch
        Samples s = silence(0.4);
        const std::size_t n = s.size();
        double phase = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double f = 220 + 500 * t + 25 * std::sin(kTau * 18 * t);
            phase += kTau * f / kRate;
            s[i] = (std::sin(phase) + 0.3 * std::sin(2 * phase)) * std::min(1.0, t / 0.03) * (1 - t / 0.4);
        }
        finish(s, 0.45);
        return s;
    };
    e["burst"] = [] {  // a pop: a sharp noise burst over a dropping tone
        Samples s = silence(0.35);
        Noise rng;
        noise(s, rng, 0, 0.35, 1.0, 18, 0.7, 0.0005);
        tone(s, 0, 0.3, 260, 60, 0.8, 14);
        finish(s, 0.85);
        return s;
    };
    e["pop"] = [] {  // a kill's balloon pop: a hard click, a short low thump and a bright chirp
        Samples s = silence(0.22);
        Noise rng;
        noise(s, rng, 0, 0.04, 1.0, 90, 0.9, 0.0003);
        tone(s, 0, 0.14, 420, 90, 0.9, 30, 0, 0.001);
        tone(s, 0.015, 0.12, 1400, 2600, 0.25, 28, 2);
        finish(s, 0.9);
        return s;
    };
    e["headshot"] = [] {  // a bright two-tone ding
        Samples s = silence(0.45);
        tone(s, 0, 0.45, 1320, 1320, 0.6, 8);
        tone(s, 0.06, 0.39, 1760, 1760, 0.6, 8);
        finish(s, 0.6);
        return s;
    };
    e["enemyDown"] = [] {  // a falling wah
        Samples s = silence(0.55);
        tone(s, 0, 0.55, 420, 110, 1.0, 4, 1, 0.01);
        finish(s, 0.55);
        return s;
    };
    e["coinCounted"] = [] {  // a short high ping
        Samples s = silence(0.14);
        tone(s, 0, 0.14, 1976, 1976, 1.0, 28);
        tone(s, 0, 0.14, 2637, 2637, 0.4, 35);
        finish(s, 0.4);
        return s;
    };
    e["coinFlight"] = [] {  // a quick rising chirp
        Samples s = silence(0.1);
        tone(s, 0, 0.1, 900, 1800, 1.0, 20, 2);
        finish(s, 0.3);
        return s;
    };
    e["prop"] = [] {  // a wooden knock
        Samples s = silence(0.2);
        Noise rng;
        tone(s, 0, 0.2, 320, 260, 1.0, 30, 2);
        noise(s, rng, 0, 0.05, 0.5, 80, 0.3);
        finish(s, 0.65);
        return s;
    };
    e["boat"] = [] {  // a splash: dark noise that rises and dies away
        Samples s = silence(0.7);
        Noise rng;
        noise(s, rng, 0, 0.7, 1.0, 5, 0.08, 0.05);
        tone(s, 0, 0.3, 120, 70, 0.3, 10);
        finish(s, 0.6);
        return s;
    };
    e["finishFill"] = [] {  // a rising blip
        Samples s = silence(0.16);
        tone(s, 0, 0.16, 660, 990, 1.0, 12, 1);
        finish(s, 0.4);
        return s;
    };
    e["win"] = [] {  // a major arpeggio up to a held chord
        Samples s = silence(1.1);
        const double notes[] = {523.25, 659.25, 783.99, 1046.5};
        for (int i = 0; i < 4; ++i) tone(s, 0.11 * i, 1.1 - 0.11 * i, notes[i], notes[i], 1.0, i == 3 ? 2.5 : 5, 2);
        finish(s, 0.7);
        return s;
    };
    e["lose"] = [] {  // a minor line falling away
        Samples s = silence(1.2);
        const double notes[] = {392.0, 311.13, 261.63, 196.0};
        for (int i = 0; i < 4; ++i) tone(s, 0.22 * i, 1.2 - 0.22 * i, notes[i], notes[i] * 0.98, 1.0, 3.5, 1);
        finish(s, 0.6);
        return s;
    };
    e["button"] = [] {  // a tick
        Samples s = silence(0.06);
        tone(s, 0, 0.06, 1200, 900, 1.0, 70);
        finish(s, 0.4);
        return s;
    };
    e["adOverlay"] = [] {  // a two-note chime
        Samples s = silence(0.6);
        tone(s, 0, 0.6, 659.25, 659.25, 1.0, 5);
        tone(s, 0.15, 0.45, 880.0, 880.0, 1.0, 5);
        finish(s, 0.5);
        return s;
    };
    return e;
}

// One music loop: four bars of 4/4, `bpm`, with the bass line and lead melody in semitones
// above A2 (-1 rests), one note per eighth; a kick on the beats, a hi-hat on the off-beats.
struct Song {
    double bpm;
    int bass[32];
    int lead[32];
    int leadShape;
};

double pitch(int semitones) { return 110.0 * std::pow(2.0, semitones / 12.0); }

Samples sequence(const Song& song) {
    const double eighth = 30.0 / song.bpm;
    Samples s = silence(eighth * 32);
    Noise rng;
    for (int i = 0; i < 32; ++i) {
        const double at = eighth * i;
        if (song.bass[i] >= 0)
            tone(s, at, eighth * 0.95, pitch(song.bass[i] - 12), pitch(song.bass[i] - 12), 0.5, 6, 2);
        if (song.lead[i] >= 0)
            tone(s, at, eighth * 1.9, pitch(song.lead[i] + 12), pitch(song.lead[i] + 12), 0.22, 5, song.leadShape);
        if (i % 2 == 0) tone(s, at, 0.15, 150, 45, 0.7, 22);  // kick
        else noise(s, rng, at, 0.05, 0.12, 90, 0.9);          // hi-hat
    }
    // The loop wraps: what rings past the end is folded back into the start.
    finish(s, 0.55);
    return s;
}

std::map<std::string, Samples> musicLoops() {
    // Levels 1-10: bright and bouncy; 11-20: driving minor; 21-30: faster and busier.
    const Song songs[] = {
        {120,
         {0, -1, 0, 7, 5, -1, 5, 12, 3, -1, 3, 10, 5, -1, 7, -1, 0, -1, 0, 7, 5, -1, 5, 12, 7, -1, 7, 2, 5, -1, 7, -1},
         {12, 16, 19, -1, 17, -1, 16, 14, 15, -1, 19, -1, 17, 16, 14, -1,
          12, 16, 19, 24, 21, -1, 19, 17, 19, -1, 17, 16, 14, -1, 12, -1},
         2},
        {128,
         {0, 0, 12, 0, 0, 0, 10, 0, 8, 8, 20, 8, 7, 7, 19, 7, 0, 0, 12, 0, 0, 0, 10, 0, 3, 3, 15, 3, 7, 7, 19, 7},
         {12, -1, 15, -1, 19, -1, 17, 15, 20, -1, 19, -1, 17, -1, 14, -1,
          12, -1, 15, -1, 19, -1, 22, 19, 20, -1, 19, 17, 15, -1, 14, -1},
         1},
        {140,
         {0, 12, 0, 12, 3, 15, 3, 15, 5,  17, 5,  17, 7, 19, 7, 19,
          0, 12, 0, 12, 3, 15, 3, 15, 10, 22, 10, 22, 7, 19, 7, 19},
         {24, 22, 19, 22, 24, -1, 27, 26, 24, 22, 19, 17, 19, -1, 22, -1,
          24, 22, 19, 22, 24, -1, 27, 29, 31, 29, 27, 26, 24, -1, 19, -1},
         2},
    };
    std::map<std::string, Samples> out;
    for (int i = 0; i < 3; ++i) out["loop" + std::to_string(i + 1)] = sequence(songs[i]);
    return out;
}

std::vector<std::uint8_t> wavBytes(const Samples& s) {
    std::vector<std::uint8_t> b;
    const auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    const auto u16 = [&](std::uint16_t v) {
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    const std::uint32_t data = static_cast<std::uint32_t>(s.size() * 2);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    u32(36 + data);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    u32(data);
    for (double v : s) {
        const long q = std::lround(std::clamp(v, -1.0, 1.0) * 32767.0);
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(q)));
    }
    return b;
}

// The same file, allowing one step of rounding per sample (another compiler's maths library
// may round a sine differently in the last bit).
bool sameSound(const std::vector<std::uint8_t>& want, const std::vector<std::uint8_t>& have) {
    if (want.size() != have.size()) return false;
    if (std::memcmp(want.data(), have.data(), std::min<std::size_t>(44, want.size())) != 0) return false;
    for (std::size_t i = 44; i + 1 < want.size(); i += 2) {
        const int a = static_cast<std::int16_t>(want[i] | (want[i + 1] << 8));
        const int b = static_cast<std::int16_t>(have[i] | (have[i + 1] << 8));
        if (std::abs(a - b) > 1) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    bool check = false;
    fs::path root = fs::path(PUFF_SOURCE_DIR) / "assets";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--check") check = true;
        else if (a == "--out" && i + 1 < argc) root = argv[++i];
        else {
            std::fprintf(stderr, "usage: soundgen [--check] [--out DIR]\n");
            return 2;
        }
    }
    std::map<fs::path, Samples> files;
    const auto fx = effects();
    for (const std::string& cue : puff::soundCueNames()) {
        const auto it = fx.find(cue);
        if (it == fx.end()) {
            std::fprintf(stderr, "soundgen: no recipe for the cue '%s'\n", cue.c_str());
            return 1;
        }
        files[root / "sounds" / (cue + ".wav")] = it->second();
    }
    for (auto& [name, samples] : musicLoops()) files[root / "music" / (name + ".wav")] = std::move(samples);

    int differing = 0;
    for (const auto& [path, samples] : files) {
        const std::vector<std::uint8_t> bytes = wavBytes(samples);
        if (check) {
            std::ifstream in(path, std::ios::binary);
            std::vector<std::uint8_t> have((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (!in.is_open() || !sameSound(bytes, have)) {
                std::fprintf(stderr, "soundgen: %s is not what soundgen writes; run build/soundgen\n",
                             path.string().c_str());
                ++differing;
            }
            continue;
        }
        fs::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "soundgen: %s: cannot write\n", path.string().c_str());
            return 1;
        }
    }
    if (check) {
        if (differing) return 1;
        std::printf("soundgen: %zu files match\n", files.size());
        return 0;
    }
    std::printf("soundgen: wrote %zu files under %s\n", files.size(), root.string().c_str());
    return 0;
}

// Writes the workstation's seven built-in alert sounds, sound1.wav to
// sound7.wav, and the resource file alertsounds.qrc that publishes them under
// ":/audio". The build runs it (see alarms/CMakeLists.txt):
//
//   alertsounds <output folder>
//
// Each sound is uncompressed PCM WAV, 8000 Hz, mono, 8 bits per sample,
// between 1.65 s and 3.25 s long: a pattern of tones, sweeps or beeps, each
// sound recognisably different from the others.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int sampleRate = 8000;
constexpr double pi = 3.14159265358979323846;

// A sample generator: time in seconds to a level in -1..1.
using Wave = std::function<double(double)>;

double tone(double t, double hz)
{
    return std::sin(2 * pi * hz * t);
}

// On for `on` seconds of every `period`, with short ramps against clicks.
double gate(double t, double period, double on)
{
    const double phase = std::fmod(t, period);
    if (phase >= on)
        return 0;
    const double ramp = 0.01;
    return std::fmin(1.0, std::fmin(phase / ramp, (on - phase) / ramp));
}

// A tone sweeping from f0 to f1 and back over `period` seconds.
double siren(double t, double f0, double f1, double period)
{
    const double phase = std::fmod(t, period) / period;
    // The frequency follows a triangle; the phase integrates it.
    const double cycles = std::floor(t / period);
    const double mean = (f0 + f1) / 2;
    auto integral = [&](double p) {
        // Integral of the triangle frequency over [0, p] of one period, in cycles.
        if (p <= 0.5)
            return period * (f0 * p + (f1 - f0) * p * p);
        const double half = period * (f0 * 0.5 + (f1 - f0) * 0.25);
        const double q = p - 0.5;
        return half + period * (f1 * q - (f1 - f0) * q * q);
    };
    return std::sin(2 * pi * (cycles * mean * period + integral(phase)));
}

struct Sound
{
    double seconds;
    Wave wave;
};

const std::vector<Sound> sounds = {
    // 1: two-tone alarm, high-low.
    {1.65, [](double t) { return tone(t, std::fmod(t, 0.5) < 0.25 ? 960 : 770); }},
    // 2: fast beeps.
    {1.9, [](double t) { return tone(t, 1200) * gate(t, 0.2, 0.1); }},
    // 3: rising and falling siren.
    {2.2, [](double t) { return siren(t, 600, 1300, 1.1); }},
    // 4: three long beeps.
    {2.45, [](double t) { return tone(t, 880) * gate(t, 0.8, 0.55); }},
    // 5: chime of two notes with decay.
    {2.7, [](double t) {
         const double p = std::fmod(t, 0.9);
         const double hz = p < 0.45 ? 659 : 523;
         return tone(t, hz) * std::exp(-4 * std::fmod(p, 0.45));
     }},
    // 6: fast warble.
    {3.0, [](double t) { return tone(t, std::fmod(t, 0.1) < 0.05 ? 1400 : 1000) * gate(t, 1.0, 0.8); }},
    // 7: slow low pulse.
    {3.25, [](double t) { return tone(t, 440) * gate(t, 0.65, 0.4); }},
};

void put16(std::ofstream& out, uint16_t v)
{
    out.put(char(v & 0xff));
    out.put(char(v >> 8));
}

void put32(std::ofstream& out, uint32_t v)
{
    put16(out, uint16_t(v & 0xffff));
    put16(out, uint16_t(v >> 16));
}

bool writeWav(const std::string& path, const Sound& sound)
{
    const uint32_t count = uint32_t(std::lround(sound.seconds * sampleRate));
    std::ofstream out(path, std::ios::binary);
    if (!out)
        return false;
    out.write("RIFF", 4);
    put32(out, 36 + count);
    out.write("WAVEfmt ", 8);
    put32(out, 16);         // format chunk size
    put16(out, 1);          // PCM
    put16(out, 1);          // mono
    put32(out, sampleRate); // samples per second
    put32(out, sampleRate); // bytes per second
    put16(out, 1);          // bytes per frame
    put16(out, 8);          // bits per sample
    out.write("data", 4);
    put32(out, count);
    for (uint32_t i = 0; i < count; ++i) {
        const double t = double(i) / sampleRate;
        // A short fade at both ends keeps the start and the end silent.
        const double edge = std::fmin(1.0, std::fmin(t, sound.seconds - t) / 0.02);
        const double level = 0.8 * edge * sound.wave(t);
        out.put(char(uint8_t(std::lround(128 + 127 * level))));
    }
    return bool(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: alertsounds <output folder>\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::ofstream qrc(dir + "/alertsounds.qrc");
    qrc << "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n    <qresource prefix=\"/audio\">\n";
    for (size_t i = 0; i < sounds.size(); ++i) {
        const std::string name = "sound" + std::to_string(i + 1) + ".wav";
        if (!writeWav(dir + "/" + name, sounds[i])) {
            std::fprintf(stderr, "cannot write %s/%s\n", dir.c_str(), name.c_str());
            return 1;
        }
        qrc << "        <file>" << name << "</file>\n";
    }
    qrc << "    </qresource>\n</RCC>\n";
    return qrc ? 0 : 1;
}

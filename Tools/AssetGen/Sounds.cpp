// Synthesised sounds: three seamless music loops and the game's event effects.
// Everything is built from oscillators, envelopes, filtered noise and a small
// step sequencer, written as 16-bit PCM mono WAVs at 44100 Hz.
#include "AssetGen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace assetgen {
namespace {

// Sample rate shared by every duration conversion, filter coefficient, phase step and the WAV
// header.
constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<float>;

// Small deterministic noise source, so every build writes the same bytes.
struct Noise {
    // Xorshift state. It must never be zero, because zero shifts and XORs back to zero forever, so
    // the constructor maps seed 0 to 1.
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed ? seed : 1u) {}
    float Next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Maps the 32-bit state to roughly [-1, 1): state / 2^31 - 1, so 0 gives -1 and 2^31 gives
        // 0.
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

// MIDI note to frequency with 69 = 440 Hz and 12 semitones per octave, e.g. 57 → 220 Hz and 81 →
// 880 Hz.
double NoteHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

// Rounds to the nearest whole sample, e.g. 0.35 s → 15435 samples.
int Samples(double seconds) { return static_cast<int>(seconds * kRate + 0.5); }

// Waveforms on a phase in cycles.
double Sine(double ph) { return std::sin(2.0 * kPi * ph); }
double Tri(double ph)
{
    double f = ph - std::floor(ph);
    // Folds the fractional phase into a triangle: f = 0 gives 1, f = 0.25 gives 0, f = 0.5 gives
    // -1, f = 0.75 gives 0.
    return 4.0 * std::fabs(f - 0.5) - 1.0;
}
double Saw(double ph)
{
    double f = ph - std::floor(ph);
    return 2.0 * f - 1.0;
}
double Square(double ph, double duty = 0.5)
{
    double f = ph - std::floor(ph);
    // duty is the fraction of each cycle spent at +1, e.g. 0.25 gives a narrow pulse.
    return f < duty ? 1.0 : -1.0;
}

// Attack/decay/sustain/release envelope over a note of length `len` seconds.
double Adsr(double t, double len, double a, double d, double s, double r)
{
    // Attack ramps linearly 0→1 over a, decay falls linearly to s over d, then it holds s. Past
    // len, the release scales the current value down linearly over r, e.g. s = 0.55, r = 0.2, 0.1
    // s past len → 0.55 × 0.5 = 0.275.
    if (t < 0) return 0;
    double v;
    if (t < a) v = t / a;
    else if (t < a + d) v = 1.0 - (1.0 - s) * (t - a) / d;
    else v = s;
    if (t > len) {
        double k = 1.0 - (t - len) / r;
        if (k <= 0) return 0;
        v *= k;
    }
    return v;
}

// One-pole low-pass, for softening noise and saws.
struct LowPass {
    double y = 0;
    double Step(double x, double cutoffHz)
    {
        // Coefficient a = 1 − exp(−2π·fc/rate), e.g. 900 Hz → a ≈ 0.12. It is recomputed on each
        // call so the cutoff can move per sample. y carries over between calls, so each LowPass
        // instance must filter one stream only.
        double a = 1.0 - std::exp(-2.0 * kPi * cutoffHz / kRate);
        y += a * (x - y);
        return y;
    }
};

// Adds `src` into `dst` at `offset`; in a loop, the tail wraps to the start.
void Mix(Buffer& dst, const Buffer& src, int offset, float gain, bool wrap)
{
    const int n = static_cast<int>(dst.size());
    for (size_t i = 0; i < src.size(); ++i) {
        int j = offset + static_cast<int>(i);
        // With wrap, a note that runs past the end of the loop continues at its start, so the loop
        // seam carries the tail. Without wrap, the overhang is dropped.
        if (j >= n) {
            if (!wrap) break;
            // If src is longer than dst, later samples wrap again and pile onto earlier ones.
            j %= n;
        }
        dst[j] += src[i] * gain;
    }
}

void Normalize(Buffer& b, float peak)
{
    float m = 0;
    // Scales so the largest absolute sample equals peak, raising quiet buffers as well as lowering
    // loud ones. An all-zero buffer is left untouched.
    for (float v : b) m = std::max(m, std::fabs(v));
    if (m <= 0) return;
    const float k = peak / m;
    for (float& v : b) v *= k;
}

// Short fades at both ends keep one-shots free of clicks.
void FadeEdges(Buffer& b, double inSec, double outSec)
{
    // Both fade lengths are clamped to the buffer size so short buffers are never indexed past
    // their end.
    const int in = std::min<int>(Samples(inSec), static_cast<int>(b.size()));
    const int out = std::min<int>(Samples(outSec), static_cast<int>(b.size()));
    for (int i = 0; i < in; ++i) b[i] *= static_cast<float>(i) / in;
    // The last sample gets factor 0 and the fade rises toward the interior, mirroring the fade-in.
    for (int i = 0; i < out; ++i) b[b.size() - 1 - i] *= static_cast<float>(i) / out;
}

void WriteWav(const std::string& path, const Buffer& b)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path);
    // Two bytes per mono 16-bit sample; the RIFF size field is that plus the 36 header bytes after
    // it.
    const uint32_t dataBytes = static_cast<uint32_t>(b.size() * 2);
    auto u32 = [&](uint32_t v) { uint8_t x[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; std::fwrite(x, 1, 4, f); };
    auto u16 = [&](uint16_t v) { uint8_t x[2] = {uint8_t(v), uint8_t(v >> 8)}; std::fwrite(x, 1, 2, f); };
    std::fwrite("RIFF", 1, 4, f);
    u32(36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1);          // PCM
    u16(1);          // mono
    u32(kRate);
    u32(kRate * 2);  // bytes per second
    u16(2);          // block align
    u16(16);         // bits per sample
    std::fwrite("data", 1, 4, f);
    u32(dataBytes);
    std::vector<uint8_t> pcm(dataBytes);
    for (size_t i = 0; i < b.size(); ++i) {
        // Clips to [-1, 1] before scaling by 32767 so overshoots saturate instead of wrapping. The
        // low byte is written first (little-endian, two's complement).
        float v = std::clamp(b[i], -1.0f, 1.0f);
        int s = static_cast<int>(std::lround(v * 32767.0f));
        pcm[2 * i] = static_cast<uint8_t>(s & 0xff);
        pcm[2 * i + 1] = static_cast<uint8_t>((s >> 8) & 0xff);
    }
    std::fwrite(pcm.data(), 1, pcm.size(), f);
    // Buffered writes can fail only when flushed, so fclose's result is what reports a short
    // write.
    if (std::fclose(f) != 0) throw std::runtime_error("cannot write " + path);
}

// Renders `seconds` of a function of time.
Buffer Render(double seconds, const std::function<double(double, int)>& fn)
{
    Buffer b(Samples(seconds));
    // fn gets time in seconds and the sample index, and is called in index order from 0. The
    // stateful lambdas below (phase accumulators, filters, noise) rely on that order.
    for (int i = 0; i < static_cast<int>(b.size()); ++i) b[i] = static_cast<float>(fn(static_cast<double>(i) / kRate, i));
    return b;
}

// ---------------------------------------------------------------- instruments

// A tonal note with a frequency glide, rendered with phase accumulation.
Buffer Tone(double seconds, double hzFrom, double hzTo, const std::function<double(double)>& wave,
            const std::function<double(double)>& env)
{
    Buffer b(Samples(seconds));
    double ph = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double k = t / seconds;
        // Exponential glide, hz = from·(to/from)^(t/seconds), e.g. 880→1320 sits at about 1078 Hz
        // halfway. Phase is accumulated rather than computed as hz·t so the changing pitch never
        // jumps in phase.
        const double hz = hzFrom * std::pow(hzTo / hzFrom, k);
        ph += hz / kRate;
        b[i] = static_cast<float>(wave(ph) * env(t));
    }
    return b;
}

Buffer Kick()
{
    double ph = 0;
    return Render(0.35, [&](double t, int) {
        // Pitch drops from 155 Hz at the start toward 45 Hz. The second-harmonic click decays much
        // faster than the body.
        const double hz = 45.0 + 110.0 * std::exp(-t * 28.0);
        ph += hz / kRate;
        return Sine(ph) * std::exp(-t * 9.0) + 0.15 * Sine(ph * 2) * std::exp(-t * 40.0);
    });
}

Buffer Snare(uint32_t seed)
{
    Noise n(seed);
    LowPass lp;
    double ph = 0;
    return Render(0.22, [&](double t, int) {
        ph += 190.0 / kRate;
        const double noise = lp.Step(n.Next(), 6000.0);
        return 0.75 * noise * std::exp(-t * 18.0) + 0.45 * Sine(ph) * std::exp(-t * 30.0);
    });
}

Buffer Hat(uint32_t seed, double len)
{
    Noise n(seed);
    LowPass lp;
    return Render(len, [&](double t, int) {
        const double x = n.Next();
        // Subtracting the low-passed signal leaves a high-pass residue above about 7 kHz.
        const double hp = x - lp.Step(x, 7000.0);  // keep the bright part only
        // Decay rate 3/len makes every hat end near e^-3 ≈ 5% regardless of its length.
        return hp * std::exp(-t * (3.0 / len));
    });
}

Buffer Pluck(double midi, double len, double bright)
{
    const double hz = NoteHz(midi);
    LowPass lp;
    double ph = 0;
    // The extra 0.25 s leaves room for the envelope's 0.2 s release after len.
    return Render(len + 0.25, [&](double t, int) {
        ph += hz / kRate;
        const double raw = 0.6 * Saw(ph) + 0.4 * Square(ph, 0.3);
        // Filter opens to 400 + bright·5000 Hz at the attack and closes back toward 400 Hz, giving
        // the pluck its decaying brightness.
        const double cut = 400.0 + bright * 5000.0 * std::exp(-t * 6.0);
        return lp.Step(raw, cut) * Adsr(t, len, 0.004, 0.12, 0.55, 0.2);
    });
}

Buffer Lead(double midi, double len, double vibrato)
{
    const double hz = NoteHz(midi);
    LowPass lp;
    double ph = 0;
    return Render(len + 0.2, [&](double t, int) {
        // Pitch wobble of ±0.6%·vibrato at 5.5 Hz, faded in over the first third of a second so
        // the note onset stays steady.
        const double vib = 1.0 + vibrato * 0.006 * std::sin(2 * kPi * 5.5 * t) * std::min(1.0, t * 3.0);
        ph += hz * vib / kRate;
        const double raw = 0.55 * Square(ph, 0.25) + 0.45 * Tri(ph);
        return lp.Step(raw, 3200.0) * Adsr(t, len, 0.01, 0.1, 0.7, 0.15);
    });
}

Buffer Bass(double midi, double len)
{
    const double hz = NoteHz(midi);
    LowPass lp;
    double ph = 0;
    return Render(len + 0.08, [&](double t, int) {
        ph += hz / kRate;
        const double raw = 0.7 * Tri(ph) + 0.3 * Saw(ph);
        return lp.Step(raw, 900.0) * Adsr(t, len, 0.005, 0.08, 0.8, 0.06);
    });
}

Buffer Pad(const std::vector<double>& midis, double len)
{
    // Two phases per chord tone, at indices 2k and 2k+1, one for each detuned voice.
    std::vector<double> ph(midis.size() * 2, 0.0);
    LowPass lp;
    return Render(len + 0.6, [&](double t, int) {
        double s = 0;
        for (size_t k = 0; k < midis.size(); ++k) {
            const double hz = NoteHz(midis[k]);
            ph[2 * k] += hz * 1.003 / kRate;      // two slightly detuned voices
            ph[2 * k + 1] += hz * 0.997 / kRate;
            s += Saw(ph[2 * k]) + Saw(ph[2 * k + 1]);
        }
        // Dividing by the voice count keeps the level independent of how many tones the chord has.
        s /= static_cast<double>(midis.size() * 2);
        return lp.Step(s, 1400.0) * Adsr(t, len, 0.35, 0.3, 0.8, 0.55);
    });
}

Buffer Bell(double midi, double len)
{
    const double hz = NoteHz(midi);
    return Render(len, [&](double t, int) {
        // Overall decay exponent is 7·t/len, so the bell is at e^-7 by its end. The pitch is
        // fixed, so hz·t is used directly without a phase accumulator.
        const double e = std::exp(-t * 3.5 / len * 2.0);
        return (Sine(hz * t) + 0.5 * Sine(hz * 2.76 * t) * std::exp(-t * 8.0) + 0.25 * Sine(hz * 5.4 * t) * std::exp(-t * 14.0)) * e;
    });
}

// ---------------------------------------------------------------- music

struct Song {
    // Tempo in beats per minute; four beats make one bar in RenderSong.
    double bpm;
    int bars;
    // Per bar: chord root (midi) and chord tones (semitones above the root).
    std::vector<std::pair<int, std::vector<int>>> chords;
    // Melody: per eighth note a midi note, 0 = rest, -1 = hold the previous note.
    std::vector<int> melody;
};

// Seconds per beat, e.g. 92 bpm → about 0.652 s.
double Beat(const Song& s) { return 60.0 / s.bpm; }

// Builds the shared parts of a song loop and lets the caller add its own voices.
Buffer RenderSong(const Song& song, int style)
{
    const double beat = Beat(song);
    const double bar = beat * 4;
    // Loop length, e.g. 92 bpm × 16 bars → 0.652 × 4 × 16 ≈ 41.7 s.
    const double total = bar * song.bars;
    Buffer out(Samples(total));
    // Drum hits are rendered once and reused for every bar. The snares use two fixed seeds so
    // alternate hits differ slightly.
    const Buffer kick = Kick();
    const Buffer snareA = Snare(11), snareB = Snare(23);
    const Buffer hatShort = Hat(5, 0.05), hatLong = Hat(7, 0.18);

    for (int b = 0; b < song.bars; ++b) {
        // Chords cycle per bar, so a 4-chord list repeats every four bars; the list must not be
        // empty.
        const auto& chord = song.chords[b % song.chords.size()];
        const int root = chord.first;
        const double t0 = b * bar;

        // Pad holds the chord for the bar.
        std::vector<double> tones;
        // Pad voices sit one octave above the chord root.
        for (int iv : chord.second) tones.push_back(root + 12 + iv);
        // The pad's 0.6 s release spills into the next bar, and wrapping lets the last bar's tail
        // land on the loop start.
        Mix(out, Pad(tones, bar * 0.98), Samples(t0), style == 0 ? 0.30f : 0.16f, true);

        // Bass line.
        for (int e = 0; e < 8; ++e) {
            const double t = t0 + e * beat / 2;
            if (style == 0) {  // calm: half notes
                // Notes on e = 0 and 4 only; the second is a fifth (7 semitones) above the root.
                if (e % 4 == 0) Mix(out, Bass(root - 12 + (e == 4 ? 7 : 0), beat * 1.8), Samples(t), 0.35f, true);
            } else if (style == 1) {  // driving eighths with an octave bounce
                // Every eighth is played, with odd eighths an octave higher.
                Mix(out, Bass(root - 12 + ((e % 2) ? 12 : 0), beat * 0.42), Samples(t), 0.34f, true);
            } else {  // bouncy quarter notes
                // Notes on even eighths; beats 2 and 4 (e = 2, 6) jump a fifth up.
                if (e % 2 == 0) Mix(out, Bass(root - 12 + ((e == 2 || e == 6) ? 7 : 0), beat * 0.8), Samples(t), 0.36f, true);
            }
        }

        // Arpeggio through the chord.
        const int arpSteps = style == 1 ? 16 : 8;
        for (int e = 0; e < arpSteps; ++e) {
            const double step = bar / arpSteps;
            // Walks the chord tones cyclically and raises every other full pass by an octave. With
            // 4 tones and 16 steps, steps 4–7 and 12–15 are an octave up.
            const int iv = chord.second[e % chord.second.size()] + (e / chord.second.size() % 2 ? 12 : 0);
            Mix(out, Pluck(root + 24 + iv, step * 0.8, style == 1 ? 0.6 : 0.35), Samples(t0 + e * step),
                style == 1 ? 0.10f : 0.12f, true);
        }

        // Drums.
        if (style != 0 || b >= 4) {
            for (int q = 0; q < 4; ++q) {
                const double t = t0 + q * beat;
                // The driving style kicks every quarter; the others kick on beats 1 and 3.
                const bool kickHere = style == 1 ? true : (q == 0 || q == 2);
                if (kickHere) Mix(out, kick, Samples(t), style == 0 ? 0.35f : 0.55f, true);
                // Snares on beats 2 and 4 alternate between the two seeds from bar to bar.
                if (q == 1 || q == 3) Mix(out, (b + q) % 2 ? snareA : snareB, Samples(t), style == 0 ? 0.18f : 0.32f, true);
                // One hat on each off-beat eighth. The driving style adds a quieter one three
                // sixteenths after each beat.
                Mix(out, hatShort, Samples(t + beat / 2), 0.16f, true);
                if (style == 1) Mix(out, hatShort, Samples(t + beat / 4 * 3), 0.08f, true);
            }
            // An open-sounding long hat on the last eighth of every fourth bar.
            if (style == 1 && b % 4 == 3) Mix(out, hatLong, Samples(t0 + beat * 3.5), 0.2f, true);
        }
    }

    // Melody in eighths.
    const double eighth = beat / 2;
    const int steps = static_cast<int>(song.melody.size());
    // The melody runs independently of the bar loop, one step per eighth from t = 0.
    for (int i = 0; i < steps; ++i) {
        const int note = song.melody[i];
        if (note <= 0) continue;
        int len = 1;
        while (i + len < steps && song.melody[i + len] == -1) ++len;
        const double t = i * eighth;
        // Notes that would start after the loop end are dropped; ones that start inside it but
        // overrun wrap to the start.
        if (t >= total) break;
        if (style == 0)
            Mix(out, Bell(note, std::max(0.6, eighth * len * 1.2)), Samples(t), 0.22f, true);
        else
            Mix(out, Lead(note, eighth * len * 0.9, style == 1 ? 1.0 : 0.6), Samples(t), 0.20f, true);
    }

    // The whole loop is scaled to a 0.5 peak here, before Save normalizes again.
    Normalize(out, 0.5f);
    return out;
}

// Melody helper: expands "note length" pairs (length in eighths) into steps.
std::vector<int> Phrase(std::initializer_list<std::pair<int, int>> notes)
{
    std::vector<int> v;
    for (auto [n, len] : notes) {
        v.push_back(n);
        // Length-1 continuations become holds for notes and silent steps for rests, e.g. {76,3} →
        // 76,-1,-1 and {0,4} → 0,0,0,0.
        for (int i = 1; i < len; ++i) v.push_back(n > 0 ? -1 : 0);
    }
    return v;
}

void Append(std::vector<int>& a, const std::vector<int>& b) { a.insert(a.end(), b.begin(), b.end()); }

Buffer TitleMusic()
{
    // Slow and airy: A minor, F, C, G, with a bell melody over it.
    Song s;
    s.bpm = 92;
    s.bars = 16;
    s.chords = {{57, {0, 3, 7, 10}}, {53, {0, 4, 7, 11}}, {48, {0, 4, 7, 14}}, {55, {0, 4, 7, 9}}};
    std::vector<int> m;
    for (int rep = 0; rep < 2; ++rep) {
        Append(m, Phrase({{76, 3}, {74, 1}, {72, 2}, {69, 2}, {72, 4}, {0, 4}}));
        Append(m, Phrase({{77, 3}, {76, 1}, {74, 2}, {72, 2}, {74, 6}, {0, 2}}));
        Append(m, Phrase({{79, 2}, {76, 2}, {74, 2}, {72, 2}, {71, 2}, {72, 2}, {74, 4}}));
        Append(m, Phrase({{72, 2}, {71, 2}, {69, 4}, {0, 8}}));
        Append(m, Phrase({{0, 64}}));
    }
    s.melody = m;
    return RenderSong(s, 0);
}

Buffer GameMusic()
{
    // Driving E minor loop: Em, C, D, B7 with a square lead.
    Song s;
    s.bpm = 138;
    s.bars = 16;
    s.chords = {{52, {0, 3, 7, 12}}, {48, {0, 4, 7, 12}}, {50, {0, 4, 7, 12}}, {47, {0, 4, 7, 10}}};
    std::vector<int> m;
    Append(m, Phrase({{0, 32}}));
    for (int rep = 0; rep < 2; ++rep) {
        Append(m, Phrase({{76, 2}, {79, 2}, {83, 3}, {81, 1}, {79, 2}, {78, 2}, {76, 4}}));
        Append(m, Phrase({{72, 2}, {76, 2}, {79, 2}, {76, 2}, {74, 8}}));
        Append(m, Phrase({{74, 2}, {78, 2}, {81, 3}, {79, 1}, {78, 2}, {76, 2}, {74, 4}}));
        Append(m, Phrase({{75, 2}, {78, 2}, {81, 2}, {83, 2}, {78, 8}}));
    }
    Append(m, Phrase({{0, 32}}));
    s.melody = m;
    return RenderSong(s, 1);
}

Buffer ResultMusic()
{
    // Bright and relaxed: C, Am, F, G.
    Song s;
    s.bpm = 112;
    s.bars = 12;
    s.chords = {{48, {0, 4, 7, 12}}, {45, {0, 3, 7, 12}}, {53, {0, 4, 7, 12}}, {55, {0, 4, 7, 10}}};
    std::vector<int> m;
    Append(m, Phrase({{72, 2}, {76, 2}, {79, 4}, {77, 2}, {76, 2}, {74, 4}}));
    Append(m, Phrase({{72, 2}, {74, 2}, {76, 2}, {72, 2}, {69, 8}}));
    Append(m, Phrase({{69, 2}, {72, 2}, {77, 4}, {76, 2}, {74, 2}, {72, 4}}));
    Append(m, Phrase({{71, 2}, {72, 2}, {74, 4}, {79, 8}}));
    Append(m, Phrase({{0, 32}}));
    s.melody = m;
    return RenderSong(s, 2);
}

// ---------------------------------------------------------------- effects

Buffer Blip(double hzFrom, double hzTo, double len)
{
    // Exponent 6·t/len leaves the blip at e^-6 by its end, whatever its length.
    Buffer b = Tone(len, hzFrom, hzTo, [](double ph) { return 0.6 * Square(ph, 0.5) + 0.4 * Sine(ph); },
                    [len](double t) { return std::exp(-t * 6.0 / len); });
    FadeEdges(b, 0.002, 0.01);
    return b;
}

Buffer Click()
{
    Buffer a = Blip(880, 1320, 0.07);
    Buffer b = Blip(1320, 1760, 0.12);
    Buffer out(Samples(0.2));
    Mix(out, a, 0, 1.0f, false);
    // The second blip starts at 0.06 s, overlapping the first's last 10 ms, and ends at 0.18 s
    // inside the 0.2 s buffer.
    Mix(out, b, Samples(0.06), 1.0f, false);
    return out;
}

Buffer StartJingle()
{
    // Rising major arpeggio that lands on a bright chord.
    Buffer out(Samples(1.1));
    const int notes[] = {67, 71, 74, 79};
    // Four short notes 70 ms apart with no vibrato.
    for (int i = 0; i < 4; ++i) Mix(out, Lead(notes[i], 0.08, 0), Samples(i * 0.07), 0.8f, false);
    // The three chord notes all start together at 0.3 s, just after the last arpeggio note.
    for (int n : {79, 83, 86}) Mix(out, Lead(n, 0.55, 1.0), Samples(0.3), 0.5f, false);
    FadeEdges(out, 0.002, 0.15);
    return out;
}

Buffer Whoosh(double hzFrom, double hzTo, double len, uint32_t seed)
{
    Noise n(seed);
    LowPass lp1, lp2;
    double ph = 0;
    Buffer b = Render(len, [&](double t, int) {
        const double k = t / len;
        const double hz = hzFrom * std::pow(hzTo / hzFrom, k);
        ph += hz / kRate;
        // Sine hump that reaches zero at k ≈ 0.91 and stays silent for the remaining 9%, because
        // the argument is clamped at π.
        const double env = std::sin(kPi * std::min(1.0, k * 1.1));
        // Two cascaded low-passes track the sweep, so the noise brightens along with the tone.
        const double noise = lp2.Step(lp1.Step(n.Next(), hz * 3), hz * 4);
        return (0.6 * Sine(ph) + 0.3 * Tri(ph * 2) + 0.8 * noise) * env;
    });
    return b;
}

Buffer Shimmer(double len)
{
    // A sparkling run of bells over a soft tone: something good is happening.
    Buffer out(Samples(len));
    const int scale[] = {72, 76, 79, 84, 88, 91};
    // A bell every 0.11 s while its start is before len − 0.3. For len 1.6 that gives 12 bells,
    // the last ending at about 1.56 s.
    for (int i = 0; i * 0.11 < len - 0.3; ++i) Mix(out, Bell(scale[i % 6], 0.35), Samples(i * 0.11), 0.35f, false);
    Buffer hum = Tone(len, 392, 523, [](double ph) { return Tri(ph); },
                      [len](double t) { return std::sin(kPi * t / len); });
    Mix(out, hum, 0, 0.25f, false);
    FadeEdges(out, 0.005, 0.1);
    return out;
}

Buffer Chime(std::initializer_list<int> notes, double gap, double ring)
{
    // Sized so the last bell, starting at gap·(count − 1), has one gap plus the full ring time to
    // sound.
    Buffer out(Samples(gap * notes.size() + ring));
    int i = 0;
    for (int n : notes) Mix(out, Bell(n, ring), Samples(gap * i++), 0.6f, false);
    FadeEdges(out, 0.002, 0.05);
    return out;
}

Buffer Laser(double hzFrom, double hzTo, double len, double duty)
{
    Buffer b = Tone(len, hzFrom, hzTo, [duty](double ph) { return 0.7 * Square(ph, duty) + 0.3 * Saw(ph); },
                    [len](double t) { return std::exp(-t * 4.0 / len); });
    LowPass lp;
    // Filtered after rendering because Tone has no filter stage.
    for (float& v : b) v = static_cast<float>(lp.Step(v, 5000));
    FadeEdges(b, 0.002, 0.02);
    return b;
}

Buffer Burst(double len, double cutoff, double boomHz, uint32_t seed, double decay)
{
    Noise n(seed);
    LowPass lp, lp2;
    double ph = 0;
    Buffer b = Render(len, [&](double t, int) {
        const double env = std::exp(-t * decay / len);
        // Noise cutoff sweeps from the full cutoff down toward 30% of it.
        const double noise = lp2.Step(lp.Step(n.Next(), cutoff * (0.3 + 0.7 * std::exp(-t * 4.0))), cutoff);
        // Boom pitch falls from boomHz toward half of it.
        ph += (boomHz * (0.5 + 0.5 * std::exp(-t * 8.0))) / kRate;
        return (noise * 1.4 + 0.9 * Sine(ph) * std::exp(-t * 5.0)) * env;
    });
    FadeEdges(b, 0.001, 0.05);
    return b;
}

Buffer Crackle(double len, uint32_t seed)
{
    // The enemy tree giving way: a low groan with splintering crackles.
    Noise n(seed), pop(seed * 7 + 3);
    LowPass lp;
    double ph = 0;
    double crack = 0;
    Buffer b = Render(len, [&](double t, int) {
        const double k = t / len;
        ph += (110.0 - 60.0 * k + 6.0 * std::sin(2 * kPi * 3.0 * t)) / kRate;
        // Triggers when the noise exceeds 0.9985, about 0.075% of samples (roughly 33 pops per
        // second). Each pop decays by 0.5% per sample, halving in about 139 samples (≈3 ms).
        if (pop.Next() > 0.9985) crack = 1.0;
        crack *= 0.995;
        const double groan = (0.6 * Saw(ph) + 0.4 * Square(ph, 0.4));
        const double rumble = lp.Step(n.Next(), 300.0) * 2.0;
        // Rises over the first 1/8 s, then falls linearly to zero at len.
        const double env = std::min(1.0, t * 8.0) * (1.0 - k);
        return (0.35 * groan + rumble + crack * n.Next()) * env;
    });
    LowPass smooth;
    for (float& v : b) v = static_cast<float>(smooth.Step(v, 2500));
    FadeEdges(b, 0.005, 0.2);
    return b;
}

Buffer Buzz(double len)
{
    // The saw at 1.5× phase adds a fifth above the square, roughening the tone.
    Buffer b = Tone(len, 160, 110, [](double ph) { return 0.5 * Square(ph, 0.5) + 0.5 * Saw(ph * 1.5); },
                    [len](double t) { return 1.0 - t / len; });
    FadeEdges(b, 0.002, 0.02);
    return b;
}

Buffer Ping()
{
    const double hz = 1750;
    Buffer b = Render(0.45, [&](double t, int) {
        // Partials at 1.51× and 2.33× the fundamental are inharmonic, which makes the ping
        // metallic.
        return (Sine(hz * t) + 0.6 * Sine(hz * 1.51 * t) + 0.3 * Sine(hz * 2.33 * t)) * std::exp(-t * 9.0);
    });
    FadeEdges(b, 0.001, 0.02);
    return b;
}

Buffer Thud()
{
    Noise n(99);
    LowPass lp;
    double ph = 0;
    Buffer b = Render(0.22, [&](double t, int) {
        ph += (140.0 * std::exp(-t * 10.0) + 60.0) / kRate;
        return (Sine(ph) * 0.9 + lp.Step(n.Next(), 1200.0) * 1.2) * std::exp(-t * 22.0);
    });
    FadeEdges(b, 0.001, 0.02);
    return b;
}

Buffer Charge(double len)
{
    // 0.1 s attack, 14 Hz tremolo between 0.2 and 1.0, and a linear fade over the last 0.08 s to
    // zero, so no FadeEdges call is needed.
    Buffer out = Tone(len, 220, 1320, [](double ph) { return 0.5 * Saw(ph) + 0.5 * Sine(ph * 2); },
                      [len](double t) { return std::min(1.0, t * 10.0) * (0.6 + 0.4 * std::sin(2 * kPi * 14.0 * t)) * (t > len - 0.08 ? (len - t) / 0.08 : 1.0); });
    LowPass lp;
    for (float& v : out) v = static_cast<float>(lp.Step(v, 4000));
    return out;
}

Buffer Zap()
{
    Noise n(17);
    double ph = 0;
    Buffer b = Render(0.14, [&](double t, int) {
        // Pitch sweeps from 2700 Hz toward 300 Hz within the first tens of milliseconds.
        ph += (2400.0 * std::exp(-t * 18.0) + 300.0) / kRate;
        return (0.7 * Square(ph, 0.3) + 0.3 * n.Next()) * std::exp(-t * 20.0);
    });
    FadeEdges(b, 0.001, 0.01);
    return b;
}

Buffer Descend(std::initializer_list<int> notes, double step, double tail)
{
    Buffer out(Samples(step * notes.size() + tail));
    int i = 0;
    for (int n : notes) {
        const bool last = i == static_cast<int>(notes.size()) - 1;
        // Earlier notes are short and steady. The last one is held for 0.7·tail with vibrato so it
        // rings out within the buffer.
        Mix(out, Lead(n, last ? tail * 0.7 : step * 0.9, last ? 1.0 : 0.0), Samples(step * i), 0.7f, false);
        ++i;
    }
    FadeEdges(out, 0.002, 0.1);
    return out;
}

Buffer Tick()
{
    // Fixed pitches, so the waveforms take hz·t directly as phase.
    Buffer b = Render(0.16, [](double t, int) { return (Sine(1000 * t) * 0.8 + Square(2000 * t) * 0.2) * std::exp(-t * 25.0); });
    FadeEdges(b, 0.001, 0.01);
    return b;
}

// The buffer is taken by value so normalizing never touches the caller's data. Each file is scaled
// to its own peak, independent of the synthesis gains.
void Save(const std::string& dir, const char* name, Buffer b, float peak)
{
    Normalize(b, peak);
    WriteWav(dir + "/" + name, b);
}

} // namespace

void GenerateSounds(const std::string& dataDir)
{
    const std::string dir = dataDir + "/Sound";
    MakeDirs(dir);

    // Volumes up to 1.6 are applied on top in the game: keep the peaks low.
    Save(dir, "Title.WAV", TitleMusic(), 0.5f);
    Save(dir, "GameBGM.WAV", GameMusic(), 0.5f);
    Save(dir, "Result.WAV", ResultMusic(), 0.5f);

    Save(dir, "TitleClick.WAV", Click(), 0.45f);
    Save(dir, "ResultClick.WAV", Blip(660, 990, 0.12), 0.45f);
    Save(dir, "Start.WAV", StartJingle(), 0.45f);
    Save(dir, "Lead.WAV", Whoosh(300, 1400, 0.45, 3), 0.45f);
    Save(dir, "Leading.WAV", Shimmer(1.6), 0.45f);
    Save(dir, "Led.WAV", Chime({76, 83, 88}, 0.08, 0.5), 0.45f);
    Save(dir, "EnemyBullet.WAV", Laser(900, 180, 0.35, 0.5), 0.35f);
    Save(dir, "DownEnemyTree.WAV", Crackle(3.0, 41), 0.3f);
    Save(dir, "HitEnemy.WAV", Burst(0.4, 2500, 120, 8, 5.0), 0.45f);
    Save(dir, "EnemyTreeExplosion.WAV", Burst(1.6, 1800, 55, 21, 4.0), 0.33f);
    Save(dir, "Damage.WAV", Buzz(0.22), 0.45f);
    Save(dir, "PlayerBullet.WAV", Laser(1600, 500, 0.18, 0.25), 0.45f);
    Save(dir, "Reflect.WAV", Ping(), 0.45f);
    Save(dir, "HitObject.WAV", Thud(), 0.4f);
    Save(dir, "StoreBeam.WAV", Charge(0.8), 0.4f);
    Save(dir, "PlayerBeam.WAV", Zap(), 0.45f);
    Save(dir, "MinusTime.WAV", Descend({72, 66}, 0.16, 0.35), 0.45f);
    Save(dir, "GameOver.WAV", Descend({67, 66, 65, 64, 60}, 0.32, 1.2), 0.3f);
    Save(dir, "CountDown.WAV", Tick(), 0.4f);
    Save(dir, "Rank.WAV", Chime({79, 84, 88, 91}, 0.07, 0.45), 0.45f);
}

} // namespace assetgen

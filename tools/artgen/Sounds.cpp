/*
 * Builds short sounds from sine tones and noise and packs them as WAV bytes. makeSound passes the
 * manifest entry to synthesize, which chooses by style, creates a silent buffer of fixed length
 * and fills it. Most styles do that through tone and noiseBurst, which add to what is already
 * there, so layers mix and their order matters only for the random numbers. An empty buffer is the
 * sign of failure; otherwise makeSound limits the samples, converts them to 16 bits and writes the
 * header in front.
 */
#include "Sounds.h"

#include <cmath>
#include <cstdint>
#include <sstream>

#include "Image.h"

namespace artgen {

namespace {

// Samples per second: every time in seconds is multiplied by this, and it is also written to the
// header, so the two cannot drift apart. Frequencies above half of it, 11025 Hz, would fold back
// as wrong pitches.
constexpr int kRate = 22050;
constexpr float kPi = 3.14159265f;

using Samples = std::vector<float>;

// Note 69 is 440 Hz and every 12 notes double it, so 81 gives 880 Hz.
float midiToHz(float note) { return 440.0f * std::pow(2.0f, (note - 69) / 12.0f); }

// Adds a tone with an exponential decay, starting at start seconds.
void tone(Samples& out, float start, float seconds, float hz, float volume, float decay, int harmonics = 1) {
    const int first = static_cast<int>(start * kRate), count = static_cast<int>(seconds * kRate);
    for (int i = 0; i < count && first + i < static_cast<int>(out.size()); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // Ramps up from silence over 1/400 second, about 55 samples, so that the note does not
        // begin with a click.
        const float attack = std::min(1.0f, t * 400);
        float v = 0;
        // Overtone h has strength 1/h, so three harmonics can add up to at most 1.83 times the
        // volume.
        for (int h = 1; h <= harmonics; ++h) v += std::sin(2 * kPi * hz * h * t) / h;
        out[first + i] += volume * attack * std::exp(-t * decay) * v;
    }
}

// Mixes and cuts off like tone, but takes one random number for each sample it writes. Changing a
// burst's length therefore changes every random value drawn after it.
void noiseBurst(Samples& out, float start, float seconds, float volume, float decay, Random& rnd) {
    const int first = static_cast<int>(start * kRate), count = static_cast<int>(seconds * kRate);
    float low = 0;
    for (int i = 0; i < count && first + i < static_cast<int>(out.size()); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // Moves 35% of the way to a new random value each time, which smooths out the fastest
        // changes.
        low += 0.35f * (rnd.uniform(-1, 1) - low);  // a little darker than white noise
        out[first + i] += volume * std::exp(-t * decay) * low;
    }
}

Samples music() {
    // Sixteen bars of a cheerful loop at 120 beats a minute; its length is a
    // whole number of beats, so it loops without a gap.
    const float beat = 0.5f;
    const int melody[32] = {72, 76, 79, 76, 74, 77, 81, 77, 72, 76, 79, 84, 83, 79, 74, 71,
                            72, 76, 79, 76, 77, 81, 84, 81, 79, 77, 76, 74, 72, 74, 76, 72};
    const int bass[8] = {48, 53, 48, 55, 48, 53, 55, 48};
    // 32 beats of half a second make 16 seconds, or 352800 samples. The melody has one note per
    // beat and the bass has 8 notes of four beats each, so both fill the buffer exactly.
    Samples out(static_cast<size_t>(32 * beat * kRate), 0.0f);
    for (int i = 0; i < 32; ++i) tone(out, i * beat, beat * 0.95f, midiToHz(static_cast<float>(melody[i])), 0.18f, 3.5f, 3);
    for (int i = 0; i < 8; ++i) {
        for (int k = 0; k < 4; ++k) tone(out, (i * 4 + k) * beat, beat * 0.9f, midiToHz(static_cast<float>(bass[i])), 0.16f, 5, 2);
    }
    return out;
}

// Notes are MIDI numbers separated by commas. std::stoi throws on a part that is not a number,
// including an empty part between two commas, while an empty list gives a quarter second of
// silence.
Samples voice(const std::string& notes) {
    std::vector<int> pitch;
    std::stringstream in(notes);
    std::string part;
    while (std::getline(in, part, ',')) pitch.push_back(std::stoi(part));
    const float each = 0.2f;
    // Notes start 0.2 s apart but last 0.4 s, so each overlaps the next. Two notes get 0.65 s, and
    // the last one ends at 0.6 s, before the buffer does.
    Samples out(static_cast<size_t>((pitch.size() * each + 0.25f) * kRate), 0.0f);
    for (size_t n = 0; n < pitch.size(); ++n) {
        const float hz = midiToHz(static_cast<float>(pitch[n]));
        const int first = static_cast<int>(n * each * kRate), count = static_cast<int>((each + 0.2f) * kRate);
        for (int i = 0; i < count && first + i < static_cast<int>(out.size()); ++i) {
            const float t = static_cast<float>(i) / kRate;
            const float vib = 1 + 0.01f * std::sin(2 * kPi * 6 * t);
            // A sung "oh": strong low harmonics shaped like a vowel.
            float v = 0;
            const float weights[5] = {1.0f, 0.7f, 0.45f, 0.2f, 0.1f};
            for (int h = 0; h < 5; ++h) v += weights[h] * std::sin(2 * kPi * hz * vib * (h + 1) * t);
            const float env = std::min(1.0f, t * 30) * std::exp(-t * 4);
            out[first + i] += 0.22f * env * v;
        }
    }
    return out;
}

Samples synthesize(const ManifestItem& item, std::string& error) {
    const std::string style = item.arg("style");
    // Seeding from the entry's name ties the noise to the name instead of to the time of the run.
    Random rnd(hashName(item.name));
    auto blank = [](float seconds) { return Samples(static_cast<size_t>(seconds * kRate), 0.0f); };
    if (style == "click") {
        Samples s = blank(0.06f);
        noiseBurst(s, 0, 0.02f, 0.5f, 220, rnd);
        tone(s, 0, 0.06f, 1800, 0.35f, 70);
        return s;
    }
    if (style == "tick") {
        Samples s = blank(0.04f);
        tone(s, 0, 0.04f, 2600, 0.4f, 120);
        noiseBurst(s, 0, 0.01f, 0.3f, 400, rnd);
        return s;
    }
    if (style == "chime") {
        Samples s = blank(0.8f);
        tone(s, 0, 0.8f, midiToHz(88), 0.3f, 5, 2);
        tone(s, 0.08f, 0.7f, midiToHz(95), 0.25f, 5, 2);
        return s;
    }
    if (style == "dice") {
        Samples s = blank(0.55f);
        float t = 0;
        for (int k = 0; k < 7; ++k) {
            noiseBurst(s, t, 0.05f, 0.6f, 90, rnd);
            tone(s, t, 0.04f, rnd.uniform(700, 1400), 0.2f, 120);
            // The seventh knock starts at 0.54 s at the latest, still inside the 0.55 s buffer;
            // its tail is cut off where the buffer ends.
            t += rnd.uniform(0.04f, 0.09f);
        }
        return s;
    }
    if (style == "fanfare") {
        Samples s = blank(1.0f);
        const int notes[4] = {72, 76, 79, 84};
        for (int k = 0; k < 4; ++k) tone(s, k * 0.12f, k == 3 ? 0.6f : 0.2f, midiToHz(static_cast<float>(notes[k])), 0.25f, 4, 3);
        return s;
    }
    if (style == "whoosh") {
        Samples s = blank(0.5f);
        float phase = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            const float t = static_cast<float>(i) / kRate;
            // The pitch changes all the time, so the phase is summed step by step, which keeps the
            // wave continuous. It falls from 900 Hz to 200 Hz at 0.5 s, the moment the noise
            // factor 1 - t * 2 reaches zero, so the buffer length and these numbers belong
            // together.
            phase += 2 * kPi * (900 - 1400 * t) / kRate;
            s[i] = 0.3f * std::sin(phase) * std::exp(-t * 3) + 0.08f * rnd.uniform(-1, 1) * (1 - t * 2);
        }
        return s;
    }
    if (style == "hop") {
        Samples s = blank(0.09f);
        float phase = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            const float t = static_cast<float>(i) / kRate;
            // Rises from 600 Hz to about 915 Hz over the 0.09 s, with the phase summed as in the
            // whoosh.
            phase += 2 * kPi * (600 + 3500 * t) / kRate;
            s[i] = 0.35f * std::sin(phase) * std::exp(-t * 30);
        }
        return s;
    }
    if (style == "music") return music();
    if (style == "voice") return voice(item.arg("notes", "64,67"));
    error = "unknown sound style '" + style + "'";
    return {};
}

// WAV numbers are stored low byte first, whatever the machine's own byte order.
void put16(std::vector<unsigned char>& out, uint32_t v) {
    out.push_back(v & 0xff);
    out.push_back((v >> 8) & 0xff);
}

void put32(std::vector<unsigned char>& out, uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// Copies exactly four characters and no terminator, so a shorter tag must be padded with a space,
// as "fmt " is.
void putTag(std::vector<unsigned char>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

std::vector<unsigned char> makeSound(const ManifestItem& item, std::string& error) {
    const Samples samples = synthesize(item, error);
    if (samples.empty()) return {};
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<unsigned char> out;
    putTag(out, "RIFF");
    // Counts everything after this field: 4 bytes for "WAVE", 24 for the format chunk, 8 for the
    // data chunk's header and then the samples.
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, kRate);
    // Bytes per second, then bytes per sample frame, then bits per sample; all three follow from
    // one channel of 16 bits.
    put32(out, kRate * 2);
    put16(out, 2);
    put16(out, 16);
    putTag(out, "data");
    put32(out, dataBytes);
    for (float v : samples) {
        // Layers add up and may pass 1, so the clamp has to come before scaling; otherwise a loud
        // peak would wrap round to the opposite sign in 16 bits.
        const int s = static_cast<int>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767));
        put16(out, static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(s))));
    }
    return out;
}

}  // namespace artgen

#include "engine/audio/AudioSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace engine::AudioSynth {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// The lengths, known without making the sounds.
constexpr double kCoinSeconds = 0.55;
constexpr double kPourSeconds = 1.5;
constexpr double kDoorSeconds = 1.2;
constexpr double kSizzleSeconds = 3.0;
constexpr double kMurmurSeconds = 6.0;
constexpr double kLuteSeconds = 16 * 60.0 / 96.0;  // four bars of four beats at 96 a minute

std::size_t Frames(double seconds) {
  return static_cast<std::size_t>(seconds * kSampleRate + 0.5);
}

// xorshift32: the same numbers on every platform, unlike the standard distributions.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
  std::uint32_t Bits() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  float Unit() { return static_cast<float>(Bits() >> 8) * (1.0f / 16777216.0f); }  // [0, 1)
  float Signed() { return Unit() * 2.0f - 1.0f; }                                  // [-1, 1)
  float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }
  // Seconds to the next event of a process with `rate` events per second.
  float Interval(float rate) { return -std::log(1.0f - Unit()) / rate; }

 private:
  std::uint32_t state_;
};

// Second-order filter (the usual cookbook forms), transposed direct form II.
struct Biquad {
  float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  float z1 = 0, z2 = 0;

  float Process(float x) {
    const float y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }
  // Coefficients only: the state carries on, so a sweep does not click.
  void Set(double b0n, double b1n, double b2n, double a0, double a1n, double a2n) {
    b0 = static_cast<float>(b0n / a0);
    b1 = static_cast<float>(b1n / a0);
    b2 = static_cast<float>(b2n / a0);
    a1 = static_cast<float>(a1n / a0);
    a2 = static_cast<float>(a2n / a0);
  }
  void BandPass(double hz, double q) {  // 0 dB at the centre
    const double w = kTwoPi * hz / kSampleRate, alpha = std::sin(w) / (2 * q), c = std::cos(w);
    Set(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
  }
  void LowPass(double hz, double q) {
    const double w = kTwoPi * hz / kSampleRate, alpha = std::sin(w) / (2 * q), c = std::cos(w);
    Set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
  }
  void HighPass(double hz, double q) {
    const double w = kTwoPi * hz / kSampleRate, alpha = std::sin(w) / (2 * q), c = std::cos(w);
    Set((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
  }
  static Biquad MakeBandPass(double hz, double q) {
    Biquad f;
    f.BandPass(hz, q);
    return f;
  }
  static Biquad MakeLowPass(double hz, double q = std::numbers::sqrt2 / 2) {
    Biquad f;
    f.LowPass(hz, q);
    return f;
  }
  static Biquad MakeHighPass(double hz, double q = std::numbers::sqrt2 / 2) {
    Biquad f;
    f.HighPass(hz, q);
    return f;
  }
};

// Scales to the given peak and rounds to 16 bits.
AudioSamples ToSamples(const std::vector<float>& x, float peak) {
  float max = 0;
  for (float v : x)
    max = std::max(max, std::abs(v));
  const float gain = max > 0 ? peak / max : 0.0f;
  AudioSamples out;
  out.sampleRate = kSampleRate;
  out.channels = 1;
  out.data.resize(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) {
    const float v = std::clamp(x[i] * gain, -1.0f, 1.0f) * 32767.0f;
    out.data[i] = static_cast<std::int16_t>(std::lround(v));
  }
  return out;
}

// x holds `length + fade` frames; the tail is blended into the start so the end runs on into the
// start as if the sound went on.
std::vector<float> CloseLoop(const std::vector<float>& x, std::size_t length, std::size_t fade) {
  std::vector<float> out(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(length));
  for (std::size_t i = 0; i < fade; ++i) {
    const double a = (static_cast<double>(i) + 0.5) / static_cast<double>(fade) * std::numbers::pi / 2;
    // Equal power: the two parts are unrelated noise.
    out[i] = static_cast<float>(x[i] * std::sin(a) + x[length + i] * std::cos(a));
  }
  return out;
}

// Linear ramps at both ends against clicks.
void Edges(std::vector<float>& x, double attack, double release) {
  const std::size_t a = std::min(Frames(attack), x.size()), r = std::min(Frames(release), x.size());
  for (std::size_t i = 0; i < a; ++i)
    x[i] *= static_cast<float>(i) / static_cast<float>(a);
  for (std::size_t i = 0; i < r; ++i)
    x[x.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(r);
}

// --------------------------------------------------------------------------------------------

void Strike(std::vector<float>& out, double at, float amp, double f0, Noise& noise) {
  static constexpr float kRatio[] = {1.0f, 1.52f, 2.11f, 2.74f, 3.48f};
  static constexpr float kAmp[] = {1.0f, 0.6f, 0.45f, 0.3f, 0.2f};
  static constexpr float kDecay[] = {0.16f, 0.11f, 0.08f, 0.06f, 0.045f};
  const std::size_t start = Frames(at);
  for (int p = 0; p < 5; ++p) {
    const double f = f0 * kRatio[p] * (1.0 + 0.004 * noise.Signed());
    const double phase = noise.Unit() * kTwoPi;
    for (std::size_t i = 0; start + i < out.size(); ++i) {
      const double t = static_cast<double>(i) / kSampleRate;
      const double env = std::exp(-t / kDecay[p]) * std::min(1.0, t / 0.0008);
      if (env < 1e-4 && t > 0.01) break;
      out[start + i] += static_cast<float>(amp * kAmp[p] * env * std::sin(phase + kTwoPi * f * t));
    }
  }
  Biquad click = Biquad::MakeHighPass(4000);
  for (std::size_t i = 0; i < Frames(0.003) && start + i < out.size(); ++i) {
    const float env = 1.0f - static_cast<float>(i) / static_cast<float>(Frames(0.003));
    out[start + i] += 0.5f * amp * env * click.Process(noise.Signed());
  }
}

// One plucked string (Karplus-Strong with a fractional-delay all-pass for exact tuning), added into
// a loop buffer: what runs past the end goes on at the start.
void Pluck(std::vector<float>& loop, double at, int midiNote, float amp, double ringSeconds, Noise& noise) {
  const double hz = 440.0 * std::pow(2.0, (midiNote - 69) / 12.0);
  const double period = kSampleRate / hz;
  const auto delay = static_cast<std::size_t>(std::floor(period - 0.6));
  const double frac = period - 0.5 - static_cast<double>(delay);
  const auto c = static_cast<float>((1 - frac) / (1 + frac));
  const auto loss = static_cast<float>(std::pow(0.001, 1.0 / (hz * ringSeconds)));
  // The excitation: noise softened twice (a thumb rather than a pick), minus itself a fifth of a
  // string further on, as a string plucked near its end sounds.
  std::vector<float> excite(delay);
  float soft = 0, softer = 0;
  for (float& v : excite) {
    soft += 0.3f * (noise.Signed() - soft);
    softer += 0.3f * (soft - softer);
    v = softer;
  }
  std::vector<float> line(delay);
  const std::size_t pluckAt = std::max<std::size_t>(1, delay / 5);
  for (std::size_t i = 0; i < delay; ++i)
    line[i] = excite[i] - 0.8f * excite[(i + delay - pluckAt) % delay];
  float prev = 0, apIn = 0, apOut = 0;
  Biquad body = Biquad::MakeBandPass(230, 1.2);
  const std::size_t start = Frames(at), length = Frames(ringSeconds * 1.2), attack = Frames(0.002);
  std::size_t idx = 0;
  for (std::size_t n = 0; n < length; ++n) {
    const float x = line[idx];
    const float avg = 0.5f * (x + prev);
    prev = x;
    const float ap = c * avg + apIn - c * apOut;
    apIn = avg;
    apOut = ap;
    line[idx] = ap * loss;
    idx = idx + 1 == delay ? 0 : idx + 1;
    const float onset = n < attack ? static_cast<float>(n) / static_cast<float>(attack) : 1.0f;
    const float y = x + 0.6f * body.Process(x);
    loop[(start + n) % loop.size()] += amp * onset * y;
  }
}

// A filter run twice round a loop, keeping the second round, so its tail wraps into the start.
template <class Step>
void AroundTheLoop(std::vector<float>& x, Step step) {
  std::vector<float> second(x.size());
  for (int lap = 0; lap < 2; ++lap) {
    for (std::size_t i = 0; i < x.size(); ++i) {
      const float y = step(x[i]);
      if (lap == 1) second[i] = y;
    }
  }
  x.swap(second);
}

}  // namespace

AudioSamples Coin() {
  Noise noise(0xC011u);
  std::vector<float> out(Frames(kCoinSeconds));
  Strike(out, 0.0, 1.0f, 2450, noise);
  Strike(out, 0.085, 0.8f, 2610, noise);
  Strike(out, 0.17, 0.35f, 2450, noise);
  Edges(out, 0.001, 0.02);
  return ToSamples(out, 0.7f);
}

AudioSamples Pour() {
  Noise noise(0x9008u);
  const double seconds = kPourSeconds;
  std::vector<float> out(Frames(seconds));
  // The stream: a noise band whose pitch rises as the mug fills.
  Biquad band;
  Biquad smooth = Biquad::MakeLowPass(4000);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    if (i % 64 == 0) band.BandPass(500 + 900 * (t / seconds), 3.0);
    const double gurgle = 0.7 + 0.3 * std::sin(kTwoPi * 7.0 * t + 2.0 * std::sin(kTwoPi * 1.3 * t));
    out[i] = static_cast<float>(0.6 * gurgle) * smooth.Process(band.Process(noise.Signed()));
  }
  // Bubbles: short tones that rise as they burst.
  for (double t = noise.Interval(35); t < seconds - 0.05; t += noise.Interval(35)) {
    const double f = noise.Range(700, 2200) * (1 + 0.5 * t / seconds);
    const float amp = noise.Range(0.08f, 0.25f);
    double phase = 0;
    const std::size_t start = Frames(t);
    for (std::size_t i = 0; i < Frames(0.08) && start + i < out.size(); ++i) {
      const double tau = static_cast<double>(i) / kSampleRate;
      phase += kTwoPi * f * (1 + 8 * tau) / kSampleRate;
      out[start + i] += static_cast<float>(amp * std::exp(-tau / 0.012) * std::sin(phase));
    }
  }
  Edges(out, 0.06, 0.25);
  return ToSamples(out, 0.6f);
}

AudioSamples Door() {
  Noise noise(0xD008u);
  std::vector<float> out(Frames(kDoorSeconds));
  // Creak: the hinge sticks and slips, each slip ringing the wood.
  Biquad r1 = Biquad::MakeBandPass(520, 12), r2 = Biquad::MakeBandPass(1180, 9),
         r3 = Biquad::MakeBandPass(2300, 6);
  Biquad wood = Biquad::MakeLowPass(3500);  // the slips are clicks; the door's wood dulls them
  const double creakEnd = 0.85;
  double phase = 0, wobble = 0;
  for (std::size_t i = 0; i < Frames(creakEnd); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    wobble += 0.002 * noise.Signed() - 0.0005 * wobble;
    const double rate = 35 + 45 * std::sin(std::numbers::pi * t / creakEnd) + 400 * wobble;
    phase += std::max(rate, 10.0) / kSampleRate;
    float pulse = 0;
    if (phase >= 1) {
      phase -= 1;
      pulse = noise.Range(0.6f, 1.0f);
    }
    const double env = std::min(1.0, t / 0.05) * std::min(1.0, (creakEnd - t) / 0.06);
    out[i] = static_cast<float>(env) *
             wood.Process(r1.Process(pulse) + 0.6f * r2.Process(pulse) + 0.3f * r3.Process(pulse));
  }
  // The creak as loud as the knock that follows.
  float creakPeak = 0;
  for (std::size_t i = 0; i < Frames(creakEnd); ++i)
    creakPeak = std::max(creakPeak, std::abs(out[i]));
  for (std::size_t i = 0; i < Frames(creakEnd) && creakPeak > 0; ++i)
    out[i] *= 0.8f / creakPeak;
  // The knock against the stop: a low thump with a little rattle.
  const std::size_t knock = Frames(0.9);
  Biquad dull = Biquad::MakeLowPass(400);
  double thump = 0;
  for (std::size_t i = 0; knock + i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    thump += kTwoPi * (85 - 25 * std::min(1.0, t / 0.1)) / kSampleRate;
    const double attack = std::min(1.0, t / 0.002);
    out[knock + i] += static_cast<float>(attack * (1.2 * std::exp(-t / 0.06) * std::sin(thump) +
                                                   0.8 * std::exp(-t / 0.03) * dull.Process(noise.Signed())));
  }
  Edges(out, 0.0, 0.05);
  return ToSamples(out, 0.7f);
}

AudioSamples Sizzle() {
  Noise noise(0x5122u);
  const std::size_t length = Frames(kSizzleSeconds), fade = Frames(0.25);
  std::vector<float> x(length + fade);
  Biquad hiss = Biquad::MakeHighPass(3000), air = Biquad::MakeLowPass(10000);
  Biquad sparkle = Biquad::MakeHighPass(1500);
  double drift = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    drift += 0.0004 * noise.Signed() - 0.0002 * drift;
    x[i] = static_cast<float>(0.22 + 2.0 * std::abs(drift)) * air.Process(hiss.Process(noise.Signed()));
  }
  // Crackles: tiny bursts, most small and a few loud.
  const double seconds = static_cast<double>(x.size()) / kSampleRate;
  for (double t = noise.Interval(40); t < seconds; t += noise.Interval(40)) {
    const float amp = std::pow(noise.Range(0.2f, 1.0f), 2.0f);
    const std::size_t start = Frames(t), burst = Frames(noise.Range(0.0015f, 0.006f));
    for (std::size_t i = 0; i < burst && start + i < x.size(); ++i) {
      const float env = std::exp(-static_cast<float>(i) / (static_cast<float>(burst) * 0.3f));
      x[start + i] += amp * env * sparkle.Process(noise.Signed());
    }
  }
  return ToSamples(CloseLoop(x, length, fade), 0.5f);
}

AudioSamples Murmur() {
  Noise noise(0x3033u);
  const std::size_t length = Frames(kMurmurSeconds), fade = Frames(0.5);
  std::vector<float> x(length + fade);
  struct Vowel {
    float f1, f2;
  };
  static constexpr Vowel kVowels[] = {{800, 1200}, {500, 1900}, {300, 2300}, {500, 900}, {320, 800}};
  for (int v = 0; v < 10; ++v) {
    const double pitch = noise.Range(95, 230);
    const float loudness = noise.Range(0.4f, 1.0f);
    const double drift = noise.Unit() * kTwoPi;
    Biquad f1, f2;
    double phase = 0;
    std::size_t i = Frames(noise.Range(0.0f, 0.8f));
    while (i < x.size()) {
      // One syllable, now and then a pause while someone else talks.
      const Vowel vowel = kVowels[noise.Bits() % 5];
      f1.BandPass(vowel.f1 * noise.Range(0.9f, 1.1f), 5);
      f2.BandPass(vowel.f2 * noise.Range(0.9f, 1.1f), 8);
      const std::size_t syllable = Frames(noise.Range(0.1f, 0.28f));
      const double step = noise.Range(0.92f, 1.08f);
      for (std::size_t k = 0; k < syllable && i + k < x.size(); ++k) {
        const double t = static_cast<double>(i + k) / kSampleRate;
        const double f0 = pitch * step * (1 + 0.08 * std::sin(kTwoPi * 0.8 * t + drift));
        phase += f0 / kSampleRate;
        float pulse = 0;
        if (phase >= 1) {
          phase -= 1;
          pulse = 1;
        }
        const double edge = std::min({1.0, k / (0.02 * kSampleRate), (syllable - k) / (0.02 * kSampleRate)});
        x[i + k] += static_cast<float>(loudness * edge) * (f1.Process(pulse) + 0.5f * f2.Process(pulse));
      }
      i += syllable + Frames(noise.Range(0.03f, 0.12f));
      if (noise.Unit() < 0.12f) i += Frames(noise.Range(0.4f, 1.2f));
    }
  }
  // The room: a low rumble under the voices, and everything a little muffled by distance.
  Biquad room = Biquad::MakeLowPass(500), distance = Biquad::MakeLowPass(2500);
  for (float& s : x)
    s = distance.Process(s + 0.15f * room.Process(noise.Signed()));
  return ToSamples(CloseLoop(x, length, fade), 0.5f);
}

AudioSamples Lute() {
  Noise noise(0x17E5u);
  const double beat = kLuteSeconds / 16;
  std::vector<float> loop(Frames(kLuteSeconds));
  // Four bars: D minor, C, B flat, A. The melody moves in eighths; 0 lets the last note ring.
  static constexpr int kMelody[4][8] = {
      {69, 0, 74, 76, 77, 76, 74, 69},
      {67, 0, 72, 74, 76, 74, 72, 67},
      {65, 0, 70, 72, 74, 72, 70, 65},
      {64, 0, 69, 73, 76, 0, 73, 69},
  };
  static constexpr int kBass[4][2] = {{50, 45}, {48, 43}, {46, 41}, {45, 40}};
  static constexpr int kChord[4][3] = {{57, 62, 65}, {55, 60, 64}, {53, 58, 62}, {57, 61, 64}};
  for (int bar = 0; bar < 4; ++bar) {
    const double barStart = bar * 4 * beat;
    for (int k = 0; k < 3; ++k)
      Pluck(loop, barStart + 0.018 * k, kChord[bar][k], 0.28f, 1.4, noise);
    Pluck(loop, barStart, kBass[bar][0], 0.55f, 1.9, noise);
    Pluck(loop, barStart + 2 * beat, kBass[bar][1], 0.45f, 1.9, noise);
    for (int e = 0; e < 8; ++e) {
      if (kMelody[bar][e] == 0) continue;
      const float accent = e % 2 == 0 ? 0.75f : 0.6f;
      Pluck(loop, barStart + e * beat / 2, kMelody[bar][e], accent, 1.1, noise);
    }
  }
  // A little room: one feedback echo, wrapped round the loop like the notes.
  std::vector<float> echo(Frames(0.037));
  std::size_t at = 0;
  AroundTheLoop(loop, [&](float s) {
    const float y = s + 0.3f * echo[at];
    echo[at] = y;
    at = at + 1 == echo.size() ? 0 : at + 1;
    return y;
  });
  // A gentle limiter: the strummed chords on the bar lines would otherwise set the level alone.
  float peak = 0;
  for (float v : loop)
    peak = std::max(peak, std::abs(v));
  for (float& v : loop)
    v = std::tanh(2.0f * v / peak);
  return ToSamples(loop, 0.6f);
}

namespace {

struct Sound {
  std::string_view name;
  AudioSamples (*make)();
  double seconds;
};
constexpr Sound kSounds[] = {
    {"coin", Coin, kCoinSeconds},       {"pour", Pour, kPourSeconds},       {"door", Door, kDoorSeconds},
    {"sizzle", Sizzle, kSizzleSeconds}, {"murmur", Murmur, kMurmurSeconds}, {"lute", Lute, kLuteSeconds},
};

const Sound* Find(std::string_view name) {
  for (const Sound& sound : kSounds) {
    if (sound.name == name) return &sound;
  }
  return nullptr;
}

}  // namespace

const std::vector<std::string_view>& Names() {
  static const std::vector<std::string_view> kNames = [] {
    std::vector<std::string_view> names;
    for (const Sound& sound : kSounds)
      names.push_back(sound.name);
    return names;
  }();
  return kNames;
}

std::shared_ptr<const AudioSamples> Make(std::string_view name) {
  const Sound* sound = Find(name);
  return sound ? std::make_shared<const AudioSamples>(sound->make()) : nullptr;
}

float Seconds(std::string_view name) {
  const Sound* sound = Find(name);
  // As AudioSamples::seconds() reads the frames made.
  return sound ? static_cast<float>(static_cast<double>(Frames(sound->seconds)) / kSampleRate) : 0.0f;
}

}  // namespace engine::AudioSynth

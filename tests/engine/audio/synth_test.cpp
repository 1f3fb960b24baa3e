#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioSynth.h"

namespace engine {
namespace {

struct Stats {
  double peak = 0, mean = 0, rms = 0, crossingsPerSecond = 0;
};

Stats Measure(const AudioSamples& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
  to = std::min(to, s.data.size());
  Stats st;
  long crossings = 0;
  for (std::size_t i = from; i < to; ++i) {
    const double v = s.data[i] / 32768.0;
    st.peak = std::max(st.peak, std::abs(v));
    st.mean += v;
    st.rms += v * v;
    if (i > from && (s.data[i] >= 0) != (s.data[i - 1] >= 0)) ++crossings;
  }
  const double n = static_cast<double>(to - from);
  st.mean /= n;
  st.rms = std::sqrt(st.rms / n);
  st.crossingsPerSecond = crossings / (n / s.sampleRate);
  return st;
}

struct Expect {
  const char* name;
  double seconds;
  bool loops;
  double minCrossings, maxCrossings;  // per second: how bright the sound is
};
const Expect kSounds[] = {
    {"coin", 0.55, false, 3000, 9000},   // bright metal
    {"pour", 1.5, false, 1500, 5000},    // a mid band of water
    {"door", 1.2, false, 300, 2500},     // wood, low
    {"sizzle", 3.0, true, 8000, 30000},  // hiss
    {"murmur", 6.0, true, 500, 2000},    // voices through a wall
    {"lute", 10.0, true, 1000, 4000},    // four bars at 96 beats a minute
};

TEST(AudioSynth, EverySoundIsAudibleUnclippedAndOfItsKind) {
  ASSERT_EQ(AudioSynth::Names().size(), std::size(kSounds));
  for (const Expect& e : kSounds) {
    SCOPED_TRACE(e.name);
    auto s = AudioSynth::Make(e.name);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->sampleRate, AudioSynth::kSampleRate);
    EXPECT_EQ(s->channels, 1);
    EXPECT_NEAR(s->seconds(), e.seconds, 0.001);
    EXPECT_EQ(AudioSynth::Seconds(e.name), s->seconds()) << "the length known before the sound is made";
    const Stats st = Measure(*s);
    EXPECT_GT(st.peak, 0.3) << "too quiet to be heard over the rest";
    EXPECT_LT(st.peak, 0.95) << "leaves headroom for overlapping sounds";
    EXPECT_GT(st.rms, 0.02);
    EXPECT_LT(std::abs(st.mean), 0.01) << "no offset from silence";
    EXPECT_GE(st.crossingsPerSecond, e.minCrossings);
    EXPECT_LE(st.crossingsPerSecond, e.maxCrossings);
  }
}

TEST(AudioSynth, TheSameOnEveryCall) {
  for (const Expect& e : kSounds) {
    auto a = AudioSynth::Make(e.name), b = AudioSynth::Make(e.name);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->data == b->data) << e.name;
  }
  EXPECT_FALSE(AudioSynth::Make("trumpet"));
}

// A one-shot starts and ends at silence; a loop runs on from its end into its start without a jump
// larger than the sound makes anyway, and without a dip or swell at the seam.
TEST(AudioSynth, OneShotsStartAndEndSilentAndLoopsCloseSeamlessly) {
  for (const Expect& e : kSounds) {
    SCOPED_TRACE(e.name);
    auto s = AudioSynth::Make(e.name);
    const auto& d = s->data;
    const int largestStep = [&] {
      int m = 0;
      for (std::size_t i = 1; i < d.size(); ++i)
        m = std::max(m, std::abs(d[i] - d[i - 1]));
      return m;
    }();
    if (!e.loops) {
      EXPECT_LT(std::abs(d.front()), 100);
      EXPECT_LT(std::abs(d.back()), 100);
      continue;
    }
    EXPECT_LE(std::abs(d.back() - d.front()), largestStep / 2);
    const std::size_t window = static_cast<std::size_t>(0.25 * s->sampleRate);
    const double head = Measure(*s, 0, window).rms, tail = Measure(*s, d.size() - window).rms;
    const double body = Measure(*s).rms;
    EXPECT_GT(head, body * 0.4);
    EXPECT_GT(tail, body * 0.4);
    EXPECT_LT(head, body * 2.5);
    EXPECT_LT(tail, body * 2.5);
  }
}

// Music keeps going: no half second of the loop is silent.
TEST(AudioSynth, TheLuteNeverFallsSilent) {
  auto s = AudioSynth::Make("lute");
  const std::size_t half = static_cast<std::size_t>(0.5 * s->sampleRate);
  for (std::size_t at = 0; at + half <= s->data.size(); at += half)
    EXPECT_GT(Measure(*s, at, at + half).rms, 0.02) << "at " << at / double(s->sampleRate) << " s";
}

}  // namespace
}  // namespace engine

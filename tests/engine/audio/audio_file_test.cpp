/*
 * Checks that the audio prober reports the right format, rate, channel count and length, and a
 * fixed error text for input it cannot read. Nearly all input is built in memory: WAV images come
 * from the encoder fed with a synthetic signal, and Ogg streams are assembled page by page from
 * hand-filled packets. Those bytes go straight to the prober, so expected lengths follow from the
 * numbers in each case. The closing test reads an installed sound instead and is skipped where
 * that is absent.
 */
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioFile.h"

namespace engine {
namespace {

AudioSamples Tone(int rate, int channels, std::size_t frames) {
  AudioSamples s;
  s.sampleRate = rate;
  s.channels = channels;
  s.data.resize(frames * static_cast<std::size_t>(channels));
  // The subtraction is unsigned and wraps for small remainders; narrowing to 16 bits restores the
  // negative value. Index 0 gives -1000 and index 1 gives -963, so both signs occur.
  for (std::size_t i = 0; i < s.data.size(); ++i)
    s.data[i] = static_cast<std::int16_t>((i * 37) % 2000 - 1000);
  return s;
}

TEST(AudioFile, WavImagesReadBackWithTheirFormatAndLength) {
  struct Case {
    int rate, channels;
    std::size_t frames;
    double seconds;
  };
  for (const Case& c : {Case{44100, 1, 44100, 1.0}, Case{22050, 2, 11025, 0.5}, Case{48000, 1, 0, 0.0}}) {
    const std::vector<std::uint8_t> wav = EncodeWav(Tone(c.rate, c.channels, c.frames));
    // A 44-byte header, then two bytes per sample: 11025 stereo frames make 44 + 44100 = 44144
    // bytes. With no frames the header stands alone and must still probe as valid, at 0 seconds.
    EXPECT_EQ(wav.size(), 44 + c.frames * static_cast<std::size_t>(c.channels) * 2);
    const AudioFileInfo info = ProbeAudioBytes(wav);
    ASSERT_TRUE(info.ok) << info.error;
    EXPECT_EQ(info.format, "wav");
    EXPECT_EQ(info.sampleRate, c.rate);
    EXPECT_EQ(info.channels, c.channels);
    EXPECT_DOUBLE_EQ(info.seconds, c.seconds);
  }
  // The samples follow the header as little-endian 16-bit values.
  const AudioSamples one = Tone(8000, 1, 2);
  const std::vector<std::uint8_t> wav = EncodeWav(one);
  // The first sample, -1000, is 0xFC18, stored as 0x18 then 0xFC; the cast restores the sign after
  // the bytes are joined as int.
  EXPECT_EQ(static_cast<std::int16_t>(wav[44] | wav[45] << 8), one.data[0]);
  EXPECT_EQ(static_cast<std::int16_t>(wav[46] | wav[47] << 8), one.data[1]);
}

// An Ogg page: capture pattern, version, flags, granule position, serial, sequence, checksum, one
// segment holding the packet.
void Page(std::vector<std::uint8_t>& out, std::uint64_t granule, const std::vector<std::uint8_t>& packet) {
  const std::string head = "OggS";
  out.insert(out.end(), head.begin(), head.end());
  out.push_back(0);
  out.push_back(0);
  for (int i = 0; i < 8; ++i)
    out.push_back(static_cast<std::uint8_t>(granule >> (8 * i)));
  // Serial, sequence and checksum, four bytes each, stay zero, so these pages suit only a reader
  // that does not verify checksums.
  out.insert(out.end(), 12, 0);
  out.push_back(1);
  // A single length byte describes the packet, so it must stay below 255 bytes; 255 would mean
  // that it continues in another segment.
  out.push_back(static_cast<std::uint8_t>(packet.size()));
  out.insert(out.end(), packet.begin(), packet.end());
}

std::vector<std::uint8_t> Bytes(std::string_view text, std::size_t padTo) {
  std::vector<std::uint8_t> b(text.begin(), text.end());
  // Longer text would be cut to padTo, not only shorter text padded.
  b.resize(padTo, 0);
  return b;
}

TEST(AudioFile, OggLengthComesFromTheLastPage) {
  // Vorbis: channels at 11, rate at 12 of the identification packet.
  std::vector<std::uint8_t> id = Bytes("\x01vorbis", 30);
  id[11] = 2;
  id[12] = 0x80, id[13] = 0xBB;  // 48000
  std::vector<std::uint8_t> vorbis;
  Page(vorbis, 0, id);
  Page(vorbis, 48000, Bytes("audio", 40));
  Page(vorbis, ~std::uint64_t{0}, Bytes("no position on this page", 30));  // skipped
  // 120000 samples at 48000 per second give the 2.5 seconds expected below.
  Page(vorbis, 120000, Bytes("audio", 40));
  AudioFileInfo info = ProbeAudioBytes(vorbis);
  ASSERT_TRUE(info.ok) << info.error;
  EXPECT_EQ(info.format, "vorbis");
  EXPECT_EQ(info.channels, 2);
  EXPECT_EQ(info.sampleRate, 48000);
  EXPECT_DOUBLE_EQ(info.seconds, 2.5);

  // Opus counts at 48 kHz from after its pre-skip.
  std::vector<std::uint8_t> head = Bytes("OpusHead", 19);
  head[8] = 1;
  head[9] = 1;
  head[10] = 0x38, head[11] = 0x01;  // pre-skip 312
  std::vector<std::uint8_t> opus;
  Page(opus, 0, head);
  // Taking off the pre-skip leaves 48000 samples, exactly one second.
  Page(opus, 48000 + 312, Bytes("audio", 40));
  info = ProbeAudioBytes(opus);
  ASSERT_TRUE(info.ok) << info.error;
  EXPECT_EQ(info.format, "opus");
  EXPECT_EQ(info.channels, 1);
  EXPECT_DOUBLE_EQ(info.seconds, 1.0);
}

TEST(AudioFile, BrokenFilesSayWhy) {
  std::vector<std::uint8_t> noData = EncodeWav(Tone(8000, 1, 10));
  // The RIFF header takes 12 bytes and the format chunk 24.
  noData.resize(36);  // header without its data chunk
  std::vector<std::uint8_t> oddOgg;
  Page(oddOgg, 0, Bytes("\x03theora", 30));
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* error;
  };
  const Case cases[] = {
      {"empty", {}, "not a WAV or Ogg file"},
      {"text", Bytes("just some text here", 20), "not a WAV or Ogg file"},
      {"WAV without data", noData, "WAV file without a data chunk"},
      {"Ogg of another codec", oddOgg, "Ogg file holds neither Vorbis nor Opus"},
      {"Ogg cut short", Bytes("OggS", 10), "Ogg file is cut short"},
  };
  for (const Case& c : cases) {
    const AudioFileInfo info = ProbeAudioBytes(c.bytes);
    EXPECT_FALSE(info.ok) << c.name;
    EXPECT_EQ(info.error, c.error) << c.name;
  }
  EXPECT_EQ(ProbeAudioFile("/nonexistent/brimwold/x.wav").error, "cannot open the file");
}

TEST(AudioFile, TheDesktopSoundThemeReads) {
  const std::filesystem::path bell = "/usr/share/sounds/freedesktop/stereo/bell.oga";
  if (!std::filesystem::exists(bell)) GTEST_SKIP() << "sound-theme-freedesktop is not installed";
  const AudioFileInfo info = ProbeAudioFile(bell);
  ASSERT_TRUE(info.ok) << info.error;
  EXPECT_EQ(info.format, "vorbis");
  // Loose bounds, because the installed sound's exact length is not controlled here.
  EXPECT_GT(info.seconds, 0.1);
  EXPECT_LT(info.seconds, 10.0);
}

}  // namespace
}  // namespace engine

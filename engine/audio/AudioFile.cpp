/*
 * Works out the format and length of WAV and Ogg data from header fields, and writes samples out
 * as a WAV image. ProbeAudioFile reads the whole file into memory and passes it to
 * ProbeAudioBytes, which picks a parser by the leading bytes, not by the file's extension. The
 * parsers read little-endian fields through small helpers and report problems as an AudioFileInfo
 * with ok false and an error text. EncodeWav goes the other way and shares no state with the
 * probes.
 */
#include "engine/audio/AudioFile.h"

#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "engine/io/Files.h"

namespace engine {
namespace {

// Building the value byte by byte makes it independent of the host's byte order and alignment: 44
// AC 00 00 gives 44100. Nothing is range-checked here or in U16 and U64, so callers must first
// make sure the bytes exist.
std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t U16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
std::uint64_t U64(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint64_t>(U32(b, at)) | static_cast<std::uint64_t>(U32(b, at + 4)) << 32;
}
// The size test comes first, so a tag that would run past the end is a plain mismatch and memcmp
// never reads outside the buffer.
bool Starts(std::span<const std::uint8_t> b, std::size_t at, std::string_view tag) {
  return b.size() >= at + tag.size() && std::memcmp(b.data() + at, tag.data(), tag.size()) == 0;
}
AudioFileInfo Fail(std::string why) {
  AudioFileInfo info;
  info.error = std::move(why);
  return info;
}

AudioFileInfo ProbeWav(std::span<const std::uint8_t> b) {
  int rate = 0, channels = 0, blockAlign = 0;
  // Chunks begin after the 12 bytes of "RIFF", size and "WAVE". Chunks other than "fmt " and
  // "data" are stepped over.
  std::size_t at = 12;
  while (at + 8 <= b.size()) {
    const std::uint32_t size = U32(b, at + 4);
    const std::size_t body = at + 8;
    if (Starts(b, at, "fmt ")) {
      if (size < 16 || body + 16 > b.size()) return Fail("WAV format chunk is cut short");
      channels = U16(b, body + 2);
      // A rate too large for int turns negative here and is then refused by the rate check at the
      // data chunk.
      rate = static_cast<int>(U32(b, body + 4));
      blockAlign = U16(b, body + 12);
    } else if (Starts(b, at, "data")) {
      if (rate <= 0 || channels <= 0 || blockAlign <= 0) return Fail("WAV data before a valid format chunk");
      // A writer that streamed the file may leave the size open (0 or ~0): take what is there.
      std::size_t bytes = size;
      if (bytes == 0 || bytes > b.size() - body) bytes = b.size() - body;
      AudioFileInfo info;
      info.ok = true;
      info.format = "wav";
      info.sampleRate = rate;
      info.channels = channels;
      // The integer division drops an incomplete last frame. With 4-byte frames at 44100 Hz,
      // 176400 bytes are 44100 frames, or 1 second.
      info.seconds = static_cast<double>(bytes / static_cast<std::size_t>(blockAlign)) / rate;
      return info;
    }
    at = body + size + (size & 1);  // chunks are padded to even sizes
  }
  return Fail("WAV file without a data chunk");
}

// Ogg pages: "OggS", version, flags, granule (8 bytes at 6), serial, sequence, crc, segment count (26)
// and the segment table; the packet data follows.
AudioFileInfo ProbeOgg(std::span<const std::uint8_t> b) {
  if (b.size() < 28) return Fail("Ogg file is cut short");
  // The segment table has one byte per segment, so a page with one segment has its packet at
  // offset 28.
  const std::size_t segments = b[26];
  const std::size_t packet = 27 + segments;
  AudioFileInfo info;
  std::uint64_t preSkip = 0;
  int granuleRate = 0;
  // The 16 bytes asked for cover the last field read, the four-byte rate at offset 12.
  if (Starts(b, packet, "\x01vorbis") && b.size() >= packet + 16) {
    info.format = "vorbis";
    info.channels = b[packet + 11];
    info.sampleRate = static_cast<int>(U32(b, packet + 12));
    granuleRate = info.sampleRate;
  } else if (Starts(b, packet, "OpusHead") && b.size() >= packet + 16) {
    info.format = "opus";
    info.channels = b[packet + 9];
    preSkip = U16(b, packet + 10);
    info.sampleRate = 48000;  // Opus decodes at 48 kHz whatever the input rate was
    granuleRate = 48000;
  } else {
    return Fail("Ogg file holds neither Vorbis nor Opus");
  }
  if (info.channels <= 0 || granuleRate <= 0) return Fail("Ogg stream header is invalid");
  // The last page's granule position counts the samples of the whole stream.
  for (std::size_t at = b.size() >= 27 ? b.size() - 27 : 0;; --at) {
    if (Starts(b, at, "OggS") && at + 14 <= b.size()) {
      const std::uint64_t granule = U64(b, at + 6);
      // All bits set means that no packet ends on this page, so the search goes on towards the
      // start.
      if (granule != ~std::uint64_t{0}) {
        info.ok = true;
        // Opus counts its pre-skip samples in the granule, so they are taken off: 96312 with a
        // pre-skip of 312 gives 96000 / 48000 = 2 seconds. The comparison keeps the unsigned
        // subtraction from wrapping.
        info.seconds = static_cast<double>(granule > preSkip ? granule - preSkip : 0) / granuleRate;
        return info;
      }
    }
    // Tested before the decrement because at is unsigned and would wrap below 0.
    if (at == 0) break;
  }
  return Fail("Ogg file has no page with a sample position");
}

}  // namespace

AudioFileInfo ProbeAudioBytes(std::span<const std::uint8_t> bytes) {
  if (Starts(bytes, 0, "RIFF") && Starts(bytes, 8, "WAVE")) return ProbeWav(bytes);
  if (Starts(bytes, 0, "OggS")) return ProbeOgg(bytes);
  return Fail("not a WAV or Ogg file");
}

AudioFileInfo ProbeAudioFile(const std::filesystem::path& path) {
  // Under the engine's read cap: whatever is dropped into the sounds folder, a huge file is refused
  // instead of exhausting memory, and a pipe or device is never waited on.
  if (!Files::Exists(path)) return Fail("cannot open the file");
  const std::optional<std::vector<std::uint8_t>> bytes = Files::ReadAllBytes(path);
  if (!bytes)
    return Fail("cannot read the file (a regular file of at most " +
                std::to_string(Files::kMaxReadSize >> 20) + " MiB)");
  return ProbeAudioBytes(*bytes);
}

std::vector<std::uint8_t> EncodeWav(const AudioSamples& s) {
  const std::uint32_t channels = static_cast<std::uint32_t>(s.channels > 0 ? s.channels : 1);
  const std::uint32_t rate = static_cast<std::uint32_t>(s.sampleRate > 0 ? s.sampleRate : 44100);
  // Two bytes per sample: 100 stereo frames make 400 data bytes. With a channel count of 0 or
  // less, frames() is 0 and only the header is written.
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(s.frames() * channels * 2);
  std::vector<std::uint8_t> out;
  out.reserve(44 + dataBytes);
  auto put = [&](std::string_view tag) { out.insert(out.end(), tag.begin(), tag.end()); };
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
      out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&](std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  put("RIFF");
  // The RIFF size leaves out its own 8 bytes of tag and size, hence 36 of the 44 header bytes plus
  // the data.
  u32(36 + dataBytes);
  put("WAVE");
  put("fmt ");
  u32(16);
  u16(1);  // PCM
  u16(channels);
  u32(rate);
  u32(rate * channels * 2);
  u16(channels * 2);
  u16(16);
  put("data");
  u32(dataBytes);
  // Going by frames() leaves out leftover samples that do not fill a whole frame.
  for (std::size_t i = 0; i < s.frames() * channels; ++i)
    u16(static_cast<std::uint16_t>(s.data[i]));
  return out;
}

}  // namespace engine

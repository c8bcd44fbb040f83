// Reading WAV files: every supported format loads and decodes to the expected
// samples; malformed or unsupported files fail with a message.
#include "AudioTestSupport.h"

#include <cmath>
#include <functional>
#include <stdexcept>

using namespace WavWriter;

namespace
{
Bytes Pcm8Mono(uint32_t rate)
{
    // 8-bit PCM is unsigned, with 128 as zero, so 192 decodes to (192 - 128) / 128 = 0.5.
    const Bytes data(40, uint8_t(192)); // +0.5
    return Riff({Chunk("fmt ", FmtBase(1, 1, rate, 1, 8)), Chunk("data", data)});
}

Bytes Pcm24Stereo(uint32_t rate)
{
    Bytes data;
    for (int i = 0; i < 20; ++i)
    {
        // The 24-bit values are little-endian. 0x400000 is 4194304 / 8388608 = 0.5, and 0xE00000
        // read as signed is -2097152, giving -0.25.
        data.insert(data.end(), {0x00, 0x00, 0x40}); // +0.5
        data.insert(data.end(), {0x00, 0x00, 0xE0}); // -0.25
    }
    return Riff({Chunk("fmt ", FmtBase(1, 2, rate, 6, 24)), Chunk("data", data)});
}

Bytes Pcm32Mono(uint32_t rate)
{
    Bytes data;
    for (int i = 0; i < 20; ++i)
        U32(data, 0xE0000000u); // -0.25
    return Riff({Chunk("fmt ", FmtBase(1, 1, rate, 4, 32)), Chunk("data", data)});
}

Bytes FloatStereo(uint32_t rate)
{
    Bytes data;
    for (int i = 0; i < 20; ++i)
    {
        const float l = 0.5f, r = -0.75f;
        uint32_t bits;
        std::memcpy(&bits, &l, 4);
        U32(data, bits);
        std::memcpy(&bits, &r, 4);
        U32(data, bits);
    }
    // Format tag 3 carries 32-bit floats. The block align is 8 because each frame holds two 4-byte
    // floats.
    return Riff({Chunk("fmt ", FmtBase(3, 2, rate, 8, 32)), Chunk("data", data)});
}

// Extended fmt of MS-ADPCM with the seven standard coefficient pairs.
Bytes AdpcmFmt(uint16_t channels, uint32_t rate, uint16_t blockAlign, int coefficients = 7)
{
    const int16_t standard[14] = {256, 0, 512, -256, 0, 0, 192, 64, 240, 0, 460, -208, 392, -232};
    Bytes f = FmtBase(2, channels, rate, blockAlign, 4);
    // The extension size is 2 bytes of samples-per-block, 2 bytes of count and 4 bytes per pair.
    // For 7 pairs that is 32.
    U16(f, uint32_t(4 + coefficients * 4));
    // This is samples per block. Mono at 64 bytes gives (64 - 7) * 2 / 1 + 2 = 116, and stereo
    // gives (64 - 14) * 2 / 2 + 2 = 52, the frame counts the load cases expect.
    U16(f, uint32_t((blockAlign - 7 * channels) * 2 / channels + 2));
    U16(f, uint32_t(coefficients));
    for (int i = 0; i < coefficients * 2; ++i)
        U16(f, uint16_t(standard[i % 14]));
    return f;
}

// One MS-ADPCM block of 64 bytes whose nibbles are all zero: with predictor 1
// (2*s1 - s2) the output is a ramp that continues the two header samples.
Bytes AdpcmBlock(uint16_t channels, uint8_t predictor, int16_t first, int16_t second)
{
    // The header is grouped field by field across channels. Then zero padding fills the block to
    // 64 bytes, 7 header bytes for mono and 14 for stereo.
    Bytes b;
    for (int c = 0; c < channels; ++c)
        b.push_back(predictor);
    for (int c = 0; c < channels; ++c)
        U16(b, 16); // delta
    for (int c = 0; c < channels; ++c)
        U16(b, uint16_t(second)); // iSamp1: the second sample out
    for (int c = 0; c < channels; ++c)
        U16(b, uint16_t(first)); // iSamp2: the first sample out
    b.resize(64, 0);
    return b;
}

Bytes AdpcmMonoRamp(uint32_t rate)
{
    // Predictor 1 with header samples 0 and 100 decodes to 0, 100, 200, ..., so frame i is i * 100
    // over all 116 frames.
    return Riff({Chunk("fmt ", AdpcmFmt(1, rate, 64)), Chunk("data", AdpcmBlock(1, 1, 0, 100))});
}

Bytes AdpcmStereoConstant(uint32_t rate)
{
    // Predictor 0 uses the first pair (256, 0), so each prediction repeats the previous sample.
    // With zero nibbles, all 52 frames stay at 16384, or 0.5.
    return Riff({Chunk("fmt ", AdpcmFmt(2, rate, 64)), Chunk("data", AdpcmBlock(2, 0, 16384, 16384))});
}

// WAVE_FORMAT_EXTENSIBLE around the given subtype.
Bytes ExtensibleFmt(uint16_t subtype, uint16_t channels, uint32_t rate, uint16_t blockAlign, uint16_t bits,
                    uint16_t validBitsOrSamples)
{
    // The extensible extension is 22 bytes: valid bits, channel mask and a 16-byte subformat. The
    // subformat is the subtype in its first four bytes, followed by the fixed 12 bytes at 816.
    Bytes f = FmtBase(0xFFFE, channels, rate, blockAlign, bits);
    U16(f, 22);
    U16(f, validBitsOrSamples);
    U32(f, channels == 1 ? 0x4 : 0x3);
    U32(f, subtype);
    f.insert(f.end(), {0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71});
    return f;
}

Bytes ExtensiblePcm16(uint32_t rate)
{
    Bytes data;
    for (int i = 0; i < 20; ++i)
    {
        // 8192 decodes to 0.25 on the left channel and -8192 to -0.25 on the right.
        U16(data, uint16_t(8192));
        U16(data, uint16_t(-8192));
    }
    return Riff({Chunk("fmt ", ExtensibleFmt(1, 2, rate, 4, 16, 16)), Chunk("data", data)});
}

Bytes ExtensibleFloat(uint32_t rate)
{
    Bytes data;
    const float v = 0.125f;
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    for (int i = 0; i < 20; ++i)
        U32(data, bits);
    return Riff({Chunk("fmt ", ExtensibleFmt(3, 1, rate, 4, 32, 32)), Chunk("data", data)});
}

Bytes ExtensibleAdpcm(uint32_t rate)
{
    // The same mono ADPCM block as AdpcmMonoRamp, with block align 64 and 116 samples per block.
    // It is described only by the extensible header, with no coefficient table.
    return Riff({Chunk("fmt ", ExtensibleFmt(2, 1, rate, 64, 4, 116)), Chunk("data", AdpcmBlock(1, 1, 0, 100))});
}

struct LoadCase
{
    const char* name;
    std::function<Bytes(uint32_t)> make;
    uint32_t rate;
    int channels;
    // tag is the wFormatTag the loader should report, and frames is the expected duration in file
    // frames.
    uint16_t tag;
    size_t frames;
    // Expected value of frame i, channel c.
    std::function<float(size_t, int)> expected;
};

float Const(float v) { return v; }

// In pcm16_stereo_long, Ramp's int16_t narrowing wraps after 32767. The expected value wraps the
// same way through int16_t(int(i)).
const LoadCase kLoadCases[] = {
    {"pcm8_mono_22050", Pcm8Mono, 22050, 1, 1, 40, [](size_t, int) { return Const(0.5f); }},
    {"pcm16_mono_22050", [](uint32_t r) { return Pcm16(1, r, Ramp(30, 1, 256)); }, 22050, 1, 1, 30,
     [](size_t i, int) { return float(i) * 256 / 32768.0f; }},
    {"pcm16_stereo_22050", [](uint32_t r) { return Pcm16(2, r, Ramp(30, 2, -256)); }, 22050, 2, 1, 30,
     [](size_t i, int) { return -float(i) * 256 / 32768.0f; }},
    {"pcm16_mono_48000", [](uint32_t r) { return Pcm16(1, r, Constant(30, 1, 16384)); }, 48000, 1, 1, 30,
     [](size_t, int) { return 0.5f; }},
    {"pcm16_stereo_48000", [](uint32_t r) { return Pcm16(2, r, Ramp(30, 2, 100, -1000)); }, 48000, 2, 1, 30,
     [](size_t i, int) { return (-1000 + float(i) * 100) / 32768.0f; }},
    {"pcm24_stereo", Pcm24Stereo, 44100, 2, 1, 20, [](size_t, int c) { return c == 0 ? 0.5f : -0.25f; }},
    {"pcm32_mono", Pcm32Mono, 44100, 1, 1, 20, [](size_t, int) { return -0.25f; }},
    {"float_stereo", FloatStereo, 22050, 2, 3, 20, [](size_t, int c) { return c == 0 ? 0.5f : -0.75f; }},
    {"adpcm_mono", AdpcmMonoRamp, 22050, 1, 2, 116, [](size_t i, int) { return float(i) * 100 / 32768.0f; }},
    {"adpcm_stereo", AdpcmStereoConstant, 22050, 2, 2, 52, [](size_t, int) { return 0.5f; }},
    {"extensible_pcm16", ExtensiblePcm16, 48000, 2, 0xFFFE, 20,
     [](size_t, int c) { return c == 0 ? 0.25f : -0.25f; }},
    {"extensible_float", ExtensibleFloat, 22050, 1, 0xFFFE, 20, [](size_t, int) { return 0.125f; }},
    {"extensible_adpcm", ExtensibleAdpcm, 22050, 1, 0xFFFE, 116,
     [](size_t i, int) { return float(i) * 100 / 32768.0f; }},
    // Half a frame at the end of the data is dropped.
    {"pcm16_stereo_partial_frame",
     [](uint32_t r) {
         // 30 stereo frames are 60 samples. The extra 32767 makes 61, so the last frame is half a
         // frame and only 30 frames should load.
         std::vector<int16_t> samples = Ramp(30, 2, 64);
         samples.push_back(32767);
         return Pcm16(2, r, samples);
     },
     44100, 2, 1, 30, [](size_t i, int) { return float(i) * 64 / 32768.0f; }},
    // Big enough for the loader to map its buffers ahead of the copy.
    {"pcm16_stereo_long", [](uint32_t r) { return Pcm16(2, r, Ramp(70000, 2, 1)); }, 48000, 2, 1, 70000,
     [](size_t i, int) { return float(int16_t(int(i))) / 32768.0f; }},
    {"pcm16_with_smpl", [](uint32_t r) { return Pcm16Loop(1, r, Ramp(30, 1, 512), 10, 19); }, 22050, 1, 1, 30,
     [](size_t i, int) { return float(i) * 512 / 32768.0f; }},
};

class WaveLoadTest : public AudioKitTest, public ::testing::WithParamInterface<LoadCase>
{
};

TEST_P(WaveLoadTest, LoadsAndDecodesEverySample)
{
    const LoadCase& c = GetParam();
    // Render at the file's own rate and channel count so the samples pass unchanged.
    auto engine = RenderEngine(int(c.rate), c.channels);
    // Each case builds its bytes at its own rate and writes them under its own name.
    DirectX::SoundEffect effect(engine.get(), Fixture(std::string(c.name) + ".wav", c.make(c.rate)).c_str());

    // An extensible file keeps tag 0xFFFE here, not its subtype.
    EXPECT_EQ(effect.GetFormat()->wFormatTag, c.tag);
    EXPECT_EQ(effect.GetFormat()->nChannels, c.channels);
    EXPECT_EQ(effect.GetFormat()->nSamplesPerSec, c.rate);
    EXPECT_EQ(effect.GetSampleDuration(), c.frames);

    auto instance = effect.CreateInstance();
    instance->Play(false);
    // The four extra frames must come back silent, showing the sound ended exactly at c.frames.
    const std::vector<float> out = Render(engine.get(), c.frames + 4, c.channels);
    for (size_t i = 0; i < c.frames; ++i)
        for (int ch = 0; ch < c.channels; ++ch)
            ASSERT_NEAR(out[i * size_t(c.channels) + size_t(ch)], c.expected(i, ch), 1e-4f)
                << "frame " << i << " channel " << ch;
    for (size_t i = c.frames * size_t(c.channels); i < out.size(); ++i)
        EXPECT_EQ(out[i], 0.0f);
    EXPECT_EQ(instance->GetState(), DirectX::STOPPED);
}

// The test name comes from each case's name. These names must stay unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Formats, WaveLoadTest, ::testing::ValuesIn(kLoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- files that must not load ----

Bytes Truncate(Bytes b, size_t size)
{
    // Resizing to a smaller size cuts the file short at size bytes.
    b.resize(size);
    return b;
}

Bytes WithU16(Bytes b, size_t offset, uint16_t v)
{
    // The two bytes at offset are overwritten low byte first, so offset + 1 must lie inside b.
    b[offset] = uint8_t(v);
    b[offset + 1] = uint8_t(v >> 8);
    return b;
}

Bytes WithU32(Bytes b, size_t offset, uint32_t v)
{
    // The four bytes at offset are overwritten, so offset + 3 must lie inside b.
    std::memcpy(b.data() + offset, &v, 4);
    return b;
}

// Good() is a 44-byte header plus 64 bytes of samples (32 frames), 108 bytes in all. Each bad case
// changes one part of it.
Bytes Good() { return Pcm16(1, 22050, Ramp(32, 1, 64)); }

// Offsets in Good(): RIFF header 0-11, fmt header 12-19, fmt body 20-35,
// data header 36-43, samples from 44.
struct BadCase
{
    const char* name;
    Bytes bytes;
};

std::vector<BadCase> BadCases()
{
    Bytes smplTruncated = Good();
    {
        Bytes smpl;
        for (int i = 0; i < 7; ++i)
            U32(smpl, 0);
        U32(smpl, 3); // claims three loops, holds none
        U32(smpl, 0);
        const Bytes chunk = Chunk("smpl", smpl);
        smplTruncated.insert(smplTruncated.end(), chunk.begin(), chunk.end());
        // The appended smpl chunk holds no loop records. The RIFF size at offset 4 is rewritten so
        // the file is whole apart from the short chunk.
        smplTruncated = WithU32(smplTruncated, 4, uint32_t(smplTruncated.size() - 8));
    }
    // Predictor 9 lies past the seven coefficient pairs, whose indices run 0-6.
    Bytes adpcmBadPredictor = Riff({Chunk("fmt ", AdpcmFmt(1, 22050, 64)), Chunk("data", AdpcmBlock(1, 9, 0, 0))});
    // The table holds five pairs where seven are expected.
    Bytes adpcmShortTable = Riff({Chunk("fmt ", AdpcmFmt(1, 22050, 64, 5)), Chunk("data", AdpcmBlock(1, 0, 0, 0))});
    // This is a file with format tag 6 and 8-bit samples, which the loader must refuse.
    Bytes alaw = Riff({Chunk("fmt ", FmtBase(6, 1, 8000, 1, 8)), Chunk("data", Bytes(16, 0xD5))});
    Bytes extUnknown = ExtensiblePcm16(48000);
    // The fmt body starts at 20 and its subtype at body offset 24, so byte 48 is the first of the
    // fixed 12-byte tail. The subtype stays 1 while the GUID no longer matches.
    extUnknown[20 + 24 + 4] = 0x7F; // not the KSDATAFORMAT GUID family
    Bytes noData = Riff({Chunk("fmt ", FmtBase(1, 1, 22050, 2, 16))});
    Bytes noFmt = Riff({Chunk("data", Bytes(8, 0))});

    // Within the fmt body, the offsets are tag 20, channels 22, rate 24, block align 32 and bits
    // 34; the data size sits at 40. three_channels also sets block align 6, so the channel count
    // is the only fault.
    return {
        {"empty_file", {}},
        {"truncated_riff_header", Truncate(Good(), 10)},
        {"truncated_inside_fmt", Truncate(Good(), 30)},
        {"truncated_inside_data", Truncate(Good(), 60)},
        {"chunk_size_past_end", WithU32(Good(), 40, 100000)},
        {"fmt_size_past_end", WithU32(Good(), 16, 0x7FFFFFF0)},
        {"not_riff", WithU32(Good(), 0, 0x46464952 + 1)},
        {"not_wave", WithU32(Good(), 8, 0x45564157 + 1)},
        {"zero_channels", WithU16(Good(), 22, 0)},
        {"three_channels", WithU16(WithU16(Good(), 22, 3), 32, 6)},
        {"zero_sample_rate", WithU32(Good(), 24, 0)},
        {"unknown_format_tag", WithU16(Good(), 20, 0x0055)},
        {"alaw_format", alaw},
        {"pcm_12_bits", WithU16(Good(), 34, 12)},
        {"pcm_block_align_wrong", WithU16(Good(), 32, 3)},
        {"no_data_chunk", noData},
        {"no_fmt_chunk", noFmt},
        {"smpl_truncated", smplTruncated},
        {"loop_outside_sound", Pcm16Loop(1, 22050, Ramp(8, 1, 1), 20, 30)},
        {"extensible_unknown_subformat", extUnknown},
        {"adpcm_coefficients_missing", adpcmShortTable},
        {"adpcm_bad_predictor", adpcmBadPredictor},
    };
}

TEST_F(AudioKitTest, MalformedFilesThrowWithAMessage)
{
    auto engine = RenderEngine(22050, 1);
    // SCOPED_TRACE names the failing case, and ADD_FAILURE, unlike FAIL, lets the loop go on to
    // the rest.
    for (const BadCase& c : BadCases())
    {
        SCOPED_TRACE(c.name);
        const std::wstring path = Fixture(std::string(c.name) + ".wav", c.bytes);
        try
        {
            DirectX::SoundEffect effect(engine.get(), path.c_str());
            ADD_FAILURE() << "loaded";
        }
        catch (const std::exception& e)
        {
            EXPECT_NE(std::string(e.what()), "");
        }
    }
}

TEST_F(AudioKitTest, MissingFileThrowsNamingIt)
{
    auto engine = RenderEngine(22050, 1);
    // The name is never written to disk, so the load must fail. The message must contain the name
    // exactly, upper-case extension included.
    const std::wstring path = (dir / "nothing.WAV").wstring();
    try
    {
        DirectX::SoundEffect effect(engine.get(), path.c_str());
        FAIL() << "loaded";
    }
    catch (const std::exception& e)
    {
        EXPECT_NE(std::string(e.what()).find("nothing.WAV"), std::string::npos) << e.what();
    }
}

TEST_F(AudioKitTest, ChunksAfterDataAndOddSizedChunksAreSkipped)
{
    // A LIST chunk of odd size (with its pad byte) between fmt and data, and junk after data.
    const Bytes list = Chunk("LIST", Bytes{'I', 'N', 'F'});
    Bytes data;
    for (int i = 0; i < 10; ++i)
        U16(data, 16384);
    const Bytes file = Riff({Chunk("fmt ", FmtBase(1, 1, 8000, 2, 16)), list, Chunk("data", data),
                             Chunk("junk", Bytes(5, 0xEE))});
    auto engine = RenderEngine(8000, 1);
    DirectX::SoundEffect effect(engine.get(), Fixture("list.wav", file).c_str());
    // A duration of 10 frames shows that the pad was skipped and the junk after data was not read
    // as samples.
    EXPECT_EQ(effect.GetSampleDuration(), 10u);
}

TEST_F(AudioKitTest, EmptyDataChunkLoadsAsASoundThatNeverPlays)
{
    auto engine = RenderEngine(8000, 1);
    DirectX::SoundEffect effect(engine.get(), Fixture("empty.wav", Pcm16(1, 8000, {})).c_str());
    EXPECT_EQ(effect.GetSampleDuration(), 0u);
    auto instance = effect.CreateInstance();
    // The data chunk is empty, so even a looping Play leaves the instance STOPPED, and rendering
    // yields only zeros.
    instance->Play(true);
    EXPECT_EQ(instance->GetState(), DirectX::STOPPED);
    const std::vector<float> out = Render(engine.get(), 16, 1);
    for (float s : out)
        EXPECT_EQ(s, 0.0f);
}

TEST_F(AudioKitTest, NonAsciiFileNameIsPassedAsUtf8)
{
    auto engine = RenderEngine(8000, 1);
    // The file is created through the narrow path's bytes, but opened at 1071 through a wide
    // string. The loader must turn the wide name into those same UTF-8 bytes to find it.
    WavWriter::Write(dir / "\xE9\x9F\xB3.WAV", Pcm16(1, 8000, Constant(12, 1, 100))); // 音.WAV
    const std::wstring path = dir.wstring() + L"/\u97F3.WAV";
    DirectX::SoundEffect effect(engine.get(), path.c_str());
    EXPECT_EQ(effect.GetSampleDuration(), 12u);
}
} // namespace

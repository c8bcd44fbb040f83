/*
 * Turns a RIFF/WAVE file's bytes into a Sound the mixer can play. ReadWholeFile loads the file.
 * ParseWave walks its chunks, checks the format, and records where the samples and the first loop
 * lie. DecodeWave then either adopts 16-bit little-endian PCM as it stands, or hands a rebuilt
 * minimal header plus the original samples to SDL's WAV loader through a read-only stream and
 * converts the result to 16-bit. The WaveFile from ParseWave points into the byte buffer, so that
 * buffer must outlive DecodeWave, which may take ownership of it; every failure throws AudioError.
 */
#include "LxWaveReader.h"

#include <Win32/LxMemory.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace LxAudio
{
namespace
{
// Limits of the kit's voices, and a cap on the memory one sound may take.
constexpr uint32_t kMinSampleRate = 1000;
constexpr uint32_t kMaxSampleRate = 200000;
constexpr uint64_t kMaxMixSamples = uint64_t(1) << 27; // 256 MB of 16-bit samples
// Cap on the file size for both paths of ReadWholeFile, 256 MiB.
constexpr size_t kMaxFileSize = size_t(256) << 20;

// The first seven pairs every MS-ADPCM file carries; an extensible header has
// no room for coefficients, so it gets these.
constexpr int16_t kStandardAdpcmCoefficients[14] = {256, 0, 512, -256, 0, 0, 192, 64,
                                                     240, 0, 460, -208, 392, -232};

// KSDATAFORMAT_SUBTYPE_* share everything but their first 32 bits.
constexpr uint8_t kSubtypeGuidTail[12] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                                          0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// RIFF stores every integer low byte first whatever the host order, so values are assembled by
// shifting bytes rather than by casting the pointer.
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Builds a printable four-character chunk id for error messages; bytes outside printable ASCII
// become '?', so a garbage id still gives a readable message.
std::string ChunkName(const uint8_t* p)
{
    std::string name;
    for (int i = 0; i < 4; ++i)
    {
        const unsigned char c = p[i];
        name += (c >= 0x20 && c < 0x7F) ? char(c) : '?';
    }
    return name;
}

[[noreturn]] void Fail(const std::string& what) { throw AudioError(what); }

// Fills wave.format and the WaveFile's summary fields from a fmt chunk body of size bytes, then
// checks the rules of its encoding; for an extensible header the encoding becomes the subformat's
// tag, so later code sees only plain PCM, float or ADPCM.
void ParseFormat(WaveFile& wave, const uint8_t* fmt, uint32_t size)
{
    if (size < 16)
        Fail("the fmt chunk is too short");
    WAVEFORMATEX& f = wave.format;
    f.wFormatTag = U16(fmt);
    f.nChannels = U16(fmt + 2);
    f.nSamplesPerSec = U32(fmt + 4);
    f.nAvgBytesPerSec = U32(fmt + 8);
    f.nBlockAlign = U16(fmt + 12);
    f.wBitsPerSample = U16(fmt + 14);
    // cbSize exists only from 18 bytes on; a 16-byte PCM chunk is read as having no extension.
    f.cbSize = size >= 18 ? U16(fmt + 16) : 0;

    wave.channels = f.nChannels;
    wave.sampleRate = f.nSamplesPerSec;
    wave.bitsPerSample = f.wBitsPerSample;
    wave.blockAlign = f.nBlockAlign;
    wave.encoding = f.wFormatTag;

    if (wave.channels == 0)
        Fail("the format has no channels");
    if (wave.channels > 2)
        Fail("unsupported channel count " + std::to_string(wave.channels) + " (mono or stereo only)");
    if (wave.sampleRate < kMinSampleRate || wave.sampleRate > kMaxSampleRate)
        Fail("unsupported sample rate " + std::to_string(wave.sampleRate));

    const bool extensible = f.wFormatTag == WAVE_FORMAT_EXTENSIBLE;
    uint16_t extSamples = 0; // wValidBitsPerSample or wSamplesPerBlock
    if (extensible)
    {
        // The 16-byte subformat GUID starts at offset 24 and so ends at 40, which is why both the
        // chunk size and cbSize (18 + 22 = 40) are checked.
        if (f.cbSize < 22 || size < 40)
            Fail("the extensible fmt chunk is too short");
        extSamples = U16(fmt + 18);
        const uint8_t* guid = fmt + 24;
        // A subformat GUID carries the format tag in its first four bytes; the other twelve must
        // equal the shared tail, so any other GUID is refused.
        const uint32_t subtype = U32(guid);
        if (std::memcmp(guid + 4, kSubtypeGuidTail, sizeof kSubtypeGuidTail) != 0 ||
            (subtype != WAVE_FORMAT_PCM && subtype != WAVE_FORMAT_ADPCM && subtype != WAVE_FORMAT_IEEE_FLOAT))
            Fail("unsupported extensible subformat");
        wave.encoding = uint16_t(subtype);
    }

    const unsigned ch = wave.channels;
    switch (wave.encoding)
    {
    case WAVE_FORMAT_PCM:
        if (wave.bitsPerSample != 8 && wave.bitsPerSample != 16 && wave.bitsPerSample != 24 &&
            wave.bitsPerSample != 32)
            Fail("unsupported PCM sample size of " + std::to_string(wave.bitsPerSample) + " bits");
        // Example: stereo 24-bit needs blockAlign 2 * 24 / 8 = 6.
        if (wave.blockAlign != ch * wave.bitsPerSample / 8)
            Fail("the block alignment does not match the PCM format");
        if (extensible && extSamples > wave.bitsPerSample)
            Fail("more valid bits than the sample holds");
        break;
    case WAVE_FORMAT_IEEE_FLOAT:
        if (wave.bitsPerSample != 32)
            Fail("unsupported float sample size of " + std::to_string(wave.bitsPerSample) + " bits");
        if (wave.blockAlign != ch * 4)
            Fail("the block alignment does not match the float format");
        if (extensible && extSamples > wave.bitsPerSample)
            Fail("more valid bits than the sample holds");
        break;
    case WAVE_FORMAT_ADPCM:
    {
        if (wave.bitsPerSample != 4)
            Fail("MS-ADPCM needs 4 bits per sample");
        // Each channel's block header takes 7 bytes, and at least one byte of 4-bit samples must
        // follow it.
        if (wave.blockAlign < 7 * ch + 1)
            Fail("the MS-ADPCM block is too small for its header");
        uint32_t samplesPerBlock = extSamples;
        if (extensible)
        {
            // An extensible header carries no coefficient table, so the standard seven pairs are
            // used.
            wave.coefficients.assign(std::begin(kStandardAdpcmCoefficients), std::end(kStandardAdpcmCoefficients));
        }
        else
        {
            if (f.cbSize < 4 || size < 22)
                Fail("the MS-ADPCM fmt chunk is too short");
            samplesPerBlock = U16(fmt + 18);
            // count is in coefficient pairs of 4 bytes after offset 22, so 7 pairs need cbSize 4 +
            // 28 = 32 and a chunk of 22 + 28 = 50 bytes.
            const uint32_t count = U16(fmt + 20);
            if (count < 7 || count > 256)
                Fail("invalid number of MS-ADPCM coefficients");
            if (f.cbSize < 4 + count * 4 || size < 22 + count * 4)
                Fail("the MS-ADPCM coefficient table is truncated");
            wave.coefficients.resize(count * 2);
            for (uint32_t i = 0; i < count * 2; ++i)
                wave.coefficients[i] = int16_t(U16(fmt + 22 + 2 * i));
        }
        // Two samples per channel come from the header and each remaining byte holds two 4-bit
        // samples; mono blockAlign 256 gives (256 - 7) * 2 / 1 + 2 = 500, and stereo 512 gives
        // (512 - 14) * 2 / 2 + 2 = 500.
        const uint32_t fits = (wave.blockAlign - 7 * ch) * 2 / ch + 2;
        // Zero, from an unset extensible field or header value, means as many as fit.
        if (samplesPerBlock == 0)
            samplesPerBlock = fits;
        if (samplesPerBlock < 2 || samplesPerBlock > fits)
            Fail("the MS-ADPCM samples per block do not fit the block");
        wave.samplesPerBlock = uint16_t(samplesPerBlock);
        break;
    }
    // Reached only for non-extensible tags, since the extensible branch has already refused every
    // other subformat.
    default:
    {
        char tag[16];
        std::snprintf(tag, sizeof tag, "0x%04X", unsigned(f.wFormatTag));
        Fail(std::string("unsupported format tag ") + tag);
    }
    }
}

void AppendU16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void AppendU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

// Appends exactly the four id bytes, without a terminator.
void AppendTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

// The header of a minimal file of exactly what we checked, so that SDL's
// lenient reading of odd files (and its hints) cannot see anything else. The
// samples follow it unchanged.
std::vector<uint8_t> CanonicalHeader(const WaveFile& wave)
{
    std::vector<uint8_t> out;
    out.reserve(128 + wave.coefficients.size() * 2);
    AppendTag(out, "RIFF");
    // RIFF size placeholder, patched at the end once the header length is known.
    AppendU32(out, 0);
    AppendTag(out, "WAVE");
    AppendTag(out, "fmt ");
    const bool adpcm = wave.encoding == WAVE_FORMAT_ADPCM;
    // ADPCM's extension is samplesPerBlock, the pair count and the table: with 7 pairs extra is 4
    // + 14 * 2 = 32 and the fmt chunk 18 + 32 = 50 bytes. PCM and float get a 16-byte chunk, and
    // an extensible source is written with its plain tag.
    const uint32_t extra = adpcm ? uint32_t(4 + wave.coefficients.size() * 2) : 0;
    AppendU32(out, adpcm ? 18 + extra : 16);
    AppendU16(out, wave.encoding);
    AppendU16(out, wave.channels);
    AppendU32(out, wave.sampleRate);
    AppendU32(out, uint32_t(uint64_t(wave.sampleRate) * wave.blockAlign));
    AppendU16(out, wave.blockAlign);
    AppendU16(out, wave.bitsPerSample);
    if (adpcm)
    {
        AppendU16(out, uint16_t(extra));
        AppendU16(out, wave.samplesPerBlock);
        AppendU16(out, uint16_t(wave.coefficients.size() / 2));
        for (int16_t c : wave.coefficients)
            AppendU16(out, uint16_t(c));
        // The fact chunk carries the frame count ParseWave derived from whole blocks.
        AppendTag(out, "fact");
        AppendU32(out, 4);
        AppendU32(out, wave.frames);
    }
    AppendTag(out, "data");
    AppendU32(out, uint32_t(wave.dataSize));
    // Everything after the 8-byte RIFF header: for PCM the header is 44 bytes, giving 36 +
    // dataSize; for the 7-pair ADPCM header it is 90 bytes, giving 82 + dataSize.
    const uint32_t riffSize = uint32_t(out.size() - 8 + wave.dataSize);
    for (int i = 0; i < 4; ++i)
        out[4 + i] = uint8_t(riffSize >> (8 * i));
    return out;
}

// A read-only SDL stream over the canonical header followed by the file's
// samples, so the samples are not copied once more.
struct Splice
{
    const uint8_t* head;
    size_t headSize;
    const uint8_t* body;
    size_t bodySize;
    // Offset into the joined header and body; seeks clamp it and reads are bounded, so it stays
    // within headSize + bodySize.
    size_t position;
};

Sint64 SDLCALL SpliceSize(SDL_RWops* rw)
{
    const Splice* s = static_cast<const Splice*>(rw->hidden.unknown.data1);
    return Sint64(s->headSize + s->bodySize);
}

// A target past the end is clamped to the end rather than refused; a negative target or unknown
// whence returns -1 through SDL_SetError.
Sint64 SDLCALL SpliceSeek(SDL_RWops* rw, Sint64 offset, int whence)
{
    Splice* s = static_cast<Splice*>(rw->hidden.unknown.data1);
    const Sint64 size = Sint64(s->headSize + s->bodySize);
    Sint64 base = 0;
    if (whence == RW_SEEK_CUR)
        base = Sint64(s->position);
    else if (whence == RW_SEEK_END)
        base = size;
    else if (whence != RW_SEEK_SET)
        return SDL_SetError("bad seek");
    const Sint64 target = base + offset;
    if (target < 0)
        return SDL_SetError("seek before start");
    s->position = size_t(std::min(target, size));
    return Sint64(s->position);
}

// Copies from the header first and continues into the body when a read spans the seam, so SDL sees
// one contiguous file. The position advances by every byte copied, and the return counts whole
// objects of size bytes.
size_t SDLCALL SpliceRead(SDL_RWops* rw, void* ptr, size_t size, size_t count)
{
    Splice* s = static_cast<Splice*>(rw->hidden.unknown.data1);
    // Guards size * count against overflow; a zero size or count reads nothing.
    if (size == 0 || count == 0 || count > SIZE_MAX / size)
        return 0;
    const size_t total = s->headSize + s->bodySize;
    size_t wanted = std::min(size * count, total - s->position);
    uint8_t* out = static_cast<uint8_t*>(ptr);
    const size_t read = wanted;
    if (s->position < s->headSize && wanted > 0)
    {
        const size_t n = std::min(wanted, s->headSize - s->position);
        std::memcpy(out, s->head + s->position, n);
        out += n;
        s->position += n;
        wanted -= n;
    }
    if (wanted > 0)
    {
        std::memcpy(out, s->body + (s->position - s->headSize), wanted);
        s->position += wanted;
    }
    return read / size;
}

size_t SDLCALL SpliceWrite(SDL_RWops*, const void*, size_t, size_t)
{
    SDL_SetError("read-only");
    return 0;
}

// Frees only the SDL_RWops; the Splice and the header it points to live in DecodeWave's frame and
// must outlive the SDL_LoadWAV_RW call that closes the stream.
int SDLCALL SpliceClose(SDL_RWops* rw)
{
    SDL_FreeRW(rw);
    return 0;
}

// Frees SDL's decoded buffer on every exit, including a throw; DecodeWave nulls buffer once the
// Sound owns it.
struct SdlWave
{
    Uint8* buffer = nullptr;
    ~SdlWave() { SDL_FreeWAV(buffer); }
};

// step is the source-to-mix rate ratio in 32.32 fixed point: 22050 Hz into 44100 gives 2^31, half
// a source frame per output frame. The loop is clamped to the decoded length, so with 1000 frames
// a loop of 1200..1500 becomes 999..1000.
void FinishForMixer(const WaveFile& wave, int mixRate, Sound& sound)
{
    sound.step = (uint64_t(wave.sampleRate) << 32) / uint64_t(mixRate);
    if (wave.hasLoop && sound.frames > 0)
    {
        sound.hasLoop = true;
        sound.loopBegin = std::min(wave.loopBegin, sound.frames - 1);
        sound.loopEnd = std::clamp(wave.loopEnd, sound.loopBegin + 1, sound.frames);
    }
}

// 16-bit little-endian samples are already what the mixer plays: the file's
// buffer is kept as it is when the samples lie in it, or they are copied out
// once, where the decoder would read them in pieces into a buffer of its own.
// All our sounds are of this kind.
Sound TakePcm16(const WaveFile& wave, int mixRate, FileBytes* file, Sound sound)
{
    // With no mix rate the Sound carries only its rate and channels.
    if (mixRate <= 0)
        return sound;
    const size_t frameBytes = sizeof(int16_t) * wave.channels;
    // Example: stereo with dataSize 4000 gives frameBytes 4 and 1000 frames.
    const uint64_t frames = wave.dataSize / frameBytes;
    if (frames * wave.channels > kMaxMixSamples)
        Fail("the sound is too long");
    const size_t bytes = size_t(frames) * frameBytes;
    const uint8_t* base = file ? file->data.get() : nullptr;
    // The samples count as inside the file buffer only if both their start and their end lie
    // within it.
    const bool inFile = base && wave.data >= base && size_t(wave.data - base) <= file->size &&
                        bytes <= file->size - size_t(wave.data - base);
    // When they do and are 2-byte aligned, the whole file buffer moves into the Sound and the
    // samples are read in place; file is left empty.
    if (inFile && reinterpret_cast<uintptr_t>(wave.data) % alignof(int16_t) == 0)
    {
        sound.file = std::move(file->data);
        file->size = 0;
        sound.samples = reinterpret_cast<const int16_t*>(wave.data);
    }
    else
    {
        // Otherwise the samples are copied into a buffer of their own.
        void* samples = SDL_malloc(bytes);
        if (!samples)
            Fail("out of memory for the samples");
        lxplat::PrefaultForWrite(samples, bytes);
        std::memcpy(samples, wave.data, bytes);
        sound.decoded.reset(static_cast<int16_t*>(samples));
        sound.samples = sound.decoded.get();
    }
    sound.frames = uint32_t(frames);
    FinishForMixer(wave, mixRate, sound);
    return sound;
}
} // namespace

// Walks the top-level chunks within the RIFF size, keeping the first fmt, data and smpl chunk in
// any order; every other or repeated chunk is bounds-checked and skipped. The returned data
// pointer points into bytes.
WaveFile ParseWave(const uint8_t* bytes, size_t size)
{
    if (!bytes || size < 12)
        Fail("the file is too short for a RIFF header");
    if (std::memcmp(bytes, "RIFF", 4) != 0)
        Fail("not a RIFF file");
    if (std::memcmp(bytes + 8, "WAVE", 4) != 0)
        Fail("not a WAVE file");
    const uint64_t riffSize = U32(bytes + 4);
    if (riffSize < 4)
        Fail("the RIFF chunk is too small");
    // size is at least 12 here, so size - 8 cannot wrap, and end never exceeds size.
    if (riffSize > size - 8)
        Fail("the RIFF chunk runs past the end of the file");
    const uint64_t end = 8 + riffSize;

    WaveFile wave;
    bool haveFormat = false, haveData = false;
    const uint8_t* smpl = nullptr;
    uint32_t smplSize = 0;
    uint64_t dataSize = 0;

    uint64_t pos = 12;
    while (pos < end)
    {
        if (end - pos < 8)
            Fail("a chunk header is truncated");
        const uint8_t* header = bytes + pos;
        const uint32_t chunkSize = U32(header + 4);
        // Comparing against the space left, rather than adding to pos, keeps a huge chunk size
        // from wrapping.
        if (chunkSize > end - pos - 8)
            Fail("chunk '" + ChunkName(header) + "' runs past the end of the file");
        const uint8_t* body = header + 8;
        if (std::memcmp(header, "fmt ", 4) == 0 && !haveFormat)
        {
            ParseFormat(wave, body, chunkSize);
            haveFormat = true;
        }
        else if (std::memcmp(header, "data", 4) == 0 && !haveData)
        {
            wave.data = body;
            dataSize = chunkSize;
            haveData = true;
        }
        else if (std::memcmp(header, "smpl", 4) == 0 && !smpl)
        {
            smpl = body;
            smplSize = chunkSize;
        }
        pos += 8 + uint64_t(chunkSize);
        // A pad byte is skipped only when more remains, so an odd final chunk without its pad is
        // accepted.
        if ((chunkSize & 1) && pos < end)
            ++pos; // chunks are word aligned
    }
    if (!haveFormat)
        Fail("no fmt chunk");
    if (!haveData)
        Fail("no data chunk");

    // blockAlign is never zero after ParseFormat, since PCM and float require a nonzero frame size
    // and ADPCM at least 8; dataSize 1001 with blockAlign 4 keeps 250 blocks, 1000 bytes.
    const uint64_t blocks = dataSize / wave.blockAlign; // a partial last block is dropped
    wave.dataSize = size_t(blocks * wave.blockAlign);
    // An ADPCM block decodes to samplesPerBlock frames; a PCM or float block is one frame.
    const uint64_t frames = wave.encoding == WAVE_FORMAT_ADPCM ? blocks * wave.samplesPerBlock : blocks;
    if (frames > 0xFFFFFFFFull)
        Fail("the sound is too long");
    wave.frames = uint32_t(frames);

    if (smpl)
    {
        if (smplSize < 36)
            Fail("the smpl chunk is too short");
        // Loop records start at offset 36, 24 bytes each, and only the first is used.
        const uint64_t loops = U32(smpl + 28);
        if (36 + loops * 24 > smplSize)
            Fail("the smpl chunk is truncated");
        if (loops > 0)
        {
            const uint32_t start = U32(smpl + 36 + 8);
            uint32_t last = U32(smpl + 36 + 12); // inclusive
            if (start > last || start >= wave.frames)
                Fail("the loop region lies outside the sound");
            // An end past the sound is cut to the last frame, and loopEnd is stored exclusive:
            // 10..19 becomes loopBegin 10, loopEnd 20.
            last = std::min(last, wave.frames - 1);
            wave.hasLoop = true;
            wave.loopBegin = start;
            wave.loopEnd = last + 1;
        }
    }
    return wave;
}

// Builds the mixer's Sound from a parsed WaveFile; file, when given, is the buffer wave points
// into and may be emptied because its ownership moved into the Sound.
Sound DecodeWave(const WaveFile& wave, int mixRate, FileBytes* file)
{
    Sound sound;
    sound.sampleRate = wave.sampleRate;
    sound.channels = wave.channels;
    // An empty data chunk yields a Sound with no frames.
    if (wave.dataSize == 0)
        return sound;
    // Only 16-bit PCM on a little-endian host skips SDL entirely.
    if (wave.encoding == WAVE_FORMAT_PCM && wave.bitsPerSample == 16 && SDL_BYTEORDER == SDL_LIL_ENDIAN)
        return TakePcm16(wave, mixRate, file, std::move(sound));

    // header must outlive the load, since splice points into it.
    const std::vector<uint8_t> header = CanonicalHeader(wave);
    Splice splice{header.data(), header.size(), wave.data, wave.dataSize, 0};
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw)
        Fail(std::string("the samples cannot be decoded: ") + SDL_GetError());
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = SpliceSize;
    rw->seek = SpliceSeek;
    rw->read = SpliceRead;
    rw->write = SpliceWrite;
    rw->close = SpliceClose;
    rw->hidden.unknown.data1 = &splice;

    SDL_AudioSpec spec{};
    SdlWave decoded;
    Uint32 length = 0;
    // freesrc 1 has SDL close, and so free, rw whether or not the load succeeds.
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &decoded.buffer, &length))
        Fail(std::string("the samples cannot be decoded: ") + SDL_GetError());
    // SDL's result must match the checked format, since the mixer uses wave's rate and channels.
    if (spec.channels != wave.channels || uint32_t(spec.freq) != wave.sampleRate)
        Fail("the samples cannot be decoded: unexpected format");
    if (mixRate <= 0 || length == 0)
        return sound;

    // Example: stereo float gives 32 / 8 * 2 = 8 bytes per frame.
    const uint32_t frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
    const uint64_t srcFrames = length / frameBytes;
    if (srcFrames * spec.channels > kMaxMixSamples)
        Fail("the sound is too long");

    // Everything becomes 16-bit in place (16-bit files, the usual case, need
    // nothing); channels and rate are left to the mixer, which keeps loading
    // cheap and loops seamless.
    SDL_AudioCVT cvt;
    const int needed = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS,
                                         spec.channels, spec.freq);
    if (needed < 0)
        Fail(std::string("the samples cannot be converted: ") + SDL_GetError());
    // Trailing bytes of a partial frame are dropped.
    size_t outBytes = size_t(srcFrames) * frameBytes;
    if (needed > 0)
    {
        // SDL_ConvertAudio converts in place and needs len * len_mult bytes, so SDL's buffer is
        // grown first.
        Uint8* grown = static_cast<Uint8*>(SDL_realloc(decoded.buffer, outBytes * size_t(cvt.len_mult)));
        if (!grown)
            Fail("out of memory for the samples");
        decoded.buffer = grown;
        cvt.buf = grown;
        cvt.len = int(outBytes);
        if (SDL_ConvertAudio(&cvt) != 0)
            Fail(std::string("the samples cannot be converted: ") + SDL_GetError());
        // len_cvt is the converted length: 1000 bytes of 32-bit float become 500 of 16-bit.
        outBytes = size_t(cvt.len_cvt);
    }
    sound.frames = uint32_t(outBytes / (sizeof(int16_t) * size_t(spec.channels)));
    sound.decoded.reset(reinterpret_cast<int16_t*>(decoded.buffer));
    sound.samples = sound.decoded.get();
    // Ownership has moved to sound.decoded, so SdlWave must not free it.
    decoded.buffer = nullptr;
    FinishForMixer(wave, mixRate, sound);
    return sound;
}

// Encodes each wchar_t as one code point in 1 to 4 UTF-8 bytes; a surrogate, paired or not, or a
// value above U+10FFFF throws. U+00E9 becomes 0xC3 0xA9, and a null pointer gives an empty string.
std::string WideToUtf8(const wchar_t* text)
{
    std::string out;
    if (!text)
        return out;
    for (; *text; ++text)
    {
        const uint32_t c = uint32_t(*text);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            Fail("the file name is not valid Unicode");
        if (c < 0x80)
        {
            out += char(c);
        }
        else if (c < 0x800)
        {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
        else
        {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Sizes the buffer from the end position when the file can seek, otherwise reads to end of file;
// both paths refuse more than kMaxFileSize.
FileBytes ReadWholeFile(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        Fail("cannot open \"" + path + "\": " + std::strerror(errno));
    // Closes the file on every exit, including the throws from Fail.
    struct Closer
    {
        std::FILE* file;
        ~Closer() { std::fclose(file); }
    } closer{file};

    FileBytes bytes;
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        size = std::ftell(file);
    if (size >= 0 && std::fseek(file, 0, SEEK_SET) == 0)
    {
        if (uint64_t(size) > kMaxFileSize)
            Fail("\"" + path + "\" is too large for a sound");
        // Not zeroed first: the read fills it, or the load fails.
        bytes.size = size_t(size);
        // At least one byte is allocated, so an empty file still has a non-null buffer.
        bytes.data.reset(new uint8_t[bytes.size ? bytes.size : 1]);
        lxplat::PrefaultForWrite(bytes.data.get(), bytes.size);
        const size_t n = bytes.size == 0 ? 0 : std::fread(bytes.data.get(), 1, bytes.size, file);
        if (n != bytes.size || std::ferror(file))
            Fail("cannot read \"" + path + "\"");
        return bytes;
    }
    // Not seekable: read in pieces.
    std::clearerr(file);
    std::vector<uint8_t> pieces;
    uint8_t chunk[65536];
    for (;;)
    {
        const size_t n = std::fread(chunk, 1, sizeof chunk, file);
        pieces.insert(pieces.end(), chunk, chunk + n);
        // Checked after each piece, so an oversized input fails after at most one extra 64 KiB
        // read.
        if (pieces.size() > kMaxFileSize)
            Fail("\"" + path + "\" is too large for a sound");
        // A short read means end of file or an error; ferror below tells them apart.
        if (n < sizeof chunk)
            break;
    }
    if (std::ferror(file))
        Fail("cannot read \"" + path + "\"");
    bytes.size = pieces.size();
    bytes.data.reset(new uint8_t[bytes.size ? bytes.size : 1]);
    if (bytes.size)
        std::memcpy(bytes.data.get(), pieces.data(), bytes.size);
    return bytes;
}
} // namespace LxAudio

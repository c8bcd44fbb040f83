// Decoding of the imaging component's formats with libraries made for files
// from outside the program: PNG through libpng, JPEG through libjpeg-turbo,
// GIF through giflib, BMP through the bounds-checked reader below. Each
// format's structure is checked first as well, so that a file cut short fails
// instead of decoding into a partly blank image.
#include "TexIOInternal.h"

#include <Win32/LxMemory.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <memory>
#include <csetjmp>
#include <cstdio>

#include <gif_lib.h>
// Our Windows types already name INT32; libjpeg must not declare it again.
#define XMD_H
#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

namespace LxTexIO
{
    // Walks the GIF block structure without decoding: skips the 13-byte header and any global
    // colour table, then counts image descriptors up to the trailer byte. A table with size bits n
    // holds 3 * 2^(n+1) bytes, so n = 7 gives 768. Any unexpected tag or early end returns 0, so
    // zero means invalid, not an empty file.
    size_t CountGifFrames(const uint8_t* data, size_t size)
    {
        if (size < 13)
            return 0;
        size_t pos = 13;
        const uint8_t packed = data[10];
        if (packed & 0x80)
            pos += 3u * (2u << (packed & 7));
        size_t frames = 0;
        // Data sub-blocks are length-prefixed and end with a zero-length block; false means the
        // data ran out first. pos may pass size after a long block, which the loop conditions then
        // catch.
        auto skipSubBlocks = [&]() -> bool {
            while (pos < size)
            {
                const uint8_t len = data[pos++];
                if (len == 0)
                    return true;
                pos += len;
            }
            return false;
        };
        while (pos < size)
        {
            const uint8_t tag = data[pos++];
            if (tag == 0x3B)
                return frames;
            if (tag == 0x21)
            {
                if (pos >= size)
                    return 0;
                ++pos;  // label
                if (!skipSubBlocks())
                    return 0;
            }
            else if (tag == 0x2C)
            {
                // An image descriptor holds nine bytes after its tag: position, extent and a
                // packed byte whose high bit announces a local colour table.
                if (pos + 9 > size)
                    return 0;
                const uint8_t local = data[pos + 8];
                pos += 9;
                if (local & 0x80)
                    pos += 3u * (2u << (local & 7));
                if (pos >= size)
                    return 0;
                ++pos;  // LZW minimum code size
                ++frames;
                if (!skipSubBlocks())
                    return 0;
            }
            else
            {
                return 0;
            }
        }
        return 0;  // no trailer: truncated
    }

    namespace
    {
        // A zeroed buffer for a whole picture, its pages mapped in one call
        // rather than faulted in one by one.
        void SizePixels(std::vector<uint8_t>& pixels, size_t bytes)
        {
            // Reserving first gives data() the buffer's final storage, so the prefault touches the
            // same memory that resize then zero-fills without reallocating.
            pixels.clear();
            pixels.reserve(bytes);
            lxplat::PrefaultForWrite(pixels.data(), bytes);
            pixels.resize(bytes);
        }

        // Extent of one decoded frame within the readers' limits.
        bool FrameFits(uint64_t w, uint64_t h)
        {
            // The product is formed only after both extents pass kMaxDimension, in 64-bit
            // arithmetic, and bounds one frame at four bytes per pixel.
            return w > 0 && h > 0 && w <= kMaxDimension && h <= kMaxDimension && w * h * 4 <= kMaxSetBytes;
        }

        // ---- structure checks -------------------------------------------------

        // A JPEG's entropy-coded data must be followed by its end marker.
        bool JpegComplete(const uint8_t* p, size_t size)
        {
            // Starts after the two-byte start marker the caller matched. Standalone markers (TEM
            // and the restart markers) carry no length; the others carry a big-endian length that
            // counts its own two bytes, so 0x0011 skips 17 bytes from the length field.
            size_t pos = 2;
            while (pos + 1 < size)
            {
                if (p[pos] != 0xFF)
                    return false;
                uint8_t marker = p[pos + 1];
                pos += 2;
                if (marker == 0xFF)
                {
                    --pos;  // fill byte
                    continue;
                }
                if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
                    continue;
                if (marker == 0xD9)
                    return false;  // ends before any scan
                if (pos + 2 > size)
                    return false;
                const size_t len = (size_t(p[pos]) << 8) | p[pos + 1];
                if (len < 2 || pos + len > size)
                    return false;
                pos += len;
                // After the first scan header the search only looks for an end marker anywhere
                // later, so a file with several scans passes as long as one follows.
                if (marker == 0xDA)
                {
                    for (; pos + 1 < size; ++pos)
                        if (p[pos] == 0xFF && p[pos + 1] == 0xD9)
                            return true;
                    return false;
                }
            }
            return false;
        }

        // Every chunk whole, up to and including IEND.
        bool PngComplete(const uint8_t* p, size_t size)
        {
            // Chunks start after the 8-byte signature and each has a 4-byte length, 4-byte type,
            // data and 4-byte checksum, hence the 12; the test is written as len > size - pos -
            // 12, which cannot wrap because pos + 12 <= size.
            size_t pos = 8;
            while (pos + 12 <= size)
            {
                const uint32_t len = (uint32_t(p[pos]) << 24) | (uint32_t(p[pos + 1]) << 16)
                    | (uint32_t(p[pos + 2]) << 8) | p[pos + 3];
                if (len > size - pos - 12)
                    return false;
                const bool end = std::memcmp(p + pos + 4, "IEND", 4) == 0;
                pos += 12 + size_t(len);
                if (end)
                    return true;
            }
            return false;
        }

        // ---- PNG --------------------------------------------------------------

        struct MemorySource
        {
            const uint8_t* data;
            size_t size;
            // Read cursor; the readers bound each copy, so it never passes size.
            size_t pos;
        };

        void PngRead(png_structp png, png_bytep out, size_t n)
        {
            auto* src = static_cast<MemorySource*>(png_get_io_ptr(png));
            // Comparing with the remaining bytes avoids forming pos + n; png_error does not return
            // but ends in the longjmp to PngDecode.
            if (n > src->size - src->pos)
                png_error(png, "truncated");
            std::memcpy(out, src->data + src->pos, n);
            src->pos += n;
        }

        // Both handlers are installed when the read struct is created: errors jump back to
        // PngDecode's setjmp, and warnings are dropped.
        [[noreturn]] void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
        void PngWarning(png_structp, png_const_charp) {}

        // libpng reports errors by longjmp to here; everything that must
        // survive it lives in the caller's frame.
        bool PngDecode(png_structp png, png_infop info, MemorySource& src, Decoded8& out,
                       std::vector<png_bytep>& rows)
        {
            // Any later libpng error returns false here, and locals set after this point must not
            // be relied on then, which is why the buffers belong to the caller.
            if (setjmp(png_jmpbuf(png)))
                return false;
            png_set_read_fn(png, &src, PngRead);
            // Limits that libpng itself enforces while reading: image extents, and 16 MiB of
            // memory for any one chunk.
            png_set_user_limits(png, kMaxDimension, kMaxDimension);
            png_set_chunk_malloc_max(png, 16u << 20);
            // Checksums were never checked here: a file that loaded before
            // still loads, and the decoder is safe on any bytes either way.
            png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#ifdef PNG_IGNORE_ADLER32
            png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
            png_read_info(png, info);
            png_uint_32 w = 0, h = 0;
            int depth = 0, type = 0, interlace = 0;
            png_get_IHDR(png, info, &w, &h, &depth, &type, &interlace, nullptr, nullptr);
            // Checked on the header values before any transform or allocation, so an oversized
            // image fails early.
            if (!FrameFits(w, h))
                return false;

            // Everything to 8-bit RGBA; gamma stays as stored.
            if (depth == 16)
                png_set_strip_16(png);
            // Together these transforms turn every colour type into four 8-bit channels: palette
            // and low-depth grey are expanded, tRNS becomes alpha, grey is widened to RGB, and a
            // 0xFF filler follows the colour when there is no alpha of either kind.
            if (type == PNG_COLOR_TYPE_PALETTE)
                png_set_palette_to_rgb(png);
            if (type == PNG_COLOR_TYPE_GRAY && depth < 8)
                png_set_expand_gray_1_2_4_to_8(png);
            const bool trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
            if (trns)
                png_set_tRNS_to_alpha(png);
            if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA)
                png_set_gray_to_rgb(png);
            if (!(type & PNG_COLOR_MASK_ALPHA) && !trns)
                png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
            // Lets png_read_image deliver an interlaced image fully assembled over all its passes.
            png_set_interlace_handling(png);
            png_read_update_info(png, info);
            // After the update each row must be exactly four bytes per pixel; any other outcome of
            // the transforms fails instead of writing past the rows.
            if (png_get_rowbytes(png, info) != size_t(w) * 4)
                return false;

            SizePixels(out.pixels, size_t(w) * h * 4);
            rows.resize(h);
            // The row pointers point into the output buffer, so libpng writes pixels in place, top
            // row first.
            for (png_uint_32 y = 0; y < h; ++y)
                rows[y] = out.pixels.data() + size_t(y) * w * 4;
            png_read_image(png, rows.data());
            out.width = static_cast<int>(w);
            out.height = static_cast<int>(h);
            out.frames = 1;
            return true;
        }

        bool DecodePng(const uint8_t* data, size_t size, Decoded8& out)
        {
            // The structure check comes first, so a truncated file is refused without running
            // libpng.
            if (!PngComplete(data, size))
                return false;
            png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
            if (!png)
                return false;
            png_infop info = png_create_info_struct(png);
            MemorySource src{data, size, 0};
            std::vector<png_bytep> rows;
            const bool ok = info && PngDecode(png, info, src, out, rows);
            // Frees png and info together whichever way PngDecode returned; info is null if its
            // creation failed.
            png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
            return ok;
        }

        // ---- JPEG -------------------------------------------------------------

        // A progressive file can ask for a pass over the whole image per scan.
        constexpr int kMaxJpegScans = 500;

        // Everything the decoder and its callbacks touch lives in one struct, so the error
        // manager's address leads back to the rest.
        struct JpegState
        {
            jpeg_decompress_struct cinfo;
            jpeg_error_mgr err;
            jpeg_progress_mgr progress;
            jmp_buf jump;
            // Set by JpegMessage when the library warns that data ended early, and checked once
            // all scanlines are read.
            bool dataRanOut;
        };

        // Valid only because cinfo.err points at this struct's err member, as DecodeJpeg sets it
        // up.
        JpegState& StateOf(j_common_ptr c)
        {
            // The error manager is a member of the state; step back to it.
            return *reinterpret_cast<JpegState*>(reinterpret_cast<char*>(c->err) - offsetof(JpegState, err));
        }

        // Replaces the library's exit: control returns through the jump to JpegDecode's setjmp,
        // which returns false.
        [[noreturn]] void JpegErrorExit(j_common_ptr c) { std::longjmp(StateOf(c).jump, 1); }

        void JpegMessage(j_common_ptr c, int level)
        {
            // Warnings are silent, but data that end early would leave the
            // rest of the image grey: that fails the load.
            if (level < 0 && c->err->msg_code == JWRN_JPEG_EOF)
                StateOf(c).dataRanOut = true;
        }

        // Called by the library during decoding; once the scan number passes kMaxJpegScans the
        // load fails through the same error path.
        void JpegProgress(j_common_ptr c)
        {
            if (c->is_decompressor && reinterpret_cast<j_decompress_ptr>(c)->input_scan_number > kMaxJpegScans)
                JpegErrorExit(c);
        }

        bool JpegDecode(JpegState& s, const uint8_t* data, size_t size, Decoded8& out)
        {
            // Any library error lands here, and DecodeJpeg destroys the decompressor afterwards
            // either way.
            if (setjmp(s.jump))
                return false;
            jpeg_create_decompress(&s.cinfo);
            s.cinfo.progress = &s.progress;
            // Caps the library's memory manager at 512 MiB.
            s.cinfo.mem->max_memory_to_use = 512l << 20;
            // The size fits an unsigned long because DecodeJpeg refuses larger input.
            jpeg_mem_src(&s.cinfo, data, static_cast<unsigned long>(size));
            if (jpeg_read_header(&s.cinfo, TRUE) != JPEG_HEADER_OK)
                return false;
            // Header extents are checked before starting and output extents again after, since the
            // library settles the output size.
            if (!FrameFits(s.cinfo.image_width, s.cinfo.image_height))
                return false;
            const bool cmyk = s.cinfo.jpeg_color_space == JCS_CMYK || s.cinfo.jpeg_color_space == JCS_YCCK;
            // CMYK and YCCK files decode as four ink channels and everything else asks for RGBA
            // directly, so four components are expected in both cases.
            s.cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
            jpeg_start_decompress(&s.cinfo);
            const JDIMENSION w = s.cinfo.output_width, h = s.cinfo.output_height;
            if (!FrameFits(w, h) || s.cinfo.output_components != 4)
                return false;
            SizePixels(out.pixels, size_t(w) * h * 4);
            // One scanline per call is written straight into its row of the buffer; a return other
            // than 1 fails the load.
            while (s.cinfo.output_scanline < h)
            {
                JSAMPROW row = out.pixels.data() + size_t(s.cinfo.output_scanline) * w * 4;
                if (jpeg_read_scanlines(&s.cinfo, &row, 1) != 1)
                    return false;
            }
            if (s.dataRanOut)
                return false;
            if (cmyk)
            {
                // Adobe's inverted CMYK (YCCK arrives as that too): ink times key.
                for (size_t i = 0; i < out.pixels.size(); i += 4)
                {
                    uint8_t* p = &out.pixels[i];
                    const unsigned k = p[3];
                    for (int c = 0; c < 3; ++c)
                    {
                        // Multiplies two bytes and divides by 255 with rounding: add 128, then (t
                        // + t/256) / 256. For 255 and 255, t = 65153 and (65153 + 254) >> 8 = 255.
                        const unsigned t = p[c] * k + 128;
                        p[c] = uint8_t((t + (t >> 8)) >> 8);
                    }
                    // The key is now folded into the colours, so the fourth byte becomes full
                    // alpha.
                    p[3] = 255;
                }
            }
            out.width = static_cast<int>(w);
            out.height = static_cast<int>(h);
            out.frames = 1;
            return true;
        }

        bool DecodeJpeg(const uint8_t* data, size_t size, Decoded8& out)
        {
            // The ULONG_MAX bound matters because jpeg_mem_src takes the size as an unsigned long.
            if (!JpegComplete(data, size) || size > ULONG_MAX)
                return false;
            JpegState s;
            // Zeroed so dataRanOut starts false and library fields start null before the handlers
            // are filled in.
            std::memset(&s, 0, sizeof(s));
            s.cinfo.err = jpeg_std_error(&s.err);
            s.err.error_exit = JpegErrorExit;
            s.err.emit_message = JpegMessage;
            s.progress.progress_monitor = JpegProgress;
            const bool ok = JpegDecode(s, data, size, out);
            jpeg_destroy_decompress(&s.cinfo);
            return ok;
        }

        // ---- GIF --------------------------------------------------------------

        int GifRead(GifFileType* gif, GifByteType* out, int n)
        {
            auto* src = static_cast<MemorySource*>(gif->UserData);
            // At the end of data it gives back fewer bytes than asked instead of failing, and a
            // negative request reads nothing; giflib then sees the short count.
            const size_t take = std::min(size_t(n < 0 ? 0 : n), src->size - src->pos);
            std::memcpy(out, src->data + src->pos, take);
            src->pos += take;
            return static_cast<int>(take);
        }

        // Lets the unique_ptr close the giflib handle on every return path; the close error code
        // is ignored.
        struct GifCloser
        {
            void operator()(GifFileType* gif) const
            {
                int err = 0;
                DGifCloseFile(gif, &err);
            }
        };

        // Frames composed onto the logical screen as the game has always seen
        // them: a frame's disposal is applied when the next one starts, pixels
        // the first frame leaves undrawn take the background colour when its
        // index is not 0, and transparent pixels leave the canvas as it was.
        bool DecodeGif(const uint8_t* data, size_t size, bool allFrames, Decoded8& out)
        {
            // The pre-count both rejects a truncated or malformed block structure and bounds how
            // many frames the decode may produce.
            const size_t counted = CountGifFrames(data, size);
            if (counted == 0)
                return false;
            MemorySource src{data, size, 0};
            int err = 0;
            std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&src, GifRead, &err));
            if (!gif)
                return false;
            // Negative screen sizes become 0, which FrameFits rejects.
            const size_t w = size_t(std::max(gif->SWidth, 0)), h = size_t(std::max(gif->SHeight, 0));
            if (!FrameFits(w, h))
                return false;
            const size_t pixels = w * h, frameBytes = pixels * 4;
            // For all frames the limit is applied to counted + 3 frame-sized buffers, so 10 frames
            // of 100x100 check 13 * 40000 = 520000 bytes against kMaxSetBytes.
            if (allFrames && (counted > kMaxArraySize || (counted + 3) * frameBytes > kMaxSetBytes))
                return false;

            std::vector<uint8_t> canvas(frameBytes, 0), background(frameBytes, 0);
            std::vector<uint8_t> touched(pixels, 0);  // pixels the previous frame drew
            std::vector<GifPixelType> line;
            int controlFlags = 0;  // latest graphic control block: disposal and transparency
            // Palette index treated as see-through, or -1 for none; it persists across frames
            // until another control block changes it.
            int transparent = -1;
            // Disposal method of the frame just drawn, applied when the next image starts.
            int lastDispose = 0;
            size_t frames = 0;
            for (;;)
            {
                GifRecordType type;
                if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR)
                    return false;
                if (type == TERMINATE_RECORD_TYPE)
                    break;
                if (type == EXTENSION_RECORD_TYPE)
                {
                    int code = 0;
                    GifByteType* block = nullptr;
                    if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR)
                        return false;
                    // Only a graphic control block of the expected 4-byte size is read: byte 1
                    // holds the packed flags and byte 4 the transparent index, used only when the
                    // low flag bit is set.
                    if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] == 4)
                    {
                        controlFlags = block[1];
                        transparent = (controlFlags & 1) ? block[4] : -1;
                    }
                    // The remaining sub-blocks are drained until giflib returns a null block, so
                    // the next record type is read from the right place.
                    while (block)
                        if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR)
                            return false;
                    continue;
                }
                if (type != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(gif.get()) == GIF_ERROR)
                    return false;
                const GifImageDesc d = gif->Image;
                // A frame must lie wholly inside the logical screen, so the row and column writes
                // below stay in bounds.
                if (d.Left < 0 || d.Top < 0 || d.Width <= 0 || d.Height <= 0 || size_t(d.Left) + size_t(d.Width) > w
                    || size_t(d.Top) + size_t(d.Height) > h)
                    return false;
                // A local colour table wins over the global one, and a frame with neither fails.
                const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
                if (!map || !map->Colors)
                    return false;

                if (frames > 0)
                {
                    // Undo the previous frame as it asked: back to two frames
                    // ago (when there is one) or to the canvas before it.
                    int dispose = lastDispose;
                    // Restore-to-previous after only one frame has no frame two back, so it falls
                    // back to restoring the background.
                    if (dispose == 3 && frames < 2)
                        dispose = 2;
                    if (dispose == 2 || dispose == 3)
                    {
                        // Only pixels the previous frame covered are restored, from the output
                        // frame two back for method 3 or from the saved background for method 2;
                        // other methods keep the canvas as it is.
                        const uint8_t* from = dispose == 3 ? out.pixels.data() + (frames - 2) * frameBytes
                                                           : background.data();
                        for (size_t i = 0; i < pixels; ++i)
                            if (touched[i])
                                std::memcpy(&canvas[i * 4], from + i * 4, 4);
                    }
                    // The canvas as it stands before this frame is drawn becomes the background
                    // that method 2 restores next time.
                    background = canvas;
                }
                // touched now records only this frame's rectangle, for the next disposal and for
                // the first-frame fill.
                std::fill(touched.begin(), touched.end(), uint8_t(0));

                line.resize(size_t(d.Width));
                const int rows = d.Height;
                int pass = 0, y = 0;
                // GIF interlacing stores rows in four passes: every 8th row from 0, every 8th from
                // 4, every 4th from 2, then every 2nd from 1.
                static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
                for (int r = 0; r < rows; ++r)
                {
                    if (DGifGetLine(gif.get(), line.data(), d.Width) == GIF_ERROR)
                        return false;
                    int row = r;
                    if (d.Interlace)
                    {
                        // When a pass runs past the frame height, the next pass's start is taken,
                        // repeatedly, for short frames; a height of 3 yields rows 0, 2, 1 and
                        // skips the pass that starts at 4.
                        while (y >= rows)
                            y = kStart[++pass];
                        row = y;
                        y += kStep[pass];
                    }
                    const size_t at = (size_t(d.Top) + size_t(row)) * w + size_t(d.Left);
                    for (int x = 0; x < d.Width; ++x)
                    {
                        // Marked as drawn even when transparent, because disposal restores the
                        // whole frame rectangle.
                        touched[at + size_t(x)] = 1;
                        const int index = line[size_t(x)];
                        // Transparent indices and indices beyond the colour table leave the canvas
                        // pixel as it was.
                        if (index == transparent || index >= map->ColorCount)
                            continue;
                        const GifColorType& c = map->Colors[index];
                        uint8_t* p = &canvas[(at + size_t(x)) * 4];
                        p[0] = c.Red;
                        p[1] = c.Green;
                        p[2] = c.Blue;
                        p[3] = 255;
                    }
                }
                // On the first frame only, pixels outside it take the global background colour, or
                // opaque black when that index is not in the global table.
                if (frames == 0 && gif->SBackGroundColor > 0)
                {
                    uint8_t fill[4] = {0, 0, 0, 255};
                    const ColorMapObject* global = gif->SColorMap;
                    if (global && global->Colors && gif->SBackGroundColor < global->ColorCount)
                    {
                        const GifColorType& c = global->Colors[gif->SBackGroundColor];
                        fill[0] = c.Red;
                        fill[1] = c.Green;
                        fill[2] = c.Blue;
                    }
                    for (size_t i = 0; i < pixels; ++i)
                        if (!touched[i])
                            std::memcpy(&canvas[i * 4], fill, 4);
                }
                // Disposal occupies bits 2 to 4 of the packed flags; a frame without its own
                // control block reuses the previous one's flags.
                lastDispose = (controlFlags >> 2) & 7;
                // Each frame appends a full composed screen, so frame n starts at n * frameBytes
                // in out.pixels, which disposal method 3 relies on.
                out.pixels.insert(out.pixels.end(), canvas.begin(), canvas.end());
                ++frames;
                if (!allFrames)
                    break;
                // More frames than the pre-count means the two walks disagree, and the load fails.
                if (frames > counted)
                    return false;
            }
            if (frames == 0)
                return false;
            out.width = static_cast<int>(w);
            out.height = static_cast<int>(h);
            out.frames = static_cast<int>(frames);
            return true;
        }

        // ---- BMP --------------------------------------------------------------

        // One channel of a packed pixel, widened to 8 bits by repeating its bits.
        struct Channel
        {
            uint32_t mask = 0;
            int shift = 0;
            int width = 0;

            // shift is the lowest set bit and width the span up to the highest set bit, so mask
            // 0x7C00 gives shift 10 and width 5; a zero mask leaves width 0.
            explicit Channel(uint32_t m) : mask(m)
            {
                if (!m)
                    return;
                while (!((m >> shift) & 1))
                    ++shift;
                int top = 31;
                while (!((m >> top) & 1))
                    --top;
                width = top - shift + 1;
            }

            // Fields wider than 8 bits keep their top 8; narrower ones are repeated until 8 bits
            // are filled and the top 8 kept, so a 5-bit 31 becomes 255 and 16 becomes 132.
            uint8_t operator()(uint32_t v) const
            {
                uint32_t field = (v & mask) >> shift;
                int bits = width;
                if (bits > 8)
                {
                    field >>= bits - 8;
                    bits = 8;
                }
                uint32_t wide = 0;
                int filled = 0;
                while (filled < 8)
                {
                    wide = (wide << bits) | field;
                    filled += bits;
                }
                return uint8_t(wide >> (filled - 8));
            }
        };

        // Uncompressed and bit-field BMPs of 1, 4, 8, 16, 24 and 32 bits, with
        // the core, info and later headers. Every offset is checked against the
        // file; rows are padded to four bytes and stored bottom-up unless the
        // height is negative.
        bool DecodeBmp(const uint8_t* p, size_t size, Decoded8& out)
        {
            // 26 bytes cover the file header and the fields of the smallest, 12-byte info header;
            // larger headers are checked against size just below.
            if (size < 26)
                return false;
            // Pixel data offset from the file header, widened so its sum with the pixel array size
            // below cannot wrap.
            const uint64_t offset = ReadLE32(p + 10);
            const uint32_t hsz = ReadLE32(p + 14);
            // Only these info header sizes are accepted; the 12-byte one has 16-bit extents, the
            // rest signed 32-bit extents and a compression field.
            if (hsz != 12 && hsz != 40 && hsz != 56 && hsz != 108 && hsz != 124)
                return false;
            uint64_t headerEnd = 14 + uint64_t(hsz);
            if (headerEnd > size)
                return false;
            int64_t w, h;
            uint32_t planes, bpp, compression = 0;
            if (hsz == 12)
            {
                w = ReadLE16(p + 18);
                h = ReadLE16(p + 20);
                planes = ReadLE16(p + 22);
                bpp = ReadLE16(p + 24);
            }
            else
            {
                w = static_cast<int32_t>(ReadLE32(p + 18));
                h = static_cast<int32_t>(ReadLE32(p + 22));
                planes = ReadLE16(p + 26);
                bpp = ReadLE16(p + 28);
                compression = ReadLE32(p + 30);
            }
            // A positive height means the last row is stored first; a negative one is made
            // positive and rows are read top-down.
            const bool bottomUp = h > 0;
            if (h < 0)
                h = -h;
            // Negative widths become 0 and fail FrameFits.
            if (planes != 1 || !FrameFits(uint64_t(std::max<int64_t>(w, 0)), uint64_t(h)))
                return false;
            if (compression != 0 && compression != 3)
                return false;  // run-length and embedded formats are not read
            if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
                return false;

            uint32_t mr = 0, mg = 0, mb = 0, ma = 0;
            bool opaqueWhenAlphaEmpty = false;
            // Masks apply to 16- and 32-bit pixels: without compression the layout is fixed (5-5-5
            // or 8-8-8-8), with bit fields the masks follow a 40-byte header or lie inside the
            // larger ones.
            if ((bpp == 16 || bpp == 32) && hsz != 12)
            {
                if (compression == 0)
                {
                    if (bpp == 16)
                    {
                        mr = 31u << 10;
                        mg = 31u << 5;
                        mb = 31u;
                    }
                    else
                    {
                        mr = 0xFFu << 16;
                        mg = 0xFFu << 8;
                        mb = 0xFFu;
                        ma = 0xFFu << 24;
                        // Many writers leave the fourth byte zero: that is no alpha.
                        opaqueWhenAlphaEmpty = true;
                    }
                }
                else if (hsz == 40)
                {
                    // The three masks follow the header.
                    if (headerEnd + 12 > size)
                        return false;
                    mr = ReadLE32(p + 54);
                    mg = ReadLE32(p + 58);
                    mb = ReadLE32(p + 62);
                    headerEnd += 12;
                }
                else
                {
                    mr = ReadLE32(p + 54);
                    mg = ReadLE32(p + 58);
                    mb = ReadLE32(p + 62);
                    ma = ReadLE32(p + 66);
                }
                if (mr == mg && mg == mb)
                    return false;
            }
            // This also refuses 16- and 32-bit files with the 12-byte header, whose masks stay
            // zero.
            if ((bpp == 16 || bpp == 32) && (!mr || !mg || !mb))
                return false;

            // Pixels (and so the palette before them) lie inside the file.
            const uint64_t row = (uint64_t(w) * bpp + 31) / 32 * 4;
            // Rows round up to whole 32-bit words, so width 3 at 24 bits is 72 bits padded to 96,
            // 12 bytes per row; the whole pixel array must end inside the file, which bounds every
            // read in the pixel loop.
            if (offset + row * uint64_t(h) > size)
                return false;

            // Unused entries stay opaque black, so an index beyond the palette read below still
            // gives a defined colour.
            uint8_t palette[256][4] = {};
            for (auto& entry : palette)
                entry[3] = 255;
            if (bpp <= 8)
            {
                const uint64_t entrySize = hsz == 12 ? 3 : 4;
                if (offset < headerEnd)
                    return false;
                // The palette fills the gap between the headers and the pixels, capped at 256
                // entries of 3 bytes for the 12-byte header and 4 otherwise; entries are stored
                // blue first, hence the swap.
                const uint64_t count = std::min<uint64_t>((offset - headerEnd) / entrySize, 256);
                if (count == 0)
                    return false;
                for (uint64_t i = 0; i < count; ++i)
                {
                    const uint8_t* e = p + headerEnd + i * entrySize;
                    palette[i][0] = e[2];
                    palette[i][1] = e[1];
                    palette[i][2] = e[0];
                }
            }
            else if (offset < headerEnd)
            {
                return false;
            }

            // Only the alpha channel can have a zero mask here, and it is read only when ma is
            // set.
            const Channel cr(mr), cg(mg), cb(mb), ca(ma);
            const size_t width = size_t(w), height = size_t(h);
            SizePixels(out.pixels, width * height * 4);
            bool anyAlpha = false;
            for (size_t y = 0; y < height; ++y)
            {
                const uint8_t* s = p + offset + y * row;
                // Bottom-up files write source row y to output row height - 1 - y, so the output
                // is always top row first.
                uint8_t* d = out.pixels.data() + (bottomUp ? height - 1 - y : y) * width * 4;
                for (size_t x = 0; x < width; ++x, d += 4)
                {
                    switch (bpp)
                    {
                    case 1:
                    case 4:
                    case 8:
                    {
                        const size_t bit = x * bpp;
                        // Packed indices are taken from the high bits first: at 4 bits, x = 1
                        // takes the low nibble of byte 0.
                        const unsigned index = (s[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
                        std::memcpy(d, palette[index], 4);
                        break;
                    }
                    case 24:
                        // 24-bit pixels are stored blue, green, red.
                        d[0] = s[x * 3 + 2];
                        d[1] = s[x * 3 + 1];
                        d[2] = s[x * 3];
                        d[3] = 255;
                        break;
                    default:
                    {
                        const uint32_t v = bpp == 16 ? ReadLE16(s + x * 2) : ReadLE32(s + x * 4);
                        d[0] = cr(v);
                        d[1] = cg(v);
                        d[2] = cb(v);
                        // Without an alpha mask pixels are opaque; anyAlpha notes whether any
                        // stored alpha is nonzero.
                        d[3] = ma ? ca(v) : 255;
                        anyAlpha = anyAlpha || d[3] != 0;
                        break;
                    }
                    }
                }
            }
            // For plain 32-bit files an all-zero fourth byte is padding, so every pixel is made
            // opaque; any nonzero alpha keeps the stored values.
            if (opaqueWhenAlphaEmpty && !anyAlpha)
                for (size_t i = 3; i < out.pixels.size(); i += 4)
                    out.pixels[i] = 255;
            out.width = static_cast<int>(width);
            out.height = static_cast<int>(height);
            out.frames = 1;
            return true;
        }
    }

    bool DecodeRGBA8(const uint8_t* data, size_t size, bool allFrames, Decoded8& out)
    {
        // Reset first; decoders may leave partial pixels behind when they fail, so it is reset
        // again below, and callers see either a full result or an empty one.
        out = Decoded8{};
        bool ok = false;
        static const uint8_t png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
        // Eight bytes cover every signature test below; the decoder is chosen by signature alone,
        // and unmatched data fail.
        if (!data || size < 8)
            ok = false;
        else if (std::memcmp(data, png, 8) == 0)
            ok = DecodePng(data, size, out);
        else if (data[0] == 0xFF && data[1] == 0xD8)
            ok = DecodeJpeg(data, size, out);
        else if (std::memcmp(data, "GIF8", 4) == 0)
            ok = DecodeGif(data, size, allFrames, out);
        else if (data[0] == 'B' && data[1] == 'M')
            ok = DecodeBmp(data, size, out);
        if (!ok)
            out = Decoded8{};
        return ok;
    }
}

#pragma once

// Picture files made for a test: JPEGs of every kind libjpeg writes, and the files that hang,
// exhaust or mislead a decoder (a PNG cut after a chunk header, one whose chunk claims more bytes
// than it has, a decompression bomb, a JPEG that lies about its size).

#include <zlib.h>
// libjpeg's header needs FILE declared first.
#include <cstdio>
#include <jpeglib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace testsupport {

inline std::string bigEndian(uint32_t v)
{
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// One PNG chunk; claimedLength is what its length field says (its data's length unless a test lies).
inline std::string pngChunk(const char* type, const std::string& data, uint32_t claimedLength)
{
    const std::string body = std::string(type, 4) + data;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    return bigEndian(claimedLength) + body + bigEndian(static_cast<uint32_t>(crc));
}
inline std::string pngChunk(const char* type, const std::string& data)
{
    return pngChunk(type, data, static_cast<uint32_t>(data.size()));
}

// The signature and the header of an 8-bit RGB picture of w x h.
inline std::string pngStart(uint32_t w, uint32_t h)
{
    return std::string("\x89PNG\r\n\x1a\n", 8) +
           pngChunk("IHDR", bigEndian(w) + bigEndian(h) + std::string("\x08\x02\0\0\0", 5));
}

// 41 bytes: the header, then the length and type of a chunk that never comes.
inline std::string pngCutAfterChunkHeader() { return pngStart(8, 8) + bigEndian(100) + "IDAT"; }

// 1 KB whose background chunk claims 64 KB.
inline std::string pngWithOverlongChunk()
{
    const std::string start = pngStart(8, 8);
    return start + pngChunk("bKGD", std::string(1024 - start.size() - 12, '\x07'), 0x10000);
}

// A 16000 x 16000 RGB picture of zeros in under a megabyte (768 MB of rows), deflated a repeated
// megabyte at a time: a full flush makes every such block the same bytes.
inline std::string pngBomb()
{
    const uint32_t side = 16000;
    const uint64_t raw = uint64_t(side) * (side * 3 + 1);
    const std::string zeros(1u << 20, '\0');
    const uint64_t units = raw / zeros.size();
    const size_t rest = static_cast<size_t>(raw % zeros.size());
    z_stream z{};
    deflateInit(&z, 9);
    std::string out(2u << 20, '\0');
    auto deflateSome = [&](size_t n, int flush) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        z.avail_in = static_cast<uInt>(n);
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = static_cast<uInt>(out.size());
        deflate(&z, flush);
        return out.substr(0, out.size() - z.avail_out);
    };
    const std::string head = deflateSome(zeros.size(), Z_FULL_FLUSH);
    const std::string unit = deflateSome(zeros.size(), Z_FULL_FLUSH);
    const std::string tail = deflateSome(rest, Z_FINISH);
    deflateEnd(&z);
    std::string stream = head;
    for (uint64_t i = 2; i < units; ++i)
        stream += unit;
    // The stream's check covers every byte it stands for, not only those deflated here.
    stream += tail.substr(0, tail.size() - 4);
    const uLong block = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(zeros.data()),
                                static_cast<uInt>(zeros.size()));
    uLong check = block;
    for (uint64_t i = 1; i < units; ++i)
        check = adler32_combine(check, block, static_cast<z_off_t>(zeros.size()));
    check = adler32_combine(
        check, adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(zeros.data()), static_cast<uInt>(rest)),
        static_cast<z_off_t>(rest));
    stream += bigEndian(static_cast<uint32_t>(check));
    std::string file = pngStart(side, side);
    for (size_t at = 0; at < stream.size(); at += 65536)
        file += pngChunk("IDAT", stream.substr(at, 65536));
    return file + pngChunk("IEND", "");
}

struct JpegKind {
    int components = 3; // 1 grey, 3 colour, 4 CMYK
    bool progressive = false;
    int restartRows = 0;
    bool scanPerCoefficient = false; // progressive, one scan for each coefficient of each colour: 190
};

// A JPEG written by libjpeg, of smooth colours that differ row to row and column to column.
inline std::string jpegFile(int w, int h, JpegKind kind = {})
{
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = static_cast<JDIMENSION>(w);
    c.image_height = static_cast<JDIMENSION>(h);
    c.input_components = kind.components;
    c.in_color_space = kind.components == 1 ? JCS_GRAYSCALE : kind.components == 4 ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    c.restart_in_rows = kind.restartRows;
    if (kind.progressive)
        jpeg_simple_progression(&c);
    std::vector<jpeg_scan_info> scans;
    if (kind.scanPerCoefficient) {
        scans.push_back({3, {0, 1, 2, 0}, 0, 0, 0, 0});
        for (int comp = 0; comp < 3; ++comp)
            for (int k = 1; k < 64; ++k)
                scans.push_back({1, {comp, 0, 0, 0}, k, k, 0, 0});
        c.scan_info = scans.data();
        c.num_scans = static_cast<int>(scans.size());
    }
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(w) * static_cast<size_t>(kind.components));
    while (c.next_scanline < c.image_height) {
        const int y = static_cast<int>(c.next_scanline);
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < kind.components; ++k)
                row[static_cast<size_t>(x * kind.components + k)] = static_cast<unsigned char>((x * 3 + y * 5 + k * 70) & 255);
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::string out(reinterpret_cast<char*>(mem), size);
    std::free(mem);
    return out;
}

// A small JPEG whose frame header says w x h.
inline std::string jpegClaiming(uint16_t w, uint16_t h)
{
    std::string jpeg = jpegFile(16, 16);
    for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
        const auto marker = static_cast<uint8_t>(jpeg[i + 1]);
        if (static_cast<uint8_t>(jpeg[i]) == 0xFF && marker >= 0xC0 && marker <= 0xC2) {
            jpeg.replace(i + 5, 4, std::string{static_cast<char>(h >> 8), static_cast<char>(h & 255),
                                               static_cast<char>(w >> 8), static_cast<char>(w & 255)});
            break;
        }
    }
    return jpeg;
}

} // namespace testsupport

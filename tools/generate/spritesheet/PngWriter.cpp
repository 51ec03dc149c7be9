/*
 * Encodes an image as a PNG file built wholly in memory and written out in one go. The pixel rows
 * are first gathered into one buffer, each behind its filter byte, and deflated; the header, the
 * compressed data and the end marker are then wrapped as chunks behind the file signature.
 */
#include "generate/spritesheet/PngWriter.hpp"

#include <SFML/Graphics/Image.hpp>

#include <cstdint>
#include <fstream>
#include <vector>
#include <zlib.h>

namespace spritesheet
{
namespace
{

void appendBigEndian(std::vector<unsigned char>& bytes, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<unsigned char>(value >> shift));
}

/// Appends a PNG chunk: length, type, data and the CRC of type and data.
void appendChunk(std::vector<unsigned char>& file, const char* type,
                 const std::vector<unsigned char>& data)
{
    appendBigEndian(file, static_cast<std::uint32_t>(data.size()));
    // Taken after the length is appended, so that the CRC below leaves the length out.
    const std::size_t typeStart = file.size();
    file.insert(file.end(), type, type + 4);
    file.insert(file.end(), data.begin(), data.end());
    const uLong crc =
        crc32(0L, file.data() + typeStart, static_cast<uInt>(file.size() - typeStart));
    appendBigEndian(file, static_cast<std::uint32_t>(crc));
}

} // namespace

bool savePng(const sf::Image& image, const std::string& path)
{
    const unsigned width = image.getSize().x;
    const unsigned height = image.getSize().y;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    const unsigned char* pixels = image.getPixelsPtr();

    std::vector<unsigned char> rows;
    // One extra byte per row for the filter type: a 1024 px wide row takes 4097 bytes.
    rows.reserve((rowBytes + 1) * height);
    for (unsigned y = 0; y < height; ++y)
    {
        rows.push_back(0); // filter type: none
        rows.insert(rows.end(), pixels + y * rowBytes, pixels + (y + 1) * rowBytes);
    }
    // The size goes in as the buffer's capacity, the worst case for this input, and compress2
    // replaces it with the bytes really used. Without the resize below, the unused tail would end
    // up in the IDAT chunk.
    uLongf deflatedSize = compressBound(static_cast<uLong>(rows.size()));
    std::vector<unsigned char> deflated(deflatedSize);
    if (compress2(deflated.data(), &deflatedSize, rows.data(), static_cast<uLong>(rows.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        return false;
    deflated.resize(deflatedSize);

    std::vector<unsigned char> header;
    appendBigEndian(header, width);
    appendBigEndian(header, height);
    // Bit depth 8, colour type 6 (RGBA), deflate, the standard filter method (each row names its
    // filter, here always none), no interlace.
    header.insert(header.end(), {8, 6, 0, 0, 0});

    std::vector<unsigned char> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    appendChunk(file, "IHDR", header);
    appendChunk(file, "IDAT", deflated);
    // An empty chunk still takes 12 bytes: a zero length, the type and its CRC.
    appendChunk(file, "IEND", {});

    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
    return static_cast<bool>(out);
}

} // namespace spritesheet

/*
 * Reads image files into textures and writes surfaces and textures out as image files. Loading
 * decodes JPEG, PNG, TGA or BMP into B, G, R, A pixels, creates a managed texture with a full mip
 * chain and fills each level by box-halving the one before. Saving reads a surface's pixels and
 * can crop them to a rectangle. The pixels are then encoded through stb, the JPEG encoder or the
 * DDS writer and written through a temporary file that is renamed into place. Pixel data is always
 * 4 bytes per pixel, rows top first, with no padding between rows.
 */
#include "platform/d3dx9_tex.h"

#include "platform/d3d9_device.h"
#include "platform/file_path.h"
#include "platform/jpeg_codec.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace {

// Writes the whole file or nothing: a temporary file beside it, then rename.
bool writeFileAtomically(const std::string& path, const std::vector<unsigned char>& bytes)
{
    // The temporary file is named after the target with ".tmp" appended. Any existing file of that
    // name is overwritten.
    const std::string temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closing is checked as well as writing, because fclose flushes buffered data and can fail.
    const bool closed = std::fclose(file) == 0;
    // On any failure the temporary file is removed and the target is never touched by the rename.
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

// This is the output callback for stb's _to_func writers. The context is the output vector, and
// each chunk is appended to it.
void appendBytes(void* context, void* data, int size)
{
    auto* bytes = static_cast<std::vector<unsigned char>*>(context);
    const auto* begin = static_cast<const unsigned char*>(data);
    bytes->insert(bytes->end(), begin, begin + size);
}

// A box-filtered half of a B, G, R, A image (odd edges repeat).
std::vector<BYTE> halve(const std::vector<BYTE>& pixels, UINT width, UINT height, UINT& halfWidth, UINT& halfHeight)
{
    // Each side is halved rounding down, with a minimum of 1, so 5 x 1 becomes 2 x 1.
    halfWidth = std::max(1u, width / 2);
    halfHeight = std::max(1u, height / 2);
    std::vector<BYTE> half(std::size_t{halfWidth} * halfHeight * 4);
    for (UINT y = 0; y < halfHeight; ++y) {
        // Clamping keeps samples in range when a side is already 1. A 1-pixel-wide image gets x0 =
        // x1 = 0, so each pixel is averaged with itself.
        const UINT y0 = std::min(y * 2, height - 1);
        const UINT y1 = std::min(y * 2 + 1, height - 1);
        for (UINT x = 0; x < halfWidth; ++x) {
            const UINT x0 = std::min(x * 2, width - 1);
            const UINT x1 = std::min(x * 2 + 1, width - 1);
            for (int c = 0; c < 4; ++c) {
                const unsigned sum = pixels[(std::size_t{y0} * width + x0) * 4 + c] +
                                     pixels[(std::size_t{y0} * width + x1) * 4 + c] +
                                     pixels[(std::size_t{y1} * width + x0) * 4 + c] +
                                     pixels[(std::size_t{y1} * width + x1) * 4 + c];
                // Adding 2 before dividing by 4 rounds to nearest: a sum of 6 gives 2 and a sum of
                // 5 gives 1.
                half[(std::size_t{y} * halfWidth + x) * 4 + c] = static_cast<BYTE>((sum + 2) / 4);
            }
        }
    }
    return half;
}

constexpr int kJpegQuality = 92;

// Encodes B, G, R, A pixels (top row first) in an image file format.
bool encodeImage(D3DXIMAGE_FILEFORMAT format, const BYTE* bgra, UINT width, UINT height, bool opaque,
                 std::vector<unsigned char>& out)
{
    if (format == D3DXIFF_JPG) {
        // A single encoder is created on first use and shared by every later JPEG save.
        static JpegEncoder encoder;
        const int w = static_cast<int>(width);
        // The JPEG encoder takes the B, G, R, A buffer directly with a row pitch of width * 4, and
        // the opaque flag plays no part.
        if (!encoder.encode(bgra, w, static_cast<int>(height), w * 4, kJpegQuality)) {
            gfxLog("JPEG encoding failed: %s\n", encoder.error().c_str());
            return false;
        }
        out.assign(encoder.data(), encoder.data() + encoder.size());
        return true;
    }
    // Opaque surfaces are written as 3-channel RGB and the rest as 4-channel RGBA. The loop
    // reorders the bytes from B, G, R, A into the R, G, B order that stb expects.
    const int channels = opaque ? 3 : 4;
    std::vector<unsigned char> pixels(std::size_t{width} * height * channels);
    for (std::size_t i = 0, n = std::size_t{width} * height; i < n; ++i) {
        pixels[i * channels + 0] = bgra[i * 4 + 2];
        pixels[i * channels + 1] = bgra[i * 4 + 1];
        pixels[i * channels + 2] = bgra[i * 4 + 0];
        if (channels == 4)
            pixels[i * channels + 3] = bgra[i * 4 + 3];
    }
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    // JPEG has already returned above and DDS goes through encodeDds, so both, like any unlisted
    // value, reach the false return.
    switch (format) {
    case D3DXIFF_JPG: break;
    case D3DXIFF_PNG:
        return stbi_write_png_to_func(appendBytes, &out, w, h, channels, pixels.data(), w * channels) != 0;
    case D3DXIFF_BMP: return stbi_write_bmp_to_func(appendBytes, &out, w, h, channels, pixels.data()) != 0;
    case D3DXIFF_TGA: return stbi_write_tga_to_func(appendBytes, &out, w, h, channels, pixels.data()) != 0;
    case D3DXIFF_DDS: break;
    }
    return false;
}

// Appends the value little-endian, low byte first, as the DDS header requires.
void put32(std::vector<unsigned char>& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// Uncompressed 32-bit DDS: header, then every level's B, G, R, A rows.
std::vector<unsigned char> encodeDds(UINT width, UINT height, const std::vector<std::vector<BYTE>>& levels,
                                     bool opaque)
{
    constexpr std::uint32_t DDSD_CAPS = 0x1, DDSD_HEIGHT = 0x2, DDSD_WIDTH = 0x4, DDSD_PITCH = 0x8,
                            DDSD_PIXELFORMAT = 0x1000, DDSD_MIPMAPCOUNT = 0x20000;
    constexpr std::uint32_t DDPF_ALPHAPIXELS = 0x1, DDPF_RGB = 0x40;
    constexpr std::uint32_t DDSCAPS_COMPLEX = 0x8, DDSCAPS_TEXTURE = 0x1000, DDSCAPS_MIPMAP = 0x400000;
    const bool mipmapped = levels.size() > 1;
    std::vector<unsigned char> out;
    out.reserve(128);
    put32(out, 0x20534444); // "DDS "
    // The header size is 124, followed by flags, height, width and a pitch of width * 4 bytes for
    // the top level. Depth is 0, then comes the level count.
    put32(out, 124);
    put32(out, DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT |
                   (mipmapped ? DDSD_MIPMAPCOUNT : 0));
    put32(out, height);
    put32(out, width);
    put32(out, width * 4);
    put32(out, 0);
    put32(out, static_cast<std::uint32_t>(levels.size()));
    // Eleven reserved DWORDs.
    for (int i = 0; i < 11; ++i)
        put32(out, 0);
    // The pixel format block has size 32, flags and a FourCC of 0, then a bit count of 32 and the
    // R, G, B, A masks. Read as little-endian DWORDs, B, G, R, A bytes put red at 0x00FF0000. The
    // alpha mask is zero for opaque images.
    put32(out, 32);
    put32(out, DDPF_RGB | (opaque ? 0 : DDPF_ALPHAPIXELS));
    put32(out, 0);
    put32(out, 32);
    put32(out, 0x00FF0000);
    put32(out, 0x0000FF00);
    put32(out, 0x000000FF);
    put32(out, opaque ? 0 : 0xFF000000);
    // COMPLEX and MIPMAP are set only when there is more than one level. Four zero DWORDs follow,
    // which brings the header to 128 bytes, the amount reserved above.
    put32(out, DDSCAPS_TEXTURE | (mipmapped ? DDSCAPS_COMPLEX | DDSCAPS_MIPMAP : 0));
    for (int i = 0; i < 4; ++i)
        put32(out, 0);
    // Level data is concatenated in order without padding, so each level must already be tightly
    // packed.
    for (const std::vector<BYTE>& level : levels)
        out.insert(out.end(), level.begin(), level.end());
    return out;
}

bool readWholeFile(const std::string& path, std::vector<unsigned char>& bytes)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    // Reaching the end of the file is not an error; only a bad stream counts as failure.
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

// B, G, R, A pixels of an image file: JPEG through libjpeg-turbo, the
// other formats (PNG, TGA, BMP) through stb. Sizes are checked against the
// limits from the header before any pixel memory is taken.
bool decodeImageFile(const std::string& path, std::vector<BYTE>& pixels, int& width, int& height,
                     std::string& reason)
{
    std::vector<unsigned char> bytes;
    if (!readWholeFile(path, bytes)) {
        reason = "cannot open the file";
        return false;
    }
    // JPEG is recognised by the file's content, not its name.
    if (looksLikeJpeg(bytes.data(), bytes.size())) {
        JpegDecoder decoder;
        if (decoder.decode(bytes.data(), bytes.size(), pixels, width, height))
            return true;
        reason = decoder.error();
        return false;
    }
    // stb takes the length as an int, so larger files are refused before the cast.
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        reason = "file too large";
        return false;
    }
    const int length = static_cast<int>(bytes.size());
    int channels = 0;
    // stbi_info reads only the header, so the size limits are checked before decoding allocates
    // pixel memory.
    if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels)) {
        reason = stbi_failure_reason();
        return false;
    }
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide ||
        std::int64_t{width} * height > kMaxImagePixels) {
        reason = "image of " + std::to_string(width) + " x " + std::to_string(height) + " pixels is too large";
        return false;
    }
    // Forcing 4 channels makes every format come out as R, G, B, A, which the loop below reorders
    // to B, G, R, A.
    stbi_uc* rgba = stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 4);
    if (!rgba) {
        reason = stbi_failure_reason();
        return false;
    }
    pixels.resize(std::size_t(width) * height * 4);
    for (std::size_t i = 0, n = std::size_t(width) * height; i < n; ++i) {
        pixels[i * 4 + 0] = rgba[i * 4 + 2];
        pixels[i * 4 + 1] = rgba[i * 4 + 1];
        pixels[i * 4 + 2] = rgba[i * 4 + 0];
        pixels[i * 4 + 3] = rgba[i * 4 + 3];
    }
    stbi_image_free(rgba);
    return true;
}

} // namespace

HRESULT D3DXCreateTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT mipLevels, DWORD usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture)
{
    if (!device || !texture)
        return D3DERR_INVALIDCALL;
    // A size of 0 or D3DX_DEFAULT becomes 256. D3DX_DEFAULT levels becomes 0, a full chain in
    // D3D9, and every format other than X8R8G8B8 becomes A8R8G8B8.
    if (width == 0 || width == D3DX_DEFAULT)
        width = 256;
    if (height == 0 || height == D3DX_DEFAULT)
        height = 256;
    if (mipLevels == D3DX_DEFAULT)
        mipLevels = 0;
    if (format != D3DFMT_X8R8G8B8)
        format = D3DFMT_A8R8G8B8;
    return device->CreateTexture(width, height, mipLevels, usage, format, pool, texture, nullptr);
}

HRESULT D3DXCreateTextureFromFileA(IDirect3DDevice9* device, LPCSTR fileName, IDirect3DTexture9** texture)
{
    if (!device || !fileName || !texture)
        return D3DERR_INVALIDCALL;
    *texture = nullptr;
    const std::string path = nativePath(fileName);
    int width = 0;
    int height = 0;
    std::vector<BYTE> pixels;
    std::string reason;
    if (!decodeImageFile(path, pixels, width, height, reason)) {
        gfxLog("could not read image \"%s\": %s\n", path.c_str(), reason.c_str());
        return D3DXERR_INVALIDDATA;
    }

    IDirect3DTexture9* created = nullptr;
    // Zero levels asks for a full mip chain, and the loop below takes the actual count from the
    // texture.
    const HRESULT result = device->CreateTexture(static_cast<UINT>(width), static_cast<UINT>(height), 0, 0,
                                                 D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &created, nullptr);
    if (FAILED(result)) {
        gfxLog("could not create a %d x %d texture for \"%s\"\n", width, height, path.c_str());
        return result;
    }
    D3D9Texture* impl = textureImpl(created);
    UINT levelWidth = static_cast<UINT>(width);
    UINT levelHeight = static_cast<UINT>(height);
    // Each level after the first halves the previous level's pixels. halve copies the old sizes
    // before writing the new ones through the same variables, so a 256 x 64 image gives levels of
    // 128 x 32, 64 x 16 and so on.
    for (UINT level = 0; level < impl->levelCount(); ++level) {
        if (level > 0)
            pixels = halve(pixels, levelWidth, levelHeight, levelWidth, levelHeight);
        impl->writeLevel(level, pixels.data(), levelWidth * 4);
    }
    *texture = created;
    return D3D_OK;
}

HRESULT D3DXSaveSurfaceToFileA(LPCSTR fileName, D3DXIMAGE_FILEFORMAT format, IDirect3DSurface9* surface,
                               const PALETTEENTRY*, const RECT* sourceRect)
{
    if (!fileName || !surface)
        return D3DERR_INVALIDCALL;
    D3D9Surface* impl = surfaceImpl(surface);
    // Depth surfaces cannot be saved.
    if (impl->isDepth())
        return D3DERR_INVALIDCALL;
    std::vector<BYTE> pixels;
    impl->readPixels(pixels);
    UINT width = impl->width();
    UINT height = impl->height();
    if (sourceRect) {
        // right and bottom are exclusive, and the rectangle must be non-empty and lie inside the
        // surface. {0, 0, 10, 5} selects 10 x 5 pixels.
        if (sourceRect->left < 0 || sourceRect->top < 0 || sourceRect->right > static_cast<LONG>(width) ||
            sourceRect->bottom > static_cast<LONG>(height) || sourceRect->left >= sourceRect->right ||
            sourceRect->top >= sourceRect->bottom)
            return D3DERR_INVALIDCALL;
        const UINT w = static_cast<UINT>(sourceRect->right - sourceRect->left);
        const UINT h = static_cast<UINT>(sourceRect->bottom - sourceRect->top);
        std::vector<BYTE> part(std::size_t{w} * h * 4);
        // Rows are copied one by one out of the full image into a tightly packed crop.
        for (UINT row = 0; row < h; ++row)
            std::memcpy(part.data() + std::size_t{row} * w * 4,
                        pixels.data() + (std::size_t(sourceRect->top + row) * width + sourceRect->left) * 4,
                        std::size_t{w} * 4);
        pixels.swap(part);
        width = w;
        height = h;
    }
    std::vector<unsigned char> bytes;
    // An X8R8G8B8 surface is saved without alpha: 3 channels for stb formats and no alpha mask in
    // DDS.
    const bool opaque = impl->format() == D3DFMT_X8R8G8B8;
    if (format == D3DXIFF_DDS)
        bytes = encodeDds(width, height, {pixels}, opaque);
    else if (!encodeImage(format, pixels.data(), width, height, opaque, bytes))
        return D3DERR_INVALIDCALL;
    if (!writeFileAtomically(nativePath(fileName), bytes)) {
        // The log shows the name as passed in, not the native path.
        gfxLog("could not write \"%s\"\n", fileName);
        return E_FAIL;
    }
    return D3D_OK;
}

HRESULT D3DXSaveTextureToFileA(LPCSTR fileName, D3DXIMAGE_FILEFORMAT format, IDirect3DBaseTexture9* texture,
                               const PALETTEENTRY* palette)
{
    D3D9Texture* impl = textureImpl(texture);
    if (!fileName || !impl)
        return D3DERR_INVALIDCALL;
    // Formats other than DDS save only level 0, through the surface path, with no crop.
    if (format != D3DXIFF_DDS)
        return D3DXSaveSurfaceToFileA(fileName, format, impl->surface(0), palette, nullptr);
    // DDS saves every level, with the header sized from the top level.
    std::vector<std::vector<BYTE>> levels(impl->levelCount());
    for (UINT level = 0; level < impl->levelCount(); ++level)
        impl->surface(level)->readPixels(levels[level]);
    const std::vector<unsigned char> bytes =
        encodeDds(impl->width(), impl->height(), levels, impl->format() == D3DFMT_X8R8G8B8);
    if (!writeFileAtomically(nativePath(fileName), bytes)) {
        gfxLog("could not write \"%s\"\n", fileName);
        return E_FAIL;
    }
    return D3D_OK;
}

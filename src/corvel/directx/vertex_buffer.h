// Geometry as a CPU copy of vertices (and optionally 16-bit indices), edited
// element by element and uploaded to the device's buffers lazily: at most
// once per draw, and only when something changed.
//
// Formats: 0 = position, diffuse, one u/v pair (FVF 0x142, 24 bytes);
// 1 = position, normal, diffuse, two u/v pairs (FVF 0x252, 44 bytes).
// Primitives: 0 triangle list, 1 triangle strip, 2 triangle fan.
//
// Setters do not check indices in release builds (the caller keeps them
// below the counts); debug builds refuse and log writes past the arrays.
#pragma once

#include "platform/d3d9.h"

#include <memory>

namespace corvel::directx {

namespace VertexFormat {
enum : int {
    POSITION_DIFFUSE_TEX1 = 0,
    POSITION_NORMAL_DIFFUSE_TEX2 = 1,
};
} // namespace VertexFormat

namespace PrimitiveKind {
enum : int {
    TRIANGLE_LIST = 0,
    TRIANGLE_STRIP = 1,
    TRIANGLE_FAN = 2,
};
} // namespace PrimitiveKind

// Byte offsets of the elements of an FVF code; -1 for absent elements.
struct VertexOffsets {
    int position = -1;
    int normal = -1;
    int diffuse = -1;
    int texCoord = -1;
};
VertexOffsets vertexOffsetsOf(DWORD fvf);

class VertexBuffer {
public:
    VertexBuffer();
    ~VertexBuffer();
    VertexBuffer(const VertexBuffer&) = delete;
    VertexBuffer& operator=(const VertexBuffer&) = delete;

    // Allocates the CPU copy (uninitialised) and creates the device buffer.
    // An unsupported primitive shows "VertexBuffer" / "Unsupported primitive
    // type."; an unsupported format is treated as format 0.
    void init(int vertexCount, int format, int primitive, int stride);

    // Three floats at offset 0 of vertex i; returns a pointer to them.
    float* setPosition(int i, float x, float y, float z);
    void setTexCoord(int i, float u, float v);
    void setColor(int i, D3DCOLOR argb);
    // A whole vertex of format 0 (24 bytes) / format 1 (44 bytes).
    void setVertex24(int i, const void* vertex);
    void setVertex44(int i, const void* vertex);

    // From now on the buffer draws indexed.
    void createIndices(int count);
    void setIndex(int i, WORD value);

    // Copies the first n vertices (and all indices) to the device when dirty.
    void upload(int n);
    void uploadAll();
    // Nothing when primitiveCount < 1. Indexed: primitiveCount primitives
    // over the buffer's vertices. Not indexed: the count is derived from
    // min(vertexCount, the buffer's count): n / 3 for a list, n - 2 for a
    // strip or fan.
    void draw(int primitiveCount, int vertexCount);

    int vertexCount() const;
    int indexCount() const;
    int stride() const;
    DWORD fvf() const;
    D3DPRIMITIVETYPE primitiveType() const;
    VertexOffsets offsets() const;
    bool verticesDirty() const;
    bool indicesDirty() const;
    // The CPU copy for bulk writes; call markVerticesDirty() after writing.
    BYTE* vertexData();
    // The CPU copy of the indices; null before createIndices.
    const WORD* indexData() const;
    void markVerticesDirty();
    IDirect3DVertexBuffer9* deviceBuffer() const;
    IDirect3DIndexBuffer9* deviceIndexBuffer() const;

private:
    struct Record;
    std::unique_ptr<Record> record_;
};

} // namespace corvel::directx

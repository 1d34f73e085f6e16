/*
 * Keeps CPU-side copies of vertices and 16-bit indices and mirrors them into Direct3D buffers.
 * init picks the primitive, FVF and stride and allocates the vertex copy. The set* functions write
 * fields at offsets derived from the FVF and mark the data dirty. upload locks the device buffers
 * and copies the dirty data, and draw uploads, binds and issues an indexed or plain draw. All
 * state lives in one Record, which init replaces whole.
 */
#include "corvel/directx/vertex_buffer.h"

#include "app/debug_log.h"
#include "app/messages.h"
#include "corvel/directx/display_device.h"

#include <algorithm>
#include <cstring>

namespace corvel::directx {

namespace {

// Indexed by VertexFormat value. Format 0 is 12 + 4 + 8 = 24 bytes per vertex; format 1 is 12 + 12
// + 4 + 16 = 44 bytes, with two pairs of texture coordinates. These sizes match setVertex24 and
// setVertex44.
constexpr DWORD kFormatFvf[2] = {
    D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1,                 // 0x142
    D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX2, // 0x252
};

int positionSize(DWORD fvf)
{
    // Bytes in the position block: three floats, plus 4 for RHW or 4 for each blend weight; 0 when
    // the FVF has no position.
    switch (fvf & D3DFVF_POSITION_MASK) {
    case D3DFVF_XYZ: return 12;
    case D3DFVF_XYZRHW: return 16;
    case D3DFVF_XYZB1: return 16;
    case D3DFVF_XYZB2: return 20;
    case D3DFVF_XYZB3: return 24;
    case D3DFVF_XYZB4: return 28;
    case D3DFVF_XYZB5: return 32;
    default: return 0;
    }
}

// Debug builds refuse writes outside the arrays (and say so); release
// builds trust the caller, as the drawing code keeps its indices in range.
#ifndef NDEBUG
bool outOfRange(const char* what, int i, int count)
{
    if (i >= 0 && i < count)
        return false;
    debugLog("VertexBuffer: %s %d is outside 0..%d; write refused.\n", what, i, count - 1);
    return true;
}
#else
constexpr bool outOfRange(const char*, int, int) { return false; }
#endif

} // namespace

// Walks the fields in FVF order (position, normal, point size, diffuse, specular, texture
// coordinates), adding the size of each field present; point size and specular only move the
// offset. Members not set keep VertexOffsets' defaults. For 0x252 this gives position 0, normal
// 12, diffuse 24 and texCoord 28; for 0x142, position 0, diffuse 12 and texCoord 16.
VertexOffsets vertexOffsetsOf(DWORD fvf)
{
    VertexOffsets offsets;
    int offset = 0;
    if (const int size = positionSize(fvf)) {
        offsets.position = 0;
        offset = size;
    }
    if (fvf & D3DFVF_NORMAL) {
        offsets.normal = offset;
        offset += 12;
    }
    if (fvf & D3DFVF_PSIZE)
        offset += 4;
    if (fvf & D3DFVF_DIFFUSE) {
        offsets.diffuse = offset;
        offset += 4;
    }
    if (fvf & D3DFVF_SPECULAR)
        offset += 4;
    if ((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT)
        offsets.texCoord = offset;
    return offsets;
}

// Owns both CPU arrays and the two COM buffers, which the destructor releases. Copying is deleted
// so no buffer is released twice.
struct VertexBuffer::Record {
    std::unique_ptr<BYTE[]> vertices;
    IDirect3DVertexBuffer9* vertexBuffer = nullptr;
    std::unique_ptr<WORD[]> indices;
    IDirect3DIndexBuffer9* indexBuffer = nullptr;
    int vertexCount = 0;
    int indexCount = 0;
    int stride = 0;
    DWORD fvf = 0;
    VertexOffsets offsets;
    bool verticesDirty = true;
    bool indicesDirty = true;
    D3DPRIMITIVETYPE primitiveType = D3DPT_TRIANGLELIST;
    bool primitiveSet = false;

    Record() = default;
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;
    ~Record()
    {
        if (vertexBuffer)
            vertexBuffer->Release();
        if (indexBuffer)
            indexBuffer->Release();
    }

    BYTE* vertex(int i) { return vertices.get() + static_cast<std::size_t>(i) * stride; }
};

VertexBuffer::VertexBuffer() : record_(std::make_unique<Record>()) {}

VertexBuffer::~VertexBuffer() = default;

void VertexBuffer::init(int vertexCount, int format, int primitive, int stride)
{
    // A fresh Record releases the old device buffers and drops the old vertices and indices, so
    // createIndices is needed again for indexed drawing.
    record_ = std::make_unique<Record>();
    Record& r = *record_;
    switch (primitive) {
    case PrimitiveKind::TRIANGLE_LIST: r.primitiveType = D3DPT_TRIANGLELIST; r.primitiveSet = true; break;
    case PrimitiveKind::TRIANGLE_STRIP: r.primitiveType = D3DPT_TRIANGLESTRIP; r.primitiveSet = true; break;
    case PrimitiveKind::TRIANGLE_FAN: r.primitiveType = D3DPT_TRIANGLEFAN; r.primitiveSet = true; break;
    // An unsupported primitive leaves primitiveSet false, so draw returns without drawing.
    default: fatalError("VertexBuffer", "Unsupported primitive type."); break;
    }
    r.vertexCount = std::max(0, vertexCount);
    // Negative counts become 0. The stride comes from the caller and is not derived from the FVF;
    // each setter checks that its field fits inside it.
    r.stride = std::max(0, stride);
    const std::size_t bytes = static_cast<std::size_t>(r.vertexCount) * r.stride;
    r.vertices = std::make_unique<BYTE[]>(bytes);
    // Falling back keeps the format a valid index into kFormatFvf.
    if (format != VertexFormat::POSITION_DIFFUSE_TEX1 && format != VertexFormat::POSITION_NORMAL_DIFFUSE_TEX2) {
        debugLog("VertexBuffer: unknown vertex format %d; using format 0.\n", format);
        format = VertexFormat::POSITION_DIFFUSE_TEX1;
    }
    r.fvf = kFormatFvf[format];
    // Without a device, or with zero bytes, vertexBuffer stays null; upload then skips the
    // vertices and draw returns early.
    if (IDirect3DDevice9* device = getDevice(); device && bytes > 0)
        device->CreateVertexBuffer(static_cast<UINT>(bytes), D3DUSAGE_WRITEONLY, r.fvf, D3DPOOL_DEFAULT,
                                   &r.vertexBuffer, nullptr);
    r.offsets = vertexOffsetsOf(r.fvf);
}

float* VertexBuffer::setPosition(int i, float x, float y, float z)
{
    Record& r = *record_;
    // A refused write gets this shared scratch array, so the caller can still write through the
    // result without touching any vertex.
    static float refused[3];
    if (outOfRange("vertex", i, r.vertexCount) || r.offsets.position < 0 || r.stride < 12)
        return refused;
    float* position = reinterpret_cast<float*>(r.vertex(i) + r.offsets.position);
    const float values[3] = {x, y, z};
    std::memcpy(position, values, sizeof values);
    r.verticesDirty = true;
    return position;
}

void VertexBuffer::setTexCoord(int i, float u, float v)
{
    Record& r = *record_;
    if (outOfRange("vertex", i, r.vertexCount) || r.offsets.texCoord < 0 || r.offsets.texCoord + 8 > r.stride)
        return;
    const float values[2] = {u, v};
    std::memcpy(r.vertex(i) + r.offsets.texCoord, values, sizeof values);
    r.verticesDirty = true;
}

void VertexBuffer::setColor(int i, D3DCOLOR argb)
{
    Record& r = *record_;
    if (outOfRange("vertex", i, r.vertexCount) || r.offsets.diffuse < 0 || r.offsets.diffuse + 4 > r.stride)
        return;
    std::memcpy(r.vertex(i) + r.offsets.diffuse, &argb, sizeof argb);
    r.verticesDirty = true;
}

void VertexBuffer::setVertex24(int i, const void* vertex)
{
    Record& r = *record_;
    // Copies at i * 24 bytes, not i * stride. The second test bounds i by how many 24-byte records
    // fit in the array: with 10 vertices of stride 12, only i from 0 to 4 is accepted.
    if (outOfRange("vertex", i, r.vertexCount) ||
        outOfRange("24-byte vertex", i, static_cast<int>(static_cast<std::size_t>(r.vertexCount) * r.stride / 24)))
        return;
    std::memcpy(r.vertices.get() + static_cast<std::size_t>(i) * 24, vertex, 24);
    r.verticesDirty = true;
}

void VertexBuffer::setVertex44(int i, const void* vertex)
{
    Record& r = *record_;
    if (outOfRange("vertex", i, r.vertexCount) ||
        outOfRange("44-byte vertex", i, static_cast<int>(static_cast<std::size_t>(r.vertexCount) * r.stride / 44)))
        return;
    std::memcpy(r.vertices.get() + static_cast<std::size_t>(i) * 44, vertex, 44);
    r.verticesDirty = true;
}

void VertexBuffer::createIndices(int count)
{
    Record& r = *record_;
    // Any previous index buffer is released first. The new CPU array starts zeroed, and this
    // device buffer lives in the managed pool, whereas the vertex buffer is in the default pool.
    if (r.indexBuffer) {
        r.indexBuffer->Release();
        r.indexBuffer = nullptr;
    }
    r.indexCount = std::max(0, count);
    r.indices = std::make_unique<WORD[]>(static_cast<std::size_t>(r.indexCount));
    if (IDirect3DDevice9* device = getDevice(); device && r.indexCount > 0)
        device->CreateIndexBuffer(static_cast<UINT>(r.indexCount) * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                  D3DPOOL_MANAGED, &r.indexBuffer, nullptr);
    r.indicesDirty = true;
}

void VertexBuffer::setIndex(int i, WORD value)
{
    Record& r = *record_;
    if (outOfRange("index", i, r.indexCount))
        return;
    r.indices[static_cast<std::size_t>(i)] = value;
    r.indicesDirty = true;
}

void VertexBuffer::upload(int n)
{
    Record& r = *record_;
    // Only the first n vertices are copied, and the dirty flag is then cleared. So after upload(4)
    // on 6 changed vertices, vertices 4 and 5 stay unsent until something marks the data dirty
    // again. A failed Lock keeps the flag set, so the next call retries. Indices are always copied
    // whole.
    n = std::clamp(n, 0, r.vertexCount);
    if (r.verticesDirty && r.vertexBuffer && n > 0) {
        const UINT bytes = static_cast<UINT>(n) * static_cast<UINT>(r.stride);
        void* data = nullptr;
        if (SUCCEEDED(r.vertexBuffer->Lock(0, bytes, &data, 0))) {
            std::memcpy(data, r.vertices.get(), bytes);
            r.vertexBuffer->Unlock();
            r.verticesDirty = false;
        }
    }
    if (r.indicesDirty && r.indices && r.indexBuffer) {
        const UINT bytes = static_cast<UINT>(r.indexCount) * 2;
        void* data = nullptr;
        if (SUCCEEDED(r.indexBuffer->Lock(0, bytes, &data, 0))) {
            std::memcpy(data, r.indices.get(), bytes);
            r.indexBuffer->Unlock();
            r.indicesDirty = false;
        }
    }
}

void VertexBuffer::uploadAll()
{
    upload(record_->vertexCount);
}

void VertexBuffer::draw(int primitiveCount, int vertexCount)
{
    Record& r = *record_;
    if (primitiveCount < 1 || !r.primitiveSet || !r.vertexBuffer)
        return;
    const int n = std::clamp(vertexCount, 0, r.vertexCount);
    upload(n);
    IDirect3DDevice9* device = getDevice();
    if (!device)
        return;
    device->SetStreamSource(0, r.vertexBuffer, 0, static_cast<UINT>(r.stride));
    device->SetFVF(r.fvf);
    // With an index buffer, the caller's primitiveCount is drawn over all vertexCount vertices,
    // whatever n was.
    if (r.indexBuffer) {
        device->SetIndices(r.indexBuffer);
        device->DrawIndexedPrimitive(r.primitiveType, 0, 0, static_cast<UINT>(r.vertexCount), 0,
                                     static_cast<UINT>(primitiveCount));
        return;
    }
    // Without indices, the count comes from n: 6 vertices give 2 triangles in a list and 4 in a
    // strip or fan, and fewer than 3 vertices give none.
    const int count = r.primitiveType == D3DPT_TRIANGLELIST ? n / 3 : n - 2;
    if (count > 0)
        device->DrawPrimitive(r.primitiveType, 0, static_cast<UINT>(count));
}

int VertexBuffer::vertexCount() const { return record_->vertexCount; }
int VertexBuffer::indexCount() const { return record_->indexCount; }
int VertexBuffer::stride() const { return record_->stride; }
DWORD VertexBuffer::fvf() const { return record_->fvf; }
D3DPRIMITIVETYPE VertexBuffer::primitiveType() const { return record_->primitiveType; }
VertexOffsets VertexBuffer::offsets() const { return record_->offsets; }
bool VertexBuffer::verticesDirty() const { return record_->verticesDirty; }
bool VertexBuffer::indicesDirty() const { return record_->indicesDirty; }
BYTE* VertexBuffer::vertexData() { return record_->vertices.get(); }
const WORD* VertexBuffer::indexData() const { return record_->indices.get(); }
// Needed after writing through vertexData(), which does not set the flag itself.
void VertexBuffer::markVerticesDirty() { record_->verticesDirty = true; }
IDirect3DVertexBuffer9* VertexBuffer::deviceBuffer() const { return record_->vertexBuffer; }
IDirect3DIndexBuffer9* VertexBuffer::deviceIndexBuffer() const { return record_->indexBuffer; }

} // namespace corvel::directx

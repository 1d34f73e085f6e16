/*
 * Loads a mesh from an .X file into device vertex and index buffers and wraps them in a
 * reference-counted mesh object. D3DXLoadMeshFromXA reads and parses the file, then stable-sorts
 * faces by material so each material's faces are contiguous, with one attribute range per
 * material. It writes interleaved vertices and the sorted indices into managed buffers and hands
 * both to Mesh, which draws one range per DrawSubset call. The adjacency buffer is built from the
 * same sorted order, so its face numbers refer to faces as stored in the mesh.
 */
#include "platform/d3dx9_mesh.h"

#include "platform/d3d9_device.h"
#include "platform/file_path.h"
#include "platform/file_bytes.h"
#include "platform/x_file_reader.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <cstring>
#include <map>
#include <numeric>
#include <utility>
#include <vector>

namespace {

// The mesh takes over one reference to each buffer it is given and releases them in its
// destructor. It keeps the device alive through retainInternal and releaseInternal rather than
// AddRef.
class Mesh final : public RefCounted<ID3DXMesh> {
public:
    Mesh(D3D9Device* device, DWORD fvf, DWORD stride, DWORD vertexCount, DWORD faceCount,
         IDirect3DVertexBuffer9* vertices, IDirect3DIndexBuffer9* indices, std::vector<D3DXATTRIBUTERANGE> table)
        : device_(device), fvf_(fvf), stride_(stride), vertexCount_(vertexCount), faceCount_(faceCount),
          vertices_(vertices), indices_(indices), table_(std::move(table))
    {
        device_->retainInternal();
    }

    HRESULT GetDevice(IDirect3DDevice9** device) override
    {
        if (!device)
            return D3DERR_INVALIDCALL;
        // The caller receives its own reference and must Release it.
        device_->AddRef();
        *device = device_;
        return D3D_OK;
    }

    DWORD GetNumFaces() override { return faceCount_; }
    DWORD GetNumVertices() override { return vertexCount_; }
    DWORD GetFVF() override { return fvf_; }
    DWORD GetNumBytesPerVertex() override { return stride_; }

    HRESULT GetAttributeTable(D3DXATTRIBUTERANGE* table, DWORD* tableSize) override
    {
        if (!tableSize)
            return D3DERR_INVALIDCALL;
        // The caller's array must have room for every entry. Passing null skips the copy, so a
        // first call can ask only for the count.
        if (table)
            std::copy(table_.begin(), table_.end(), table);
        *tableSize = static_cast<DWORD>(table_.size());
        return D3D_OK;
    }

    HRESULT DrawSubset(DWORD attribId) override
    {
        // The first range with this id and at least one face is drawn and the loop ends. An id
        // with no such range returns D3D_OK without drawing anything.
        for (const D3DXATTRIBUTERANGE& range : table_) {
            if (range.AttribId != attribId || range.FaceCount == 0)
                continue;
            device_->SetStreamSource(0, vertices_, 0, stride_);
            device_->SetFVF(fvf_);
            device_->SetIndices(indices_);
            // A triangle list uses three indices per face, so the start index is FaceStart * 3;
            // FaceStart 10 starts at index 30. The base vertex is 0 because the stored indices are
            // absolute, and VertexStart and VertexCount bound the vertices those indices reach.
            return device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, range.VertexStart, range.VertexCount,
                                                 range.FaceStart * 3, range.FaceCount);
        }
        return D3D_OK;
    }

    HRESULT GetVertexBuffer(IDirect3DVertexBuffer9** buffer) override
    {
        if (!buffer)
            return D3DERR_INVALIDCALL;
        vertices_->AddRef();
        *buffer = vertices_;
        return D3D_OK;
    }

    HRESULT GetIndexBuffer(IDirect3DIndexBuffer9** buffer) override
    {
        if (!buffer)
            return D3DERR_INVALIDCALL;
        indices_->AddRef();
        *buffer = indices_;
        return D3D_OK;
    }

private:
    // The destructor is private, so a mesh ends only through Release on its reference count.
    ~Mesh() override
    {
        vertices_->Release();
        indices_->Release();
        device_->releaseInternal();
    }

    D3D9Device* device_;
    DWORD fvf_;
    DWORD stride_;
    DWORD vertexCount_;
    DWORD faceCount_;
    IDirect3DVertexBuffer9* vertices_;
    IDirect3DIndexBuffer9* indices_;
    std::vector<D3DXATTRIBUTERANGE> table_;
};

// Logs the path and the reason, then passes the result through so a caller can fail in one
// statement.
HRESULT fail(const std::string& path, const std::string& reason, HRESULT result)
{
    gfxLog("mesh \"%s\" not loaded: %s\n", path.c_str(), reason.c_str());
    return result;
}

// Three neighbouring faces per face (0xFFFFFFFF where an edge is open),
// edges matched by their vertex positions.
std::vector<DWORD> adjacencyOf(const XMeshData& data, const std::vector<std::uint32_t>& order)
{
    // Vertices are merged by exact position. Each new position gets the next id, and emplace keeps
    // the existing id for a repeat, so copies of a point split for different normals or texture
    // coordinates still join their faces.
    std::map<std::array<float, 3>, std::uint32_t> pointIds;
    std::vector<std::uint32_t> pointOf(data.vertexCount());
    for (std::size_t v = 0; v < data.vertexCount(); ++v) {
        const std::array<float, 3> key = {data.positions[v * 3], data.positions[v * 3 + 1], data.positions[v * 3 + 2]};
        pointOf[v] = pointIds.emplace(key, static_cast<std::uint32_t>(pointIds.size())).first->second;
    }
    // An edge is keyed by its ordered pair of point ids, so both winding directions meet under one
    // key. The stored numbers are positions in the sorted order, not file face indices.
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::vector<std::uint32_t>> edges;
    for (std::uint32_t f = 0; f < order.size(); ++f) {
        const std::uint32_t* t = &data.indices[std::size_t{order[f]} * 3];
        for (int e = 0; e < 3; ++e) {
            std::uint32_t a = pointOf[t[e]];
            std::uint32_t b = pointOf[t[(e + 1) % 3]];
            edges[{std::min(a, b), std::max(a, b)}].push_back(f);
        }
    }
    std::vector<DWORD> adjacency(order.size() * 3, 0xFFFFFFFFu);
    for (std::uint32_t f = 0; f < order.size(); ++f) {
        const std::uint32_t* t = &data.indices[std::size_t{order[f]} * 3];
        for (int e = 0; e < 3; ++e) {
            std::uint32_t a = pointOf[t[e]];
            std::uint32_t b = pointOf[t[(e + 1) % 3]];
            // Only the first other face listed on the edge is recorded. When three or more faces
            // share an edge, the rest are not linked through it.
            for (std::uint32_t other : edges[{std::min(a, b), std::max(a, b)}])
                if (other != f) {
                    adjacency[std::size_t{f} * 3 + static_cast<std::size_t>(e)] = other;
                    break;
                }
        }
    }
    return adjacency;
}

ID3DXBuffer* materialBuffer(const std::vector<XMaterial>& materials)
{
    // The texture names are measured first, counting one terminator byte each, so records and
    // names fit in one buffer. For example, two materials where only one has the texture "a.png"
    // need 2 * sizeof(D3DXMATERIAL) + 6 bytes.
    std::size_t names = 0;
    for (const XMaterial& m : materials)
        names += m.textureFile.empty() ? 0 : m.textureFile.size() + 1;
    ID3DXBuffer* buffer = nullptr;
    D3DXCreateBuffer(static_cast<DWORD>(materials.size() * sizeof(D3DXMATERIAL) + names), &buffer);
    auto* records = static_cast<D3DXMATERIAL*>(buffer->GetBufferPointer());
    // The names are packed right after the last record. Each record's pTextureFilename points into
    // this same buffer, so the pointers stay valid only while the buffer lives.
    char* text = reinterpret_cast<char*>(records + materials.size());
    for (std::size_t i = 0; i < materials.size(); ++i) {
        const XMaterial& m = materials[i];
        D3DMATERIAL9& d = records[i].MatD3D;
        d.Diffuse = {m.diffuse[0], m.diffuse[1], m.diffuse[2], m.diffuse[3]};
        // Ambient is copied from the diffuse colour. Specular and emissive always get an alpha of
        // 1.
        d.Ambient = d.Diffuse;
        d.Specular = {m.specular[0], m.specular[1], m.specular[2], 1.0f};
        d.Emissive = {m.emissive[0], m.emissive[1], m.emissive[2], 1.0f};
        d.Power = m.power;
        records[i].pTextureFilename = nullptr;
        if (!m.textureFile.empty()) {
            std::memcpy(text, m.textureFile.c_str(), m.textureFile.size() + 1);
            records[i].pTextureFilename = text;
            text += m.textureFile.size() + 1;
        }
    }
    return buffer;
}

} // namespace

HRESULT D3DXLoadMeshFromXA(LPCSTR fileName, DWORD, IDirect3DDevice9* device, ID3DXBuffer** adjacency,
                           ID3DXBuffer** materials, ID3DXBuffer** effectInstances, DWORD* numMaterials,
                           ID3DXMesh** mesh)
{
    // Every output is cleared first, so callers see null or zero after any failure.
    for (ID3DXBuffer** buffer : {adjacency, materials, effectInstances})
        if (buffer)
            *buffer = nullptr;
    if (numMaterials)
        *numMaterials = 0;
    if (mesh)
        *mesh = nullptr;
    // The path is resolved before validation so the failure message can name it. It is empty when
    // no file name is given.
    const std::string path = fileName ? nativePath(fileName) : std::string();
    if (!fileName || !device || !mesh)
        return fail(path, "no file name, device or mesh pointer", D3DERR_INVALIDCALL);

    const FileBytes file = readFileBytes(path, kMaxXFileBytes);
    if (!file.ok())
        return fail(path, file.error, D3DERR_NOTFOUND);
    XMeshData data;
    std::string error;
    if (!readXFile(file.bytes, data, error))
        return fail(path, error, D3DXERR_INVALIDDATA);

    // Faces sorted by material; one attribute range per material used.
    std::vector<std::uint32_t> order(data.triangleCount());
    // order[f] is the file's face index for sorted position f. For example, attributes {1, 0, 1}
    // give order {1, 0, 2}, and the stable sort keeps file order among faces of the same material.
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return data.attributes[a] < data.attributes[b]; });
    std::vector<D3DXATTRIBUTERANGE> table;
    // Because faces are sorted, a change of attribute starts a new range. Sorted attributes {0, 1,
    // 1} give ranges (0, start 0, 1 face) and (1, start 1, 2 faces).
    for (std::uint32_t f = 0; f < order.size(); ++f) {
        const DWORD attribute = data.attributes[order[f]];
        if (table.empty() || table.back().AttribId != attribute)
            table.push_back({attribute, f, 0, 0, 0});
        ++table.back().FaceCount;
    }
    for (D3DXATTRIBUTERANGE& range : table) {
        // The vertex span of a range runs from its lowest to its highest index. Indices 4 through
        // 9 give VertexStart 4 and VertexCount 6, and the span can include vertices used only by
        // other materials.
        std::uint32_t lowest = 0xFFFFFFFFu;
        std::uint32_t highest = 0;
        for (std::uint32_t f = range.FaceStart; f < range.FaceStart + range.FaceCount; ++f)
            for (int c = 0; c < 3; ++c) {
                lowest = std::min(lowest, data.indices[std::size_t{order[f]} * 3 + static_cast<std::size_t>(c)]);
                highest = std::max(highest, data.indices[std::size_t{order[f]} * 3 + static_cast<std::size_t>(c)]);
            }
        range.VertexStart = lowest;
        range.VertexCount = highest - lowest + 1;
    }

    // Each vertex holds a 12-byte position, then an optional 12-byte normal, then an optional
    // 8-byte texture coordinate, in the same order as the copy loop below. With all three present
    // the stride is 32.
    const DWORD fvf = D3DFVF_XYZ | (data.hasNormals ? D3DFVF_NORMAL : 0) | (data.hasTexCoords ? D3DFVF_TEX1 : 0);
    const DWORD stride = 12 + (data.hasNormals ? 12 : 0) + (data.hasTexCoords ? 8 : 0);
    const UINT vertexBytes = static_cast<UINT>(data.vertexCount() * stride);
    // 16-bit indices are used while every vertex index fits. 65536 or more vertices switch the
    // buffer to 32-bit indices.
    const bool wideIndices = data.vertexCount() > 0xFFFF;
    const UINT indexBytes = static_cast<UINT>(data.indices.size() * (wideIndices ? 4 : 2));
    IDirect3DVertexBuffer9* vertices = nullptr;
    IDirect3DIndexBuffer9* indices = nullptr;
    // The index buffer is created only after the vertex buffer succeeds, so a failure leaves at
    // most the vertex buffer to release.
    if (FAILED(device->CreateVertexBuffer(vertexBytes, D3DUSAGE_WRITEONLY, fvf, D3DPOOL_MANAGED, &vertices, nullptr)) ||
        FAILED(device->CreateIndexBuffer(indexBytes, D3DUSAGE_WRITEONLY, wideIndices ? D3DFMT_INDEX32 : D3DFMT_INDEX16,
                                         D3DPOOL_MANAGED, &indices, nullptr))) {
        if (vertices)
            vertices->Release();
        return fail(path, "cannot create its buffers", E_OUTOFMEMORY);
    }
    void* target = nullptr;
    // An offset and size of zero lock the whole buffer.
    vertices->Lock(0, 0, &target, 0);
    auto* out = static_cast<BYTE*>(target);
    for (std::size_t v = 0; v < data.vertexCount(); ++v) {
        std::memcpy(out, &data.positions[v * 3], 12);
        out += 12;
        if (data.hasNormals) {
            std::memcpy(out, &data.normals[v * 3], 12);
            out += 12;
        }
        if (data.hasTexCoords) {
            std::memcpy(out, &data.texCoords[v * 2], 8);
            out += 8;
        }
    }
    vertices->Unlock();
    indices->Lock(0, 0, &target, 0);
    // Indices are written in sorted face order, so face f in the buffer is file face order[f],
    // matching the FaceStart values in the table.
    for (std::size_t f = 0; f < order.size(); ++f)
        for (std::size_t c = 0; c < 3; ++c) {
            const std::uint32_t index = data.indices[std::size_t{order[f]} * 3 + c];
            if (wideIndices)
                static_cast<std::uint32_t*>(target)[f * 3 + c] = index;
            else
                static_cast<std::uint16_t*>(target)[f * 3 + c] = static_cast<std::uint16_t>(index);
        }
    indices->Unlock();

    *mesh = new Mesh(deviceImpl(device), fvf, stride, static_cast<DWORD>(data.vertexCount()),
                     static_cast<DWORD>(order.size()), vertices, indices, std::move(table));
    if (adjacency) {
        const std::vector<DWORD> neighbours = adjacencyOf(data, order);
        D3DXCreateBuffer(static_cast<DWORD>(neighbours.size() * sizeof(DWORD)), adjacency);
        if (!neighbours.empty())
            std::memcpy((*adjacency)->GetBufferPointer(), neighbours.data(), neighbours.size() * sizeof(DWORD));
    }
    // When the file has no materials the materials output stays null, and numMaterials reports
    // zero.
    if (materials && !data.materials.empty())
        *materials = materialBuffer(data.materials);
    if (numMaterials)
        *numMaterials = static_cast<DWORD>(data.materials.size());
    // An empty buffer is returned for effect instances.
    if (effectInstances)
        D3DXCreateBuffer(0, effectInstances);
    return D3D_OK;
}

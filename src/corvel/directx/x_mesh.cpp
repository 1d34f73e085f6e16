/*
 * Loads a .X mesh through D3DX and keeps it in one Record, together with the adjacency, material
 * and effect-instance buffers the load returns. The Record releases each of them when it goes
 * away. load replaces the whole Record, and draw walks the attribute groups counted right after
 * loading.
 */
#include "corvel/directx/x_mesh.h"

#include "app/debug_log.h"
#include "corvel/directx/display_device.h"

#include <initializer_list>

namespace corvel::directx {

struct XMesh::Record {
    ID3DXBuffer* adjacency = nullptr;
    ID3DXBuffer* materials = nullptr;
    ID3DXBuffer* effectInstances = nullptr;
    DWORD materialCount = 0;
    ID3DXMesh* mesh = nullptr;
    DWORD attributeGroupCount = 0;

    Record() = default;
    // Copying is deleted so each COM reference is released exactly once.
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;
    ~Record()
    {
        if (mesh)
            mesh->Release();
        for (ID3DXBuffer* buffer : {adjacency, materials, effectInstances})
            if (buffer)
                buffer->Release();
    }
};

XMesh::XMesh() : record_(std::make_unique<Record>()) {}

XMesh::~XMesh() = default;

HRESULT XMesh::load(const char* fileName)
{
    // The fresh Record releases the previous mesh first, so a failed load leaves an empty mesh
    // rather than the old one.
    record_ = std::make_unique<Record>();
    Record& r = *record_;
    HRESULT result = D3DXLoadMeshFromXA(fileName, 0, getDevice(), &r.adjacency, &r.materials, &r.effectInstances,
                                        &r.materialCount, &r.mesh);
    if (!r.mesh) {
        debugLog("Mesh \"%s\" could not be loaded; it draws nothing.\n", fileName ? fileName : "(null)");
        // A call that reports success but gives no mesh still returns E_FAIL.
        return FAILED(result) ? result : E_FAIL;
    }
    // With a null table, only the number of groups is written.
    result = r.mesh->GetAttributeTable(nullptr, &r.attributeGroupCount);
    return result;
}

void XMesh::draw()
{
    if (!record_->mesh)
        return;
    // Draws the subsets with ids 0 through attributeGroupCount - 1.
    for (DWORD group = 0; group < record_->attributeGroupCount; ++group)
        record_->mesh->DrawSubset(group);
}

bool XMesh::loaded() const
{
    return record_->mesh != nullptr;
}

DWORD XMesh::attributeGroupCount() const
{
    return record_->attributeGroupCount;
}

ID3DXMesh* XMesh::mesh() const
{
    return record_->mesh;
}

} // namespace corvel::directx

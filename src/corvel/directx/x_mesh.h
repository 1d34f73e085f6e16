// A mesh loaded from a .X file, drawn attribute group by attribute group
// with the caller's effect and textures (the file's materials are not
// applied). A file that cannot be loaded leaves a mesh that draws nothing.
#pragma once

#include "platform/d3dx9_mesh.h"

#include <memory>

namespace corvel::directx {

class XMesh {
public:
    XMesh();
    virtual ~XMesh();
    XMesh(const XMesh&) = delete;
    XMesh& operator=(const XMesh&) = delete;

    HRESULT load(const char* fileName);
    void draw();

    bool loaded() const;
    DWORD attributeGroupCount() const;
    ID3DXMesh* mesh() const;

private:
    struct Record;
    std::unique_ptr<Record> record_;
};

} // namespace corvel::directx

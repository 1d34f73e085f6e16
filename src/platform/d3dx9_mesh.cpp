#include "platform/d3dx9_mesh.h"

#include <initializer_list>

// Provisional: meshes arrive with the .X reader.
HRESULT D3DXLoadMeshFromXA(LPCSTR, DWORD, IDirect3DDevice9*, ID3DXBuffer** adjacency, ID3DXBuffer** materials,
                           ID3DXBuffer** effectInstances, DWORD* numMaterials, ID3DXMesh** mesh)
{
    for (ID3DXBuffer** buffer : {adjacency, materials, effectInstances})
        if (buffer)
            *buffer = nullptr;
    if (numMaterials)
        *numMaterials = 0;
    if (mesh)
        *mesh = nullptr;
    return E_NOTIMPL;
}

// D3DX meshes loaded from the text form of .X files: the Mesh template with
// its MeshNormals, MeshTextureCoords and MeshMaterialList children
// (triangles and larger polygons, fanned into triangles).
#pragma once

#include "platform/d3dx9_core.h"

struct D3DXATTRIBUTERANGE {
    DWORD AttribId;
    DWORD FaceStart;
    DWORD FaceCount;
    DWORD VertexStart;
    DWORD VertexCount;
};

struct D3DXMATERIAL {
    D3DMATERIAL9 MatD3D;
    LPSTR pTextureFilename;
};

class ID3DXMesh : public IUnknown {
public:
    virtual HRESULT GetDevice(IDirect3DDevice9** device) = 0;
    virtual DWORD GetNumFaces() = 0;
    virtual DWORD GetNumVertices() = 0;
    virtual DWORD GetFVF() = 0;
    virtual DWORD GetNumBytesPerVertex() = 0;
    // With a null table only the number of entries is returned.
    virtual HRESULT GetAttributeTable(D3DXATTRIBUTERANGE* table, DWORD* tableSize) = 0;
    // Draws the faces of one attribute group with the device's current
    // states (stream 0, FVF and indices of the mesh are set by the call).
    virtual HRESULT DrawSubset(DWORD attribId) = 0;
    virtual HRESULT GetVertexBuffer(IDirect3DVertexBuffer9** buffer) = 0;
    virtual HRESULT GetIndexBuffer(IDirect3DIndexBuffer9** buffer) = 0;
};
using LPD3DXMESH = ID3DXMesh*;

inline constexpr DWORD D3DXMESH_MANAGED = 0x220;

// Out parameters other than the mesh may be null. The adjacency buffer
// holds three DWORDs per face (0xFFFFFFFF: no neighbour); the materials
// buffer holds numMaterials D3DXMATERIAL records (their texture names point
// into the same buffer); effect instances are not read (empty buffer).
HRESULT D3DXLoadMeshFromXA(LPCSTR fileName, DWORD options, IDirect3DDevice9* device, ID3DXBuffer** adjacency,
                           ID3DXBuffer** materials, ID3DXBuffer** effectInstances, DWORD* numMaterials,
                           ID3DXMesh** mesh);

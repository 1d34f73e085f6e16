// .X meshes: what the reader builds from a file, how XMesh draws it, and
// files it refuses (a mesh that then draws nothing).
#include "corvel/directx/x_mesh.h"
#include "platform/d3dx9_mesh.h"
#include "platform/debug_output.h"
#include "support/graphics_device.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using corvel::directx::XMesh;
using tavlin::test::RecordOnlyDevice;

namespace {

// Built during static initialisation from the fixture directory that the build defines.
const std::string kFixture = std::string(TAVLIN_FIXTURES_DIR) + "/graphics/two_materials.x";

// Mirrors the XYZ | NORMAL | TEX1 layout of 3 + 3 + 2 floats = 32 bytes, which is why the locked
// vertex data can be read through this type.
struct MeshVertex {
    float position[3];
    float normal[3];
    float uv[2];
};

TEST(XMeshLoading, BuildsVerticesFacesMaterialsAndAttributeGroups)
{
    RecordOnlyDevice device;
    ID3DXBuffer* adjacency = nullptr;
    ID3DXBuffer* materials = nullptr;
    ID3DXBuffer* effects = nullptr;
    DWORD materialCount = 0;
    ID3DXMesh* mesh = nullptr;
    // The reader returns adjacency, materials, effect instances, the material count and the mesh;
    // each buffer is the caller's to release, as the end of the test does.
    ASSERT_EQ(D3DXLoadMeshFromXA(kFixture.c_str(), 0, device.device(), &adjacency, &materials, &effects,
                                 &materialCount, &mesh),
              D3D_OK);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetFVF(), static_cast<DWORD>(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1));
    EXPECT_EQ(mesh->GetNumBytesPerVertex(), 32u);
    EXPECT_EQ(mesh->GetNumFaces(), 4u) << "a quad and two triangles";
    EXPECT_EQ(mesh->GetNumVertices(), 8u) << "positions split where their normals differ";

    DWORD groups = 0;
    // A null table asks only for the group count; the second call fills the two entries.
    ASSERT_EQ(mesh->GetAttributeTable(nullptr, &groups), D3D_OK);
    ASSERT_EQ(groups, 2u);
    D3DXATTRIBUTERANGE table[2];
    mesh->GetAttributeTable(table, &groups);
    // Faces are grouped by material: faces 0 and 1 use material 0, and faces 2 and 3 use material
    // 1.
    EXPECT_EQ(table[0].AttribId, 0u);
    EXPECT_EQ(table[0].FaceStart, 0u);
    EXPECT_EQ(table[0].FaceCount, 2u);
    EXPECT_EQ(table[1].AttribId, 1u);
    EXPECT_EQ(table[1].FaceStart, 2u);
    EXPECT_EQ(table[1].FaceCount, 2u);

    IDirect3DVertexBuffer9* vertices = nullptr;
    mesh->GetVertexBuffer(&vertices);
    void* data = nullptr;
    vertices->Lock(0, 0, &data, D3DLOCK_READONLY);
    const auto* first = static_cast<const MeshVertex*>(data);
    EXPECT_FLOAT_EQ(first->position[0], -1.0f);
    EXPECT_FLOAT_EQ(first->position[1], 2.0f) << "the frame's transform is applied";
    EXPECT_FLOAT_EQ(first->normal[1], 1.0f);
    EXPECT_FLOAT_EQ(first[2].uv[0], 1.0f);
    EXPECT_FLOAT_EQ(first[2].uv[1], 1.0f);
    vertices->Unlock();
    vertices->Release();

    ASSERT_EQ(materialCount, 2u);
    const auto* records = static_cast<const D3DXMATERIAL*>(materials->GetBufferPointer());
    EXPECT_FLOAT_EQ(records[0].MatD3D.Diffuse.r, 1.0f);
    EXPECT_STREQ(records[0].pTextureFilename, "red.png");
    EXPECT_FLOAT_EQ(records[1].MatD3D.Diffuse.b, 1.0f);
    EXPECT_EQ(records[1].pTextureFilename, nullptr);

    // The two halves of the quad share the edge between corners 0 and 2.
    ASSERT_EQ(adjacency->GetBufferSize(), 4u * 3 * sizeof(DWORD));
    const auto* neighbours = static_cast<const DWORD*>(adjacency->GetBufferPointer());
    EXPECT_EQ(neighbours[2], 1u);
    EXPECT_EQ(neighbours[3], 0u);

    for (ID3DXBuffer* buffer : {adjacency, materials, effects})
        buffer->Release();
    mesh->Release();
}

TEST(XMeshLoading, XMeshDrawsEveryAttributeGroup)
{
    RecordOnlyDevice device;
    XMesh mesh;
    ASSERT_EQ(mesh.load(kFixture.c_str()), D3D_OK);
    EXPECT_EQ(mesh.attributeGroupCount(), 2u);
    device.log().clear();
    mesh.draw();
    // XMesh issues one indexed draw and one SetFVF per attribute group; the second group starts at
    // vertex 4 and index 6, because its two faces follow the 2 × 3 indices of the first group.
    const auto draws = device.log().ofKind(D3DCallKind::DrawIndexedPrimitive);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(D3DCallLog::describe(draws[0]), "DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2)");
    EXPECT_EQ(D3DCallLog::describe(draws[1]), "DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 4, 6, 2)");
    EXPECT_EQ(device.log().count(D3DCallKind::SetFVF), 2u);
}

TEST(XMeshLoading, UnreadableFilesGiveAMeshThatDrawsNothing)
{
    RecordOnlyDevice device;
    std::string log;
    // Reasons reach the test through the debug sink, and the previous sink is put back at the end.
    const DebugOutputSink previous = setDebugOutputSink([&](const char* text) { log += text; });
    // A valid Mesh body of three vertices and one triangle using indices 0, 1 and 2; the cases
    // append sections after it or leave it unclosed.
    const std::string body = "3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;";
    // Frames nest by recursion: their depth is bounded.
    std::string nestedFrames;
    for (int i = 0; i < 65; ++i)
        nestedFrames += "Frame {\n";
    const struct {
        const char* name;
        std::string text;
        const char* reason;
    } cases[] = {
        {"binary", "xof 0303bin 0032\n", "line 1: only the text form of .X files is supported"},
        {"not_x", "hello world\n", "line 1: not an .X file"},
        {"no_mesh", "xof 0303txt 0032\nHeader { 1; 0; 1; }\n", "no Mesh"},
        {"index", "xof 0303txt 0032\nMesh {\n3; 0;0;0;, 1;0;0;, 0;1;0;;\n1;\n3;0,1,7;;\n}\n",
         "line 5: vertex index 7 out of range"},
        {"unclosed", "xof 0303txt 0032\nMesh {\n" + body + "\n", "has no closing '}'"},
        {"count", "xof 0303txt 0032\nMesh {\n-3;\n}\n", "line 3: bad count"},
        {"huge", "xof 0303txt 0032\nMesh {\n99999999999;\n}\n", "line 3: bad count"},
        {"normals", "xof 0303txt 0032\nMesh {\n" + body + "\nMeshNormals { 1; 0;0;1;; 2; 3;0,0,0;, 3;0,0,0;; }\n}\n",
         "MeshNormals has 2 faces, the Mesh 1"},
        {"texcoords", "xof 0303txt 0032\nMesh {\n" + body + "\nMeshTextureCoords { 2; 0;0;, 1;1;; }\n}\n",
         "MeshTextureCoords has 2 entries for 3 vertices"},
        {"word", "xof 0303txt 0032\nMesh {\n3; 0;zero;0;,\n}\n", "line 3: expected a number, found 'zero'"},
        // Counts are checked as numbers before they become integers.
        {"nan_count", "xof 0303txt 0032\nMesh {\nnan;\n}\n", "line 3: the number 'nan' is out of range"},
        {"huge_count", "xof 0303txt 0032\nMesh {\n1e20;\n}\n", "line 3: bad count '1e20'"},
        {"inf_count", "xof 0303txt 0032\nMesh {\n1e999;\n}\n", "line 3: the number '1e999' is out of range"},
        {"fraction", "xof 0303txt 0032\nMesh {\n2.5;\n}\n", "line 3: bad count '2.5'"},
        {"float_range", "xof 0303txt 0032\nMesh {\n3; 1e39;0;0;, 1;0;0;, 0;1;0;;\n}\n",
         "line 3: the number '1e39' is out of range"},
        // A count far beyond the file's values fails at the end of the file
        // (arrays grow as values are read, never from the count).
        {"promise", "xof 0303txt 0032\nMesh {\n4000000; 0;0;0;\n}\n", "line 4: expected a number"},
        {"materials", "xof 0303txt 0032\nMesh {\n" + body + "\nMeshMaterialList { 4097; 1; 0;; }\n}\n",
         "line 4: bad count '4097'"},
        {"frames", "xof 0303txt 0032\n" + nestedFrames, "line 66: Frames nested deeper than 64 levels"},
    };
    ScratchDir dir;
    for (const auto& c : cases) {
        const std::string path = dir.path(c.name + std::string(".x"));
        // The temporary stream writes and closes the file before load reads it.
        std::ofstream(path) << c.text;
        log.clear();
        XMesh mesh;
        // A refused file gives a negative HRESULT, leaves the mesh unloaded and makes draw() issue
        // no device calls; the log must hold both the reason for the case and the general line
        // naming the path.
        EXPECT_LT(mesh.load(path.c_str()), 0) << c.name;
        EXPECT_FALSE(mesh.loaded()) << c.name;
        device.log().clear();
        mesh.draw();
        EXPECT_EQ(device.log().size(), 0u) << c.name;
        EXPECT_NE(log.find(c.reason), std::string::npos) << c.name << ": " << log;
        EXPECT_NE(log.find("Mesh \"" + path + "\" could not be loaded"), std::string::npos) << log;
        std::remove(path.c_str());
    }
    XMesh missing;
    // A missing file is reported as D3DERR_NOTFOUND rather than as a parse error, and draw() is
    // still called on the unloaded mesh.
    EXPECT_EQ(missing.load("x\\no_such_mesh.X"), D3DERR_NOTFOUND);
    missing.draw();
    setDebugOutputSink(previous);
}

} // namespace

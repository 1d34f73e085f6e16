// Reader of the text form of .X mesh files ("xof 0303txt 0032"): every Mesh
// (inside Frames, with their FrameTransformMatrix applied) with its
// MeshNormals, MeshTextureCoords and MeshMaterialList, and the Materials.
// Polygons are fanned into triangles; meshes are merged into one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct XMaterial {
    float diffuse[4] = {1, 1, 1, 1};
    float power = 0;
    float specular[3] = {};
    float emissive[3] = {};
    std::string textureFile;
};

struct XMeshData {
    // Per output vertex: position, normal (when hasNormals), u/v (when hasTexCoords).
    std::vector<float> positions;
    std::vector<float> normals;
    std::vector<float> texCoords;
    bool hasNormals = false;
    bool hasTexCoords = false;
    // Three vertex indices per triangle, and each triangle's material.
    std::vector<std::uint32_t> indices;
    std::vector<std::uint32_t> attributes;
    std::vector<XMaterial> materials;

    std::size_t vertexCount() const { return positions.size() / 3; }
    std::size_t triangleCount() const { return indices.size() / 3; }
};

// The largest mesh file read.
inline constexpr std::size_t kMaxXFileBytes = std::size_t{64} << 20;

// False with a reason ("line 12: expected a number") when the text is not
// a mesh file this reader understands or holds no mesh.
bool readXFile(std::string_view text, XMeshData& out, std::string& error);

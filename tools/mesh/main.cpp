// Writes the sky dome: a UV sphere of radius 1 in the text .X form,
// meant to be seen from inside. tavlin_mesh OUTPUT
//
// Templates written: Mesh (positions and triangles), with MeshNormals and
// MeshTextureCoords inside it; nothing else. Faces are wound clockwise as
// seen from the centre (front faces from inside, left-handed), normals
// point inwards. u runs once around the horizon, increasing to the right
// for a viewer inside looking along +z; v runs from the zenith (v = 0,
// +y) to the nadir (v = 1). The seam column is doubled so u reaches 1.
#include "output_file.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

constexpr int slices = 32; // around
constexpr int stacks = 16; // pole to pole

struct Vertex {
    double x, y, z, u, v;
};

int index(int stack, int slice) { return stack * (slices + 1) + slice; }

std::string format(const char* pattern, double a, double b, double c = 0)
{
    char text[128];
    std::snprintf(text, sizeof text, pattern, a, b, c);
    return text;
}

std::string sphereText()
{
    const double pi = 3.14159265358979323846;
    std::vector<Vertex> vertices;
    for (int i = 0; i <= stacks; ++i)
        for (int j = 0; j <= slices; ++j) {
            const double theta = pi * i / stacks, phi = 2.0 * pi * j / slices;
            const double ring = std::sin(theta);
            vertices.push_back({ ring * std::sin(phi), std::cos(theta), ring * std::cos(phi),
                static_cast<double>(j) / slices, static_cast<double>(i) / stacks });
        }
    std::vector<std::array<int, 3>> faces;
    for (int i = 0; i < stacks; ++i)
        for (int j = 0; j < slices; ++j) {
            const int topLeft = index(i, j), topRight = index(i, j + 1);
            const int bottomLeft = index(i + 1, j), bottomRight = index(i + 1, j + 1);
            if (i != 0)
                faces.push_back({ topLeft, topRight, bottomRight });
            if (i != stacks - 1)
                faces.push_back({ topLeft, bottomRight, bottomLeft });
        }

    auto zeroClean = [](double v) { return std::fabs(v) < 5e-7 ? 0.0 : v; };
    std::string text = "xof 0303txt 0032\n\nMesh skysphere {\n";
    text += " " + std::to_string(vertices.size()) + ";\n";
    for (size_t k = 0; k < vertices.size(); ++k)
        text += format(" %.6f;%.6f;%.6f;", zeroClean(vertices[k].x), zeroClean(vertices[k].y), zeroClean(vertices[k].z))
            + (k + 1 < vertices.size() ? ",\n" : ";\n");
    auto faceList = [&](const char* indent) {
        std::string list = std::string(indent) + std::to_string(faces.size()) + ";\n";
        for (size_t k = 0; k < faces.size(); ++k)
            list += std::string(indent) + "3;" + std::to_string(faces[k][0]) + "," + std::to_string(faces[k][1]) + ","
                + std::to_string(faces[k][2]) + ";" + (k + 1 < faces.size() ? ",\n" : ";\n");
        return list;
    };
    text += faceList(" ");
    text += "\n MeshNormals {\n  " + std::to_string(vertices.size()) + ";\n";
    for (size_t k = 0; k < vertices.size(); ++k)
        text += format("  %.6f;%.6f;%.6f;", zeroClean(-vertices[k].x), zeroClean(-vertices[k].y), zeroClean(-vertices[k].z))
            + (k + 1 < vertices.size() ? ",\n" : ";\n");
    text += faceList("  ");
    text += " }\n\n MeshTextureCoords {\n  " + std::to_string(vertices.size()) + ";\n";
    for (size_t k = 0; k < vertices.size(); ++k)
        text += format("  %.6f;%.6f;", vertices[k].u, vertices[k].v) + (k + 1 < vertices.size() ? ",\n" : ";\n");
    text += " }\n}\n";
    return text;
}

}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT\n", argv[0]);
        return 2;
    }
    try {
        writeFileAtomically(argv[1], sphereText());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "sky sphere: %s\n", error.what());
        return 1;
    }
    return 0;
}

// The sky dome mesh: a well-formed text .X file whose sphere is seen from
// inside (normals inwards, faces clockwise from the centre) with texture
// coordinates for the sky picture.
#include "stage_files.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct V {
    double x, y, z;
};

// A small reader of the text .X layout the generator writes: "xof" header,
// Mesh { positions; faces; MeshNormals { ... } MeshTextureCoords { ... } }.
class XText {
public:
    explicit XText(const std::string& text)
        : text_(text)
    {
    }
    bool skipTo(const std::string& word)
    {
        const size_t at = text_.find(word, position_);
        if (at == std::string::npos)
            return false;
        position_ = at + word.size();
        return true;
    }
    // The next number; separators ";" "," "{" and blanks are skipped.
    double number()
    {
        while (position_ < text_.size() && std::string(" \t\r\n;,{").find(text_[position_]) != std::string::npos)
            ++position_;
        size_t used = 0;
        const double value = std::stod(text_.substr(position_, 32), &used);
        position_ += used;
        return value;
    }
    std::vector<V> vectors(int components)
    {
        const int count = static_cast<int>(number());
        std::vector<V> out;
        for (int i = 0; i < count; ++i) {
            V v { number(), number(), components == 3 ? number() : 0.0 };
            out.push_back(v);
        }
        return out;
    }
    std::vector<std::array<int, 3>> faces()
    {
        const int count = static_cast<int>(number());
        std::vector<std::array<int, 3>> out;
        for (int i = 0; i < count; ++i) {
            if (static_cast<int>(number()) != 3)
                throw std::runtime_error("a face is not a triangle");
            out.push_back({ static_cast<int>(number()), static_cast<int>(number()), static_cast<int>(number()) });
        }
        return out;
    }

private:
    std::string text_;
    size_t position_ = 0;
};

TEST(SkySphereMesh, IsAnInsideOutUvSphere)
{
    const std::string text = readFileBytes("x/skysphere_4.X");
    ASSERT_FALSE(text.empty()) << "x/skysphere_4.X is missing";
    EXPECT_EQ(text.rfind("xof 0303txt 0032", 0), 0u);
    XText x(text);
    ASSERT_TRUE(x.skipTo("Mesh "));
    ASSERT_TRUE(x.skipTo("{"));
    const std::vector<V> positions = x.vectors(3);
    const auto faces = x.faces();
    ASSERT_TRUE(x.skipTo("MeshNormals"));
    const std::vector<V> normals = x.vectors(3);
    const auto normalFaces = x.faces();
    ASSERT_TRUE(x.skipTo("MeshTextureCoords"));
    const std::vector<V> uvs = x.vectors(2);

    ASSERT_GT(positions.size(), 200u);
    ASSERT_EQ(normals.size(), positions.size());
    ASSERT_EQ(uvs.size(), positions.size());
    EXPECT_EQ(normalFaces, faces);
    for (size_t i = 0; i < positions.size(); ++i) {
        const V& p = positions[i];
        const V& n = normals[i];
        EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), 1.0, 1e-5);
        EXPECT_NEAR(n.x, -p.x, 1e-5) << "normals point inwards";
        EXPECT_NEAR(n.y, -p.y, 1e-5);
        EXPECT_NEAR(n.z, -p.z, 1e-5);
        EXPECT_GE(uvs[i].x, 0.0);
        EXPECT_LE(uvs[i].x, 1.0);
        EXPECT_NEAR(uvs[i].y, std::acos(std::max(-1.0, std::min(1.0, p.y))) / 3.14159265358979, 1e-4)
            << "v runs from the zenith (0) to the nadir (1)";
    }
    // In left-handed coordinates a face that a viewer sees clockwise has
    // (b - a) x (c - a) pointing at the viewer: here, at the centre.
    for (const auto& f : faces) {
        for (int k : f)
            ASSERT_LT(static_cast<size_t>(k), positions.size());
        const V a = positions[static_cast<size_t>(f[0])], b = positions[static_cast<size_t>(f[1])], c = positions[static_cast<size_t>(f[2])];
        const V ab { b.x - a.x, b.y - a.y, b.z - a.z }, ac { c.x - a.x, c.y - a.y, c.z - a.z };
        const V cross { ab.y * ac.z - ab.z * ac.y, ab.z * ac.x - ab.x * ac.z, ab.x * ac.y - ab.y * ac.x };
        const V centre { (a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3 };
        const double facing = cross.x * centre.x + cross.y * centre.y + cross.z * centre.z;
        EXPECT_LT(facing, 0.0) << "face not clockwise as seen from inside";
    }
}

}

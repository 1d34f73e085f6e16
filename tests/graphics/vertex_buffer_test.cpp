// VertexBuffer: element offsets, the lazy upload and the draw counting rule,
// observed through the device call log.
#include "corvel/directx/vertex_buffer.h"
#include "platform/message_queue.h"
#include "support/graphics_device.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace corvel::directx;
using tavlin::test::RecordOnlyDevice;

namespace {

TEST(VertexOffsets, FollowTheFlexibleVertexFormatOrder)
{
    // Each expected offset is the byte sum of the elements the format puts before it, with −1 for
    // an absent element: XYZ takes 12 bytes, so diffuse follows at 12; XYZRHW takes 16; XYZB5 adds
    // five floats, which puts the normal at 32 and the texture at 44; PSIZE and specular take 4
    // bytes each, so the texture lands at 24.
    const struct {
        DWORD fvf;
        VertexOffsets offsets; // position, normal, diffuse, texture
    } cases[] = {
        {D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1, {0, -1, 12, 16}},
        {D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX2, {0, 12, 24, 28}},
        {D3DFVF_XYZRHW | D3DFVF_DIFFUSE, {0, -1, 16, -1}},
        {D3DFVF_XYZB5 | D3DFVF_NORMAL | D3DFVF_TEX1, {0, 32, -1, 44}},
        {D3DFVF_XYZ | D3DFVF_PSIZE | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1, {0, -1, 16, 24}},
        {D3DFVF_NORMAL | D3DFVF_TEX1, {-1, 0, -1, 12}},
    };
    for (const auto& c : cases) {
        const VertexOffsets offsets = vertexOffsetsOf(c.fvf);
        EXPECT_EQ(offsets.position, c.offsets.position) << std::hex << c.fvf;
        EXPECT_EQ(offsets.normal, c.offsets.normal) << std::hex << c.fvf;
        EXPECT_EQ(offsets.diffuse, c.offsets.diffuse) << std::hex << c.fvf;
        EXPECT_EQ(offsets.texCoord, c.offsets.texCoord) << std::hex << c.fvf;
    }
}

class VertexBufferTest : public ::testing::Test {
protected:
    RecordOnlyDevice device_;
};

TEST_F(VertexBufferTest, FormatsGiveTheirCodesAndSettersWriteAtTheOffsets)
{
    VertexBuffer quad;
    quad.init(4, VertexFormat::POSITION_NORMAL_DIFFUSE_TEX2, PrimitiveKind::TRIANGLE_LIST, 44);
    // 0x252 is XYZ (0x2), NORMAL (0x10), DIFFUSE (0x40) and TEX2 (0x200), and the 44-byte stride
    // is 12 + 12 + 4 + 16.
    EXPECT_EQ(quad.fvf(), 0x252u);
    quad.setPosition(1, 1.0f, 2.0f, 3.0f);
    quad.setColor(1, 0xFF204080);
    quad.setTexCoord(1, 0.25f, 0.75f);
    // Vertex 1 starts one stride in; within it the position sits at 0, the colour at 24 and the
    // first texture pair at 28.
    const BYTE* vertex = quad.vertexData() + 44;
    float position[3];
    std::memcpy(position, vertex, sizeof position);
    EXPECT_EQ(position[0], 1.0f);
    EXPECT_EQ(position[2], 3.0f);
    D3DCOLOR color;
    std::memcpy(&color, vertex + 24, 4);
    EXPECT_EQ(color, 0xFF204080u);
    // Colours are bytes B, G, R, A in memory.
    EXPECT_EQ(vertex[24], 0x80);
    EXPECT_EQ(vertex[26], 0x20);
    float uv[2];
    std::memcpy(uv, vertex + 28, sizeof uv);
    EXPECT_EQ(uv[0], 0.25f);
    EXPECT_EQ(uv[1], 0.75f);

    VertexBuffer sprite;
    sprite.init(4, VertexFormat::POSITION_DIFFUSE_TEX1, PrimitiveKind::TRIANGLE_STRIP, 24);
    // 0x142 is XYZ, DIFFUSE and TEX1, which is 12 + 4 + 8 = 24 bytes, with the texture coordinates
    // after the 16 bytes of position and colour.
    EXPECT_EQ(sprite.fvf(), 0x142u);
    EXPECT_EQ(sprite.offsets().texCoord, 16);
}

TEST_F(VertexBufferTest, DrawCountsFollowTheVerticesNotThePrimitiveCount)
{
    // The vertex count, capped at the capacity, decides both the bytes uploaded and the primitives
    // drawn, and in these cases the primitive argument does not change the result. Strips and fans
    // draw vertices − 2 triangles and lists draw vertices / 3, so 1000 vertices in a list of 4
    // upload 4 × 24 = 96 bytes and draw 4 / 3 = 1 triangle.
    const struct {
        int primitive;
        int capacity;
        int primitives;
        int vertices;
        D3DPRIMITIVETYPE type;
        DWORD drawn;
        DWORD uploadedVertices;
    } cases[] = {
        {PrimitiveKind::TRIANGLE_STRIP, 4, 1, 4, D3DPT_TRIANGLESTRIP, 2, 4},
        {PrimitiveKind::TRIANGLE_LIST, 6, 5, 3, D3DPT_TRIANGLELIST, 1, 3},
        {PrimitiveKind::TRIANGLE_LIST, 4, 7, 1000, D3DPT_TRIANGLELIST, 1, 4},
        {PrimitiveKind::TRIANGLE_STRIP, 4, 9, 1000, D3DPT_TRIANGLESTRIP, 2, 4},
        {PrimitiveKind::TRIANGLE_FAN, 6, 1, 5, D3DPT_TRIANGLEFAN, 3, 5},
    };
    for (const auto& c : cases) {
        VertexBuffer buffer;
        buffer.init(c.capacity, VertexFormat::POSITION_DIFFUSE_TEX1, c.primitive, 24);
        for (int i = 0; i < c.capacity; ++i)
            buffer.setPosition(i, 0.0f, 0.0f, 0.0f);
        // Clearing the log after setup means the lock and the draw counted below come from this
        // draw() alone.
        device_.log().clear();
        buffer.draw(c.primitives, c.vertices);

        const auto locks = device_.log().ofKind(D3DCallKind::LockVertexBuffer);
        ASSERT_EQ(locks.size(), 1u);
        // Field b of a lock entry is the number of bytes locked; for a draw, a is the primitive
        // type, b the start vertex and c the primitive count.
        EXPECT_EQ(locks[0].b, c.uploadedVertices * 24) << "draw(" << c.primitives << ", " << c.vertices << ")";
        const auto draws = device_.log().ofKind(D3DCallKind::DrawPrimitive);
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].a, static_cast<DWORD>(c.type));
        EXPECT_EQ(draws[0].b, 0u);
        EXPECT_EQ(draws[0].c, c.drawn) << "draw(" << c.primitives << ", " << c.vertices << ")";
    }
}

TEST_F(VertexBufferTest, NothingIsUploadedOrDrawnWithoutPrimitives)
{
    VertexBuffer buffer;
    buffer.init(4, VertexFormat::POSITION_DIFFUSE_TEX1, PrimitiveKind::TRIANGLE_STRIP, 24);
    buffer.setColor(0, 0xFFFFFFFF);
    device_.log().clear();
    // Zero and negative counts return without touching the device, and the vertices stay dirty, so
    // the next positive draw still uploads the colour set above.
    buffer.draw(0, 4);
    buffer.draw(-3, 4);
    EXPECT_EQ(device_.log().size(), 0u);
    EXPECT_TRUE(buffer.verticesDirty());
}

TEST_F(VertexBufferTest, UploadsOnlyWhatChangedAndOncePerDraw)
{
    VertexBuffer buffer;
    buffer.init(4, VertexFormat::POSITION_DIFFUSE_TEX1, PrimitiveKind::TRIANGLE_STRIP, 24);
    buffer.setColor(0, 0xFFFFFFFF);
    device_.log().clear();
    // The first draw uploads the dirty vertices and clears the flag; the second finds nothing
    // changed and only draws.
    buffer.draw(2, 4);
    buffer.draw(2, 4);
    EXPECT_EQ(device_.log().count(D3DCallKind::LockVertexBuffer), 1u);
    EXPECT_EQ(device_.log().count(D3DCallKind::DrawPrimitive), 2u);

    // A setter marks the vertices dirty again, so the next draw locks once more.
    buffer.setTexCoord(3, 1.0f, 1.0f);
    buffer.draw(2, 4);
    EXPECT_EQ(device_.log().count(D3DCallKind::LockVertexBuffer), 2u);
    EXPECT_FALSE(buffer.verticesDirty());
}

TEST_F(VertexBufferTest, IndexedBuffersDrawThePrimitiveCountOverAllVertices)
{
    VertexBuffer buffer;
    buffer.init(8, VertexFormat::POSITION_NORMAL_DIFFUSE_TEX2, PrimitiveKind::TRIANGLE_LIST, 44);
    buffer.createIndices(12);
    const WORD pattern[6] = {0, 1, 2, 1, 3, 2};
    // The indices are 0, 1, 2, 1, 3, 2 and then the same pattern shifted by 4, which makes two
    // quads of two triangles each over vertices 0 to 7.
    for (int i = 0; i < 12; ++i)
        buffer.setIndex(i, static_cast<WORD>(pattern[i % 6] + 4 * (i / 6)));
    device_.log().clear();
    buffer.draw(2, 4);
    buffer.draw(4, 8);

    // Indexed draws take the primitive count as given and span all 8 vertices of the capacity in
    // both draws, whatever the vertex argument; the index buffer is uploaded once, but SetIndices
    // is issued on each draw.
    EXPECT_EQ(device_.log().count(D3DCallKind::LockIndexBuffer), 1u);
    const auto draws = device_.log().ofKind(D3DCallKind::DrawIndexedPrimitive);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(D3DCallLog::describe(draws[0]), "DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 8, 0, 2)");
    EXPECT_EQ(D3DCallLog::describe(draws[1]), "DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 8, 0, 4)");
    EXPECT_EQ(device_.log().count(D3DCallKind::SetIndices), 2u);
}

#ifndef NDEBUG
TEST_F(VertexBufferTest, DebugBuildsRefuseWritesOutsideTheArrays)
{
    // Two 24-byte vertices make 48 bytes, plus 3 indices; each index tried lies outside them,
    // including setIndex at −3, 6 and 300.
    VertexBuffer buffer;
    buffer.init(2, VertexFormat::POSITION_DIFFUSE_TEX1, PrimitiveKind::TRIANGLE_LIST, 24);
    buffer.createIndices(3);
    std::memset(buffer.vertexData(), 0, 48);
    for (int i : {-1, 2, 100}) {
        float* refused = buffer.setPosition(i, 1.0f, 1.0f, 1.0f);
        ASSERT_NE(refused, nullptr);
        refused[0] = 5.0f; // callers may write through it; it is not the buffer
        buffer.setColor(i, 0xFFFFFFFF);
        buffer.setTexCoord(i, 1.0f, 1.0f);
        buffer.setVertex24(i, buffer.vertexData());
        buffer.setIndex(i * 3, 7);
    }
    for (int b = 0; b < 48; ++b)
        EXPECT_EQ(buffer.vertexData()[b], 0) << "byte " << b;
    // 44-byte vertices in a buffer of 24-byte ones: only whole ones fit.
    buffer.setVertex44(1, buffer.vertexData());
}
#endif

TEST_F(VertexBufferTest, UnsupportedPrimitiveIsReportedAndNeverDrawn)
{
    testing::internal::CaptureStderr();
    VertexBuffer buffer;
    // Primitive kind 5 is none of the handled kinds; init reports it on stderr and posts a quit
    // message, and the buffer then issues no draw.
    buffer.init(3, VertexFormat::POSITION_DIFFUSE_TEX1, 5, 24);
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("VertexBuffer: Unsupported primitive type."), std::string::npos) << message;
    EXPECT_TRUE(quitMessagePosted());
    device_.log().clear();
    buffer.draw(1, 3);
    EXPECT_EQ(device_.log().count(D3DCallKind::DrawPrimitive), 0u);
}

} // namespace

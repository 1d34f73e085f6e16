// The display device module on a record-only device.
#include "corvel/directx/display_device.h"
#include "support/graphics_device.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace corvel::directx;
using tavlin::test::RecordOnlyDevice;
using Lines = std::vector<std::string>;

namespace {

TEST(DisplayDevice, WithoutDeviceGetDeviceComplainsEveryTimeAndReleaseDoesNothing)
{
    // Device state is process-wide, so this needs no earlier test in the process to have left a
    // device.
    ASSERT_FALSE(hasDevice());
    // Both calls must print the message: finding it a second time after the first match proves it
    // was not printed only once.
    testing::internal::CaptureStderr();
    EXPECT_EQ(getDevice(), nullptr);
    EXPECT_EQ(getDevice(), nullptr);
    const std::string messages = testing::internal::GetCapturedStderr();
    const std::string box = "Display: Direct3D device not initialized.";
    const std::size_t first = messages.find(box);
    ASSERT_NE(first, std::string::npos) << messages;
    EXPECT_NE(messages.find(box, first + 1), std::string::npos) << messages;

    IDirect3D9* direct3D = createDirect3D();
    ASSERT_NE(direct3D, nullptr);
    // Releasing with no device leaves the Direct3D object in place.
    releaseDevice();
    EXPECT_EQ(getDirect3D(), direct3D);
    // The next device takes the object over; releasing it releases both.
    ASSERT_GE(initRecordOnlyDevice({32, 32, 60, D3DFMT_X8R8G8B8}), 0);
    releaseDevice();
    EXPECT_EQ(getDirect3D(), nullptr);
    EXPECT_FALSE(hasDevice());
}

TEST(DisplayDevice, InitializationSetsTheDefaultStatesInOrder)
{
    createDirect3D();
    // A 32 by 16 mode, which the viewport check below expects.
    ASSERT_GE(initRecordOnlyDevice({32, 16, 60, D3DFMT_X8R8G8B8}), 0);
    IDirect3DDevice9* device = getDevice();

    // What the device holds after preparation.
    DWORD value = 0;
    // The expected value of each render state after initialization; the state's name is added to
    // any failure.
    const struct {
        D3DRENDERSTATETYPE state;
        DWORD value;
    } states[] = {
        {D3DRS_LIGHTING, FALSE},       {D3DRS_ZENABLE, TRUE},       {D3DRS_CULLMODE, D3DCULL_NONE},
        {D3DRS_ZWRITEENABLE, TRUE},    {D3DRS_SRCBLEND, D3DBLEND_ONE}, {D3DRS_DESTBLEND, D3DBLEND_ONE},
        {D3DRS_ALPHABLENDENABLE, FALSE}, {D3DRS_SCISSORTESTENABLE, FALSE},
    };
    for (const auto& s : states) {
        device->GetRenderState(s.state, &value);
        EXPECT_EQ(value, s.value) << d3dRenderStateName(s.state);
    }
    // Sampler stage 1, not only stage 0, gets linear magnification.
    device->GetSamplerState(1, D3DSAMP_MAGFILTER, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTEXF_LINEAR));
    device->GetTextureStageState(0, D3DTSS_COLORARG2, &value);
    EXPECT_EQ(value, D3DTA_DIFFUSE);
    D3DVIEWPORT9 viewport;
    device->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, 32u);
    EXPECT_EQ(viewport.Height, 16u);
    releaseDevice();
}

TEST(DisplayDevice, ClearTargetFlags)
{
    RecordOnlyDevice device;
    // Flags 0 mean a target-only clear, -1 means target, depth and stencil, and any other value is
    // passed through as given. Each case must log exactly one Clear with depth 1.0.
    const struct {
        int flags;
        DWORD clear;
    } cases[] = {
        {0, D3DCLEAR_TARGET},
        {-1, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL},
        {static_cast<int>(D3DCLEAR_ZBUFFER), D3DCLEAR_ZBUFFER},
    };
    for (const auto& c : cases) {
        device.log().clear();
        clearTarget(0x80FF0000, c.flags);
        const auto clears = device.log().ofKind(D3DCallKind::Clear);
        ASSERT_EQ(clears.size(), 1u);
        EXPECT_EQ(clears[0].a, c.clear) << c.flags;
        EXPECT_EQ(clears[0].z, 1.0f);
        EXPECT_EQ(clears[0].c, 0u);
    }
}

TEST(DisplayDevice, FrameBracket)
{
    RecordOnlyDevice device;
    beginFrame();
    clearTarget(0, 0);
    presentFrame();
    // beginFrame logs SetRenderTarget then BeginScene. The clear with flags 0 logs 0x1, which is
    // D3DCLEAR_TARGET, with colour 0.
    const Lines expected = {"SetRenderTarget(object)", "BeginScene()", "Clear(0x1, 0x00000000, 1, 0)", "EndScene()",
                            "Present()"};
    EXPECT_EQ(device.log().lines(), expected);
    // Present is skipped when EndScene fails (no scene was begun).
    device.log().clear();
    // presentFrame reports the failed EndScene as a negative result.
    EXPECT_LT(presentFrame(), 0);
    EXPECT_EQ(device.log().count(D3DCallKind::Present), 0u);
}

} // namespace

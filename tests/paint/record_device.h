// A device that records calls and draws nothing, for tests of what the
// painters write and which calls the canvas makes.
#pragma once

#include "corvel/directx/display_device.h"
#include "platform/d3d9_call_log.h"

#include <gtest/gtest.h>

#include <memory>

class RecordDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        D3DDISPLAYMODE mode {};
        mode.Width = 64;
        mode.Height = 64;
        mode.RefreshRate = 60;
        mode.Format = D3DFMT_X8R8G8B8;
        ASSERT_GE(corvel::directx::initRecordOnlyDevice(mode), 0);
        log = std::make_unique<D3DCallLog>(corvel::directx::getDevice());
    }

    void TearDown() override
    {
        log.reset();
        corvel::directx::releaseDevice();
    }

    std::unique_ptr<D3DCallLog> log;
};

// Tests of what the painters write and which calls the canvas makes run on a
// device that records calls and draws nothing.
#pragma once

#include "support/graphics_device.h"

#include <gtest/gtest.h>

#include <memory>

class RecordDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        device_ = std::make_unique<tavlin::test::RecordOnlyDevice>();
        log = &device_->log();
    }

    void TearDown() override
    {
        log = nullptr;
        device_.reset();
    }

    D3DCallLog* log = nullptr;

private:
    std::unique_ptr<tavlin::test::RecordOnlyDevice> device_;
};

// The core GL tests draw in the shared headless test window (support/gl_fixture.h).
#pragma once
#include "support/gl_fixture.h"

#include <gtest/gtest.h>

class GlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testgl::EnsureWindowContext())
            GTEST_SKIP() << "no GL context";
    }
};

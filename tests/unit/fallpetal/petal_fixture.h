// A fresh petal state bound to the fake host, with helpers to send commands.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fake_host.h"
#include "mt19937.h"
#include "petal_controller.h"
#include "petal_images.h"
#include "petal_state.h"

namespace fallpetal::testing {

class PetalTest : public ::testing::Test {
protected:
    void SetUp() override { fakehost::ResetHost(); }
    void TearDown() override {
        ReleasePetals(state);
        EXPECT_EQ(fakehost::Host().outstandingPictures, 0) << "every loaded picture is freed";
    }

    // Binds to a host with the given screen and seeds the generator with a known value.
    void Start(int32_t width, int32_t height) {
        fakehost::Host().screenWidth = width;
        fakehost::Host().screenHeight = height;
        Initialize(state, nullptr);
        Seed(state.random, 5489);
        fakehost::Host().calls.clear();
    }

    // Sends a command through Message from a writable copy; answers the copy as it was left.
    std::string Send(const std::string& command, int32_t* result = nullptr, char* text = nullptr) {
        std::vector<char> writable(command.begin(), command.end());
        writable.push_back('\0');
        EXPECT_EQ(Message(state, writable.data(), result, text), 0);
        return std::string(writable.begin(), writable.end() - 1);
    }

    std::unique_ptr<PetalState> holder = std::make_unique<PetalState>();  // zero, as at load
    PetalState& state = *holder;
};

}  // namespace fallpetal::testing

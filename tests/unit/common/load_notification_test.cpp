#include <gtest/gtest.h>

#include "platform.h"

namespace {
int notifications = 0;
}

// This test program's own reaction to a load notification.
void OnLoadNotification() {
    ++notifications;
}

namespace {

TEST(LoadNotification, AnswersOneForEveryReasonAndRunsThePluginHook) {
    notifications = 0;
    int dummy = 0;
    for (uint32_t reason : {0u, 1u, 2u, 3u, 0xFFFFFFFFu}) {
        EXPECT_EQ(platform::LoadNotification(&dummy, reason, nullptr), 1);
    }
    EXPECT_EQ(notifications, 5);
}

}  // namespace

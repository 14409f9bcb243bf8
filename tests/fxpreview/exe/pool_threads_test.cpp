// The encoders' worker threads under Windows (here Wine): a pool made before a DLL is loaded
// is never announced to that DLL, however late its threads are scheduled, so that fallpetal,
// which re-seeds on every thread notice, plays the same petals as it does on Linux.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <string>

#include "worker_pool.h"

namespace {

using ThreadNoticesFunction = LONG (*)();

std::wstring CounterDllPath() {
    wchar_t program[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
    std::wstring path(program, length);
    return path.substr(0, path.find_last_of(L"\\/") + 1) + L"thread_notice_counter.dll";
}

TEST(PoolThreads, APoolMadeBeforeALoadIsNeverAnnouncedToIt) {
    // Many rounds and many threads: without the pool waiting for its threads to run, some
    // round loads the DLL before one of them has been announced.
    for (int round = 0; round < 20; ++round) {
        fxhost::WorkerPool pool(16, 16);
        HMODULE counter = LoadLibraryW(CounterDllPath().c_str());
        ASSERT_NE(counter, nullptr) << "cannot load thread_notice_counter.dll";
        const auto notices = reinterpret_cast<ThreadNoticesFunction>(
            reinterpret_cast<void*>(GetProcAddress(counter, "ThreadNotices")));
        ASSERT_NE(notices, nullptr);
        std::atomic<int> ran{0};
        for (int job = 0; job < 64; ++job) pool.Submit([&ran] { ++ran; });
        pool.Wait();
        EXPECT_EQ(ran.load(), 64);
        EXPECT_EQ(notices(), 0) << "round " << round << ": the DLL heard of the pool's threads";
        FreeLibrary(counter);  // before the pool's threads end, which it would hear of
    }
}

}  // namespace

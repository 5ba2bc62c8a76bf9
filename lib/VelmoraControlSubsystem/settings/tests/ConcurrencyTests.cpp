// Several threads reading and writing settings at once.
#include "testsupport/SettingsFixture.h"

#include <atomic>
#include <thread>

using namespace settingstest;

namespace {

class ConcurrencyTest : public SettingsTest {
protected:
    void SetUp() override { MakeEmptyConfig(); }
};

// Four threads, each writing keys of its own (new keys append to the cache
// while the others scan it) and reading shared ones, for a bounded number of
// rounds. Every value written must be read back afterwards, from the cache
// and from the table.
TEST_F(ConcurrencyTest, FourThreadsReadAndWrite) {
    CSystemSettings s = Loaded();
    constexpr int kThreads = 4;
    constexpr int kRounds = 40;
    std::atomic<int> badReads{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRounds; ++i) {
                std::wstring own = L"thread" + std::to_wstring(t) + L"_" + std::to_wstring(i);
                s.UpdateConfig(own, t * 1000 + i);
                s.UpdateConfig(own + L"_text", std::wstring(200, (wchar_t)(L'a' + t)));
                s.SetAge(20 + t);  // shared key: any writer's value is fine
                int age = s.GetAge();
                if (age < 20 || age >= 20 + kThreads) ++badReads;
                if (s.GetConfig(own, -1) != t * 1000 + i) ++badReads;
                if (s.UnitsInUse() != Units::Imperial || s.GetTimeZone() != L"America/Chicago") ++badReads;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(badReads.load(), 0);

    CSystemSettings reloaded = Loaded();
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kRounds; ++i) {
            std::wstring own = L"thread" + std::to_wstring(t) + L"_" + std::to_wstring(i);
            EXPECT_EQ(s.GetConfig(own, -1), t * 1000 + i);
            EXPECT_EQ(reloaded.GetConfig(own, -1), t * 1000 + i);
            EXPECT_EQ(reloaded.GetConfig(own + L"_text", std::wstring()), std::wstring(200, (wchar_t)(L'a' + t)));
        }
    }
    // The table and the cache agree on the shared key: writes reach both in
    // one order.
    EXPECT_EQ(reloaded.GetAge(), s.GetAge());
    EXPECT_EQ(RowCount(), 1 + 2 * kThreads * kRounds);
}

}  // namespace

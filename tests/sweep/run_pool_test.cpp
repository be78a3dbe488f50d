// The pool of runs: every run played once whatever the number of workers, and a
// worker that cannot be started stops the pool with the reason instead of ending the
// program (a joinable thread destroyed unjoined would call std::terminate).
#include "sweep/plan.h"
#include "sweep/run_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

namespace {

// Eight runs of at most 50 rounds.
sweep::Plan SmallPlan()
{
    sweep::ItemLists items;
    const model::Settings opening = model::OpeningSettings();
    for (std::size_t k = 0; k < model::SettingRows().size(); ++k)
        items[k] = {opening[model::SettingRows()[k].Id]};
    items[static_cast<std::size_t>(model::SettingId::Rounds)] = {50};
    items[static_cast<std::size_t>(model::SettingId::DimSize)] = {model::item::DimSizeOne, model::item::DimSizeTwo};
    return sweep::Plan(items, 4);
}

std::vector<std::int64_t> AllRuns(const sweep::Plan& plan)
{
    return plan.ShareRuns(0, 1);
}

// Collects until the pool is done; the run indices in the order they came.
std::vector<std::int64_t> Drain(sweep::RunPool& pool)
{
    std::vector<std::int64_t> runs;
    while (!pool.Done())
        for (const sweep::RunResult& result : pool.Collect(std::chrono::milliseconds(50)))
            runs.push_back(result.Run);
    return runs;
}

// Starts the first `allowed` threads, then fails as std::thread does when the system
// has no more threads to give.
struct FailingStarter {
    int Allowed;
    int Asked = 0;
    std::thread operator()(std::function<void()> work)
    {
        if (++Asked > Allowed)
            throw std::system_error(EAGAIN, std::generic_category(), "thread creation");
        return std::thread(std::move(work));
    }
};

TEST(RunPool, PlaysEveryRunOnceWhateverTheNumberOfWorkers)
{
    const sweep::Plan plan = SmallPlan();
    for (int jobs : {1, 3, 20}) {
        sweep::RunPool pool(plan, 99, AllRuns(plan), jobs);
        std::vector<std::int64_t> runs = Drain(pool);
        std::sort(runs.begin(), runs.end());
        EXPECT_EQ(runs, AllRuns(plan)) << jobs << " workers";
        EXPECT_FALSE(pool.Failure()) << *pool.Failure();
    }
}

struct StartFailure {
    const char* Name;
    int Allowed;  // threads started before the failure
};

void PrintTo(const StartFailure& c, std::ostream* os) { *os << c.Name; }

class ThreadStartFails : public testing::TestWithParam<StartFailure> {};

TEST_P(ThreadStartFails, StopsThePoolWithTheReasonAndJoinsWhatItStarted)
{
    const sweep::Plan plan = SmallPlan();
    FailingStarter starter{GetParam().Allowed};
    std::vector<std::int64_t> runs;
    std::optional<std::string> failure;
    {
        sweep::RunPool pool(plan, 99, AllRuns(plan), 4, sweep::RoundRecord::Skip, std::ref(starter));
        runs = Drain(pool);
        failure = pool.Failure();
    }  // the pool's end joins the workers it started: no std::terminate
    EXPECT_EQ(starter.Asked, GetParam().Allowed + 1) << "no further thread is tried";
    ASSERT_TRUE(failure);
    EXPECT_EQ(*failure, "cannot start worker thread " + std::to_string(GetParam().Allowed + 1) +
                            " of 4: thread creation: " + std::generic_category().message(EAGAIN));
    EXPECT_LT(runs.size(), AllRuns(plan).size()) << "the pool stops as on a failed run";
    std::sort(runs.begin(), runs.end());
    EXPECT_EQ(std::adjacent_find(runs.begin(), runs.end()), runs.end()) << "no run twice";
}

INSTANTIATE_TEST_SUITE_P(Starts, ThreadStartFails,
                         testing::Values(StartFailure{"FirstThread", 0}, StartFailure{"ThirdThread", 2}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace

// Helpers for the window tests: a window from a fixed seed, shown and active, and a
// scripted run player that shows a run through the window's RunDisplay the way the run
// driver does, without the model's decisions.
#pragma once

#include "model/setup.h"
#include "ui/Tavrel_demo1a.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace uitest {

constexpr std::uint32_t FixedSeed = 20201;

inline void ShowActive(ui::TForm1& form)
{
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
}

// A run of `rounds` rounds of 2,500 visits each. After each visit `onVisit(round, pos)`
// runs (for tests that act in the middle of a run); the run ends early when the display
// asks for a stop (after the round, with a closing line) or an abort (at once).
struct ScriptedRun {
    int Rounds = 3;
    std::function<void(int round, int pos)> OnVisit;
    int Calls = 0;
    bool SawAbort = false;
    bool SawStop = false;

    run::RunOutcome operator()(model::Model& m, run::RunDisplay& display, char)
    {
        ++Calls;
        run::RunOutcome outcome;
        model::DefaultValues(m);
        display.ShowSetUp(m);
        display.AppendLogLine("0 : 1.6094");
        for (int round = 1; round <= Rounds; ++round) {
            display.ShowRound(round);
            for (int pos = 1; pos <= model::AgentCount; ++pos) {
                display.ShowPosition(pos);
                display.ShowCell(m, model::AgentColumn(pos), model::AgentRow(pos));
                if (OnVisit)
                    OnVisit(round, pos);
                if (display.AbortRequested()) {
                    SawAbort = true;
                    outcome.Rule = run::EndRule::Aborted;
                    return outcome;
                }
            }
            display.ShowRoundBand(m, round);
            display.AppendLogLine(std::to_string(round) + " : 0  1.6094");
            outcome.Rounds = round;
            if (display.StopRequested()) {
                SawStop = true;
                outcome.Rule = run::EndRule::Requested;
                break;
            }
        }
        display.AppendLogLine("Normal End of Job");
        return outcome;
    }
};

// Lets a form call a ScriptedRun that the test keeps and inspects.
inline ui::TForm1::RunPlayer PlayerOf(ScriptedRun& run)
{
    return [&run](model::Model& m, run::RunDisplay& display, char separator, run::RunHistory*) {
        return run(m, display, separator);
    };
}

}  // namespace uitest

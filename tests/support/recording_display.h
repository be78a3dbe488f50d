// A run display that records what a run shows, for the run and front-end tests: the
// log lines, the figures of every round, and per round the positions shown and the
// cells whose strategy the visits changed (tracked from the set-up on). It can ask the
// run to stop at the end of a given round or to abort after a given visit.
#pragma once

#include "model/model_state.h"
#include "run/run_driver.h"

#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class RecordingDisplay : public run::RunDisplay {
public:
    struct Figures {
        int RoundNo;
        std::optional<int> Changes;
        double Entropy;
        std::vector<int> Counts;  // strategies 1 .. StrategyCount, index 0 unused
    };
    struct Round {
        int RoundNo = 0;
        std::vector<int> Positions;    // as shown, in order
        std::vector<int> CellsShown;   // agent numbers of the cells shown, in order
        int CellsChanged = 0;          // cells shown with another strategy than before
        std::vector<int> CountsBefore, CountsAfter;  // StrategyFreq rows 2 and 1 at the band
        bool BandShown = false;
    };

    std::vector<std::string> Lines;
    std::vector<Figures> RoundFigures;
    std::vector<Round> Rounds;
    int SetUps = 0;
    // Calls in order, one letter each: S set-up, R round, B band, L log line, F figures
    // (positions and cells are in Rounds).
    std::string Calls;

    std::optional<int> StopAfterRound;  // StopRequested() from this round's end on
    std::optional<int> AbortAtVisit;    // AbortRequested() at this visit of the run (1 ..)

    void ShowSetUp(const model::Model& m) override
    {
        ++SetUps;
        Calls += 'S';
        TrackStrategies(m);
    }
    void ShowRound(int roundNo) override
    {
        Calls += 'R';
        Rounds.push_back({});
        Rounds.back().RoundNo = roundNo;
    }
    void ShowPosition(int pos) override { Rounds.back().Positions.push_back(pos); }
    void ShowCell(const model::Model& m, int x, int y) override
    {
        ++Visits;
        Round& round = Rounds.back();
        round.CellsShown.push_back((y - 1) * model::GridSize + x);
        const int s = model::StrategyOf(m, x, y);
        if (s != Strategy[x][y])
            ++round.CellsChanged;
        Strategy[x][y] = s;
    }
    void ShowRoundBand(const model::Model& m, int roundNo) override
    {
        Calls += 'B';
        Round& round = Rounds.back();
        round.BandShown = roundNo == round.RoundNo;
        round.CountsBefore.assign(m.StrategyFreq[2], m.StrategyFreq[2] + m.StrategyCount + 1);
        round.CountsAfter.assign(m.StrategyFreq[1], m.StrategyFreq[1] + m.StrategyCount + 1);
    }
    void AppendLogLine(const std::string& line) override
    {
        Calls += 'L';
        Lines.push_back(line);
    }
    void ShowRoundFigures(const model::Model& m, std::int32_t roundNo, std::optional<std::int32_t> changes,
                          double entropy) override
    {
        Calls += 'F';
        RoundFigures.push_back(
            {roundNo, changes, entropy, std::vector<int>(m.StrategyFreq[1], m.StrategyFreq[1] + m.StrategyCount + 1)});
    }
    bool StopRequested() override { return StopAfterRound && !Rounds.empty() && Rounds.back().RoundNo >= *StopAfterRound; }
    bool AbortRequested() override { return AbortAtVisit && Visits >= *AbortAtVisit; }

    // Starts tracking strategies from the model as it is now (after a population was
    // put in by hand).
    void TrackStrategies(const model::Model& m)
    {
        for (int x = 1; x <= model::GridSize; ++x)
            for (int y = 1; y <= model::GridSize; ++y)
                Strategy[x][y] = model::StrategyOf(m, x, y);
    }

private:
    int Strategy[model::GridSize + 1][model::GridSize + 1]{};
    int Visits = 0;
};

}  // namespace testsupport

// Painting on the map, without a toolkit: the brush, and the population and fixed mask
// a person paints before Start or at a round of the look-back, which the next Start
// (or "Continue from here") plays exactly as the runner plays --initial FILE:ROUND and
// --fixed FILE. The presenter (form_presenter.h) owns one and draws what it holds.
//
// Cells are in agent order (row by row from the top; column x, row y from 1 at the top
// left, as run::GridIndex counts); strategies 1 .. the count of the settings painted
// for; the mask holds 1 for a fixed agent, 0 else. A painting starts from the
// population shown (Take) and is of that world; a stroke (Press, then Drag as the
// mouse moves) paints every cell on the straight line between two cells it passed, so
// a fast drag leaves no gaps.
//
// A painted population has no file until it is saved (HistoryText, MaskText, the
// formats --initial and --fixed read); Inputs names it for the run's records by its
// SHA-256, with the files once saved, and with no file ("painted in the window, not
// saved") before, or after a stroke changed it since.
#pragma once

#include "model/settings.h"
#include "run/run_label.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace ui {

enum class BrushKind {
    Look,      // no painting: a click explains the agent
    Strategy,  // sets agents to the brush's strategy
    Fix,       // marks agents fixed
    Unfix,     // takes the mark off
};

struct Brush {
    BrushKind Kind = BrushKind::Look;
    int Strategy = 0;  // 1 .. 5 with BrushKind::Strategy
    bool operator==(const Brush&) const = default;
};

// How a brush is told in the window ("strategy 3", "fix", ...).
std::string BrushName(const Brush& brush);

using Cell = std::pair<int, int>;  // column, row

class PaintTool {
public:
    void SetBrush(const Brush& brush) { Current = brush; }
    const Brush& CurrentBrush() const { return Current; }
    bool Paints() const { return Current.Kind != BrushKind::Look; }

    // Starts a painting of the population cells (and mask, empty for none fixed) of
    // world's width and height, with strategies 1 .. strategyCount.
    void Take(std::span<const std::uint8_t> cells, std::span<const std::uint8_t> mask, const model::World& world,
              int strategyCount);
    bool Holds() const { return !Grid.empty(); }
    void Clear();
    // Whether settings play in the world painted, with every strategy painted among theirs.
    bool Fits(const model::Settings& settings) const;

    // A stroke of the brush, from the cell pressed, on to each cell the mouse reaches;
    // each returns the cells it changed. A strategy brush beyond the strategy count
    // changes nothing; so do Drag without Press and cells outside the world.
    std::vector<Cell> Press(int x, int y);
    std::vector<Cell> Drag(int x, int y);
    void Release() { Last.reset(); }

    std::span<const std::uint8_t> Cells() const { return Grid; }
    // Empty when no agent is fixed, as the runner takes no --fixed.
    std::span<const std::uint8_t> Mask() const;
    std::int64_t FixedCount() const;
    const model::World& World() const { return Painted; }
    int StrategyCount() const { return Strategies; }

    // The records' names for the painting: the population always, the mask where an agent
    // is fixed, each with the file it was saved to (File empty where not saved).
    run::RunInputs Inputs() const;
    // The painting as it stands is in these files (no mask file where none is fixed).
    void SavedAs(const std::string& populationFile, const std::optional<std::string>& maskFile);

    // The population as a --history file of one round, round 0 (read back by
    // --initial FILE:0), and the mask as a --fixed file: Height lines of Width digits.
    std::string HistoryText() const;
    std::string MaskText() const;

private:
    bool PaintCell(int x, int y);

    Brush Current;
    std::vector<std::uint8_t> Grid;
    std::vector<std::uint8_t> Fixed;
    model::World Painted;
    int Strategies = 0;
    std::optional<Cell> Last;
    std::string PopulationFile;  // where the painting as it stands was saved, if anywhere
    std::string MaskFile;
};

}  // namespace ui

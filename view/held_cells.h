// Cells shown once a frame. At a pace too fast to watch, showing every visit's cell
// costs more than the visit: a visit only notes its cell where the agent's strategy now
// differs from the one the map last showed, and the frame shows each noted cell whose
// strategy still differs, once. Since a cell's colour is its strategy's, the map then
// holds what showing every visit would have left. Where cells are shown at their visits
// the holder is told, so that it knows what the map shows.
#pragma once

#include "model/model_state.h"

#include <cstdint>
#include <vector>

namespace view {

class HeldCells {
public:
    // The whole population shown (a set-up): nothing held.
    void ShownWhole(const model::Model& m);
    // The cell of column x, row y shown at its visit.
    void Shown(const model::Model& m, int x, int y) { ShownStrategy[Index(x, y)] = model::StrategyOf(m, x, y); }
    // The cell's visit, its showing held back.
    void Hold(const model::Model& m, int x, int y)
    {
        const std::size_t agent = Index(x, y);
        if (!IsHeld[agent] && model::StrategyOf(m, x, y) != ShownStrategy[agent]) {
            IsHeld[agent] = 1;
            Held.push_back(static_cast<std::int32_t>(agent));
        }
    }
    // show(x, y) for each cell held whose strategy differs from the one shown; then
    // nothing is held.
    template <class Show>
    void ShowHeld(const model::Model& m, Show show)
    {
        for (const std::int32_t agent : Held) {
            const auto a = static_cast<std::size_t>(agent);
            IsHeld[a] = 0;
            const int x = agent % Width + 1;
            const int y = agent / Width + 1;
            const std::uint8_t strategy = model::StrategyOf(m, x, y);
            if (strategy == ShownStrategy[a])
                continue;
            ShownStrategy[a] = strategy;
            show(x, y);
        }
        Held.clear();
    }

private:
    std::size_t Index(int x, int y) const { return static_cast<std::size_t>((y - 1) * Width + x - 1); }

    int Width = 0;
    // Agent order: the strategy each cell was last shown in; the cells held, each once,
    // with their marks.
    std::vector<std::uint8_t> ShownStrategy;
    std::vector<std::int32_t> Held;
    std::vector<std::uint8_t> IsHeld;
};

}  // namespace view

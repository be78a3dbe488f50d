/*
 * Takes the model's strategies as those shown and sizes the arrays that Shown, Hold and ShowHeld
 * index, so it comes before them.
 */
#include "view/held_cells.h"

namespace view {

void HeldCells::ShownWhole(const model::Model& m)
{
    Width = m.Width();
    ShownStrategy.resize(static_cast<std::size_t>(m.Agents()));
    for (int y = 1; y <= m.Height(); ++y)
        for (int x = 1; x <= Width; ++x)
            ShownStrategy[Index(x, y)] = model::StrategyOf(m, x, y);
    Held.clear();
    IsHeld.assign(ShownStrategy.size(), 0);
}

}  // namespace view

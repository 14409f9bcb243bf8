// Dust specks: cells of a host sprite scattered over each frame, gathered near the edges,
// drawn by the host through RenderSprite.
#pragma once

#include <cstdint>

#include "film_state.h"

namespace agedfilm {

inline constexpr int32_t kDustOpacity = 192;

// E[j] = (j * j + 8) >> 4 from index 1 until an entry reaches both half sizes, and the
// counts of entries that vertical and horizontal positions are drawn from. Never runs
// past the table: on a screen too large for it every entry counts.
void BuildEdgeTable(FilmState& state);

// Names the dust sprite and takes half its cell size and its cell count from the host.
void SetDustSprite(FilmState& state, int32_t sprite);

// The top-left coordinate of a speck along one axis: its centre lies E[index] from the
// near edge (even number of 1 bits in the index's low byte) or from the far edge (odd).
int32_t SpeckCorner(const FilmState& state, uint32_t index, int32_t screenSize, uint32_t half);

// The second pass of a paint. Always makes one draw for the count and three per speck
// (row index, column index, cell), so the draws that follow never depend on the sprite;
// the specks are sent to the host only when the sprite has cells and the screen has more
// than one row and one column, and only by a whole paint.
void DrawDust(FilmState& state, PaintWork work = PaintWork::whole);

}  // namespace agedfilm

#include "film_controller.h"

#include "read_int.h"

namespace agedfilm {

int32_t Initialize(FilmState& state, const char* argument) {
    ReadCursor cursor = CursorAt(argument);
    state.everyDraw = ReadInt(cursor);
    BindFilmServices(state.services, state.screenWidth, state.screenHeight);
    state.rowStride = 3 * state.screenWidth;
    return 256;
}

int32_t Timer(FilmState&) {
    return 1;
}

void Draw(FilmState&, unsigned char*) {}

int32_t Message(FilmState&, const char*) {
    return 0;
}

}  // namespace agedfilm

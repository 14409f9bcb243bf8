#include "film_instance.h"

namespace agedfilm {

FilmState& TheFilmState() {
    static FilmState state;  // zero at load, as a static record is
    return state;
}

}  // namespace agedfilm

#pragma once
// What the engine records lands in the song's record buffer, sized for the take before it starts
// and given back after it; at the stop the take goes into the record tracks with the record
// filter's settings and Multi Track Record as the Layout menu has it, asking about an overflowed
// buffer (230), showing the wait box for a long take (231) and redrawing the editors.
#include "engine/transport/Transport.h"

namespace velmora {

void ConnectTakes(Transport& transport);

}  // namespace velmora

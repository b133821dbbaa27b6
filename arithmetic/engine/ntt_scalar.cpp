// Internal to the transforms: the scalar family, one residue a vector, for
// processors without a vector family of their own (the others take it for
// lengths below two of their vectors).
#define LANES_TARGET
#include "ntt_passes.h"

namespace vantorel::detail::ntt {

TransformFamily scalarFamily() { return familyOf<ScalarLanes>(); }

}  // namespace vantorel::detail::ntt

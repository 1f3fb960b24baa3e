/*
 * Writes the two tallies as one error line, and logs nothing while both are zero.
 */
#include "engine/io/LoadRepairs.h"

#include "engine/core/Log.h"
#include "engine/io/Format.h"

namespace engine {

void LoadRepairs::Report() const {
  if (!Any()) return;
  Log::Error(Format("{0}: dropped {1} and corrected {2} values the game cannot use", subject_, dropped_,
                    corrected_));
}

}  // namespace engine

// Opening web addresses with a spawned program; see program_web_opener.h.
#include "backends/posix/program_web_opener.h"

#include "backends/posix/spawn_program.h"

namespace stagehand::posix {

bool ProgramWebOpener::open(const std::string& address) {
    return spawnWithArgument(program_, address);
}

}  // namespace stagehand::posix

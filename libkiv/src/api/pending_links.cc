#include "pending_links.h"

namespace pending_links {

void delProcDep(proc*) {}

}  // namespace pending_links

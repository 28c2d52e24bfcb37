// Stand-in for the dependency update of a deleted process [updates], which
// the dependency-update work replaces, deleting this unit. It keeps the
// signature of the real operation and does what it would do on a design
// without channels.
#ifndef KIV_API_PENDING_LINKS_H
#define KIV_API_PENDING_LINKS_H

class proc;

namespace pending_links {

// Dependency update of a deleted process: its channels and bus address
// entries [updates].
void delProcDep(proc* deleted);

}  // namespace pending_links

#endif  // KIV_API_PENDING_LINKS_H

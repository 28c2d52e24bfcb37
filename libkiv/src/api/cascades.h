// The deletion cascades that reach channels and routes: what deleting a
// process or disconnecting a PE or transducer takes with it. Cascades call
// the design's public deletions, which re-enter each other (a FIFO channel
// deletes its manager process, a route leaves its channel); they keep names,
// never objects, across those calls and look everything up again after
// each one.
#ifndef KIV_API_CASCADES_H
#define KIV_API_CASCADES_H

#include <string>

class conn;
class design;
class pe;

namespace cascades {

// Marks the deletion of one element (kind and name, within one owner) as
// under way while the object lives. A deletion asked for again while it is
// under way is nested: its caller does nothing and answers success.
class Deletion {
 public:
  Deletion(const void* owner, const char* kind, const std::string& name);
  ~Deletion();
  Deletion(const Deletion&) = delete;
  Deletion& operator=(const Deletion&) = delete;
  bool nested() const { return nested_; }

 private:
  std::string key;
  bool nested_;
};

// Disconnecting a transducer: deletes the routes that the requests of its
// interfaces attached to a bus name, in order, each once. Disconnecting a
// PE: deletes the routes of the channels anchored by its processes.
void delete_routes_of_connection(design* d, conn* undone);

// After a PE's port is disconnected: deletes every p2p and FIFO channel
// with an end on one of its processes, every memory channel into one of its
// memories or from one of its processes.
void delete_channels_of_pe(design* d, const std::string& pe_name);

// Deletes the registered routes that name the element (a PE as source or
// destination, a bus or a transducer on the way) once its channels are gone.
void delete_routes_naming(design* d, const std::string& name);

// A renamed PE, process or transducer interface, in the names that parties
// of transducer requests, flag locations, parked PEs and FIFO managers
// hold.
void rename_party(design* d, const std::string& old_name, const std::string& new_name);

}  // namespace cascades

#endif  // KIV_API_CASCADES_H

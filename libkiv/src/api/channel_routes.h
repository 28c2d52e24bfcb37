// How the design assigns routes to the three channel kinds: what tells
// them apart in the shared steps of assigning and removing routes.
#ifndef KIV_API_CHANNEL_ROUTES_H
#define KIV_API_CHANNEL_ROUTES_H

#include <functional>
#include <string>
#include <vector>

#include "kiv_ds_api.h"

// What distinguishes the channel kinds in assigning and removing routes.
struct design::ChannelRoutes {
  std::string kind;
  // The channel's route names, split.
  std::function<std::vector<std::string>()> carried;
  // The processes at the two ends (null for a memory channel, whose
  // route's PEs are checked instead).
  const char* source;
  const char* destination;
  std::function<void(kivList<char>*)> add;
  std::function<int(kivList<char>*)> remove;
  std::function<void(kivList<char>*)> write;
  std::function<void(kivList<char>*)> unwrite;
  bool fifo;
};

#endif  // KIV_API_CHANNEL_ROUTES_H

// A partition of a transducer FIFO: the share of the FIFO that one channel
// uses. A view of a PARTITION element of a TXFIFO; it owns nothing. When
// the design deletes the partition (its channel goes, or the FIFO is
// partitioned anew) the view is told and answers as one without partition;
// when the whole transducer goes, its caller must stop using the view.
#ifndef KIV_API_PARTN_H
#define KIV_API_PARTN_H

#include "kiv_api_fwd.h"

namespace vyt {
class txfifo;
class partition;
}

class partn {
 public:
  partn();
  explicit partn(vyt::txfifo* atxfifo);
  ~partn();
  partn(const partn&) = delete;
  partn& operator=(const partn&) = delete;

  // The channel the partition serves, and its size (decimal text).
  char* get_name();
  char* get_size();
  // A partition with a size takes the new one and the FIFO's size changes
  // by the difference (each read as the decimal number at the start of its
  // text, none as 0); one without a size changes nothing.
  void set_size(char* size);
  void set_route(route* served);
  void set_part(vyt::partition* element);
  // True when the view was made of a partition that has been deleted since.
  bool lost_partition();
  // Tells every view of the element that it is deleted; called before the
  // element is.
  static void partition_deleted(const vyt::partition* element);

 private:
  vyt::txfifo* mytxfifo;
  route* _route;
  vyt::partition* par;
  bool lost;
};

#endif  // KIV_API_PARTN_H

// The messages of the last reporting call of a design (one handler per
// design object). An operation reports one failure with singleError and
// returns its result; the platform check adds one message per finding with
// createError after init.
#ifndef KIV_API_ERRORHANDLER_H
#define KIV_API_ERRORHANDLER_H

#include "kivList.h"

class errorHandler {
 public:
  errorHandler();
  ~errorHandler();
  errorHandler(const errorHandler&) = delete;
  errorHandler& operator=(const errorHandler&) = delete;

  // Drops every message and starts a new, empty list.
  void init();
  // init, then the message of code alone (none for 0); returns code.
  int singleError(int code);
  // Appends the message of code, built from the entries of names (a null
  // list or a null entry reads as empty), then removes every item of names;
  // the strings the items pointed to are not freed. Code 0 adds nothing and
  // leaves names as it is.
  void createError(int code, kivList<char>* names);
  // Appends a copy of text (null reads as "") as one message; a list that
  // already holds 100 messages drops it.
  void writeMsg(const char* text);
  // The handler's own list, oldest message first; replaced by the next init.
  kivList<char>* getMsg();

 private:
  kivList<char>* message;
};

#endif  // KIV_API_ERRORHANDLER_H

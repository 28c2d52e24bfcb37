// The element objects of the design API, declared for the lists and the
// design object that hold them; each is defined by its own unit.
#ifndef KIV_API_KIV_API_FWD_H
#define KIV_API_KIV_API_FWD_H

class design;
class pe;
class proc;
class bus;
class conn;
class tx;
class chp2p;
class chmem;
class chfifo;
class route;
class partn;
class interface;
class port;
class range;

#endif  // KIV_API_KIV_API_FWD_H

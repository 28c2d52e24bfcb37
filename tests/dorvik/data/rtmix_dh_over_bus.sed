# The double handshake dh between the two tasks of cpuA over a route that
# names the bus b1, with the bus's packet and synchronisation entries.
s|routes = "local"/>|routes = "r_dh"/>|
s|^\(\t*\)<ROUTE name = "local"|\1<ROUTE name = "r_dh" srcpe = "cpuA" destpe = "cpuA" busses = "b1"/>\n&|
s|^\(\t*\)<PKTENTRY chname = "x"|\1<PKTENTRY chname = "dh" pktsizing = "COMPILE_TIME" pktsize = "8"/>\n&|
s|^\(\t*\)<SYNCENTRY chname = "x"|\1<SYNCENTRY chname = "dh" initiator = "beta" resettor = "alpha" type = "INTERRUPT"/>\n&|
s|^\(\t*\)<CHP2PENTRY name = "x"|\1<CHP2PENTRY name = "dh" pair = "alpha beta"/>\n&|

# txp2p with hwB connected to both buses, its connection to bus a listed
# first: the route, not the order of the connections, decides how each
# transducer request is served.
s|^\t<CONN pe = "hwB" bus = "b" peRole = "M"/>$|\t<CONN pe = "hwB" bus = "a" peRole = "M"/>\n&|

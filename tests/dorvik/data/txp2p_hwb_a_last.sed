# txp2p with hwB connected to both buses, its connection to bus a listed
# last (see txp2p_hwb_a_first.sed).
s|^\t<CONN pe = "hwB" bus = "b" peRole = "M"/>$|&\n\t<CONN pe = "hwB" bus = "a" peRole = "M"/>|

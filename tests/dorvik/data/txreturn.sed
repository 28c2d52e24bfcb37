# txp2p whose pa returns without ending the simulation.
s|<LEAF name = "pa" category = "HW" cfiles = "pa.c">|<LEAF name = "pa" category = "HW" cfiles = "pa.c" copts = "-DPA_RETURNS">|

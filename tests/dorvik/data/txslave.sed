# txp2p with hwB a slave of bus b and the transducer's interface ib its
# master ("M"), their synchronisation entries as the design API writes
# them (pb initiates, ib resets) and the packets of c_ab equal on both
# buses, as ia passes its requests on to ib.
s|<CONN pe = "hwB" bus = "b" peRole = "M"/>|<CONN pe = "hwB" bus = "b" peRole = "S"/>|
s|<CONN pe = "t" bus = "b" peRole = "S"/>|<CONN pe = "t" bus = "b" peRole = "M" port = "ib"/>|
s|initiator = "ib" resettor = "pb"|initiator = "pb" resettor = "ib"|g
s|<PKTENTRY chname = "c_ab" pktsizing = "COMPILE_TIME" pktsize = "16"/>|<PKTENTRY chname = "c_ab" pktsizing = "COMPILE_TIME" pktsize = "8"/>|

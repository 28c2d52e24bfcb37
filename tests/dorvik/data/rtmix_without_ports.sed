# The local double handshake dh and the local FIFO q of cpuA without their
# PORT elements.
/<PORT type = "S" anchor = "dh"\/>/d
/<PORT type = "WR" anchor = "q"\/>/d

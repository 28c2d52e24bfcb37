# The local FIFO q of cpuA without its PORT element.
/<PORT type = "WR" anchor = "q"\/>/d

# txp2p whose pa returns without ending the simulation, as the task of the
# processor hwA (priority scheduling).
s|<PE name = "hwA" category = "CUSTOMHW" type = "HWACC">|<PE name = "hwA" category = "PROCESSOR" type = "SOFTCPU">\n\t\t<RTOS name = "osA" schedpolicy = "PRIORITY"/>|
s|<LEAF name = "pa" category = "HW" cfiles = "pa.c">|<LEAF name = "pa" category = "SW" cfiles = "pa.c" copts = "-DPA_RETURNS">|
/<LEAF name = "pa"/,/<\/LEAF>/{/<\/LEAF>/s|$|\n\t\t<PRIOENTRY procname = "pa" prionumber = "1"/>|}

s/schedpolicy = "RR" timeslice = "[0-9]*"/schedpolicy = "PRIORITY"/
/cfiles = "a.c"/{n;s|$|\n\t\t<PRIOENTRY procname = "a" prionumber = "1"/>|}
/cfiles = "b.c"/{n;s|$|\n\t\t<PRIOENTRY procname = "b" prionumber = "1"/>|}

# txp2p whose sender pa returns at once: pb waits in its receive through the
# transducer for data that never come. Nothing can run any more: the run
# ends and names pb, as one without a transducer does.
s|cfiles = "pa.c"|cfiles = "pa_silent.c"|

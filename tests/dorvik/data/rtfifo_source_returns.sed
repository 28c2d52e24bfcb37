# rtfifo whose writer wsrc returns at once: the task rdr of cpuA waits in
# its first blocking read for data in wq, held in hwW, that its manager fmW
# can never report; the task wtr and rsink finish. Nothing can run any
# more: the run ends and names rdr.
s|cfiles = "wsrc.c"|cfiles = "wsrc_returns.c"|

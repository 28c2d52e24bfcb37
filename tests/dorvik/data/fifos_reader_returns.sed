# fifos whose reader dst returns at once: mid blocks on the full FIFO f_wpe
# held in its own PE, src then on f_rpe, which mid no longer reads and whose
# manager fm2 serves it. Nothing can run any more: the run ends as one with
# a LOCAL FIFO in that state does, instead of asking the manager for ever.
s|cfiles = "dst.c"|cfiles = "dst_returns.c"|

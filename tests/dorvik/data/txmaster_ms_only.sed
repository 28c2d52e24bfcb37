# txmaster whose interface ib is connected to bus b only "MS": that serves
# as master there too, so the transducer passes requests on to it as with
# the "M" connection beside it.
/<CONN pe = "t" bus = "b" peRole = "M" port = "ib"\/>/d

// Named values of the design API beside its result codes: channel kinds,
// component, port and FIFO mapping kinds, the model kinds of the platform
// check, the comparison of address ranges, and the words the design tree
// and the editor use.
//
// KIV_API_INT_CONSTANTS and KIV_API_STRING_CONSTANTS are the one table of
// them: the API's declarations and the Python module's constants are both
// built from it.
#ifndef KIV_API_KIV_CONSTANTS_H
#define KIV_API_KIV_CONSTANTS_H

// X(name, value) for every integer constant.
#define KIV_API_INT_CONSTANTS(X) \
  X(KIV_API_CNST_BASE, 10000) \
  X(KIV_P2P_CHANNEL, 10000) \
  X(KIV_P2M_CHANNEL, 10001) \
  X(KIV_RTOS_ROUND_ROBIN, 10002) \
  X(KIV_RTOS_PRIORITY, 10003) \
  X(KIV_FIFO_CHANNEL, 10004) \
  X(KIV_COMPONENT_TYPE_BASE, 0) \
  X(KIV_COMPONENT_PE, 1) \
  X(KIV_COMPONENT_TX, 2) \
  X(KIV_COMPONENT_MEM, 3) \
  X(KIV_COMPONENT_BUS, 4) \
  X(KIV_COMPONENT_NONE, 5) \
  X(KIV_PORT_TYPE_BASE, 0) \
  X(KIV_PORT_MASTER, 1) \
  X(KIV_PORT_SLAVE, 2) \
  X(KIV_PORT_MS, 3) \
  X(KIV_PORT_NONE, 4) \
  X(KIV_PORTDIR_TYPE_BASE, 0) \
  X(KIV_PORTDIR_IN, 1) \
  X(KIV_PORTDIR_OUT, 2) \
  X(KIV_PORTDIR_INOUT, 3) \
  X(KIV_PORTDIR_NONE, 4) \
  X(KIV_FIFO_MAPPING_TYPE_BASE, 0) \
  X(KIV_FIFO_MAPPING_WRITER_PE, 1) \
  X(KIV_FIFO_MAPPING_READER_PE, 2) \
  X(KIV_FIFO_MAPPING_SHARED_MEMORY, 3) \
  X(KIV_FIFO_MAPPING_TRANSDUCER, 4) \
  X(KIV_FIFO_MAPPING_INTRA_PE, 5) \
  X(KIV_FIFO_MAPPING_NONE, 6) \
  X(KIV_TLM_UNTIMED, 0) \
  X(KIV_TLM_TIMED, 1) \
  X(DB_LIST_ERROR_BASE, 0) \
  X(DB_LIST_ERROR_OVERFLOW_LIST, 1) \
  X(DB_LIST_ERROR_OUT_OF_BOUND, 2) \
  X(DB_LIST_ERROR_NOT_FOUND, 3)

// X(name, text) for every string constant.
#define KIV_API_STRING_CONSTANTS(X) \
  X(KIV_BIDIRECTIONAL, "BIDIRECTIONAL") \
  X(KIV_UNIDIRECTIONAL, "UNIDIRECTIONAL") \
  X(KIV_SOURCE, "SOURCE") \
  X(KIV_DESTINATION, "DESTINATION") \
  X(KIV_ARB_FIRST_COME, "FCFS") \
  X(KIV_ARB_ROUND_ROBIN, "ROUND ROBIN") \
  X(KIV_ARB_PRIORITY, "PRIORITY") \
  X(KIV_IMPL_SYNTHESIS, "synthesis") \
  X(KIV_TOOL_HLSGEN, "hlsgen") \
  X(KIV_HLSGEN_BUS, "HLSP2P") \
  X(KIV_MEM_INTERNAL, "INTERNAL") \
  X(KIV_MEM_EXTERNAL, "EXTERNAL") \
  X(KIV_FIFO_SHARED, "SHARED") \
  X(KIV_FIFO_SPLIT, "SPLIT") \
  X(KIV_READ_WRITE, "RW") \
  X(KIV_R_W_STR, "Read/Write") \
  X(KIV_READ_ONLY, "RD") \
  X(KIV_R_STR, "Read") \
  X(KIV_WRITE_ONLY, "WR") \
  X(KIV_W_STR, "Write") \
  X(KIV_YES, "YES") \
  X(KIV_NO, "NO") \
  X(KIV_FLAG_SET_SIGNAL, "SIGNAL") \
  X(KIV_TRUE, "TRUE") \
  X(KIV_FALSE, "FALSE") \
  X(KIV_LOCAL_ACCESS, "LOCAL ACCESS") \
  X(KIV_MASTER, "M") \
  X(KIV_SLAVE, "S") \
  X(KIV_MASTER_SLAVE, "MS") \
  X(KIV_SEND, "S") \
  X(KIV_SEND_STR, "Send") \
  X(KIV_SEND_RECEIVE, "SR") \
  X(KIV_S_R_STR, "Send/Receive") \
  X(KIV_RECEIVE, "R") \
  X(KIV_RECEIVE_STR, "Receive") \
  X(KIV_TX_SEND, "SEND") \
  X(KIV_TX_RECEIVE, "RECV") \
  X(KIV_NONE, "NONE") \
  X(KIV_FORWARD_CH, "_F") \
  X(KIV_BACKWARD_CH, "_B") \
  X(KIV_WRITE_CH, "_W") \
  X(KIV_READ_CH, "_R") \
  X(KIV_CH_TYPE_INT, "INTERRUPT") \
  X(KIV_CH_TYPE_POLL, "POLLING") \
  X(KIV_CH_FLAG_SIG, "SIGNAL") \
  X(KIV_CH_FLAG_POLL, "POLLING") \
  X(KIV_CH_SENS_LEVEL_HIGH, "LEVEL_HIGH") \
  X(KIV_CH_SENS_LEVEL_LOW, "LEVEL_LOW") \
  X(KIV_CH_SENS_NEG_EDGE, "NEG_EDGE") \
  X(KIV_CH_SENS_POS_EDGE, "POS_EDGE") \
  X(KIV_ZERO, "0") \
  X(KIV_CUSTOM_HW, "CUSTOM_HW") \
  X(KIV_ROUND_ROBIN, "RR") \
  X(KIV_PRIORITY, "Priority") \
  X(KIV_FIFO_CH_NBR, "nonblocking_read") \
  X(KIV_FIFO_CH_BR, "blocking_read") \
  X(KIV_FIFO_CH_NBW, "nonblocking_write") \
  X(KIV_FIFO_CH_BW, "blocking_write") \
  X(KIV_FIFO_WRITE_STR, "FifoWrite") \
  X(KIV_FIFO_READ_STR, "FifoRead")

// The Python module publishes the table as constants of its own.
#ifndef SWIG
#define KIV_DECLARE_INT_CONSTANT(name, value) const int name = value;
KIV_API_INT_CONSTANTS(KIV_DECLARE_INT_CONSTANT)
#undef KIV_DECLARE_INT_CONSTANT

#define KIV_DECLARE_STRING_CONSTANT(name, text) constexpr const char* name = text;
KIV_API_STRING_CONSTANTS(KIV_DECLARE_STRING_CONSTANT)
#undef KIV_DECLARE_STRING_CONSTANT

// How one address range lies against another.
enum range_relation { HIGHER = 0, LOWER = 1, OVERLAP = 2, SAME = 3 };
#endif

#endif  // KIV_API_KIV_CONSTANTS_H

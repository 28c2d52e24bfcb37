"""The module's method table: exactly the functions scripts may call, each
under its name, and nothing of the API's inside.

METHODS lists the methods offered per class. Names still to come are in
PENDING_CLASSES (classes not wrapped yet) and PENDING_METHODS (methods of
wrapped classes); a change that wraps them takes them out of there, and the
table is complete when both are empty.
"""
import ast

METHODS = {
    'design': [
        'closeDesign', 'set_design_name', 'get_design_name', 'set_global_file',
        'get_global_file', 'set_board_type', 'get_board_type', 'set_tlm_compile_options',
        'get_tlm_compile_options', 'set_tlm_link_options', 'get_tlm_link_options',
        'set_tlm_sim_options', 'get_tlm_sim_options', 'set_tlm_postsim_cmd',
        'get_tlm_postsim_cmd', 'getInterfaceTypeList', 'checkPlatform', 'getErrorMsg',
        'loadFromDisk', 'saveToDisk', 'exportDesign', 'getAPIVersion', 'getFileVersion',
        'checkFileVersion', 'set_systemC_include_path', 'get_systemC_include_path',
        'set_systemC_libraries_path', 'get_systemC_libraries_path', 'getPE', 'getPEList',
        'addPE', 'delPE', 'moveProc', 'getPEofProc', 'getPEofMem', 'getAllProcs', 'getAllMems',
        'getMemList', 'getBus', 'getBusList', 'addBus', 'delBus', 'getConn', 'getConnList',
        'addConn', 'delConn', 'getConnectedPes', 'getTX', 'getTXList', 'addTX', 'delTX',
        'getChp2p', 'getChmem', 'get_chfifo', 'getChp2pList', 'getChmemList', 'get_chfifo_list',
        'addChp2p', 'addChmem', 'getNewChannelName', 'delCh', 'delChp2p', 'setChp2pRoute',
        'unSetChp2pRoute', 'unset_chp2p_route', 'delChmem', 'setChmemRoute', 'unSetChmemRoute',
        'unset_chmem_route', 'findRoutesp2p', 'findRoutesmem', 'del_chfifo',
        'find_routes_chfifo', 'display_chfifo_mapping_types', 'display_mapping_type',
        'get_mapping_type_ptr', 'add_chfifo', 'set_chfifo_route', 'un_set_chfifo_route',
        'unset_chfifo_route', 'show_chfifo_routes', 'get_sync_enabled', 'genRoutes', 'getRoute',
        'getRouteList', 'addRoute', 'delRoute', 'dump_everything',
    ],
    'port': [
        'get_port_name', 'get_parent_type', 'display_port_type', 'get_port_type',
        'set_port_type', 'display_port_direction', 'get_port_direction', 'set_port_direction',
        'get_parent_pe', 'get_parent_tx',
    ],
    'pe': [
        'get_implementation_type', 'get_db_category', 'get_db_component',
        'set_implementation_type', 'get_synthesis_tool', 'set_synthesis_tool', 'get_IPname',
        'set_IPname', 'get_SynthOpt', 'set_SynthOpt', 'set_icachesize', 'get_icachesize',
        'set_dcachesize', 'get_dcachesize', 'set_rtos', 'get_rtos', 'getRtosTypes',
        'getSelectedType', 'setRtosType', 'set_debug', 'get_debug', 'set_xy', 'get_xy',
        'set_xpos', 'set_ypos', 'get_xpos', 'get_ypos', 'get_name', 'set_name', 'get_type',
        'set_type', 'getProc', 'getProcList', 'addProc', 'delProc', 'addPort', 'deletePort',
        'getPortList', 'getPortNames', 'getConn', 'getPort', 'generate_new_port_name',
        'get_procprio', 'set_procprio', 'getTimeSlice', 'setTimeSlice', 'getSchedulingPolicy',
        'setSchedulingPolicy', 'addMem', 'addInternalMem', 'addExposedMem', 'delMem', 'getMem',
        'setMemName', 'getMemSize', 'setMemSize', 'getMemLow', 'setMemLow', 'getMemHigh',
        'getMemList', 'getIntMemList', 'getExpMemList', 'setMemLocation', 'getMemLocation',
        'getLocalChannels',
    ],
    'proc': [
        'set_proc_name', 'get_proc_name', 'set_prgdatasize', 'get_prgdatasize', 'set_stacksize',
        'get_stacksize', 'set_heapsize', 'get_heapsize', 'set_copts', 'get_copts', 'set_lopts',
        'get_lopts', 'set_aopts', 'get_aopts', 'getFullPath', 'get_cfiles', 'add_cfiles',
        'del_cfiles', 'get_vfiles', 'add_vfiles', 'del_vfiles', 'get_hfiles', 'add_hfiles',
        'del_hfiles', 'getAnchorList', 'addInterface', 'delInterface', 'getInterfaceList',
        'getInterface',
    ],
    'bus': [
        'set_xy', 'get_xy', 'set_xpos', 'set_ypos', 'get_xpos', 'get_ypos', 'get_name',
        'get_db_category', 'get_db_component', 'set_name', 'get_type', 'set_type', 'setPlot',
        'isPlot', 'chAddress', 'setAddress', 'unSetAddress', 'chMemAddress', 'setMemAddress',
        'setTx', 'setTxLowAddr', 'setTxHighAddr', 'getTxLowAddr', 'getTxHighAddr',
        'unSetMemAddress', 'getAddress', 'getMemAddress', 'setChLowAddr', 'setChHighAddr',
        'getChLowAddr', 'getChHighAddr', 'setp2pLowAddr', 'setp2pHighAddr', 'getp2pLowAddr',
        'getp2pHighAddr', 'setfifoLowAddr', 'setfifoHighAddr', 'getfifoLowAddr',
        'getfifoHighAddr', 'setp2memLowAddr', 'setp2memHighAddr', 'getp2memLowAddr',
        'getp2memHighAddr', 'setprocLowAddr', 'setprocHighAddr', 'setprocEnable',
        'getprocLowAddr', 'getprocHighAddr', 'getprocEnable', 'setmemLowAddr', 'setmemHighAddr',
        'getmemLowAddr', 'getmemHighAddr', 'getAllProcs', 'isProcEnabled', 'getAllp2p',
        'get_all_chfifo', 'getAllp2mem', 'getAlltx', 'getAllmem', 'get_policy', 'set_policy',
        'getAllMasterPEs', 'get_PE_priority', 'set_PE_priority', 'getSyncType', 'setSyncType',
        'getPollFreq', 'setPollFreq', 'getSensitivity', 'setSensitivity', 'getPacketization',
        'setPacketization', 'getTransferType', 'setTransferType', 'getPacketSize',
        'setPacketSize',
    ],
    'tx': [
        'set_fifo_size', 'get_fifo_size', 'getFifoStyle', 'setFifoStyle',
        'set_pkt_sched_policy', 'get_pkt_sched_policy', 'set_xy', 'get_xy', 'set_xpos',
        'set_ypos', 'get_xpos', 'get_ypos', 'getPartitions', 'get_tx_name', 'get_tx_type',
        'get_db_category', 'get_db_component', 'set_tx_name', 'set_tx_type', 'addPort',
        'deletePort', 'getPortList', 'getPortNames', 'getConn', 'getPort',
        'generate_new_port_name',
    ],
    'chp2p': [
        'get_name', 'set_name', 'get_proc1', 'set_proc1', 'getInterface1', 'setInterface1',
        'get_proc2', 'set_proc2', 'getInterface2', 'setInterface2', 'setInterface', 'get_src',
        'get_dest', 'get_direction', 'set_direction', 'add_routes', 'del_routes', 'get_routes',
        'get_routes_list',
    ],
    'chmem': [
        'getInterface1', 'setInterface1', 'setInterface', 'get_src', 'get_dest', 'get_name',
        'set_name', 'get_direction', 'set_direction', 'getLowAddr', 'setLowAddr', 'getHighAddr',
        'setHighAddr', 'add_routes', 'del_routes', 'get_routes', 'get_routes_list', 'getParent',
        'setParent', 'getTreeDS', 'setTreeDS',
    ],
    'chfifo': [
        'get_writer_proc', 'get_writer_proc_name', 'get_src', 'set_writer_proc', 'set_src',
        'get_writer_interface_name', 'get_writer_interface', 'set_writer_interface',
        'set_writer', 'get_writer_pe', 'get_reader_proc', 'get_reader_proc_name', 'get_dest',
        'set_reader_proc', 'set_dest', 'get_reader_interface_name', 'get_reader_interface',
        'set_reader_interface', 'set_reader', 'get_reader_pe', 'get_name', 'set_name',
        'get_mapping_type', 'display_mapping_type', 'set_mapping_type', 'set_SM', 'get_SM',
        'display_SM', 'get_available_SMs', 'display_available_SMs', 'set_writer_bus',
        'get_writer_bus', 'set_reader_bus', 'get_reader_bus', 'set_high_address',
        'get_high_address', 'set_low_address', 'get_low_address', 'set_fifo_manager',
        'get_fifo_manager', 'set_size', 'get_size', 'set_route', 'get_routes', 'get_route',
        'get_route_name', 'display_route', 'get_routes_list', 'add_routes', 'del_routes',
    ],
    'conn': [
        'set_pe_tx_name', 'get_pe_tx_name', 'set_port_if_name', 'get_port_if_name',
        'set_conn_type', 'get_conn_type', 'set_bus_name', 'get_bus_name', 'get_port',
    ],
    'partn': [
        'get_name', 'get_size', 'set_size',
    ],
    'route': [
        'print_route', 'set_route_name', 'get_route_name', 'set_src', 'get_src', 'set_dest',
        'get_dest', 'set_memory_name', 'get_memory_name', 'get_busses', 'get_txs',
        'get_route_displayname',
    ],
    'interface': [
        'getName', 'setName', 'getType', 'setType', 'getAssignedChannelList', 'setTypeValue',
        'getTypeValue', 'getSendMethod', 'getRecvMethod',
    ],
    'range': [
        'set_range', 'get_range', 'compare', 'gap',
    ],
    'addr_space': [
        'allocate', 'deallocate', 'is_available',
    ],
    'DBModule': [
        'get_id', 'get_displayname', 'get_description', 'get_directory',
    ],
    'DBTop': [
        'load_from_disk', 'get_dberror_msg', 'close_db', 'get_component_list',
        'get_component_type', 'get_category_type',
    ],
    'DBComponent': [
        'load_from_disk', 'get_category_list', 'get_parent', 'get_my_type',
    ],
    'DBCategory': [
        'load_from_disk', 'get_type_list', 'get_parent', 'get_component_type', 'get_my_type',
    ],
    'DBType': [
        'load_from_disk', 'get_target_list', 'get_parent', 'IsSW', 'get_kivds_type',
        'get_component_type', 'get_category_type', 'get_category_id',
    ],
    'DBTarget': [
        'load_from_disk', 'get_xcomp_list', 'get_parent',
    ],
    'DBXcomp': [
        'load_from_disk', 'get_parent',
    ],
}

LIST_CLASSES = [
    "kivPEList", "kivProcList", "kivBusList", "kivConnList", "kivTxList", "kivChp2pList",
    "kivChmemList", "kivChfifoList", "kivRouteList", "kivCharList", "kivPartList",
    "kivInterfaceList", "kivPortList", "kivIntList",
]
LIST_METHODS = [
    "append", "insert", "getCopy", "exists", "first", "last", "next", "previous", "get",
    "destroy", "clear", "IsIdenticalTo", "IsSubsetOf", "lunion", "position", "kivListSize",
]

VECTOR_CLASSES = [
    "qobComponentList", "qobCategoryList", "qobTypeList", "qobTargetList", "qobXcompList",
]
VECTOR_METHODS = [
    "iterator", "__nonzero__", "__len__", "pop", "__getslice__", "__setslice__",
    "__delslice__", "__delitem__", "__getitem__", "__setitem__", "append", "empty", "size",
    "clear", "swap", "get_allocator", "begin", "end", "rbegin", "rend", "pop_back", "erase",
    "push_back", "front", "back", "assign", "resize", "insert", "reserve", "capacity",
]

ITERATOR_METHODS = [
    "value", "incr", "decr", "distance", "equal", "copy", "next", "previous", "advance",
    "__eq__", "__ne__", "__iadd__", "__isub__", "__add__", "__sub__",
]

PENDING_CLASSES = []
PENDING_METHODS = {
    "design": [
    ],
}

# Never reachable from scripts.
HIDDEN = [
    "new_PySwigIterator", "design_getTreeDS", "design_currentPath_get", "design_currentPath_set",
    "design_errhandler_get", "design_errhandler_set", "design_checkSources",
    "design_createSubDirs", "design_eraseConn", "design_mkRoute", "design_seg_fault_exit",
    "DBModule_id_get", "DBModule_id_set", "DBModule_directory_get",
]


def class_functions(cls, methods):
    """The functions of a class that has a constructor, SWIG 4's own included."""
    return {f"new_{cls}", f"delete_{cls}", f"{cls}_swigregister", f"{cls}_swiginit"} | {
        f"{cls}_{m}" for m in methods}


def expected_functions():
    names = set()
    for cls, methods in METHODS.items():
        names |= class_functions(cls, methods)
    for cls in LIST_CLASSES:
        names |= class_functions(cls, LIST_METHODS)
    for cls in VECTOR_CLASSES:
        # SWIG 4 adds __bool__ beside __nonzero__.
        names |= class_functions(cls, VECTOR_METHODS + ["__bool__"])
    # The iterator has no constructor; SWIG 4 adds __next__.
    names |= {"delete_PySwigIterator", "PySwigIterator_swigregister", "PySwigIterator___next__"}
    names |= {f"PySwigIterator_{m}" for m in ITERATOR_METHODS}
    return names


def pending_functions():
    names = set()
    for cls in PENDING_CLASSES:
        names |= class_functions(cls, METHODS[cls])
    for cls, methods in PENDING_METHODS.items():
        names |= {f"{cls}_{m}" for m in methods}
    return names


def module_functions(run_py):
    out = run_py(
        """
        funcs = {name: getattr(k, name).__doc__ for name in dir(k)
                 if not name.startswith("__") and callable(getattr(k, name))}
        print(repr(funcs))
        """
    )
    return ast.literal_eval(out)


def test_method_table(run_py):
    funcs = module_functions(run_py)
    expected = expected_functions()
    pending = pending_functions()
    assert pending <= expected
    assert sorted(set(funcs) - expected) == []
    assert sorted(expected - pending - set(funcs)) == []
    assert sorted(pending & set(funcs)) == []
    assert sorted(set(HIDDEN) & set(funcs)) == []
    assert sorted(name for name, doc in funcs.items() if doc) == []

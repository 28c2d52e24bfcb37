"""The component database through the module: loading a small tree, the
vectors of children with Python's sequence rules, the iterator, parents and
the kind lookups."""


def test_database_tree(run_py, test_data):
    out = run_py(
        f"""
        root = {test_data!r} + "/qob/tree/kiv.qob"
        top = k.new_DBTop()
        assert k.DBTop_load_from_disk(top, root) == k.KIV_DB_ERROR_BASE
        assert k.DBModule_get_id(top) == "root"
        assert k.DBModule_get_displayname(top) == "Test database"
        comps = k.DBTop_get_component_list(top)
        n = k.qobComponentList_size(comps)
        assert k.qobComponentList___len__(comps) == n == 5
        assert k.qobComponentList___bool__(comps) is True
        ids = [k.DBModule_get_id(k.qobComponentList___getitem__(comps, i)) for i in range(n)]
        print(ids)
        # Negative indices count from the end; a bad index raises IndexError.
        last = k.qobComponentList___getitem__(comps, -1)
        print(k.DBModule_get_id(last))
        for bad in (5, -6):
            try:
                k.qobComponentList___getitem__(comps, bad)
                print("no error")
            except IndexError as e:
                print("IndexError:", e)
        # A slice is a new vector.
        part = k.qobComponentList___getslice__(comps, 1, 3)
        print([k.DBModule_get_id(k.qobComponentList___getitem__(part, i)) for i in range(2)])

        # The iterator walks the vector.
        it = k.qobComponentList_iterator(comps)
        walked = []
        while True:
            try:
                walked.append(k.DBModule_get_id(k.PySwigIterator_next(it)))
            except StopIteration:
                break
        assert walked == ids
        it = k.qobComponentList_begin(comps)
        k.PySwigIterator_advance(it, 2)
        print(k.DBModule_get_id(k.PySwigIterator_value(it)),
              k.PySwigIterator_distance(it, k.qobComponentList_end(comps)))

        # Down to a cross compiler and back up through the parents.
        pe = k.qobComponentList___getitem__(comps, 0)
        assert k.DBModule_get_directory(pe) == {test_data!r} + "/qob/tree/pe"
        assert k.DBComponent_get_my_type(pe) == k.KIV_DB_COMPONENT_PE
        assert k.DBComponent_get_parent(pe) is not None
        cat = k.qobCategoryList_front(k.DBComponent_get_category_list(pe))
        assert k.DBCategory_get_my_type(cat) == k.KIV_DB_CATEGORY_PROCESSOR
        assert k.DBCategory_get_component_type(cat) == k.KIV_DB_COMPONENT_PE
        types = k.DBCategory_get_type_list(cat)
        print([k.DBModule_get_id(k.qobTypeList___getitem__(types, i))
               for i in range(k.qobTypeList_size(types))])
        mb = k.qobTypeList___getitem__(types, 0)
        assert k.DBModule_get_description(mb) == "soft core"
        assert k.DBType_get_category_id(mb) == "PROCESSOR"
        assert k.DBType_IsSW(mb) is False
        assert k.DBType_get_kivds_type(mb) == k.KIV_DB_DSTYPE_PE
        assert k.DBType_get_category_type(mb) == k.KIV_DB_CATEGORY_PROCESSOR
        assert k.DBModule_get_id(k.DBType_get_parent(mb)) == "PROCESSOR"
        assert k.DBModule_get_id(k.DBCategory_get_parent(cat)) == "PE"

        sw = k.qobComponentList___getitem__(comps, 2)
        os_ = k.qobCategoryList___getitem__(k.DBComponent_get_category_list(sw), 0)
        ucos = k.qobTypeList___getitem__(k.DBCategory_get_type_list(os_), 0)
        assert k.DBType_IsSW(ucos) is True
        arm = k.qobTargetList___getitem__(k.DBType_get_target_list(ucos), 0)
        gcc = k.qobXcompList___getitem__(k.DBTarget_get_xcomp_list(arm), -1)
        assert k.DBModule_get_displayname(gcc) == "GNU C"
        assert k.DBXcomp_get_parent(gcc) is not None
        assert k.DBModule_get_id(k.DBTarget_get_parent(arm)) == "UCOS"

        # Kind lookups and messages.
        assert k.DBTop_get_component_type(top, "SW") == 5
        assert k.DBTop_get_category_type(top, "CHANNEL") == 18
        assert k.DBTop_get_category_type(top, None) == 0
        print(k.DBTop_get_dberror_msg(top, 1))
        print(k.DBTop_get_dberror_msg(top, 9))
        try:
            k.DBTop_get_dberror_msg(top, -1)
        except OverflowError as e:
            print("OverflowError:", e)

        # Nodes made alone have no parent; empty vectors are false.
        alone = k.new_DBType()
        assert k.DBType_get_parent(alone) is None
        assert k.DBType_get_kivds_type(alone) == k.KIV_DB_DSTYPE_NONE
        assert k.qobTargetList___bool__(k.DBType_get_target_list(alone)) is False
        k.delete_DBType(alone)
        assert k.DBTop_load_from_disk(top, None) == k.KIV_DB_ERROR_INVALID_DB_NAME
        assert k.DBTop_load_from_disk(top, "/nonexistent/kiv.qob") == k.KIV_DB_ERROR_FAIL_FOPEN
        assert k.DBTop_close_db(top) == 0
        assert k.qobComponentList_size(k.DBTop_get_component_list(top)) == 0
        k.delete_DBTop(top)
        """
    )
    assert out.splitlines() == [
        "['PE', 'COMM', 'SW', 'MEM', 'WEIRD']",
        "WEIRD",
        "IndexError: index out of range",
        "IndexError: index out of range",
        "['COMM', 'SW']",
        "SW 3",
        "['MB', 'ARM']",
        "Database Error #1: Unable to open database file",
        "Internal Database Error",
        "OverflowError: in method 'DBTop_get_dberror_msg', argument 2 of type 'unsigned int'",
    ]


def test_derived_nodes_are_modules(run_py):
    run_py(
        """
        comp = k.new_DBComponent()
        assert k.DBModule_get_id(comp) == ""
        assert k.DBComponent_get_parent(comp) is None
        assert k.DBComponent_get_my_type(comp) == 0
        try:
            k.DBComponent_get_my_type(k.new_DBModule())
            raise SystemExit("a plain module passed for a component")
        except TypeError as e:
            assert "argument 1 of type 'DBComponent *'" in str(e), e
        k.delete_DBComponent(comp)
        """
    )


# Every call that would change a vector, on a vector the database holds:
# refused, the vector as it was. (the call, with comps the top's component
# list and cats the first component's category list)
DATABASE_WRITERS = [
    "k.qobComponentList_push_back(comps, k.new_DBComponent())",
    "k.qobComponentList_append(comps, k.new_DBComponent())",
    "k.qobComponentList_insert(comps, k.qobComponentList_begin(comps), k.new_DBComponent())",
    "k.qobComponentList___setitem__(comps, 0, k.new_DBComponent())",
    "k.qobComponentList___setitem__(comps, slice(0, 1), k.new_qobComponentList())",
    "k.qobComponentList___delitem__(comps, 0)",
    "k.qobComponentList___setslice__(comps, 0, 1, k.new_qobComponentList())",
    "k.qobComponentList___delslice__(comps, 0, 1)",
    "k.qobComponentList_erase(comps, k.qobComponentList_begin(comps))",
    "k.qobComponentList_pop(comps)",
    "k.qobComponentList_pop_back(comps)",
    "k.qobComponentList_resize(comps, 1)",
    "k.qobComponentList_assign(comps, 1, None)",
    "k.qobComponentList_reserve(comps, 1000)",
    "k.qobComponentList_clear(comps)",
    "k.qobComponentList_swap(comps, k.new_qobComponentList())",
    "k.qobComponentList_swap(k.new_qobComponentList(), comps)",
    "k.qobCategoryList_clear(cats)",
]


def test_database_vectors_are_read_only(run_py, test_data):
    out = run_py(
        f"""
        top = k.new_DBTop()
        assert k.DBTop_load_from_disk(top, {test_data!r} + "/qob/tree/kiv.qob") == k.KIV_DB_ERROR_BASE
        comps = k.DBTop_get_component_list(top)
        cats = k.DBComponent_get_category_list(k.qobComponentList___getitem__(comps, 0))
        def shape():
            return ([k.DBModule_get_id(k.qobComponentList___getitem__(comps, i)) for i in range(k.qobComponentList_size(comps))],
                    k.qobCategoryList_size(cats))
        before = shape()
        for call in {DATABASE_WRITERS!r}:
            try:
                eval(call)
                print(call, "ANSWERED")
            except ValueError as error:
                print(error)
            assert shape() == before, call
        # A vector the script made changes as the script says.
        mine = k.new_qobComponentList()
        k.qobComponentList_push_back(mine, k.qobComponentList___getitem__(comps, 1))
        k.qobComponentList_append(mine, k.qobComponentList___getitem__(comps, 0))
        k.qobComponentList_pop_back(mine)
        print([k.DBModule_get_id(k.qobComponentList___getitem__(mine, i)) for i in range(k.qobComponentList_size(mine))])
        k.qobComponentList_clear(mine)
        print(k.qobComponentList_size(mine))
        k.delete_qobComponentList(mine)
        k.delete_DBTop(top)
        """
    )
    names = {call.split("(")[0][2:] for call in DATABASE_WRITERS}
    lines = out.splitlines()
    assert lines[-2:] == ["['COMM']", "0"], out
    assert sorted(set(lines[:-2])) == sorted(
        f"in method '{name}', the vector is the database's: only a vector the script made changes"
        for name in names), out

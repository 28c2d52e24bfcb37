// Route search and FIFO mappings on the design object. The result lists and
// the candidate routes in them are the caller's: freed once nothing of the
// script names them (or by delete_kivRouteList, delete_route); a candidate
// handed to a route assignment is copied there, never kept. genRoutes answers the design's own list.
%newobject design::findRoutesp2p;
%newobject design::findRoutesmem;
%newobject design::find_routes_chfifo;
%newobject design::display_chfifo_mapping_types;

%extend design {
  kivList<route>* findRoutesp2p(char* src_proc_name, char* dest_proc_name) {
    return kivxml_owned_elements($self->findRoutesp2p(src_proc_name, dest_proc_name));
  }
  kivList<route>* findRoutesp2p(char* ch_name) { return kivxml_owned_elements($self->findRoutesp2p(ch_name)); }
  kivList<route>* findRoutesmem(char* source, char* destination) {
    return kivxml_owned_elements($self->findRoutesmem(source, destination));
  }
  kivList<route>* findRoutesmem(char* proc_name, char* mem_name, int direction) {
    return kivxml_owned_elements($self->findRoutesmem(proc_name, mem_name, direction));
  }
  kivList<route>* findRoutesmem(char* ch_name) { return kivxml_owned_elements($self->findRoutesmem(ch_name)); }
  kivList<route>* find_routes_chfifo(char* writer_proc_name, char* reader_proc_name,
                                     int* mapping_type) {
    return kivxml_owned_elements($self->find_routes_chfifo(writer_proc_name, reader_proc_name, mapping_type));
  }
  kivList<route>* genRoutes() { return $self->genRoutes(); }
  kivList<int>* display_chfifo_mapping_types(char* writer_proc_name, char* reader_proc_name) {
    return $self->display_chfifo_mapping_types(writer_proc_name, reader_proc_name);
  }
}

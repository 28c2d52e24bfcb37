// The design object.
%newobject design::getFileVersion;
%newobject design::getConnectedPes;
%newobject design::getErrorMsg;
// The name lists these methods answer are new, the caller's.
%newobject design::getInterfaceTypeList;
%newobject design::getAllProcs;
%newobject design::getAllMems;
%newobject design::getMemList;

%extend design {
  // Deleting a design retires it: it and its objects stay allocated,
  // detached, while a script holds them (retired.h).
  ~design() { $self->retire(); }
  // A new list, the caller's, of the module's own copies of the messages
  // of the last reporting call (kept with the list): it stays as it is
  // across later calls.
  kivList<char>* getErrorMsg() {
    kivList<char>* messages = $self->getErrorMsg();
    kivList<char>* copy = new kivList<char>(messages->capacity());
    messages->for_each([copy](const char* message) {
      PyObject* text = message != NULL ? PyBytes_FromString(message) : NULL;
      if (text == NULL) {
        PyErr_Clear();
        copy->append(NULL);
        return;
      }
      kivxml_keep_text(copy, text);
      copy->append(PyBytes_AS_STRING(text));
    });
    return copy;
  }
}

class design {
 public:
  design();

  void closeDesign();

  void set_design_name(char* name);
  char* get_design_name();
  int set_global_file(char* file);
  char* get_global_file();
  int set_board_type(char* board);
  char* get_board_type();
  int set_tlm_compile_options(char* options);
  char* get_tlm_compile_options();
  int set_tlm_link_options(char* options);
  char* get_tlm_link_options();
  int set_tlm_sim_options(char* options);
  char* get_tlm_sim_options();
  int set_tlm_postsim_cmd(char* command);
  char* get_tlm_postsim_cmd();

  int set_systemC_include_path(char* path);
  char* get_systemC_include_path();
  int set_systemC_libraries_path(char* path);
  char* get_systemC_libraries_path();

  kivList<char>* getInterfaceTypeList();

  pe* getPE(char* pe_name);
  kivList<pe>* getPEList();
  int addPE(char* pe_name, char* pe_type);
  int addPE(char* pe_name, char* pe_category, char* pe_type, bool ismem = false);
  int delPE(char* pe_name);
  int moveProc(char* proc_name, char* source, char* target);
  char* getPEofProc(char* proc_name);
  kivList<char>* getAllProcs();
  char* getPEofMem(char* mem_name);
  kivList<char>* getAllMems();
  kivList<char>* getMemList(char* type);

  bus* getBus(char* bus_name);
  kivList<bus>* getBusList();
  int addBus(char* bus_name, char* bus_category, char* bus_type);
  int addBus(char* bus_name, char* bus_type);
  int delBus(char* bus_name);
  conn* getConn(char* pe_tx_name, char* port_if_name);
  kivList<conn>* getConnList();
  int addConn(char* pe_tx_name, char* port_if_name, char* conn_type, char* bus_name);
  int delConn(char* pe_name, char* port_name);
  kivList<pe>* getConnectedPes(char* busname);
  tx* getTX(char* tx_name);
  kivList<tx>* getTXList();
  int addTX(char* tx_name);
  int addTX(char* tx_name, int numports);
  int addTX(char* tx_name, int num_of_ports, int num_of_fifos);
  int delTX(char* tx_name);

  char* getAPIVersion();
  char* getFileVersion(char* filename);
  int checkFileVersion(char* filename);
};

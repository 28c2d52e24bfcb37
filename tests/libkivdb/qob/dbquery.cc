// dbquery ROOTFILE pum CATEGORY TYPE
// dbquery ROOTFILE bus CATEGORY TYPE
// dbquery ROOTFILE rtos RTOSTYPE PETYPE
// Loads the component database from ROOTFILE and prints the model file that
// the lookup names, on one line (an empty line when there is none). A failed
// load prints the database's message on standard error and exits with 1.
#include <cstdio>
#include <cstring>
#include <string>

#include "dblib.h"

int main(int argc, char** argv) {
  if (argc != 5 || (strcmp(argv[2], "pum") != 0 && strcmp(argv[2], "bus") != 0 &&
                    strcmp(argv[2], "rtos") != 0)) {
    fprintf(stderr,
            "usage: dbquery ROOTFILE pum CATEGORY TYPE\n"
            "       dbquery ROOTFILE bus CATEGORY TYPE\n"
            "       dbquery ROOTFILE rtos RTOSTYPE PETYPE\n");
    return 1;
  }
  DBTop db;
  const unsigned result = db.load_from_disk(argv[1]);
  if (result != KIV_DB_ERROR_BASE) {
    fprintf(stderr, "dbquery: %s: %s\n", argv[1], db.get_dberror_msg(result));
    return 1;
  }
  const std::string query = argv[2];
  std::string answer;
  if (query == "pum")
    answer = db.get_pum(std::string(argv[3]), std::string(argv[4]));
  else if (query == "bus")
    answer = db.get_bus_model(argv[3], argv[4]);
  else
    answer = db.get_rtos_delay_model(argv[3], argv[4]);
  if (printf("%s\n", answer.c_str()) < 0 || fflush(stdout) != 0) {
    fprintf(stderr, "dbquery: cannot write the answer on standard output\n");
    return 1;
  }
  return 0;
}

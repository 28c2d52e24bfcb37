/*
 * Turns the option words into an argument_list record and holds the string helpers that cut up
 * file names and blank-separated lists. The constructor walks the words, lets get_opt class each
 * one and stops at a null word; a word get_opt does not know ends the run there. The global
 * argList starts null and must be set before other code, such as the check of header files, reads
 * it.
 */
#include "ArgumentList.h"

#include <cstdlib>
#include <cstring>
#include <iostream>

#include "RunExit.h"

argument_list* argList = nullptr;

namespace {

// Allocated with malloc because replace_with and the destructor release the fields with free.
char* copy_of(const char* word) {
  char* copy = static_cast<char*>(std::malloc(std::strlen(word) + 1));
  std::strcpy(copy, word);
  return copy;
}

void replace_with(char*& field, const char* word) {
  std::free(field);
  field = copy_of(word);
}

}  // namespace

argument_list::argument_list(int argc, char** argv) {
  int i = 0;
  while (i < argc) {
    const int option = get_opt(argv[i]);
    if (option == 0) {
      if (i + 1 >= argc) end_run("error in option");
      replace_with(perf_tlm_dir, argv[i + 1]);
      // A '-' anywhere in the word is refused, so "-o -st" ends the run instead of taking an
      // option as the directory.
      if (std::strchr(perf_tlm_dir, '-') != nullptr) end_run("error in option");
      i += 2;
    } else if (option == 1) {
      stand_alone = true;
      if (i + 1 < argc) {
        // No '-' test here: the next word is taken whatever it is, since C flags normally start
        // with '-'.
        replace_with(cflags_for_st_mode, argv[i + 1]);
        i += 2;
      } else {
        std::cout << "No C Flags for standalone mode\n";
        i += 1;
      }
    } else {
      break;
    }
  }
  if (perf_tlm_dir == nullptr) perf_tlm_dir = copy_of("./compEstOuts");
}

argument_list::~argument_list() {
  std::free(perf_tlm_dir);
  std::free(cflags_for_st_mode);
}

int argument_list::get_opt(const char* word) {
  if (word == nullptr) return -1;
  if (std::strcmp(word, "-o") == 0) return 0;
  if (std::strcmp(word, "-st") == 0) return 1;
  end_run(std::string("error in your option. your option is ") + word);
}

void prt_usage() {
  std::cout << "Usage: velmar [FILE] [OPTIONS]...\n"
               "OPTIONS;\n"
               "\t-o: Output Directory\n"
               "\t-pum: Name for DB with Processor Model\n";
}

std::string file_name_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string project_name_of(const std::string& fileName) {
  const size_t begin = fileName.find_first_not_of('.');
  if (begin == std::string::npos) return "";
  const size_t end = fileName.find('.', begin);
  return fileName.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

std::vector<std::string> blank_words(const std::string& text) {
  std::vector<std::string> words;
  size_t pos = 0;
  while ((pos = text.find_first_not_of(' ', pos)) != std::string::npos) {
    const size_t end = text.find(' ', pos);
    words.push_back(text.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
    // After the last word end is npos, and a search from npos finds nothing, which ends the loop.
    pos = end;
  }
  return words;
}

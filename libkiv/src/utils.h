// File, path and string utilities shared by every program of the tool chain:
// splitting file-name lists, tokenizing strings, creating directory paths,
// copying files and directory trees, and converting attribute strings to
// numbers.
//
// Every char* handed to a caller is allocated with malloc; the caller
// releases it with free.
#ifndef KIV_UTILS_H
#define KIV_UTILS_H

#include <string>
#include <vector>

// A table of files, each split into directory, name and extension.
// The directory is everything before the last "/" ("/" for a file in the
// root directory), the extension has no leading "."; an empty string means
// that the part is absent.
class FNameHandler {
public:
  // Builds the table from a blank-separated list of file names.
  explicit FNameHandler(const std::string& fileList);

  // Adds every blank-separated file name of fileList (names that add_file
  // refuses are skipped). False, with nothing added, for an empty string.
  bool add_file_list(const std::string& fileList);
  // Splits one file name and appends it. False, with nothing added, when the
  // name is empty or ends in "/".
  bool add_file(const std::string& file);
  // Appends an entry with the given parts unchanged; always true.
  bool add_file(const std::string& fpath, const std::string& fname,
                const std::string& fext);

  // Prints one line per entry: "dir :: name :: ext", leaving out the empty
  // directory or extension together with its " :: ".
  void print_file_list() const;

  // The number of entries.
  int size() const;
  // The entry put together again: directory, "/", name, "." and extension.
  // idx must lie below size().
  std::string get_full_name(const int& idx) const;
  // The entry's name, extension or directory. idx must lie below size().
  const std::string& get_name(const int& idx) const;
  const std::string& get_ext(const int& idx) const;
  const std::string& get_path(const int& idx) const;

private:
  // Parallel vectors: entry i is (path[i], name[i], ext[i]).
  std::vector<std::string> name;
  std::vector<std::string> ext;
  std::vector<std::string> path;
};

// Splits a string into the maximal runs of characters that are not in a set
// of delimiter characters. Leading, trailing and repeated delimiters give no
// empty tokens; an empty delimiter set makes the whole string one token.
class StrDelim {
public:
  StrDelim(const std::string& str, const std::string& delim);

  // The number of tokens.
  unsigned get_num_of_token() const;
  // Token idx; idx must lie below get_num_of_token().
  const std::string& get_token(const unsigned& idx) const;

private:
  std::string _str;
  std::string _delim;
  std::vector<std::string> tokens;
};

// Walks the tokens of a string separated by runs of one delimiter character.
// The handler keeps its own copy of the string.
class str_handler {
public:
  // Copies str and puts the cursor on its first token; NULL gives a handler
  // without tokens.
  str_handler(const char* str, char delim);
  ~str_handler();
  str_handler(const str_handler&) = delete;
  str_handler& operator=(const str_handler&) = delete;

  // Puts the cursor back on the first token.
  void set_init();
  // A malloc'ed copy of the token under the cursor, then moves the cursor to
  // the next token; NULL when no token is left.
  char* get_next();
  // A malloc'ed copy of the last token of the string; afterwards no token is
  // left. NULL when the string has no token.
  char* get_last();

private:
  void advance_right();

  // The token under the cursor is fn_str[l_index, r_index); the two are
  // equal when no token is left.
  int r_index;
  int l_index;
  char* fn_str;
  char delim;
};

// A table of at most 150 files, each with a directory (ending in "/" or
// empty), a name and an optional extension. Files are added from a
// blank-separated list in which directories and "*" wildcards are expanded.
// A file whose name and extension are already in the table is not added
// again, whatever its directory.
class fname_handler {
public:
  static constexpr int max_files = 150;

  fname_handler();
  // Releases every entry.
  ~fname_handler();
  fname_handler(const fname_handler&) = delete;
  fname_handler& operator=(const fname_handler&) = delete;

  // Adds every file that the blank-separated list names. A token ending in
  // "/" stands for all files of that directory, a last part "*" or "*.ext"
  // for all files (with that extension) of its directory. Tokens without a
  // name (such as "." or "a/..") are skipped. False for NULL, else true.
  // Ends the program with status 1 when a wildcard's directory cannot be
  // opened.
  bool add_file_list(const char* file_list);
  // Adds one entry (ext may be NULL). False when path, name and ext name a
  // directory, or when the name and extension are already in the table.
  // Ends the program with status 1 when the table is full or when path or
  // name is NULL.
  bool add_file(const char* path, const char* name, const char* ext);

  // Prints one line per entry: "dir :: name :: ext" or "dir :: name".
  void print_file_list() const;

  // A malloc'ed copy of entry i's name, extension or directory; NULL when i
  // is out of range (and for the extension, when the entry has none).
  char* get_name_idx(int i) const;
  char* get_ext_idx(int i) const;
  char* get_path_idx(int i) const;

  // Each sets the one cursor shared by the three get_..._next functions.
  void set_name_idx(int i);
  void set_ext_idx(int i);
  void set_path_idx(int i);

  // A malloc'ed copy of the field of the entry under the cursor, then the
  // cursor advances; NULL when the cursor is out of range.
  // get_ext_next gives NULL at an entry without an extension and then leaves
  // the cursor where it is.
  char* get_name_next();
  char* get_ext_next();
  char* get_path_next();

private:
  void add_directory_files(const std::string& dir, const char* wildcard_ext);

  int n;
  int idx;
  char* name[max_files];
  char* ext[max_files];
  char* path[max_files];
};

// Creates every directory along path (mode 0755, less the umask), passing
// over those that exist or cannot be created. A path beginning with "/" is
// absolute. Returns the number of path components. A NULL path aborts the
// program.
int makepath(const char* path);

// Copies the directory tree src into dest, creating dest. Symbolic links are
// followed; a directory that is already being copied (a link to an ancestor)
// or that is one of the copy's destinations (a destination inside src) is
// skipped. What fails is left out without a message.
void copydir(const char* src, const char* dest);

// Copies every file directly inside src, but no subdirectory, into dest,
// creating dest.
void copypath(const char* src, const char* dest);

// Replaces dest's content with src's. dest is created (mode 0644) when it
// does not exist. When src cannot be opened, dest keeps its content; when
// src and dest are the same file, nothing happens.
void copyfile(const char* src, const char* dest);

// Appends src's content to dest, creating dest (mode 0644) when it does not
// exist. Appending a file to itself appends its original content once.
void addToFile(const char* src, const char* dest);

// The decimal integer at the start of str (leading white space skipped),
// clamped to the range of int; 0 for NULL or when there is no number.
int cvt_str_int(const char* str);

// The floating-point number at the start of str (leading white space
// skipped); 0 for NULL or when there is no number.
float cvt_str_float(const char* str);

// True when name can stand as a source or header file name in a generated
// Makefile and on a command line as it is: not empty, not starting with "-",
// made only of letters, digits and ". _ + -", and "/" between folder names
// (a path below the folder that holds the file list, never "", "." or ".."
// as a part, never absolute). Names of process C files and headers are held
// to this rule by the design API and the generator alike, so that nothing
// make or a shell would interpret comes from a name and no name leads out of
// its folder.
bool is_plain_file_name(const std::string& name);

#endif  // KIV_UTILS_H

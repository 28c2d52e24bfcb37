// The rule for compiler and linker option lists of a design and its
// processes (tlm_compile_options, tlm_link_options, copts, lopts). A list is
// written as on a shell command line: blanks separate words, single quotes
// take what they hold as it is, double quotes too but for \" \\ \$ and \`,
// and a backslash outside quotes takes the next character as it is; a
// character the shell would expand or act on ($ ` ; & | < > ( ) * ? [ ] { }
// ~ ! #) must stand in quotes or after a backslash, and within double quotes
// $ and ` must be escaped. Each word then must be an option beginning with
// '-', or the argument of an option that takes its argument as the next
// word (-I dir, -D name, -include file, -B dir, --param name=value,
// -e symbol, ...), or, in a link option list, a file the linker takes (a
// path ending in .a, .so, .so.<version> or .o); no lone "-", no "--" and
// no empty word. The generator writes every word so that make and the shell take it
// as it is, and the estimator hands the same words to the compiler. The
// design API's setters and the generator's validation hold values to this
// one rule.
#ifndef KIV_OPTION_LISTS_H
#define KIV_OPTION_LISTS_H

#include <string>
#include <vector>

// Why `value` is no sound option list (`link`: a link option list), or ""
// when it is one; "" for NULL.
std::string option_list_problem(const char* value, bool link);

// The words of the option list `value` as the shell would pass them to the
// compiler (quotes and escaping backslashes removed). Returns "" and fills
// `words`, or why the list cannot be read that way (`words` then holds the
// words read so far). NULL gives no words.
std::string option_words(const char* value, std::vector<std::string>& words);

// The compile option words `words` (as option_words gives them) with every
// relative path that an option reading files while compiling names
// (-I, -iquote, -isystem, -idirafter, -include, -imacros; joined to its
// option or as the next word) made to start from the folder `start`.
// Other words, absolute paths and paths from the system root ("=dir",
// "$SYSROOT/dir") stay as they are.
std::vector<std::string> paths_from(const std::vector<std::string>& words, const std::string& start);

// The language other than C that an option "-x" of the compile option
// words `words` names ("-x c++" or "-xc++"), the last one given; "" when
// it names c or none (the language of the file name) or there is none.
std::string language_other_than_c(const std::vector<std::string>& words);

#endif  // KIV_OPTION_LISTS_H

/*
 * Makes one random structural edit to a design text, for fuzzing code that reads designs. A small
 * scanner first records where each element and attribute lies, as byte offsets into the text. One
 * random draw then chooses between deleting, repeating or swapping whole elements and altering a
 * single attribute, and the result is built as a new string by cutting and joining at those
 * offsets. The input is never modified, which keeps the offsets valid throughout. A text the
 * scanner cannot read, or one with a single element, comes back unchanged.
 */
#include "design_mutator.h"

#include <cctype>
#include <cstddef>
#include <utility>
#include <vector>

namespace kiv_fuzz {

namespace {

// Offsets are half-open. For `x = "8"` at offset 0, begin is 0, value_begin 5, value_end 6 and end
// 7, so an empty value has value_begin equal to value_end.
struct Attribute {
  std::size_t begin, end;              // ` name = "value"` from the name to the closing quote
  std::size_t value_begin, value_end;  // between the quotes
};

// The span from begin to end includes all nested elements, so cutting or copying it takes the
// whole subtree along.
struct Element {
  std::size_t begin, end;  // start tag to end tag, or the self-closing tag
  std::size_t name_end;    // just after the tag name: where attributes go
  std::string tag;
  int parent;              // index in the element list, -1 for the root
  std::vector<Attribute> attributes;
};

// Values a user or a careless tool might type where a name or a number goes.
const char* const kHostile[] = {
    "'",          "a'b",        "\\",          "\\\"",      "sc_main",    "main",
    "register",   "int",        "class",       "new",       "exit",       "printf",
    "wait",       "sc_start",   "tlm",         "write",     "_",          "__x",
    "1a",         "a-b",        "a b",         "a.b",       " ",          "\t",
    "0x-1",       "nan",        "inf",         "-nan",      "1.5",        "-1",
    "0",          "00",         "08",          "0x",        "0xg",        "+1",
    "99999999999", "4294967296", "4294967295", "2147483648", "0xffffffff", "0x100000000",
    "-o",         "-x.c",       "x",           "x.c",       "x.h",        "../x.c",
    "/",          "a/b",        "$(shell true)", "`true`",  "%s%n",       "&quot;",
    "<",          ">",          "=",           "x=y",       "NONE",       "TRUE",
    "FALSE",      "YES",        "NO",          "a\nb",      "\xc3\xa9",   "#define",
    "//",         "/*",         ";",           "{",         "()",         "none",
};

// Values past every bound the design's numbers and names have.
std::string huge_value(std::mt19937& rng) {
  // The integers lie just outside common types: 18446744073709551616 is 2^64, -9223372036854775809
  // is one below the signed 64-bit minimum, and 17 hex digits need 68 bits. The long strings
  // strain name and list handling instead.
  switch (rng() % 8) {
    case 0: return "99999999999";
    case 1: return "18446744073709551616";
    case 2: return "-9223372036854775809";
    case 3: return "1e308";
    case 4: return "0x" + std::string(17, 'f');
    case 5: return std::string(300, 'n');
    case 6: return std::string(5000, 'a');
    default: {
      std::string list;
      for (int i = 0; i < 500; ++i) list += "a ";
      return list;
    }
  }
}

// The cast is needed because isalnum is undefined for negative char values, which bytes above 0x7f
// can be.
bool is_name_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == ':';
}

std::size_t skip_blanks(const std::string& text, std::size_t i) {
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  return i;
}

// The elements of `text` in document order; empty when a tag does not read.
std::vector<Element> read_elements(const std::string& text) {
  std::vector<Element> elements;
  // Indices of the elements whose end tag is still to come, innermost last. Indices are used
  // because growing `elements` would invalidate pointers.
  std::vector<int> open;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, 4, "<!--") == 0) {
      // Comments are skipped whole so that tags inside them are not taken for elements. The search
      // starts after the opening four characters, so the dashes of `<!-->` cannot also close it.
      const std::size_t close = text.find("-->", i + 4);
      if (close == std::string::npos) return elements;
      i = close + 3;
      continue;
    }
    if (text[i] != '<') {
      ++i;
      continue;
    }
    const std::size_t tag_begin = i++;
    const bool closing = i < text.size() && text[i] == '/';
    if (closing) ++i;
    const std::size_t name_begin = i;
    while (i < text.size() && is_name_char(text[i])) ++i;
    // A `<` without a name after it gives up on the whole text; this includes a `<?xml` prolog.
    if (i == name_begin) return {};
    Element element{tag_begin, 0, i, text.substr(name_begin, i - name_begin),
                    open.empty() ? -1 : open.back(), {}};
    bool self_closing = false;
    for (;;) {
      i = skip_blanks(text, i);
      if (i >= text.size()) return {};
      if (text[i] == '>') {
        ++i;
        break;
      }
      if (text.compare(i, 2, "/>") == 0) {
        i += 2;
        self_closing = true;
        break;
      }
      const std::size_t attr_begin = i;
      while (i < text.size() && is_name_char(text[i])) ++i;
      if (i == attr_begin) return {};
      i = skip_blanks(text, i);
      if (i >= text.size() || text[i] != '=') return {};
      i = skip_blanks(text, i + 1);
      if (i >= text.size() || text[i] != '"') return {};
      // The value runs to the next double quote whatever it contains, so a `<` or `>` inside it
      // does not end the tag.
      const std::size_t close = text.find('"', i + 1);
      if (close == std::string::npos) return {};
      element.attributes.push_back({attr_begin, close + 1, i + 1, close});
      i = close + 1;
    }
    if (closing) {
      // End tags must match the innermost open element; otherwise the recorded spans would not
      // nest.
      if (open.empty() || elements[open.back()].tag != element.tag) return {};
      elements[open.back()].end = i;
      open.pop_back();
    } else {
      element.end = i;
      elements.push_back(element);
      if (!self_closing) open.push_back(static_cast<int>(elements.size()) - 1);
    }
  }
  if (!open.empty()) return {};
  return elements;
}

// Replaces the bytes from begin up to, not including, end. Equal offsets insert, and an empty
// `with` deletes.
std::string splice(const std::string& text, std::size_t begin, std::size_t end,
                   const std::string& with) {
  return text.substr(0, begin) + with + text.substr(end);
}

// Swaps two spans of `text` that do not overlap.
std::string swap_spans(const std::string& text, std::size_t a_begin, std::size_t a_end,
                       std::size_t b_begin, std::size_t b_end) {
  // The joining below needs the earlier span first. Swapping offsets 1..2 and 3..5 of `aXbYYc`
  // gives `aYYbXc`.
  if (a_begin > b_begin) {
    std::swap(a_begin, b_begin);
    std::swap(a_end, b_end);
  }
  return text.substr(0, a_begin) + text.substr(b_begin, b_end - b_begin) +
         text.substr(a_end, b_begin - a_end) + text.substr(a_begin, a_end - a_begin) +
         text.substr(b_end);
}

// Keeps references to the text and the generator, so it must not outlive either.
class Mutation {
 public:
  Mutation(const std::string& text, std::mt19937& rng)
      : text_(text), rng_(rng), elements_(read_elements(text)) {
    // A flat list of element and attribute indices gives each attribute the same chance, however
    // many its element has.
    for (std::size_t e = 0; e < elements_.size(); ++e)
      for (std::size_t a = 0; a < elements_[e].attributes.size(); ++a)
        attributes_.push_back({e, a});
  }

  std::string apply() {
    // Also protects some_inner_element, whose remainder would otherwise be taken by zero.
    if (elements_.size() < 2) return text_;
    // Attribute values are most of what the validation pass reads: they get
    // the larger share.
    const unsigned kind = pick(16);
    // Of 16 draws, 0 to 4 go to elements: 0 and 3 delete, 1 and 4 repeat, 2 swaps. The other
    // eleven become 0 to 10 for mutate_attribute. Without attributes, all 16 go to elements.
    if (kind < 5 || attributes_.empty()) return mutate_element(kind % 3);
    return mutate_attribute(kind - 5);
  }

 private:
  // n must not be zero. Plain remainders of the generator are used, so the choices follow from its
  // state alone.
  unsigned pick(std::size_t n) { return static_cast<unsigned>(rng_() % n); }

  // Starts at index 1, so the first element is never the one deleted, repeated or moved.
  const Element& some_inner_element() { return elements_[1 + pick(elements_.size() - 1)]; }
  const Attribute& attribute(std::size_t i) {
    return elements_[attributes_[i].first].attributes[attributes_[i].second];
  }
  const Attribute& some_attribute() { return attribute(pick(attributes_.size())); }
  std::string value_of(const Attribute& a) {
    return text_.substr(a.value_begin, a.value_end - a.value_begin);
  }

  std::string mutate_element(unsigned how) {
    const Element& e = some_inner_element();
    const std::string body = text_.substr(e.begin, e.end - e.begin);
    switch (how) {
      case 0: return splice(text_, e.begin, e.end, "");
      case 1: return splice(text_, e.end, e.end, "\n" + body);
      default: {
        // Mostly a sibling (order among its kind); sometimes any element
        // apart from it (moves it under another parent).
        std::vector<const Element*> others;
        // True in three draws of four.
        const bool siblings = pick(4) != 0;
        for (std::size_t i = 1; i < elements_.size(); ++i) {
          const Element& o = elements_[i];
          // Keeps only elements that lie wholly before or after e. This drops e itself, its
          // ancestors and its descendants, whose spans overlap and would break swap_spans.
          if (o.end <= e.begin || o.begin >= e.end)
            if (!siblings || o.parent == e.parent) others.push_back(&o);
        }
        // With no partner to swap with, the element is deleted, so the draw still changes the
        // text.
        if (others.empty()) return splice(text_, e.begin, e.end, "");
        const Element& o = *others[pick(others.size())];
        return swap_spans(text_, e.begin, e.end, o.begin, o.end);
      }
    }
  }

  std::string mutate_attribute(unsigned how) {
    const Attribute& a = some_attribute();
    switch (how) {
      case 0:  // delete
        return splice(text_, a.begin, a.end, "");
      case 1: {  // the same attribute once more, or on another element
        // Any element can be drawn, including the first one and the attribute's own, where the
        // name then appears twice.
        const Element& to = elements_[pick(elements_.size())];
        return splice(text_, to.name_end, to.name_end,
                      " " + text_.substr(a.begin, a.end - a.begin));
      }
      case 2:  // empty
        return splice(text_, a.value_begin, a.value_end, "");
      case 3:
        return splice(text_, a.value_begin, a.value_end, huge_value(rng_));
      case 4:
      case 5:
        // Values go in unescaped, so one holding a double quote ends the attribute early and can
        // leave a malformed tag.
        return splice(text_, a.value_begin, a.value_end,
                      kHostile[pick(sizeof kHostile / sizeof kHostile[0])]);
      case 6:
      case 7:  // a name from elsewhere: cross-references that resolve wrongly
        return splice(text_, a.value_begin, a.value_end, value_of(some_attribute()));
      case 8: {  // swap two values
        const Attribute& b = some_attribute();
        // The same attribute was drawn twice. Its span overlaps itself and cannot be swapped, so
        // the value is emptied.
        if (b.value_begin == a.value_begin) return splice(text_, a.value_begin, a.value_end, "");
        return swap_spans(text_, a.value_begin, a.value_end, b.value_begin, b.value_end);
      }
      case 9:  // a list: one more name
        return splice(text_, a.value_end, a.value_end, " " + value_of(some_attribute()));
      default: {  // a number nudged: sign, digit, hex prefix
        static const char* const kAround[][2] = {
            {"-", ""}, {"", "0"}, {"0x", ""}, {"", ".5"}, {"", " "}, {" ", ""}};
        // Each pair is a prefix and a suffix: the value 8 becomes -8, 80, 0x8, 8.5, or 8 with a
        // blank after or before it.
        const auto& around = kAround[pick(sizeof kAround / sizeof kAround[0])];
        return splice(text_, a.value_begin, a.value_end,
                      around[0] + value_of(a) + around[1]);
      }
    }
  }

  const std::string& text_;
  std::mt19937& rng_;
  std::vector<Element> elements_;
  std::vector<std::pair<std::size_t, std::size_t>> attributes_;
};

}  // namespace

std::string mutate_design(const std::string& text, std::mt19937& rng) {
  return Mutation(text, rng).apply();
}

}  // namespace kiv_fuzz

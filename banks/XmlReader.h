#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// XML read with a small reader of the program's own: the files are outside
// input, and only what Moodle and office programs write needs reading
// (elements, attributes, text, CDATA, comments, the five entities and
// character references). Names are compared as written, prefix and all:
// Word writes "w:p", LibreOffice "text:p". Where the XML breaks, the reader
// says so and stops.
struct XmlEvent {
  enum class Kind { Start, End, Text, Done, Broken } kind = Kind::Done;
  std::string_view name;  // of an element, within the text read
  std::string text;       // a text's content, or what is broken
  std::vector<std::pair<std::string_view, std::string>> attributes;
  long line = 1;  // where it starts

  // The attribute's value, or "" where it has none.
  std::string_view Attribute(std::string_view attribute) const;
};

class XmlReader {
 public:
  // `text` must outlive the reader and the events it gives.
  explicit XmlReader(std::string_view text) : text_(text) {}

  // The next event; each call reuses the one before, so a document of
  // millions of elements costs no allocation for most of them.
  const XmlEvent& Next();

 private:
  long BreaksIn(std::size_t from, std::size_t to) const;
  void Advance(std::size_t to);
  bool Decoded(std::size_t start, std::size_t size, std::string& out);
  const XmlEvent& Broken(std::string why);
  const XmlEvent& BrokenAt();
  XmlEvent& Event(XmlEvent::Kind kind, long line);
  bool SkipPast(std::string_view end);
  const XmlEvent& Tag();

  std::string_view text_;
  std::size_t pos_ = 0;
  long line_ = 1;
  XmlEvent event_;
  bool pendingEnd_ = false;  // a self-closing element's end is next
  std::string why_;          // of the last malformed reference
  long whyLine_ = 0;         // and its line
};

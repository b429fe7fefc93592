// PDF reports read back with poppler's tools (see pdf_text.h).
#include "tests/support/pdf_text.h"

#include <filesystem>
#include <regex>
#include <sstream>

#include "platform/cp437.h"
#include "tests/support/process.h"

namespace {

// A tool that is not installed ends with status 127 from the child, so it gives "" just as a tool
// that rejects the file does.
std::string tool_output(const std::string& tool, const std::vector<std::string>& arguments) {
  ProcessSpec spec;
  spec.program = "/usr/bin/" + tool;
  spec.arguments = arguments;
  ProcessResult result = run_process(spec);
  return result.exit_status == 0 ? result.out : "";
}

void trim_right(std::string& line) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
}

// Counts the bytes that do not continue a UTF-8 character: an e with an acute accent is C3 A9 and
// counts once.
size_t characters(const std::string& utf8) {
  size_t count = 0;
  for (unsigned char c : utf8) count += (c & 0xC0) != 0x80;
  return count;
}

// The width of a character: the longest word's width over its characters.
double character_pitch(const std::string& path) {
  // Only page 1 is measured, so the whole document is taken to have one character width.
  std::string boxes = tool_output("pdftotext", {"-bbox", "-f", "1", "-l", "1", path, "-"});
  static const std::regex word(R"re(<word xMin="([0-9.]+)" yMin="[0-9.]+" xMax="([0-9.]+)" yMax="[0-9.]+">([^<]*)</word>)re");
  double pitch = 0;
  size_t longest = 0;
  for (auto m = std::sregex_iterator(boxes.begin(), boxes.end(), word); m != std::sregex_iterator(); ++m) {
    size_t count = characters((*m)[3].str());
    // The longest word spreads the rounding of the printed coordinates over the most characters. A
    // word of 10 characters from 72 to 132 gives a pitch of 6. Without words the pitch stays 0.
    if (count > longest) {
      longest = count;
      pitch = (std::stod((*m)[2].str()) - std::stod((*m)[1].str())) / static_cast<double>(count);
    }
  }
  return pitch;
}

// Gives npos for a blank line, so callers pass only lines that lines_not_blank has kept.
size_t indent(const std::string& line) { return line.find_first_not_of(' '); }

std::vector<std::string> lines_not_blank(const std::vector<std::string>& page) {
  std::vector<std::string> kept;
  for (const std::string& line : page)
    if (line.find_first_not_of(' ') != std::string::npos) kept.push_back(line);
  return kept;
}

}  // namespace

Pages pdf_text_pages(const std::string& path) {
  double pitch = character_pitch(path);
  // A file that cannot be read, or a first page without words, has no pitch and yields no pages.
  if (pitch <= 0) return {};
  std::string text = tool_output("pdftotext", {"-layout", "-fixed", std::to_string(pitch), path, "-"});
  Pages pages;
  std::vector<std::string> page;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    size_t feed;
    // pdftotext ends each page with a form feed, which can stand in front of the next page's first
    // line: "last\fTitle" closes the page with "last" and leaves "Title" to begin the next one.
    while ((feed = line.find('\f')) != std::string::npos) {
      std::string before = line.substr(0, feed);
      trim_right(before);
      if (!before.empty()) page.push_back(before);
      pages.push_back(page);
      page.clear();
      line = line.substr(feed + 1);
    }
    trim_right(line);
    page.push_back(line);
  }
  // After the final form feed only an empty remainder is left, which must not count as a page.
  if (!lines_not_blank(page).empty()) pages.push_back(page);
  return pages;
}

Pages text_report_pages(const std::vector<std::string>& lines, int page_length) {
  Pages pages;
  for (size_t k = 0; k < lines.size(); ++k) {
    // With page_length 66 a page begins at index 0, 66, 132 and so on; page_length must not be 0.
    if (k % page_length == 0) pages.emplace_back();
    std::string utf8;
    for (unsigned char c : lines[k]) {
      char bytes[4];
      // One code page 437 character can become several bytes; the returned length says how many of
      // them to append.
      utf8.append(bytes, cp437_to_utf8(c, bytes));
    }
    trim_right(utf8);
    pages.back().push_back(utf8);
  }
  return pages;
}

std::string page_difference(const Pages& text, const Pages& pdf) {
  if (text.size() != pdf.size())
    return std::to_string(text.size()) + " text pages, " + std::to_string(pdf.size()) + " PDF pages";
  long shift = -1;
  for (size_t p = 0; p < text.size(); ++p) {
    std::vector<std::string> a = lines_not_blank(text[p]), b = lines_not_blank(pdf[p]);
    std::string where = "page " + std::to_string(p + 1);
    if (a.size() != b.size())
      return where + ": " + std::to_string(a.size()) + " text lines, " + std::to_string(b.size()) + " PDF lines";
    for (size_t k = 0; k < a.size(); ++k) {
      long offset = static_cast<long>(indent(b[k])) - static_cast<long>(indent(a[k]));
      // The first pair of lines sets the shift. If it is 3, a text line indented by 10 must be
      // indented by 13 in the PDF. The text itself is compared from the first character that is
      // not blank.
      if (shift < 0) shift = offset;
      if (offset != shift || b[k].substr(indent(b[k])) != a[k].substr(indent(a[k])))
        return where + ", line " + std::to_string(k + 1) + ":\n  text: '" + a[k] + "'\n  PDF:  '" + b[k] + "'";
    }
  }
  return "";
}

std::string pdf_property(const std::string& path, const std::string& name) {
  std::istringstream in(tool_output("pdfinfo", {path}));
  for (std::string line; std::getline(in, line);) {
    // The colon is part of the comparison, so "Page" does not match the line for "Pages".
    if (line.rfind(name + ":", 0) != 0) continue;
    size_t value = line.find_first_not_of(' ', name.size() + 1);
    return value == std::string::npos ? "" : line.substr(value);
  }
  return "";
}

int render_pages(const std::string& path, const std::string& prefix, int first, int last) {
  tool_output("pdftoppm", {"-png", "-r", "50", "-f", std::to_string(first), "-l", std::to_string(last), path, prefix});
  // The prefix needs a directory part, as that directory is searched. Images are counted by name
  // because pdftoppm pads page numbers with zeros depending on the document's length; files left
  // there under the same prefix count too.
  std::filesystem::path base(prefix);
  int made = 0;
  for (const auto& entry : std::filesystem::directory_iterator(base.parent_path())) {
    std::string name = entry.path().filename().string();
    if (name.rfind(base.filename().string() + "-", 0) == 0 && entry.path().extension() == ".png") ++made;
  }
  return made;
}

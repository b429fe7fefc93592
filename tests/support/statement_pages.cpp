// Printed statements read back (see statement_pages.h). The columns are
// those of install/layouts/VNAR31-1.yaml, counted from 0.
#include "tests/support/statement_pages.h"

#include <cctype>

namespace {

const char FIRST_PAGE_MARK[] = "S T A T E M E N T";
constexpr size_t ACCOUNT_LINE = 4, ACCOUNT_COLUMN = 72;
constexpr size_t NAME_LINE = 11, NAME_COLUMN = 8;
constexpr size_t AMOUNT_WIDTH = 11;
// The columns are 12 apart and the amounts 11 wide, which leaves one blank between buckets.
constexpr size_t BUCKET_COLUMNS[5] = {2, 14, 26, 38, 50};
constexpr size_t RIGHT_AMOUNT_COLUMN = 69;  // totals, service charge, budget, deposits
constexpr size_t AMOUNT_DUE_COLUMN = 62;

// A line that ends before the column gives "", where substr would throw; one that ends inside it
// gives what is there.
std::string field(const std::string& line, size_t column, size_t width) {
  return line.size() > column ? trimmed(line.substr(column, width)) : "";
}

bool starts_with(const std::string& line, const std::string& text) { return line.compare(0, text.size(), text) == 0; }

// An item line starts with its date: mm/dd/yy or mm.dd.yy.
bool is_item_line(const std::string& line) {
  // 80 is the end of the balance column (69 + 11), so item_of finds its columns in a line accepted
  // here.
  if (line.size() < 80) return false;
  for (size_t k : {0, 1, 3, 4, 6, 7})
    if (!std::isdigit(static_cast<unsigned char>(line[k]))) return false;
  return (line[2] == '/' || line[2] == '.') && line[5] == line[2];
}

// The order is that of PrintedItem's members. The date needs no trimming, as is_item_line has
// checked its eight characters.
PrintedItem item_of(const std::string& line) {
  return {line.substr(0, 8),      field(line, 9, 3),       field(line, 14, 8), field(line, 24, 20),
          field(line, 45, 11),    field(line, 57, 11),     field(line, 69, 11)};
}

// The footer of the last page: the lines after the last item line (or the
// column heading, when the footer starts a page of its own).
void read_footer(const std::vector<std::string>& page, PrintedStatement* s) {
  size_t last_item = 0;
  for (size_t k = 0; k < page.size(); ++k) {
    // The rule under the column heading counts too, so a page without items has its footer read
    // from there.
    if (is_item_line(page[k]) || starts_with(page[k], "-------- ----")) last_item = k;
    if (!trimmed(page[k]).empty()) s->footer_end = static_cast<int>(k) + 1;
  }
  bool first = true;
  for (size_t k = last_item + 1; k < page.size(); ++k) {
    const std::string& line = page[k];
    if (trimmed(line).empty()) continue;
    // Only the first line with text can be the reminder, and only if it opens no other part of the
    // footer. A second reminder line is passed over.
    if (first && !starts_with(line, "   Service charge") && !starts_with(line, "   Budget") &&
        !starts_with(line, "   Open orders") && line.find("Under") == std::string::npos)
      s->reminder = trimmed(line);
    first = false;
    // "Total due" stands in a heading whose amounts are two lines further down; the bound keeps k
    // + 2 within the page.
    if (line.find("Total due") != std::string::npos && k + 2 < page.size()) {
      for (int b = 0; b < 5; ++b) s->buckets[b] = field(page[k + 2], BUCKET_COLUMNS[b], AMOUNT_WIDTH);
      s->total_due = field(page[k + 2], RIGHT_AMOUNT_COLUMN, AMOUNT_WIDTH);
    }
    if (starts_with(line, "   Service charge")) s->service_charge = field(line, RIGHT_AMOUNT_COLUMN, AMOUNT_WIDTH);
    if (starts_with(line, "   Budget plan total")) s->budget = field(line, RIGHT_AMOUNT_COLUMN, AMOUNT_WIDTH);
    if (starts_with(line, "   Deposits held")) s->deposits = field(line, RIGHT_AMOUNT_COLUMN, AMOUNT_WIDTH);
    if (line.find("Amount due") != std::string::npos) s->amount_due = field(line, AMOUNT_DUE_COLUMN, AMOUNT_WIDTH);
  }
}

}  // namespace

// Pages are gathered first and footers read last, since a statement's last page is known only when
// the next one starts or the lines end.
std::vector<PrintedStatement> read_statements(const std::vector<std::string>& lines) {
  std::vector<PrintedStatement> statements;
  for (size_t start = 0; start < lines.size(); start += STATEMENT_PAGE_LENGTH) {
    std::vector<std::string> page(lines.begin() + static_cast<long>(start),
                                  lines.begin() + static_cast<long>(std::min(lines.size(), start + STATEMENT_PAGE_LENGTH)));
    // A short last page is filled up with empty lines, so the fixed line numbers below exist: 150
    // lines give pages from 0, 66 and 132, the third with 18 lines of its own.
    page.resize(STATEMENT_PAGE_LENGTH);
    if (page[1].find(FIRST_PAGE_MARK) != std::string::npos) {
      PrintedStatement s;
      s.account = field(page[ACCOUNT_LINE], ACCOUNT_COLUMN, 6);
      std::string name = page[NAME_LINE].size() > NAME_COLUMN ? page[NAME_LINE].substr(NAME_COLUMN, 30) : "";
      // Only trailing blanks go. For a blank name npos + 1 wraps to 0, which gives "".
      s.name = name.substr(0, name.find_last_not_of(' ') + 1);
      statements.push_back(s);
    }
    // Pages before the first marked one belong to no statement and are dropped; later unmarked
    // pages continue the latest statement.
    if (statements.empty()) continue;
    PrintedStatement& s = statements.back();
    s.pages.push_back(page);
    for (const std::string& line : page)
      if (is_item_line(line)) s.items.push_back(item_of(line));
  }
  for (PrintedStatement& s : statements) read_footer(s.pages.back(), &s);
  return statements;
}

// The page check of the A/R reports. Before a section prints, a new page
// starts when the section would not fit on the current page or no page has
// started yet: the previous page (if any) is ended, the page number goes up
// by one and the page header, section 1, is printed. Section heights and
// the lines available on a page come from the loaded print layout
// (section_lines), fetched once per report run; the current line is read
// again at every check. Sections print with print_section (s, 0, 'N').
#pragma once

constexpr int REPORT_SECTION_LIMIT = 32;

struct ReportPages {
  double page_number;  // 0 until the first page; bound to the page header
  int available;       // lines available on a page
  int sections;        // heights are known for sections 1..sections
  int height[REPORT_SECTION_LIMIT + 1];
};

// Page number 0; fetches the lines available and the heights of sections
// 1 to count (at most REPORT_SECTION_LIMIT). 0, or the first failure of
// section_lines (its message is shown; the section counts 0 lines high).
int fetch_report_pages(ReportPages* pages, int count);

// The lines output on the current page.
int current_page_line();

// The page check for section s: 1 when it started a new page, else 0.
int check_page(ReportPages* pages, int section);

// Starts a new page whatever the current line.
void start_page(ReportPages* pages);

// print_section (section, 0, 'N').
void print_report_section(int section);

// Opens the chosen print layout and asks for the output device. 0 when both
// are done; otherwise the layout is released again and the result is the
// layout's failure status, or RC_BACK when the user backed out of the
// device question.
int open_report_layout_and_device();

// The page heading of the statement reports (section 1 of the layout):
// item 1 the company code, 2 the company name, 3 the work date (a day
// number) and 4 the page number, taken from the program context.
#pragma once

struct ReportHeading {
  char company_name[32];
  double work_date;
};

// Fills the heading from the program context and binds items 1,1 to 1,4 of
// the loaded print layout, the page number to *page_number.
void bind_report_heading(ReportHeading* heading, double* page_number);

// PDF reports read back for tests with poppler's tools: the text of each
// page as pdftotext lays it out at the document's own character pitch, the
// document's properties, the pages' sizes, and the pages rendered to
// images; and a text report split into the same pages, to be compared
// with it.
#pragma once

#include <string>
#include <vector>

using Pages = std::vector<std::vector<std::string>>;

// The pages of the PDF as text lines (UTF-8, trailing blanks removed):
// pdftotext -layout at the pitch of the document's characters. Empty when
// the file is no PDF that pdftotext reads.
Pages pdf_text_pages(const std::string& path);

// A text report's lines (code page 437) as pages of page_length lines, in
// UTF-8 with trailing blanks removed.
Pages text_report_pages(const std::vector<std::string>& lines, int page_length);

// "" when both have the same pages and every page the same lines that are
// not blank, in the same order and columns (the PDF's set in by the same
// number of columns throughout); else the first difference.
std::string page_difference(const Pages& text, const Pages& pdf);

// pdfinfo's value of a property ("Title", "Author", "CreationDate", "Pages",
// "Page size"), "" when there is none.
std::string pdf_property(const std::string& path, const std::string& name);

// pdftoppm's images of the pages first to last (PNG, 50 dots an inch)
// named prefix-N.png; the number of images made.
int render_pages(const std::string& path, const std::string& prefix, int first, int last);

// A run that changes records one after another (a Clear, an update of a
// stored value) stops at its first failure, which has been shown where it
// was found. report_stopped_change then tells the user how many records
// the run had changed before it stopped and that archeck --rebuild repairs
// an index the failure left marked damaged, and waits for a key, so that
// the menu drawn next does not erase the news.
#pragma once

void report_stopped_change(int site, long changed);
